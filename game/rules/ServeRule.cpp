/*
 * Turns the power meter and an aim into a launch velocity, and fences the server in with lines on
 * the physics ground. startToServeBy comes first for each serve, since it loads the position and
 * aim that computeServe reads; computeServe then shifts that stored aim before StrikeRule
 * calculates the flight. The process-wide instance also registers a hook that clears the meter
 * when a game starts.
 */
#include "ServeRule.h"

#include "StrikeRule.h"
#include "mrutil.h"

#include "match/CourtRecord.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"

#include <cmath>
#include <cstdlib>

using irr::core::vector2df;
using irr::core::vector3df;

namespace
{

// Beyond this distance from the net the serve aims 0.5 m shorter.
constexpr float kServiceLine = 6.4f;

bool playsSinglesLines()
{
    const matchmodel::MatchRule* rule = matchmodel::workingMRInstance;
    return Environment::TutorialMode || rule == nullptr || !rule->isDoublePlay();
}

} // namespace

void ServeRuleMRHook::gameStarted(matchmodel::MatchRule&, bool)
{
    if (serveRule != nullptr)
        serveRule->resetMeter();
}

ServeRule& ServeRule::getInstance()
{
    static ServeRule instance;
    return instance;
}

ServeRule::ServeRule()
{
    json::FIELD field{};
    court::loadField("Field.json", field);
    buildLines(field);
    initMRHook();
    resetMeter();
}

ServeRule::ServeRule(const json::FIELD& field)
{
    buildLines(field);
}

void ServeRule::buildLines(const json::FIELD& field)
{
    const float w = field.singlesWidth / 2.0f;
    const float l = field.courtLength;
    const float d = field.doublesWidth / 2.0f;
    // Pairs in index order: centre mark, singles sidelines, doubles sidelines;
    // getAppliedLineIndices depends on it. A singles width of 8 gives lines at X = -4 and 4.
    const float xs[6] = {-0.1f, 0.1f, -w, w, -d, d};
    for (int i = 0; i < 6; ++i)
        constraintLines[i] = geom::AALine(vector2df(xs[i], l), vector2df(xs[i], -l));
    constraintLines[6] = geom::AALine(vector2df(-100.0f, -15.0f), vector2df(100.0f, -15.0f));
    constraintLines[7] = geom::AALine(vector2df(-100.0f, 15.0f), vector2df(100.0f, 15.0f));
}

void ServeRule::resetMeter()
{
    power = 0.0f;
    frozen = false;
    serving = false;
}

void ServeRule::startToServeBy(const Player& server)
{
    serverPosition = server.getPosition();
    serveAim = server.getServePosition();
    serving = true;
    frozen = false;
    switch (server.getType())
    {
    case Player::PT_LOCAL:
        power = 0.0f;
        break;
    case Player::PT_COMPUTER:
        power = aiPower;
        serveAim = aiAim;
        // Period 2 returns the power unchanged: 2 * 0.7 / 2 = 0.7. The meter must be unfrozen
        // above, or this call would be ignored.
        setPowerPrecent(aiPower, 2.0f);
        fixPowerPrecent();
        break;
    default:
        break;
    }
}

void ServeRule::setPowerPrecent(float t, float period)
{
    if (frozen || period == 0.0f)
        return;
    // With period 2, t = 0.5 gives 0.5, and t = 1.5 gives 1.5, folded back to 0.5. Past the period
    // the result turns negative.
    power = 2.0f * t / period;
    if (power > 1.0f)
        power = 2.0f - power;
}

void ServeRule::getStrokeParam(vector3df& velocity, vector3df& launchPoint, int serverType)
{
    Player* server =
        matchmodel::workingMRInstance != nullptr ? matchmodel::mrutil::getServer() : nullptr;
    const float h = server != nullptr ? server->getServeBallHeight(power) : 1.0f;
    computeServe(h, velocity, launchPoint, serverType);
}

void ServeRule::computeServe(float height, vector3df& velocity, vector3df& launchPoint,
                             int serverType)
{
    float h = height;
    launchPoint = vector3df(serverPosition.X, serverPosition.Y, 3.0f);

    const int r = std::rand();
    // The low random bit only picks the side; power sets the distance: 1.5 m at power 0, 1.125 m
    // at 0.5, none at 1.
    serveAim.X += ((r & 1) != 0 ? 1.5f : -1.5f) * (1.0f - power * power);

    if (std::fabs(serveAim.Y) > kServiceLine)
        serveAim.Y += serveAim.Y > 0.0f ? -0.5f : 0.5f;
    if (std::fabs(serveAim.Y) < 1.0f)
        serveAim.Y = serveAim.Y > 0.0f ? 1.0f : -1.0f;

    // An aim 2 m from the net gives 0.3125, so a local server's pass height becomes 0.5; the
    // switch lies at 2.56 m.
    const float g = std::min(std::fabs(serveAim.Y) / kServiceLine, 1.0f);
    if (g < 0.4f && serverType == Player::PT_LOCAL)
    {
        h = 0.5f;
    }
    else if (serverType == Player::PT_COMPUTER && Environment::TutorialMode)
    {
        serveAim.X = serveAim.X > 0.0f ? 2.15f : -2.15f;
        serveAim.Y = serveAim.Y > 0.0f ? kServiceLine : -kServiceLine;
        h = 2.0f;
    }
    // StrikeRule raises h when the straight line to the aim crosses the net less than 0.15 below
    // it, so a low height is only a request.
    StrikeRule::getInstance().getStrokeParam(launchPoint, serveAim, 0.0f, h, velocity);
}

int ServeRule::getAppliedLineIndices(int (&indices)[6]) const
{
    const bool singles = playsSinglesLines();
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = singles ? 2 : 4;
    indices[3] = singles ? 3 : 5;
    indices[4] = 6;
    indices[5] = 7;
    return 6;
}

void ServeRule::applyConstraintLines()
{
    int indices[6];
    const int count = getAppliedLineIndices(indices);
    PlayerGround& ground = Physics::getInstance().getPlayerGround();
    for (int i = 0; i < count; ++i)
        ground.addConstraintLine(constraintLines[indices[i]]);
}

void ServeRule::removeConstraintLines()
{
    Physics::getInstance().getPlayerGround().clearConstraintLines();
}

void ServeRule::initMRHook()
{
    // The new hook starts with one reference; dropping it after registration leaves the queue's as
    // the only one.
    mrHook = new ServeRuleMRHook(this);
    matchmodel::mrutil::registerMRHook(mrHook);
    mrHook->drop();
}
