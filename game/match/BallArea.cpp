/*
 * Answers two questions about a shot with rectangles on the ground plane, ignoring height: whether
 * a touchdown is legal and whether the ball has flown out of reach.
 */
#include "BallArea.h"

#include "Environment.h"
#include "Player.h"

#include "base/JsonRecords.h"

BallArea& BallArea::getInstance()
{
    static BallArea instance;
    return instance;
}

void BallArea::defineReachoutRectFrom(const json::FIELD& field)
{
    const irr::f32 halfWidth = field.groundWidth / 2.0f;
    // A ground 24 long gives 1.5 * 24 / 2 = 18, so y runs from -18 to 18.
    const irr::f32 halfLength = 1.5f * field.groundLength / 2.0f;
    defineReachoutRect({-halfWidth, -halfLength, halfWidth, halfLength});
}

bool BallArea::fliesOut(const irr::core::vector3df& p) const
{
    if (Environment::GameMode == 1)
    {
        const Player* local = Environment::getLocalPlayer();
        if (local == nullptr || !local->isMyTurn())
            return false;
    }
    return !reachoutRect.isPointInside({p.X, p.Y});
}

bool BallArea::isTouchdownPointValid(const irr::core::vector3df& p) const
{
    // One matching area is enough; with no areas set, no touchdown is valid.
    for (const irr::core::rect<irr::f32>& area : landingAreas)
        if (area.isPointInside({p.X, p.Y}))
            return true;
    return false;
}
