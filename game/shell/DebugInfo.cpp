/*
 * Turns taps on a strip along the top edge into match shortcuts such as awarding a point or
 * stopping the ball. OnEvent only records a request bit in m_requests; the next update that finds
 * a working match rule outside a network match picks one bit and has carryOut apply it. Both do
 * nothing while m_enabled is off.
 */
#include "DebugInfo.h"

#include "base/TouchInput.h"
#include "match/Ball.h"
#include "match/Environment.h"

#include <cstring>

// The name is a build setting: release builds leave it out, so no profile name
// can switch the overlay on there.
#if !defined(TENNIS_DEBUG_PROFILE_NAME) && !defined(NDEBUG)
#define TENNIS_DEBUG_PROFILE_NAME "brivex@k"
#endif

struct StripRange
{
    irr::s32 first;
    irr::s32 last;
    irr::s32 request;
};

static constexpr irr::s32 kStripBottom = 20;
// Both ends of a range are included and the ranges join without gaps: x = 150 gives
// DEBUG_GAME_POINT and x = 151 gives DEBUG_SET_POINT. Left of 50 and right of 400 a tap passes
// through.
static constexpr StripRange kStrip[] = {
    {50, 100, DEBUG_ADD_POINT},    {101, 150, DEBUG_GAME_POINT},  {151, 200, DEBUG_SET_POINT},
    {201, 250, DEBUG_MATCH_POINT}, {251, 300, DEBUG_SWITCH_SIDE}, {301, 350, DEBUG_STOP_BALL},
    {351, 400, DEBUG_NO_ACTION},
};

DebugInfo& DebugInfo::getInstance()
{
    static DebugInfo instance;
    return instance;
}

irr::s32 DebugInfo::requestAt(irr::s32 x, irr::s32 y)
{
    if (y > kStripBottom)
        return 0;
    for (const StripRange& range : kStrip)
    {
        if (x >= range.first && x <= range.last)
            return range.request;
    }
    return 0;
}

bool DebugInfo::OnEvent(const irr::SEvent& event)
{
    // Taken while off, the strip swallowed every ordinary tap along the top
    // edge of the menus and the match.
    if (!m_enabled)
        return false;
    const UserEventData* touch = getTouchData(event);
    if (touch == nullptr || event.UserEvent.UserData1 != TOUCH_BEGAN)
        return false;
    const irr::s32 request = requestAt(touch->x, touch->y);
    if (request == 0)
        return false;
    // Toggling means that a second tap on the same field before the next update takes the request
    // back.
    m_requests ^= request;
    return true;
}

void DebugInfo::render(irr::video::IVideoDriver*) {}

void DebugInfo::_m_interpret(float) {}

matchmodel::PlayerID DebugInfo::favouredPlayer() const
{
    return auto_win ? matchmodel::PLAYER_0 : matchmodel::PLAYER_1;
}

static irr::s32 lowestBit(irr::s32 bits)
{
    // Isolates the lowest set bit in two's complement: 6 (binary 110) gives 2 (binary 010), and 0
    // stays 0.
    return bits & -bits;
}

void DebugInfo::update(float)
{
    matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    // Leaving here keeps m_requests, so a tap made before a match rule exists waits for one.
    if (!m_enabled || rule == nullptr || Environment::GameMode == 1)
        return;
    const irr::s32 request = lowestBit(m_requests);
    // Clears the whole set, so when several requests are pending the lowest bit is carried out and
    // the rest are dropped.
    m_requests = 0;
    carryOut(request, *rule);
}

void DebugInfo::carryOut(irr::s32 request, matchmodel::MatchRule& rule)
{
    matchmodel::Side& side = rule.getPlayerSide(favouredPlayer());
    switch (request)
    {
    case DEBUG_ADD_POINT:
        rule.addScore(side);
        break;
    case DEBUG_GAME_POINT:
        rule.setScore(side, 4);
        rule.syncState(side);
        break;
    case DEBUG_SET_POINT:
        rule.setScore(side, 4);
        // One game short of the set: with 6 games per set the side is put at 5.
        rule.setGamePoint(side, rule.getGamesPerSet() - 1);
        rule.syncState(side);
        break;
    case DEBUG_MATCH_POINT:
        rule.setScore(side, 4);
        rule.setGamePoint(side, rule.getGamesPerSet() - 1);
        rule.setSetPoint(side, rule.getSetsPerMatch() - 1);
        rule.syncState(side);
        break;
    case DEBUG_SWITCH_SIDE:
        // Changes which side later requests favour; the score is left alone.
        auto_win = !auto_win;
        break;
    case DEBUG_STOP_BALL:
        if (Ball* ball = Environment::getBall())
            ball->setMotionFactor(0.0f);
        break;
    default:
        break;
    }
}

const char* debugProfileName()
{
#ifdef TENNIS_DEBUG_PROFILE_NAME
    return TENNIS_DEBUG_PROFILE_NAME;
#else
    return nullptr;
#endif
}

bool isDebugProfileName(const char* name)
{
    const char* debugName = debugProfileName();
    // A null or empty debug name matches no profile, which keeps the check false in builds without
    // the setting.
    return debugName != nullptr && debugName[0] != '\0' && name != nullptr &&
           std::strcmp(name, debugName) == 0;
}
