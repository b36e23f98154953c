/*
 * Plays a player's animation from the action record that the player holds. solve compares the
 * record with the clip being played, starts over when they differ, advances the clock, and lets
 * config write the clip to the timeline at that time. An action given to setKeyFrameAction waits
 * until the clock passes the key time or a new record replaces a keyed clip, and runs at most
 * once.
 */
#include "NetworkBehavior.h"

#include "Action.h"
#include "ActionInfo.h"
#include "Ball.h"
#include "Environment.h"
#include "Player.h"
#include "VirtualTimeline.h"

#include "base/MyCLibraryAnimationClips.h"

#include "os.h"

using irr::f32;

// The standing clip of the clip table.
static constexpr int StillClip = 4;

NetworkBehavior::NetworkBehavior(Player* behaviorOwner) : owner(behaviorOwner) {}

NetworkBehavior::~NetworkBehavior()
{
    reset();
}

bool NetworkBehavior::isKnownClip(int id)
{
    // Negative ids name virtual clips: with three of them, -1 to -3 are known.
    if (id < 0)
        return -id <= VirtualTimeline::getVirtualClipCount();
    const MyCLibraryAnimationClips* library = Environment::getPlayerAnimClipLibrary();
    return library != nullptr && id < library->getClipCount();
}

irr::u16 NetworkBehavior::unitOf(irr::s8 clipId, irr::u8 clipFlags)
{
    // The cast to u8 keeps a negative clip's sign bits out of the flag byte: clip -1 with flags 2
    // gives 0x02FF.
    return static_cast<irr::u16>(static_cast<irr::u8>(clipId) | (clipFlags << 8));
}

void NetworkBehavior::configTimeRange(int id)
{
    // An unknown clip leaves the previous length and key time in force.
    if (!isKnownClip(id))
        return;
    if (id < 0)
    {
        length = VirtualTimeline::getLength(id);
        keytime = VirtualTimeline::getKeytime(id);
        return;
    }
    const MyCLibraryAnimationClips::Clip& c = Environment::getPlayerAnimClipLibrary()->getClip(id);
    length = static_cast<f32>(static_cast<irr::u32>(c.end) - static_cast<irr::u32>(c.start));
    // Both times count from the clip's start: start 100, key 112 and end 130 give a length of 30
    // and a key time of 12.
    keytime = static_cast<f32>(static_cast<irr::u32>(c.key) - static_cast<irr::u32>(c.start));
}

void NetworkBehavior::setKeyFrameAction(Action* action)
{
    if (pending != nullptr)
        pending->drop();
    // The caller's reference passes to this object: nothing is grabbed here, and reset or the next
    // call drops it.
    pending = action;
}

void NetworkBehavior::reset()
{
    if (pending != nullptr)
        pending->drop();
    pending = nullptr;
}

void NetworkBehavior::performPending(const char* message)
{
    if (pending == nullptr)
        return;
    Ball* ball = Environment::getBall();
    // With no ball or a dead one, the action is dropped without being called.
    if (ball != nullptr && !ball->isDead())
    {
        irr::os::Printer::log(message, irr::ELL_INFORMATION);
        if (Player* local = Environment::getLocalPlayer())
            local->setTurn(true);
        ActionContext context{ball, owner};
        pending->call(&context);
    }
    // keyFrameAction comes again on every step past the key time; clearing the action here makes
    // those calls do nothing.
    reset();
}

void NetworkBehavior::keyFrameAction()
{
    performPending("----------NetworkBehavior1------------setTurn true");
}

void NetworkBehavior::config(f32 t)
{
    owner->setOrientToMotion((flags & ActionInfo::ORIENT) != 0);
    owner->writeTimelineStick(clip, t, 0.0f, (flags & ActionInfo::ADJUST) != 0);
}

void NetworkBehavior::solve(f32 dt)
{
    const ActionInfo& record = owner->getAction();
    // Only the clip and flags mark a new record; a change of velocity, position or spin alone is
    // not taken up.
    if (unitOf(record.code, record.flags) != unitOf(clip, flags))
    {
        owner->writeTimelineLoop(StillClip, 0.0f, 0.0f, true);
        // The flags are still those of the outgoing clip, so this must come before they are
        // overwritten. A keyed clip cut short still performs its waiting action, and the player is
        // stopped.
        if ((flags & ActionInfo::KEYED) != 0)
        {
            performPending("----------NetworkBehavior------------setTurn true");
            owner->adjustPosition(owner->getMoveTarget());
            owner->setPrevVelocity(owner->getVelocity());
            owner->setVelocity(irr::core::vector3df(0.0f, 0.0f, 0.0f));
            owner->_m_fixOrient();
        }
        configTimeRange(record.code);
        time = 0.0f;
        clip = record.code;
        flags = record.flags;
        const f32 copied[7] = {record.velocity.X, record.velocity.Y, record.velocity.Z,
                               record.position.X, record.position.Y, record.position.Z,
                               record.spin};
        for (int i = 0; i < 7; ++i)
            params[i] = copied[i];
    }
    time += dt;
    if ((flags & ActionInfo::KEYED) != 0 && time > keytime)
        keyFrameAction();
    // A clip without LOOP stays at its length, so config goes on writing its last moment.
    if (time > length)
        time = (flags & ActionInfo::LOOP) != 0 ? length - time : length;
    if (time >= 0.0f)
        config(time);
}
