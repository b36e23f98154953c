/*
 * Paces a match in fixed steps and carries it from one point to the next. Each step lets the
 * tutorial's halt flags hold back parts of the simulation, advances the sequences and then looks
 * at the ball; outside the tutorial a dead one is scored once, guarded by the shared scoring flag.
 * The way on is pendingStart, which goOn clears and runs. startNextGame and startNextSet both end
 * in makeAllGetReady, which resets the ball and arms scoring again. initialize must come before
 * any step, since it creates the working rule, sequences and cross fade that step uses.
 */
#include "XRuleSetForPlayer.h"

#include "AllTraversalRule.h"
#include "CrossFade.h"
#include "CutSceneCommands.h"
#include "IGGlobalMRHook.h"
#include "MPI.h"
#include "MRConfigManager.h"
#include "MatchLog.h"
#include "MatchRule.h"
#include "Replay.h"
#include "SeqMPIProcessing.h"
#include "ServeRule.h"
#include "StrikeRule.h"
#include "Tutorial.h"
#include "TutorialScript.h"
#include "mrutil.h"

#include "match/AnimPlayer.h"
#include "match/Ball.h"
#include "match/BallArea.h"
#include "match/Brain.h"
#include "match/BrainInput.h"
#include "match/CourtRecord.h"
#include "match/DisappointedChasingBehavior.h"
#include "match/Environment.h"
#include "match/FlashLight.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "net/MPwrapper.h"
#include "save/record.h"
#include "screens/InGameHelpPainter.h"
#include "screens/ig_hud.h"
#include "ui/VisualKeyboard.h"

#include "ISceneNode.h"

#include <cstdlib>
#include <string>

using irr::core::vector3df;
using matchmodel::MatchRule;
using matchmodel::Side;

using tut::kHaltAllMotion;
using tut::kHaltComputer;
using tut::kHaltPhysics;
using tut::kHaltStopLocal;

// Bits of one flag byte, so a profile can hold both: one with only 0x1 set still owes the tilt
// tutorial.
static constexpr irr::u8 kPadTutorialDone = 0x1;
static constexpr irr::u8 kTiltTutorialDone = 0x2;
// A value of Environment::ControlType, compared whole; that it equals kTiltTutorialDone has no
// meaning.
static constexpr irr::s32 kTiltControl = 2;

static bool isNetworkMatch()
{
    return Environment::GameMode != 0;
}

static MatchRule& workingRule()
{
    IRR_ASSERT(matchmodel::workingMRInstance);
    return *matchmodel::workingMRInstance;
}

// Slots may be empty, so visit gets non-null players only, in ascending slot order.
template <typename Visit> static void forEachPresentPlayer(Visit visit)
{
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        if (Player* player = Environment::getPlayer(slot))
            visit(slot, player);
    }
}

bool isTutorialDue()
{
    if (!Environment::TutorialOffered)
        return false;
    // Without a loadable profile there are no flags to test, and the tutorial counts as not due.
    record::userSetting profile;
    if (!record::getInstance().load(-1, profile))
        return false;
    // With tutorialFlags 0x1 and tilt control the mask is 0x2, and 0x1 & 0x2 is 0, so the tutorial
    // is due. Under any other control type the mask is 0x1 and it is not.
    const irr::u8 done =
        Environment::ControlType == kTiltControl ? kTiltTutorialDone : kPadTutorialDone;
    return (profile.tutorialFlags & done) == 0;
}

XRuleSetForPlayer::XRuleSetForPlayer()
{
    s_inst = this;
}

XRuleSetForPlayer::~XRuleSetForPlayer()
{
    sequences.reset();
    if (hook != nullptr)
    {
        // The hook sits in the working rule and in the hook queue, and both must let go of it
        // before this object drops its own reference. The rule is deleted further down, so it can
        // still be asked here.
        if (matchmodel::workingMRInstance != nullptr)
            matchmodel::workingMRInstance->removeMatchRuleListener(hook);
        matchmodel::mrutil::removeMRHook(hook);
        hook->drop();
        hook = nullptr;
    }
    matchmodel::mrutil::deleteMR();
    SeqMPIProcessing::deleteSeqMPIProc();
    CrossFade::deleteCrossFadeInst();
    startupFunc = nullptr;
    tutorial.reset();
    tut::clearTutorials();
    // A rule set constructed later has already put itself into s_inst, and its pointer must
    // survive this destructor.
    if (s_inst == this)
        s_inst = nullptr;
}

// The new hook starts with one reference, held by this object, and registerMRHook takes a second
// for the queue. No rule calls it yet; that waits for flushHookQueue.
void XRuleSetForPlayer::initMRHook()
{
    hook = new IGGlobalMRHook(this);
    matchmodel::mrutil::registerMRHook(hook);
}

void XRuleSetForPlayer::initialize()
{
    json::FIELD field;
    court::loadField("Field.json", field);
    BallArea::getInstance().defineReachoutRectFrom(field);
    Environment::createBallAreasFrom(&field);

    DisappointedChasingBehavior::appendReplay = replay::appendReplay;
    // The order matters: the hook is queued, the rule is made, then the flush attaches the queue
    // to that rule. A rule made after the flush would have no hook.
    initMRHook();
    matchmodel::mrutil::createNewMR();
    matchmodel::mrutil::_internal::flushHookQueue();

    sequences = std::make_unique<MPI>(true);
    SeqMPIProcessing::createNewSeqMPIProc();

    workingRule().parseConfig(matchmodel::MRConfigManager::getDefault());
    CrossFade::createNewCrossFadeInst();

    // Starts a match on the working rule, so the rule must exist and have its settings by now.
    restart();
    leftoverTime = 0.0f;
}

static void hideTutorialMarkers()
{
    if (ig_hud* hud = ig_hud::getInstance(); hud->helpPainter != nullptr)
    {
        hud->helpPainter->alpha = 0.0f;
        hud->helpPainter->fadeDir = -1;
    }
    if (irr::scene::ISceneNode* root = Environment::dynamic_scene_node)
    {
        // Looked up by name, so a marker that does not exist at the moment is simply skipped.
        for (const char* name : {"tut_move_point", "tut_arrow"})
        {
            if (irr::scene::ISceneNode* node = root->getSceneNodeFromName(name))
                node->setVisible(false);
        }
    }
    for (irr::u32 i = 0; i < tut::tutStrokeAreas.size(); ++i)
    {
        if (tut::tutStrokeAreas[i] != nullptr)
            tut::tutStrokeAreas[i]->setVisible(false);
    }
}

static void showDoublesPartners(bool show)
{
    // Slots 2 and 3 partner slots 0 and 1, the same distance of two that getPartner uses.
    for (irr::s32 slot : {2, 3})
    {
        Player* player = Environment::getPlayer(slot);
        if (player != nullptr && player->getSceneNode() != nullptr)
            player->getSceneNode()->setVisible(show);
    }
}

void XRuleSetForPlayer::restart()
{
    if (isNetworkMatch())
    {
        Environment::TutorialMode = false;
    }
    else
    {
        hideTutorialMarkers();
        workingRule().overloadServe(false);
        // Once on, the mode stays on through further restarts even if the profile no longer owes
        // the tutorial; within restart only the network branch turns it off.
        Environment::TutorialMode = Environment::TutorialMode || isTutorialDue();
        const bool doubles = matchmodel::MRConfigManager::getDefault().doublePlay;
        if (Environment::TutorialMode)
        {
            tut::clearTutorials();
            if (tutorial != nullptr)
                tutorial->endAll();
            tutorial = std::make_unique<tut::Tutorial>();
            // The script belongs to the Tutorial just made. With the flag left set, startTutorial
            // would return early and never queue it.
            tutorialStarted = false;
            tutorialScript = tut::buildScriptForDpadControl(tutorial.get());
            if (doubles)
                showDoublesPartners(false);
        }
        else if (doubles)
        {
            showDoublesPartners(true);
        }
    }
    // A start chosen for the abandoned match must not fire in the new one. Clearing it before
    // startNewMatch leaves alone one that is set during that call.
    pendingStart = nullptr;
    if (startupFunc != nullptr)
    {
        // Copied and cleared before the call, so it serves this restart alone, and a function set
        // while it runs is kept for the next.
        void (*startup)() = startupFunc;
        startupFunc = nullptr;
        startup();
        workingRule().startNewMatch(false);
    }
    else
    {
        workingRule().startNewMatch(true);
    }
    seqmpip::resetCourtTurn();
    ++restartCount;
}

void XRuleSetForPlayer::applyWith(irr::f32 dt)
{
    // With 0.02 s left over and dt 0.05 s, t is 0.07; two steps bring it to 0.0367 and 0.0034, and
    // 0.0034 s waits for the next frame. A rest of exactly one step also waits.
    irr::f32 t = leftoverTime + dt;
    while (t > kStep)
    {
        t -= kStep;
        step(kStep);
    }
    leftoverTime = t;
}

irr::s32 XRuleSetForPlayer::stepTutorial(irr::f32 ms)
{
    if (tutorial == nullptr)
        return 0;
    // Clearing the flag lets startTutorial queue the script again at a later point if the tutorial
    // is still wanted.
    if (tutorial->isAllCompleted())
    {
        tutorialStarted = false;
        return 0;
    }
    tutorial->process(ms);
    const irr::s32 halt = tutorial->haltGame();
    // Compared whole, not as a bit. This one value takes away the local player's wants and auto
    // run, then returns 0 so that the step itself runs in full.
    if (halt != kHaltStopLocal)
        return halt;
    if (Player* local = Environment::getLocalPlayer())
    {
        local->clearWants();
        local->stopAutoRun();
    }
    return 0;
}

void XRuleSetForPlayer::step(irr::f32 dt)
{
    const irr::f32 ms = dt * 1000.0f;
    const irr::s32 halt = stepTutorial(ms);
    // A full halt skips the computer players, physics and strokes, while the sequences, cross fade
    // and goOn below still advance.
    if ((halt & kHaltAllMotion) == 0)
    {
        if ((halt & kHaltComputer) == 0)
            Brain::getInstance().update(dt);
        Ball* ball = Environment::getBall();
        if (ball != nullptr && BallArea::getInstance().fliesOut(ball->getPosition()))
            ball->invalidate();
        if ((halt & kHaltPhysics) == 0)
            Physics::getInstance().applyWith(dt);
        // This is the value worked out near the end of the previous step, so players get their
        // goals back one step after the last sequence has ended.
        if (isEnableKeyboard)
            Environment::acceptAllGoalsOnPlayers();
        else
            Environment::rejectGoalOnPlayers(-1);
        StrikeRule::getInstance().applyWith(dt);
        AllTraversalRule::getInstance().applyWith(dt);
    }

    sequences->process(ms);
    CrossFade::getInst()->processAsync(ms);
    isEnableKeyboard = sequences->isAllCompleted();
    // A running cross fade also keeps the goals locked, except in the tutorial, which does not
    // wait for it.
    if (!Environment::TutorialMode)
        isEnableKeyboard = isEnableKeyboard && CrossFade::getInst()->isEnd();

    flashlight::updateFlashLights();

    Ball* ball = Environment::getBall();
    // Tutorial tries never reach the score. When scoreDeadBall returns false, scoring stays set,
    // so the next step tries again and goOn is held back meanwhile.
    if (!Environment::TutorialMode && ball != nullptr && ball->isDead() && scoring &&
        !scoreDeadBall())
        return;
    goOn(dt);
}

static int slotOf(const Player* player)
{
    return player != nullptr ? Environment::getPlayerSlot(player) : -1;
}

// The point log's record of how the rally that just ended was played.
static void logRally(const MatchRule& rule, const Ball& ball)
{
    MatchLog* log = MatchLog::getInstance();
    if (log == nullptr)
        return;
    log->writeLine("rally n=" + std::to_string(log->getPointCount()) +
                   " server=" + std::to_string(rule.getServerID()) +
                   " receiver=" + std::to_string(rule.getServeReceiverID()) +
                   " hits=" + std::to_string(rule.getRallyCount()) +
                   " dead=" + std::to_string(ball.getDeadType()) +
                   " striker=" + std::to_string(slotOf(ball.getLastStriker())));
}

bool XRuleSetForPlayer::scoreDeadBall()
{
    if (isNetworkMatch())
    {
        VisualKeyboard::getInstance().setEnable(false);
        MPwrapper* facade = MPwrapper::GetInstance();
        if (facade != nullptr)
        {
            // Sent again in each step until the peer is ready, while the count rises once, on the
            // step that gets through. goOn makes the same handshake before the next start.
            facade->SendReady();
            if (!facade->IsPeerReady())
                return false;
            facade->IncReadyCount();
        }
    }
    MatchRule& rule = workingRule();
    Ball& ball = *Environment::getBall();
    // Logged before a point or fault is added, so server, receiver and hit count still belong to
    // the rally that ended.
    logRally(rule, ball);
    Side& sender = rule.getSendingSide();
    // A lost ball counts against the side that sent it: a fault on the serve, otherwise a point
    // for the other side. Any other dead ball is the sender's point, and on the serve also an ace
    // for the last striker.
    if (ball.isLostDead())
    {
        if (rule.isServing())
            rule.addServeFault(sender);
        else
            rule.addScore(matchmodel::getOtherSide(sender));
    }
    else
    {
        if (rule.isServing() && ball.getLastStriker() != nullptr)
            ball.getLastStriker()->addAceCount();
        rule.addScore(sender);
    }
    // The ball is not reset until makeAllGetReady; without this the same dead ball would be scored
    // again in the next step.
    scoring = false;
    delayAfterBallDead = kDeadBallDelay;
    return true;
}

void XRuleSetForPlayer::goOn(irr::f32 dt)
{
    if (isNetworkMatch())
    {
        // Counts down by whole steps: 90 of them leave 0.003 s of the 3.0 s, so the 91st ends the
        // wait.
        if (delayAfterBallDead > 0.0f)
        {
            delayAfterBallDead -= dt;
            return;
        }
        if (pendingStart == nullptr)
            return;
        MPwrapper* facade = MPwrapper::GetInstance();
        if (facade != nullptr)
        {
            facade->SendReady();
            if (!facade->IsPeerReady())
                return;
            facade->IncReadyCount();
        }
        void (*start)() = pendingStart;
        // Cleared before the call, so a new start chosen while this one runs is not wiped out.
        pendingStart = nullptr;
        start();
        return;
    }
    const bool idle = sequences->isAllCompleted();
    // Refreshed in each step: players are unconfined while a sequence runs and held to their
    // ground again once all have ended.
    doNotConfine(!idle);
    if (idle && pendingStart != nullptr)
    {
        sequences->startNewSession();
        void (*start)() = pendingStart;
        pendingStart = nullptr;
        start();
    }
}

void XRuleSetForPlayer::startTutorial()
{
    if (!(isTutorialDue() || Environment::TutorialMode))
        return;
    // makeAllGetReady comes here before each point, so the flag keeps the script from being
    // appended twice.
    if (tutorialStarted || tutorial == nullptr || tutorialScript == nullptr)
        return;
    tutorialStarted = true;
    tutorial->getSequences()->appendProcessUnit(tutorialScript);
    tutorial->getSequences()->startProcess();
}

void makeAllGetReady()
{
    if (Player* local = Environment::getLocalPlayer())
        local->stopAutoRun();
    Environment::acceptAllGoalsOnPlayers();
    Environment::MatchState = 0;
    BrainInput::ResetReturnRight(-1);

    playersGetReady();

    MatchRule& rule = workingRule();
    Player* server = matchmodel::mrutil::getServer();
    const int serverSide = matchmodel::getSideID(rule.getCurInitServerSide());
    // The zone is mirrored by end: zone 0 stays 0 for a server on side 1 and becomes 1 on side 0.
    // playersGetReady flips the sign of X between the ends in the same way.
    const int zone = serverSide == 1 ? rule.getServeZone() : 1 - rule.getServeZone();
    VisualKeyboard& controls = VisualKeyboard::getInstance();
    if (const Environment::Area* area = Environment::getFirstBallAreaFor(0, serverSide, zone))
        controls.setAimTargetArea(*area);
    controls.resetActionFlag();
    controls.setAimTargetEnable(false);

    if (server != nullptr && server == Environment::getLocalPlayer())
        ServeRule::getInstance().applyConstraintLines();

    if (Ball* ball = Environment::getBall())
        ball->reset();
    scoring = true;
    flashlight::showFlashLights(false);

    if (isNetworkMatch())
    {
        if (Player* peer = Environment::getNetworkPlayer())
            peer->resetNetworkBehavior();
        rule.resetRallyCount();
    }
    // Comes last, so the script is queued with the players placed, the ball reset and scoring
    // armed.
    if (XRuleSetForPlayer* ruleSet = XRuleSetForPlayer::getInstance())
        ruleSet->startTutorial();
}

void startNextGame()
{
    // Must come first, because makeAllGetReady takes server, receiver and zone from the rule.
    workingRule().startNewGame(true);
    makeAllGetReady();
}

void startNextSet()
{
    workingRule().startNewSet(true);
    makeAllGetReady();
}

void playersGetReady()
{
    MatchRule& rule = workingRule();
    Player* server = matchmodel::mrutil::getServer();
    Player* receiver = matchmodel::mrutil::getServeReceiver();
    Player* local = Environment::getLocalPlayer();
    const bool network = isNetworkMatch();

    const int serverSlot = slotOf(server);
    // Even slots play at negative Y, odd ones at positive Y. An unknown server, slot -1, is
    // treated as side 0 so that the others still get places.
    const int serverSide = serverSlot >= 0 ? serverSlot & 1 : 0;
    // The server stands in its own right-hand court at an even point total:
    // diagonal to the service box the ball must land in.
    const int zone = rule.getServeZone();
    const vector3df serve = serverSide == 0 ? vector3df(zone == 0 ? -1.25f : 1.25f, -12.0f, 0.0f)
                                            : vector3df(zone == 0 ? 1.25f : -1.25f, 12.0f, 0.0f);
    // In a network match each device places its own player only; the same test guards the other
    // players below.
    if (server != nullptr && (!network || server == local))
    {
        server->setStartPosition(serve);
        server->prepareServing();
    }

    forEachPresentPlayer(
        [&](irr::s32 slot, Player* player)
        {
            player->getAnimPlayer()->stop();
            player->setUseBlade(false);
            player->clearStrokeAction();
            player->clearWants();
            if (player == server)
                return;
            vector3df target;
            // The server in slot 0 with zone 0 stands at (-1.25, -12). The receiver then goes
            // diagonally to (1.8, 12), the server's partner to (2, -5.5) and the receiver's
            // partner to (-2, 5.5).
            if (player == receiver)
                target.set(serve.X < 0.0f ? 1.8f : -1.8f, serve.Y > 0.0f ? -12.0f : 12.0f, 0.0f);
            else if ((slot & 1) == serverSide)
                target.set(serve.X > 0.0f ? -2.0f : 2.0f, serve.Y > 0.0f ? 5.5f : -5.5f, 0.0f);
            else
                target.set(serve.X > 0.0f ? 2.0f : -2.0f, serve.Y > 0.0f ? -5.5f : 5.5f, 0.0f);
            if (player != local)
            {
                // Draws 0 to 50, 51 in 100, keep the place above. The rest move it outwards by
                // 1.5, so 1.8 becomes 3.3, and both receiveParams grow by the same 1.5; change
                // these together.
                if (std::rand() % 100 <= 50)
                {
                    player->receiveParams[0] = 1.8f;
                    player->receiveParams[1] = 2.8f;
                }
                else
                {
                    player->receiveParams[0] = 3.3f;
                    player->receiveParams[1] = 4.3f;
                    target.X += target.X >= 0.0f ? 1.5f : -1.5f;
                }
            }
            if (!network || player == local)
            {
                player->setStartPosition(target);
                player->waitForServing();
            }
        });
}

void doNotConfine(bool unconfined)
{
    forEachPresentPlayer([&](irr::s32, Player* player) { player->doNotConfine = unconfined; });
}
