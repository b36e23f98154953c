/*
 * Runs the staged scenes between points in a small world of two players: reactions, sitting and
 * standing up, the change of ends, close views and replays. A command is begun, stepped in slices
 * of 33.3 ms until it reports that it is done, and then ended, and the tests look at clips,
 * cameras and visibility along the way. Animations advance through the process registry or inside
 * the command, while taps arrive as a flag on the visual keyboard. Court turn, reaction counters,
 * recorded attempts and game speed are shared, so tests set them to a known value before relying
 * on them.
 */
#include "BetweenPointCommands.h"

#include "rules/CutSceneCommands.h"
#include "rules/EmotionCommands.h"
#include "rules/MPI.h"
#include "rules/Replay.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"

#include "match/AnimPlayer.h"
#include "match/Ball.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "screens/ig_hud.h"
#include "shell/Game.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Text.h"
#include "ui/VisualKeyboard.h"

#include "ISceneNode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rulestest;
using irr::core::vector3df;
namespace clip = seqmpip::clip;

namespace
{

class StagedTest : public CommandWorld
{
protected:
    void SetUp() override
    {
        CommandWorld::SetUp();
        addPlayers(2);
    }

    // The clip the command queued first on the player's animation player.
    static irr::s32 firstClip(const Player* player)
    {
        // An empty queue gives -1, so a command that queued nothing fails the comparison without
        // front() being called on an empty queue.
        const auto& queue = player->getAnimPlayer()->queue();
        return queue.empty() ? -1 : queue.front().clip;
    }

    // A half turn about z is the quaternion with z = sin(90°) = 1 and w = cos(90°) = 0. The small
    // tolerance absorbs float rounding.
    static bool nearlyTurned()
    {
        return std::fabs(seqmpip::g_rot.Z - 1.0f) < 1e-6f && std::fabs(seqmpip::g_rot.W) < 1e-6f;
    }

    // No turn at all is the identity quaternion, z = 0 and w = 1.
    static bool upright()
    {
        return std::fabs(seqmpip::g_rot.Z) < 1e-6f && std::fabs(seqmpip::g_rot.W - 1.0f) < 1e-6f;
    }
};

// Both sides have four reactions, so the fifth point comes back to the first one. Each point
// builds new command objects, so the order only holds if the play counts live outside them. The
// counts start at zero here because earlier tests may have raised them.
TEST_F(StagedTest, TheLeastPlayedReactionComesFirstAndCountersAreShared)
{
    for (int& count : seqmpip::emotionPlayCounts())
        count = 0;
    std::vector<irr::s32> winner;
    std::vector<irr::s32> loser;
    for (int point = 0; point < 5; ++point)
    {
        seqmpip::Emotion won(player(0), true);
        seqmpip::Emotion lost(player(1), false);
        beginCommand(won);
        beginCommand(lost);
        winner.push_back(firstClip(player(0)));
        loser.push_back(firstClip(player(1)));
        // Each is followed by standing still, and runs as a registered process.
        EXPECT_EQ(player(0)->getAnimPlayer()->queue().back().clip, clip::STILL);
        // One animation player for each side; the same count is expected at each point, after the
        // stop at the end of the previous one.
        EXPECT_EQ(registry->getProcessingCount(), 2);
        player(0)->getAnimPlayer()->stop();
        player(1)->getAnimPlayer()->stop();
    }
    EXPECT_EQ(winner,
              (std::vector<irr::s32>{clip::EXP_WIN_FIST2, clip::EXP_WIN_FIST, clip::EXP_WIN_SHAKE,
                                     clip::EXP_JUMP, clip::EXP_WIN_FIST2}));
    EXPECT_EQ(loser, (std::vector<irr::s32>{clip::EXP_LOSE_SWING, clip::EXP_LOSE_AKIMBO,
                                            clip::EXP_LOSE_RACKET, clip::EXP_LOSE_KICK,
                                            clip::EXP_LOSE_SWING}));
}

TEST_F(StagedTest, APlayerLookingAroundLooksBackToTheBallsSide)
{
    Ball* ball = new Ball();
    Environment::setBall(ball);
    ball->drop();
    // Looking back must not count as a played reaction, or it would shift the order of the real
    // ones; the counts are compared with this copy at the end.
    const std::vector<int> before(std::begin(seqmpip::emotionPlayCounts()),
                                  std::end(seqmpip::emotionPlayCounts()));
    struct Case
    {
        float ballX;
        irr::s32 expected;
    };
    // Player 0 faces +y: its right is +x.
    for (const Case c : {Case{3.0f, clip::LOOK_BACK_RIGHT}, Case{-3.0f, clip::LOOK_BACK_LEFT}})
    {
        ball->adjustPosition({c.ballX, -14.0f, 0.5f});
        // The flag is raised only while the command is constructed and is down again before it
        // begins, so the constructor has to read it.
        player(0)->lookAround = true;
        seqmpip::Emotion emotion(player(0), true);
        player(0)->lookAround = false;
        beginCommand(emotion);
        EXPECT_EQ(firstClip(player(0)), c.expected);
        player(0)->getAnimPlayer()->stop();
    }
    EXPECT_EQ(std::vector<int>(std::begin(seqmpip::emotionPlayCounts()),
                               std::end(seqmpip::emotionPlayCounts())),
              before);
}

// Two players react, but the wait ends with the shorter clip. Polling alone leaves the looping
// player running; it is the end of the command that stops both and puts them in the still clip.
TEST_F(StagedTest, PollingTheReactionsEndsWithTheFirstOneOverAndStandsEveryoneStill)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        AnimPlayer* animation = player(slot)->getAnimPlayer();
        // Player 0's reaction is short, player 1's loops.
        animation->push({clip::EXP_JUMP, slot == 1, true});
        animation->play(false);
        registry->appendProcessing(animation);
    }
    seqmpip::EmotionEndPolling polling;
    beginCommand(polling);
    int finished = 0;
    for (int step = 1; step <= 100 && finished == 0; ++step)
    {
        // The animations advance before the command looks at them, so a clip that ends in this
        // step is seen in the same step.
        registry->process(kStepMs);
        if (stepCommand(polling, kStepMs))
            finished = step;
    }
    EXPECT_GT(finished, 0);
    EXPECT_TRUE(player(0)->getAnimPlayer()->isEnded());
    EXPECT_TRUE(player(1)->getAnimPlayer()->isPlaying());
    endCommand(polling);
    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_TRUE(player(slot)->getAnimPlayer()->isEnded());
        EXPECT_EQ(player(slot)->getCurrentClip(), clip::STILL);
    }
    EXPECT_TRUE(registry->isAllCompleted());
}

TEST_F(StagedTest, SittingAimsTheBenchCameraByTheCourtsTurn)
{
    struct Case
    {
        bool turned;
        float offsetX;
    };
    for (const Case c : {Case{false, -1.0f}, Case{true, 1.0f}})
    {
        SCOPED_TRACE(c.turned);
        // Both cases share one world, so the turn is set from scratch each time.
        seqmpip::resetCourtTurn();
        if (c.turned)
            seqmpip::turnCourt();
        // The turn has to reach the nodes' absolute positions before the command runs and before
        // the seat's position is read below.
        courtRoot->updateAbsolutePosition(true);
        seqmpip::EmotionSit sit(player(0));
        EXPECT_EQ(stepsUntilDone(sit, kStepMs, 1), 1);
        const vector3df seatPosition = seat->getAbsolutePosition();
        const CameraManager::Camera& camera =
            CameraManager::getInstance().getCamera(CameraManager::CAM_REPLAY);
        // The target lies one unit to the side of the seat, and the side flips with the court: -1
        // as built, +1 after the half turn.
        EXPECT_NEAR(camera.target.X, seatPosition.X + c.offsetX, 1e-4f);
        EXPECT_NEAR(camera.target.Z, 1.0f, 1e-4f);
        // The camera keeps its field of view in radians, so 40 degrees are converted.
        EXPECT_NEAR(camera.fov, 40.0f * irr::core::DEGTORAD, 1e-5f);
        // Only the sitting loop is queued: the random sitting clip is dropped.
        const auto& queue = player(0)->getAnimPlayer()->queue();
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue.front().clip, clip::EXP_SIT_LOOP);
        EXPECT_FALSE(player(1)->getSceneNode()->isVisible());
        player(0)->getAnimPlayer()->stop();
    }
}

TEST_F(StagedTest, StandingUpPlaysItsClipFromTheStartAndShowsTheOthersAgain)
{
    seqmpip::EmotionSit sit(player(0));
    stepsUntilDone(sit, kStepMs, 1);
    // Puts the sitting clip 500 ms in. If that time carried over, only 830 ms of standing up would
    // remain, over after 25 steps, and the count below would be 26 and not 41.
    player(0)->getAnimPlayer()->update(500.0f);
    seqmpip::EmotionStandUp standUp(player(0));
    const int steps = stepsUntilDone(standUp, kStepMs, 200);
    // EXP_STAND_UP lasts 1330 ms: it ends in the step after 40 steps of 33.3 ms.
    EXPECT_EQ(steps, 41);
    endCommand(standUp);
    EXPECT_TRUE(player(1)->getSceneNode()->isVisible());
    EXPECT_TRUE(registry->isAllCompleted());
}

TEST_F(StagedTest, WithoutABenchTheStagedViewsAreSkipped)
{
    Environment::playerSeat = nullptr;
    seqmpip::EmotionSit sit(player(0));
    EXPECT_EQ(stepsUntilDone(sit, kStepMs, 1), 1);
    EXPECT_TRUE(player(0)->getAnimPlayer()->isEnded());
    EXPECT_TRUE(player(1)->getSceneNode()->isVisible());

    // The change of ends still turns the court.
    seqmpip::ExchangeCourt exchange(player(0));
    // A single step is enough here: with no bench to go to, the usual minimum of two seconds does
    // not apply.
    EXPECT_EQ(stepsUntilDone(exchange, kStepMs, 5), 1);
    endCommand(exchange);
    EXPECT_TRUE(nearlyTurned());

    // No featured cameras: the close view ends at once, camera and clips untouched.
    Environment::featuredCameraNodes.clear();
    // Read just before the close views, so that both can be checked for leaving the camera alone.
    const irr::s32 activeBefore = CameraManager::getInstance().getActiveType();
    seqmpip::FeaturedCutScene featured(player(1));
    EXPECT_EQ(stepsUntilDone(featured, kStepMs, 5), 1);
    EXPECT_EQ(CameraManager::getInstance().getActiveType(), activeBefore);
    EXPECT_TRUE(player(1)->getAnimPlayer()->queue().empty());
    endCommand(featured);

    // A player without featured points gives the match point no close view either.
    irr::scene::ISceneNode* points = player(1)->getSceneNode()->getSceneNodeFromName("FEATURED");
    ASSERT_NE(points, nullptr);
    // The points are looked up by node name, so renaming the node makes the lookup fail without
    // taking the scene apart. The name is put back at the end.
    points->setName("elsewhere");
    matchmodel::mrutil::createNewMR()->startNewMatch(true);
    seqmpip::MatchPointCutScene matchPoint(player(1));
    EXPECT_EQ(stepsUntilDone(matchPoint, kStepMs, 5), 1);
    EXPECT_EQ(CameraManager::getInstance().getActiveType(), activeBefore);
    matchmodel::mrutil::deleteMR();
    points->setName("FEATURED");
}

// Each change adds a half turn, so the first leaves the court turned and the second brings it back
// to the start. The two players take turns as the one who walks.
TEST_F(StagedTest, TwoChangesOfEndsLeaveTheCourtAsItWas)
{
    for (int change = 1; change <= 2; ++change)
    {
        seqmpip::ExchangeCourt exchange(player(change - 1));
        beginCommand(exchange);
        for (int step = 0; step < 500; ++step)
        {
            // Puts the player at the goal before the step, so that the command does not wait for a
            // walk this test does not simulate.
            reachGoal(player(change - 1));
            if (stepCommand(exchange, kStepMs))
                break;
        }
        endCommand(exchange);
        EXPECT_EQ(change == 1, nearlyTurned());
        EXPECT_EQ(change == 2, upright());
        EXPECT_TRUE(ig_hud::getInstance()->centerInfoBigClip->IsAnimEnd());
        EXPECT_EQ(player(change - 1)->getRejectedGoals(), 0);
    }
}

// The longer of two waits decides. A clip of 1300 ms is over after 40 steps (1332 ms), which with
// the arrival step and the step that notices the end makes 42, so the two seconds win with 61. A
// clip of 3000 ms needs 91 steps (3030.3 ms), and the same two extra steps make 93.
TEST_F(StagedTest, AChangeOfEndsLastsAtLeastTwoSecondsAndAsLongAsTheSitting)
{
    struct Case
    {
        int sitMs;
        int steps;
    };
    // 61 steps pass 2000 ms; a sitting clip of 3000 ms ends in the 93rd, the
    // first step only seeing the player arrive.
    for (const Case c : {Case{1300, 61}, Case{3000, 93}})
    {
        SCOPED_TRACE(c.sitMs);
        setSitLength(c.sitMs);
        seqmpip::ExchangeCourt exchange(player(0));
        beginCommand(exchange);
        EXPECT_EQ(ig_hud::getInstance()->centerTitleBigText->m_text,
                  Text::getInstance()->getText("STR_Menu_FULL", seqmpip::kChangeEndsText));
        // Counts from 1 and breaks before the increment, so it holds the number of the step that
        // finished. A command that never finishes leaves 500 and fails the comparison.
        int steps = 1;
        for (; steps < 500; ++steps)
        {
            reachGoal(player(0));
            if (stepCommand(exchange, kStepMs))
                break;
        }
        EXPECT_EQ(steps, c.steps);
        endCommand(exchange);
    }
}

TEST_F(StagedTest, TheNetworkChangeOfEndsWaitsForTheDeadBallDelay)
{
    delayAfterBallDead = 1.0f;
    seqmpip::ExchangeCourtMP exchange;
    beginCommand(exchange);
    // While the delay is above zero the command neither finishes nor turns the court; once it is
    // zero, a single step does both.
    EXPECT_FALSE(stepCommand(exchange, kStepMs));
    EXPECT_TRUE(upright());
    delayAfterBallDead = 0.0f;
    EXPECT_TRUE(stepCommand(exchange, kStepMs));
    EXPECT_TRUE(nearlyTurned());
}

TEST_F(StagedTest, TheMatchPointCutSceneEndsAfterFiveSecondsOrOnATap)
{
    matchmodel::mrutil::createNewMR()->startNewMatch(true);
    seqmpip::MatchPointCutScene untouched(player(1));
    // 150 steps are 4995 ms.
    EXPECT_EQ(stepsUntilDone(untouched, kStepMs, 200), 151);
    EXPECT_EQ(CameraManager::getInstance().getActiveType(), CameraManager::CAM_ZOOM);

    seqmpip::MatchPointCutScene tapped(player(1));
    // The first step runs without a tap, so the end in the second can only come from the flag. The
    // scene also clears the flag, so the same tap cannot end the next command too.
    beginCommand(tapped);
    EXPECT_FALSE(stepCommand(tapped, kStepMs));
    VisualKeyboard::getInstance().m_flags = 1;
    EXPECT_TRUE(stepCommand(tapped, kStepMs));
    EXPECT_EQ(VisualKeyboard::getInstance().m_flags, 0u);
    matchmodel::mrutil::deleteMR();
}

class ReplayTest : public StagedTest
{
protected:
    // The recorded attempts and the game speed outlive a test, so they are reset both before and
    // after. The base class is set up first and torn down last, because the ball and the match are
    // used within its world.
    void SetUp() override
    {
        StagedTest::SetUp();
        matchmodel::mrutil::createNewMR()->startNewMatch(true);
        ball = new Ball();
        Environment::setBall(ball);
        ball->drop();
        replay::clearReplay();
        Game::getInstance().setScale(1.0f);
    }
    void TearDown() override
    {
        replay::clearReplay();
        Game::getInstance().setScale(1.0f);
        matchmodel::mrutil::deleteMR();
        StagedTest::TearDown();
    }

    // Player `striker` hits the ball toward the other side.
    void strikeBy(int striker)
    {
        // Player 0 stands on the negative side: y is -10 and the speed along y is +20, toward the
        // net. For player 1 both signs are reversed.
        const float y = striker == 0 ? -10.0f : 10.0f;
        ball->strike(player(striker), 0, {0.0f, y, 1.0f}, {0.0f, -y * 2.0f, 3.0f}, 0.0f);
    }

    Ball* ball = nullptr;
};

TEST_F(ReplayTest, NoAttemptReplaysNothingAndChangesNothing)
{
    strikeBy(0);
    // Sets a known camera first, so that an unchanged one can be told from one the replay switched
    // to.
    CameraManager::getInstance().setActiveCamera(CameraManager::CAM_MAIN, -1.0f);
    seqmpip::Replay command;
    EXPECT_EQ(stepsUntilDone(command, kStepMs, 5), 1);
    EXPECT_FLOAT_EQ(Game::getInstance().m_scale, 1.0f);
    EXPECT_EQ(CameraManager::getInstance().getActiveType(), CameraManager::CAM_MAIN);
    endCommand(command);
}

TEST_F(ReplayTest, OnlyTheSideThatMissedIsReplayedWithItsLastAttempt)
{
    // The two attempts of player 1 differ in place and clip, and the ball moves between them, so
    // the checks below can tell which one was kept.
    player(1)->adjustPosition({2.0f, 11.0f, 0.0f});
    strikeBy(0);
    replay::appendReplay(ball, player(1), clip::EXP_JUMP);
    player(1)->adjustPosition({-3.0f, 10.0f, 0.0f});
    const vector3df lastBall{0.5f, 2.0f, 1.0f};
    ball->adjustPosition(lastBall);
    replay::appendReplay(ball, player(1), clip::EXP_SHOE);
    // The striker's own attempt is not replayed.
    replay::appendReplay(ball, player(0), clip::EXP_SWEAT);
    EXPECT_EQ(replay::replays_.size(), 2u);
    EXPECT_EQ(replay::ballPosition, lastBall);

    // Moves the player away from the recorded spot, so that finding them at (-3, 10) again proves
    // the replay put them there.
    player(1)->adjustPosition({0.0f, 12.0f, 0.0f});
    player(1)->lookAround = true;
    vector3df bounce;
    const std::vector<Player*> replayed = replay::beginReplay(bounce);
    ASSERT_EQ(replayed, std::vector<Player*>{player(1)});
    EXPECT_EQ(player(1)->getPosition(), vector3df(-3.0f, 10.0f, 0.0f));
    EXPECT_EQ(player(1)->getAnimPlayer()->getCurrentAnimClip(), clip::EXP_SHOE);
    EXPECT_FALSE(player(1)->lookAround);
    EXPECT_TRUE(player(1)->lookAroundSuppressed);
    EXPECT_TRUE(player(0)->getAnimPlayer()->isEnded());
    // The bounce is predicted from the ball recorded with the last attempt, not from wherever the
    // ball is now.
    EXPECT_EQ(bounce, ball->predictFirstGP(lastBall, replay::ballSpeed, replay::spinRate));
    replay::endReplay();
    EXPECT_TRUE(replay::replays_.empty());
    EXPECT_FALSE(ball->isVisible());
}

TEST_F(ReplayTest, ATapEndsTheReplayAndRestoresSpeedAndCamera)
{
    strikeBy(1);
    replay::appendReplay(ball, player(0), clip::EXP_JUMP);
    seqmpip::Replay command;
    beginCommand(command);
    ASSERT_EQ(command.players.size(), 1u);
    // The replay runs at half speed. The tap only makes the step report the end; speed, camera and
    // the list of players are checked once the command has been ended.
    EXPECT_FLOAT_EQ(Game::getInstance().m_scale, 0.5f);
    EXPECT_EQ(CameraManager::getInstance().getActiveType(), CameraManager::CAM_REPLAY);
    EXPECT_FALSE(stepCommand(command, kStepMs));
    VisualKeyboard::getInstance().m_flags = 1;
    EXPECT_TRUE(stepCommand(command, kStepMs));
    endCommand(command);
    EXPECT_FLOAT_EQ(Game::getInstance().m_scale, 1.0f);
    EXPECT_EQ(CameraManager::getInstance().getActiveType(), CameraManager::CAM_MAIN);
    EXPECT_TRUE(player(0)->getAnimPlayer()->isEnded());
    EXPECT_TRUE(command.players.empty());
}

// The eye stands at x 5 or -5, on the side opposite the bounce, at height 1.5 and level with the
// net. The y of the bounce plays no part: 5 and -5 both give 0.
TEST(ReplayCamera, StandsAcrossTheCourtFromTheBounce)
{
    EXPECT_EQ(seqmpip::Replay::cameraEyeFor({-2.0f, 5.0f, 0.0f}), vector3df(5.0f, 0.0f, 1.5f));
    EXPECT_EQ(seqmpip::Replay::cameraEyeFor({2.0f, -5.0f, 0.0f}), vector3df(-5.0f, 0.0f, 1.5f));
}

} // namespace
