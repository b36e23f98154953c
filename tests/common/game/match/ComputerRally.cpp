/*
 * Plays a match between two computer players and logs strikes, serve bounces and points. The
 * constructor fills the game's shared singletons and statics, and the destructor clears them, so
 * two rallies must not exist at once. Each step lets the brain decide, moves the physics, applies
 * the rules and then reads the ball to see what changed.
 */
#include "ComputerRally.h"

#include "BehaviorFixtures.h"
#include "MatchWorld.h"

#include "match/Ball.h"
#include "match/BallArea.h"
#include "match/Brain.h"
#include "match/BrainInput.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "match/ReadyServeBehavior.h"
#include "match/ServeBehavior.h"
#include "rules/AllTraversalRule.h"
#include "rules/MPI.h"
#include "rules/MatchRule.h"
#include "rules/ServeRule.h"
#include "rules/StrikeRule.h"
#include "rules/mrutil.h"

using irr::core::vector3df;

namespace behaviortest
{

Rally::Rally(int serverSlot, int level) : server(serverSlot)
{
    matchmodel::MatchRule* rule = matchmodel::mrutil::createNewMR();
    rule->setDoublePlay(false);
    rule->setMatchInitServerID(static_cast<matchmodel::PlayerID>(serverSlot));
    // One court record feeds the ball areas, the reach-out rectangle and the ground, so that they
    // agree on the court.
    const json::FIELD field = matchtest::bundleField();
    Environment::createBallAreasFrom(&field);
    BallArea::getInstance().defineReachoutRectFrom(field);
    Physics::getInstance().getPlayerGround().initializeWithField(field);
    Environment::LastInstantSettingChoice[0] = level;

    // The players stand on opposite sides of y = 0 and face each other: slot 0 at y = -12 looks
    // along +y, slot 1 at y = 12 along -y.
    const vector3df starts[2] = {{1.25f, -12.0f, 0.0f}, {-1.8f, 12.0f, 0.0f}};
    for (int slot = 0; slot < 2; ++slot)
    {
        Player* p = new Player(slot, starts[slot], {0.0f, slot == 0 ? 1.0f : -1.0f, 0.0f},
                               Player::PT_COMPUTER);
        p->setSide(slot);
        p->setReachDistance(40.0f);
        players[slot] = p;
        Brain::getInstance().initializePlayerWith(slot, p);
        Environment::setPlayer(slot, p, Brain::getInstance().getInputForPlayer(slot));
        // Gives up the creation reference after the player is registered. `players` holds plain
        // pointers, which are good until Environment::destroy.
        p->drop();
    }
    ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    Physics::getInstance().addActor(ball);
    // Waits until both players and the ball are registered, so behaviours are set up in a complete
    // world.
    for (Player* p : players)
        p->initializeBehavior();
    registry = new MPI(true);

    BrainInput::waitForServeDt = 0.0f;
    BrainInput::onNetStatus = 0;
    ReadyServeBehavior::aimDt = 0.0f;
    ServeRule::getInstance().resetMeter();
    startPoint();
}

// The clips member is destroyed after this body, so the clip library stays installed until the
// players have been released. Its constructor likewise ran before the players were made.
Rally::~Rally()
{
    Brain::getInstance().clear();
    delete registry;
    Environment::destroy();
    matchmodel::mrutil::deleteMR();
    Environment::MatchState = 0;
    Environment::LastInstantSettingChoice[0] = 0;
    Physics::getInstance().checkNet(true);
    Physics::getInstance().getPlayerGround().clearConstraintLines();
    BallArea::getInstance().clearLandingAreas();
}

void Rally::startPoint()
{
    ball->reset();
    matchmodel::workingMRInstance->resetRallyCount();
    Environment::MatchState = 0;
    BrainInput::ResetReturnRight(-1);
    // Must restart with the ball: a count left over from the last point would hide the new point's
    // first strikes from step().
    lastHits = 0;
    pointStrikes = 0;
    serveBounceSeen = false;
    deadFor = 0.0f;
    pointTime = 0.0f;
    for (Player* p : players)
        p->stopAutoRun();
    players[server]->prepareServing();
    // The other slot is 1 - server, so the server must be 0 or 1.
    players[1 - server]->waitForServing();
    players[1 - server]->wait();
}

void Rally::step()
{
    Brain::getInstance().update(kStep);
    Physics::getInstance().applyWith(kStep);
    StrikeRule::getInstance().applyWith(kStep);
    AllTraversalRule::getInstance().applyWith(kStep);
    time += kStep;
    pointTime += kStep;

    const int hits = ball->getHitCount();
    // A rise in the count is logged as one strike, after the rules have run, with slot -1 if the
    // ball names no striker.
    if (hits > lastHits)
    {
        const Player* striker = ball->getLastStriker();
        strikes.push_back(
            {striker != nullptr ? striker->getIndex() : -1, time, ball->strikePosition});
        ++pointStrikes;
        if (pointStrikes > longestPoint)
            longestPoint = pointStrikes;
        lastHits = hits;
    }
    // A count of 1 means that the serve is the only hit so far. A serve returned before it bounces
    // adds no entry, so serveBounces can be shorter than the list of points.
    if (hits == 1 && !serveBounceSeen && !ball->getBouncePoints().empty())
    {
        serveBounces.push_back(ball->getBouncePoints().front());
        serveBounceSeen = true;
    }
    // The time limit ends a point whose ball never dies. The pause then takes 31 steps, as 30 x
    // 0.0333 is 0.999 and still below 1.
    if (ball->isDead() || pointTime > 30.0f)
    {
        deadFor += kStep;
        if (deadFor >= 1.0f)
        {
            ++points;
            startPoint();
        }
    }
}

void Rally::run(float seconds)
{
    // Measured from the current time, so calls can follow one another. Whole steps are taken, so a
    // run may pass its end by part of a step.
    const float end = time + seconds;
    while (time < end)
        step();
}

} // namespace behaviortest
