/*
 * Creates the hit commands and performs them. Both factories share one template that fills in the
 * launch but not strikeType, which stays 0 unless it is set afterwards. Later, call receives an
 * ActionContext as an untyped pointer, strikes the ball through strikeWith and then adds the step
 * that belongs to its kind.
 */
#include "Action.h"

#include "Ball.h"
#include "CameraManager.h"
#include "Environment.h"
#include "Player.h"

template <class Kind>
static Action* makeAction(const irr::core::vector3df& point, const irr::core::vector3df& velocity,
                          irr::f32 spin, bool flag)
{
    Action* action = new Kind();
    action->launchPoint = point;
    action->launchVelocity = velocity;
    action->spin = spin;
    action->flag = flag;
    return action;
}

Action* Action::createStrokeAction(const irr::core::vector3df& launchPoint,
                                   const irr::core::vector3df& launchVelocity, irr::f32 spin,
                                   bool flag)
{
    return makeAction<StrokeAction>(launchPoint, launchVelocity, spin, flag);
}

Action* Action::createServeAction(const irr::core::vector3df& launchPoint,
                                  const irr::core::vector3df& launchVelocity, irr::f32 spin,
                                  bool flag)
{
    return makeAction<ServeAction>(launchPoint, launchVelocity, spin, flag);
}

void Action::strikeWith(void* p)
{
    IRR_ASSERT(p);
    // The cast is unchecked: p must point to an ActionContext, and its ball must not be null.
    const ActionContext& context = *static_cast<const ActionContext*>(p);
    context.ball->strike(context.player, strikeType, launchPoint, launchVelocity, spin);
}

void StrokeAction::call(void* context)
{
    strikeWith(context);
    // Written after the strike, so this value stands whatever the strike did to the flag.
    static_cast<ActionContext*>(context)->ball->strokeFlag = flag;
}

void ServeAction::call(void* context)
{
    strikeWith(context);
    CameraManager::getInstance().setFollowing(Environment::getLocalPlayer());
}
