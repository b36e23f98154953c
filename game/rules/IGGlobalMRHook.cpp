/*
 * Turns the scoring model's events into queued presentation commands; the order of the insert
 * calls is the order in which they are shown. The handlers return without waiting for the
 * commands, so players and verdicts chosen in a handler are fixed at that moment, while the clips
 * and cameras follow later. Most handlers that stop play also set pendingStart on the rule set,
 * which selects how play goes on, and the end of the match clears it. In a network match many
 * insert functions leave out their command, so the same handler gives a shorter sequence there.
 */
#include "IGGlobalMRHook.h"

#include "CrossFade.h"
#include "CutSceneCommands.h"
#include "EmotionCommands.h"
#include "MPI.h"
#include "MatchLog.h"
#include "MatchRule.h"
#include "Replay.h"
#include "SeqMPIProcessing.h"
#include "ServeRule.h"
#include "TimingCommands.h"
#include "XRuleSetForPlayer.h"

#include "match/Ball.h"
#include "match/BrainInput.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/FlashLight.h"
#include "match/Player.h"
#include "net/MPwrapper.h"
#include "save/record.h"
#include "sound/SoundManager.h"
#include "ui/VisualKeyboard.h"

#include <cstdlib>
#include <string>
#include <vector>

using matchmodel::MatchRule;
using matchmodel::Side;

static bool isNetworkMatch()
{
    return Environment::GameMode != 0;
}

// Takes over the creator's reference: after the drop it is the processor that keeps the command
// alive, so a caller must not use the pointer again.
static void queue(Command* command)
{
    SeqMPIProcessing* processor = SeqMPIProcessing::getInst();
    processor->appendProcessUnit(command);
    command->drop();
    processor->startProcess();
}

template <typename Visit> static void forEachPresentPlayer(Visit visit)
{
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        if (Player* player = Environment::getPlayer(slot))
            visit(player);
    }
}

void insertDelay(float ms)
{
    queue(new seqmpip::Delay(ms));
}

void insertReplay()
{
    if (!isNetworkMatch())
        queue(new seqmpip::Replay());
}

void insertCenterInfo(int kind, MatchRule& rule, Side& side)
{
    queue(new seqmpip::CenterInfo(kind, rule, side));
}

void insertCenterInfoEndPolling(bool resetTap)
{
    queue(new seqmpip::CenterInfoEndPolling(resetTap));
}

void _internal::showEmotion(Player* player, bool won)
{
    queue(new seqmpip::Emotion(player, won));
}

void insertEmotion(Side& side)
{
    if (isNetworkMatch())
        return;
    const int winner = matchmodel::getSideID(side);
    // The lowest bit of the slot is the side: even slots belong to side 0 and odd slots to side 1.
    // With winner 1 the player in slot 1 celebrates and the one in slot 0 regrets the point.
    forEachPresentPlayer(
        [&](Player* player)
        { _internal::showEmotion(player, (Environment::getPlayerSlot(player) & 1) == winner); });
}

void insertEmotionEndPolling()
{
    if (!isNetworkMatch())
        queue(new seqmpip::EmotionEndPolling());
}

void insertEndEmotionImmediately()
{
    queue(new seqmpip::EndEmotionImmediately());
}

void insertEmotionRelax()
{
    if (isNetworkMatch())
        return;
    forEachPresentPlayer([](Player* player) { queue(new seqmpip::EmotionRelax(player)); });
}

void insertIntro()
{
    queue(new seqmpip::Intro());
}

// The direct switch happens during this call and does not wait for commands already queued,
// whereas the cross-fade takes its turn behind them.
void insertCrossFadeToMainCamera(bool always)
{
    if (isNetworkMatch() && !always)
        switchCameraToMain();
    else
        queue(new seqmpip::CrossFadeToMainCamera());
}

static Player* lastFeatured = nullptr;

// The search restarts at slot 0 each time, so with slots 0 to 3 filled the calls give 0, 1, 0, 1
// and the later slots are not reached. A lone player who was featured last is returned again.
Player* nextExchangeCourtPlayer()
{
    Player* chosen = nullptr;
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots && chosen == nullptr; ++slot)
    {
        Player* player = Environment::getPlayer(slot);
        if (player != nullptr && player != lastFeatured)
            chosen = player;
    }
    if (chosen != nullptr)
        lastFeatured = chosen;
    return lastFeatured;
}

// The network variant needs no player and does not move the featured turn on.
void insertExchangeCourt()
{
    if (isNetworkMatch())
    {
        queue(new seqmpip::ExchangeCourtMP());
        return;
    }
    if (Player* player = nextExchangeCourtPlayer())
        queue(new seqmpip::ExchangeCourt(player));
}

void insertMatchPointCutScene(Player* player)
{
    if (!isNetworkMatch() && player != nullptr)
        queue(new seqmpip::MatchPointCutScene(player));
}

void insertFeaturedCutScene(Player* player)
{
    if (!isNetworkMatch() && player != nullptr)
        queue(new seqmpip::FeaturedCutScene(player));
}

void insertWinningAnimation(bool won)
{
    queue(new seqmpip::ShowWinAnimation(won));
}

void insertWinningEmotion()
{
    if (!isNetworkMatch())
        queue(new seqmpip::EmotionWin(Environment::getLocalPlayer()));
}

void insertWaitingForWinningAnimationEnding()
{
    queue(new seqmpip::WaitingForWinAnimationEnd());
}

void insertShowStatics()
{
    queue(new seqmpip::ShowStatics());
}

void insertWaitingChoice()
{
    queue(new seqmpip::WaitingForChoice());
}

void insertEmotionSit()
{
    if (!isNetworkMatch())
        queue(new seqmpip::EmotionSit(Environment::getLocalPlayer()));
}

void insertEmotionStandUp()
{
    if (!isNetworkMatch())
        queue(new seqmpip::EmotionStandUp(Environment::getLocalPlayer()));
}

void insertRestart(XRuleSetForPlayer* ruleSet)
{
    if (!isNetworkMatch())
        queue(new seqmpip::Restart(ruleSet));
}

Player* pickupPlayerRandomly()
{
    // Empty slots are left out before drawing, so the index cannot hit a null: with two players
    // present, a rand() of 7 takes index 1.
    std::vector<Player*> present;
    forEachPresentPlayer([&](Player* player) { present.push_back(player); });
    if (present.empty())
        return nullptr;
    return present[static_cast<std::size_t>(std::rand()) % present.size()];
}

static void logChangeOfEnds(const char* reason)
{
    if (MatchLog* log = MatchLog::getInstance())
        log->writeLine("ends n=" + std::to_string(log->getPointCount()) + " reason=" + reason);
}

void IGGlobalMRHook::matchStarted(MatchRule&)
{
    Environment::GameState = 1;
    if (MPI* registry = MPI::getInst())
        registry->startNewSession();
    // The first match of this hook has no earlier match on the screen to fade from, so the fade
    // starts with the second.
    if (startedBefore)
        CrossFade::getInst()->startAsync();
    startedBefore = true;
    VisualKeyboard::getInstance().setEnable(false);
    // The tutorial goes straight to the main camera and queues no intro or relax clips.
    if (Environment::TutorialMode)
    {
        playersGetReady();
        flashlight::showFlashLights(false);
        CameraManager::getInstance().setActiveCamera(CameraManager::CAM_MAIN, -1.0f);
        if (SoundManager* sound = SoundManager::getInstance())
            sound->stopAllSounds(true);
    }
    else
    {
        CameraManager::getInstance().setActiveCamera(CameraManager::CAM_INTRO, -1.0f);
        // The players are made ready before the relax clips are queued. Those clips run beside the
        // intro and are ended once it is over, ahead of the fade to the main camera.
        playersGetReady();
        insertEmotionRelax();
        insertIntro();
        insertEndEmotionImmediately();
        // With always set, network matches get the queued fade too; a direct switch here would cut
        // the intro off.
        insertCrossFadeToMainCamera(true);
        flashlight::showFlashLights(true);
    }
    ruleSet->pendingStart = makeAllGetReady;
    BrainInput::ResetReturnRight(-1);
    forEachPresentPlayer(
        [](Player* player)
        {
            player->setSmashCount(0);
            player->setAceCount(0);
            player->setServeCount(0);
            player->setErrorCount(0);
        });
}

void IGGlobalMRHook::scoreChanged(MatchRule& rule, Side& winner, matchmodel::PlayerID,
                                  bool changeEnds)
{
    // The sequence is a pause, the replay, the caption with the emotions, and then a wait for
    // both. EndEmotionImmediately follows even though the emotion polling already ends in STILL,
    // because a network match has no such polling.
    insertDelay(500.0f);
    insertReplay();
    insertCenterInfo(rule.isSetPoint() || rule.isGamePoint() ? seqmpip::CenterInfo::GAME_POINT
                                                             : seqmpip::CenterInfo::POINT,
                     rule, winner);
    insertEmotion(winner);
    insertCenterInfoEndPolling(false);
    insertEmotionEndPolling();
    insertEndEmotionImmediately();
    // The change of ends comes first: a tie-break point that also leads to a match point shows the
    // change and leaves out the match point caption and scene.
    if (changeEnds)
    {
        insertExchangeCourt();
        logChangeOfEnds("tiebreak");
    }
    else if (rule.isMatchPoint())
    {
        insertCenterInfo(seqmpip::CenterInfo::MATCH_POINT, rule, winner);
        const Side* leader = rule.getLeadingSide();
        // With no leading side the search falls back to side 1. It takes the lowest filled slot of
        // that side, so for side 0 slot 0 comes before slot 2; if none is filled, the null player
        // leaves the scene out.
        const int leaderId = leader != nullptr ? matchmodel::getSideID(*leader) : 1;
        Player* featured = nullptr;
        for (irr::s32 slot = 0; slot < Environment::kPlayerSlots && featured == nullptr; ++slot)
        {
            Player* player = Environment::getPlayer(slot);
            if (player != nullptr && (slot & 1) == leaderId)
                featured = player;
        }
        insertMatchPointCutScene(featured);
    }
    // The views queued before this may have moved the camera and started clips, so the main camera
    // and the STILL pose are restored last.
    insertCrossFadeToMainCamera(false);
    insertEndEmotionImmediately();
    ruleSet->pendingStart = makeAllGetReady;
}

void IGGlobalMRHook::serveFaulted(MatchRule& rule, Side& server, int faultCount)
{
    Ball* ball = Environment::getBall();
    Player* striker = ball != nullptr ? ball->getLastStriker() : nullptr;
    // The caption, the emotion and the new start belong to the first fault. For other counts this
    // handler queues nothing and leaves pendingStart alone.
    if (faultCount == 1)
    {
        ruleSet->pendingStart = makeAllGetReady;
        if (striker != nullptr)
            _internal::showEmotion(striker, false);
        insertCenterInfo(seqmpip::CenterInfo::SERVE_FAULT, rule, server);
        insertCenterInfoEndPolling(true);
        insertEndEmotionImmediately();
    }
    if (striker != nullptr)
        striker->addErrorCount();
}

void IGGlobalMRHook::gameEnded(MatchRule& rule, Side& winner)
{
    ruleSet->pendingStart = startNextGame;
    insertDelay(500.0f);
    insertCenterInfo(seqmpip::CenterInfo::GAME_END, rule, winner);
    insertEmotion(winner);
    insertCenterInfoEndPolling(false);
    insertEmotionEndPolling();
    insertEndEmotionImmediately();
    if (rule.isSetEnded())
        insertFeaturedCutScene(pickupPlayerRandomly());
    // Ends change after an odd number of games: a count of 3 gives a change, a count of 4 does
    // not.
    if (rule.getGameCount() % 2 == 1)
    {
        insertExchangeCourt();
        logChangeOfEnds("games");
    }
    insertCrossFadeToMainCamera(false);
    insertEndEmotionImmediately();
}

void IGGlobalMRHook::setEnded(MatchRule& rule, Side& winner)
{
    // gameEnded sets pendingStart to startNextGame, so the assignment of startNextSet has to come
    // after it.
    gameEnded(rule, winner);
    ruleSet->pendingStart = startNextSet;
}

void IGGlobalMRHook::matchEnded(MatchRule&, Side& winner)
{
    // Nothing is to be started once the closing commands have run.
    ruleSet->pendingStart = nullptr;
    insertDelay(500.0f);
    // One verdict for the caption, the sequence and the career score: the
    // device that is not the master would otherwise announce the opposite
    // of the result it records.
    const bool won = &winner == &Environment::getLocalSide();
    MPwrapper* facade = MPwrapper::GetInstance();
    if (isNetworkMatch() && facade != nullptr && facade->MultiType != 1)
        facade->afterGame(won, true);
    insertWinningAnimation(won);
    if (won)
    {
        insertWinningEmotion();
        insertWaitingForWinningAnimationEnding();
        insertShowStatics();
        insertWaitingChoice();
    }
    else
    {
        // The defeat is shown in full before the player sits down: without the polling the bench
        // view would cut the reaction short.
        insertEmotion(winner);
        insertEmotionEndPolling();
        insertEmotionSit();
        insertWaitingForWinningAnimationEnding();
        insertShowStatics();
        insertWaitingChoice();
        // Standing up waits for the choice, since it ends the bench view by turning the player
        // back and showing the others. The restart comes last, with the player on his feet.
        insertEmotionStandUp();
        insertRestart(ruleSet);
    }
    // The score is booked during this call, not after the queued closing sequence.
    record::getInstance().calcUserScore(won);
}

void IGGlobalMRHook::rallyStarted(MatchRule&)
{
    ServeRule::getInstance().removeConstraintLines();
    forEachPresentPlayer(
        [](Player* player)
        {
            // The suppression holds for one rally: lookAround is left as it is this time and the
            // flag is cleared, so the next rally sets lookAround again. Emotion reads the result
            // when the point is over.
            if (!player->lookAroundSuppressed)
                player->lookAround = true;
            player->lookAroundSuppressed = false;
        });
    // The recording is emptied at the start of a rally, so that a later replay does not begin with
    // the rally before.
    replay::clearReplay();
}

// The ball is reset for tie-breaks as for ordinary games; the flag makes no difference here.
void IGGlobalMRHook::gameStarted(MatchRule&, bool)
{
    if (Ball* ball = Environment::getBall())
        ball->reset();
}
