// Replays a network peer's player: each action record names the clip the
// peer's behaviour plays; the clip is played from its start, looped or held,
// and a strike that came with the record is performed at the clip's key time
// (or when the next record arrives first).
#pragma once

#include "irrTypes.h"

class Action;
class Player;

class NetworkBehavior
{
public:
    explicit NetworkBehavior(Player* owner);
    ~NetworkBehavior();
    NetworkBehavior(const NetworkBehavior&) = delete;
    NetworkBehavior& operator=(const NetworkBehavior&) = delete;

    // Length and key time of a clip (a virtual clip when negative).
    void configTimeRange(int clip);
    // Takes over the caller's reference; the one held before is released.
    // Takes over the caller's reference; a pending action it replaces is dropped.
    // Takes over the caller's reference; a pending action it replaces is dropped.
    void setKeyFrameAction(Action* action);
    // Releases the pending action.
    void reset();
    // Performs the pending action while the ball is live, then releases it.
    void keyFrameAction();
    // Writes the clip at time t (stick form, begin 0).
    void config(irr::f32 t);
    // Advances the replay by dt ms, taking up the owner's last received record.
    void solve(irr::f32 dt);

    // True when a clip id names a clip of the library or a built virtual clip.
    static bool isKnownClip(int clip);

    irr::f32 getTime() const { return time; }
    irr::f32 getLength() const { return length; }
    irr::f32 getKeytime() const { return keytime; }
    irr::s8 getClip() const { return clip; }
    irr::u8 getFlags() const { return flags; }
    Action* getPendingAction() const { return pending; }

private:
    // Clip and flags as the one unit records are compared by.
    static irr::u16 unitOf(irr::s8 clip, irr::u8 flags);
    void performPending(const char* message);

    irr::f32 time = 0.0f;
    irr::f32 length = 1.0f;
    irr::f32 keytime = 1.0f;
    Player* owner;
    irr::s8 clip = 4;
    irr::u8 flags = 2;
    // The record's launch velocity, position and spin.
    irr::f32 params[7] = {};
    Action* pending = nullptr;
};
