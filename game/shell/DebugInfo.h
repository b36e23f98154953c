// The hidden test overlay of a match: taps along the top edge request score
// shortcuts that the next match frame carries out.
#pragma once

#include "base/Renderable.h"
#include "match/Input.h"
#include "rules/MatchRule.h"

#include "IEventReceiver.h"

// Shortcut bits of the tap strip.
enum EDebugRequest : irr::s32
{
    DEBUG_ADD_POINT = 1,
    DEBUG_GAME_POINT = 2,
    DEBUG_SET_POINT = 4,
    DEBUG_MATCH_POINT = 8,
    DEBUG_SWITCH_SIDE = 16,
    DEBUG_STOP_BALL = 32,
    DEBUG_NO_ACTION = 64
};

class DebugInfo : public irr::IEventReceiver, public Input, public Renderable
{
public:
    static DebugInfo& getInstance();

    // Consumes a touch that goes down in the tap strip while the overlay is on.
    bool OnEvent(const irr::SEvent& event) override;
    void render(irr::video::IVideoDriver* driver) override;
    void _m_interpret(float dt) override;
    // Runs in every frame of a running match.
    void update(float dt);

    bool m_enabled = false;
    irr::s32 m_requests = 0;

    // The player whose side the shortcuts favour.
    matchmodel::PlayerID favouredPlayer() const;

    // The strip bit for a touch-down point, 0 outside the strip.
    static irr::s32 requestAt(irr::s32 x, irr::s32 y);

private:
    DebugInfo() = default;

    void carryOut(irr::s32 request, matchmodel::MatchRule& rule);

    bool auto_win = true;
};

// The profile name that switches the overlay on, or null in builds without it.
const char* debugProfileName();
bool isDebugProfileName(const char* name);
