/*
 * Checks the commands that pace a match: plain delays, the opening announcement, the score texts
 * in the middle of the screen, and the waits for those texts, for the win caption and for the
 * player's choice. Each is stepped in slices of 33.3 ms, and the tests count the step in which it
 * finishes or read what it left in the HUD and the sound queue. Taps are a flag on the visual
 * keyboard that some commands clear and others leave for whoever comes next. The sound queue, the
 * sides' scores and the summary choice are shared, so leftovers from one check can reach the next.
 */
#include "BetweenPointCommands.h"

#include "TestSupport.h"

#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "rules/MatchRule.h"
#include "rules/TimingCommands.h"
#include "rules/mrutil.h"
#include "screens/ScorePainter.h"
#include "screens/ig_hud.h"
#include "screens/sumary.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Text.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using namespace rulestest;
using matchmodel::MatchRule;
using matchmodel::Side;

namespace
{

// Returns the ids as a copy in queue order, so a result kept from one step can be compared with
// the queue of a later one.
std::vector<irr::s32> queuedVoices()
{
    std::vector<irr::s32> ids;
    for (const SoundQueue::soundList& entry : SoundQueue::getInstance().entries())
        ids.push_back(entry.id);
    return ids;
}

void tap()
{
    VisualKeyboard::getInstance().m_flags = VisualKeyboard::KEY_ANY;
}

bool tapPending()
{
    return VisualKeyboard::getInstance().m_flags != 0;
}

UTF16String inGame(int id)
{
    return Text::getInstance()->getText("STR_InGame_FULL", id);
}

UTF16String text(const char* narrow)
{
    return ig_hud::toUString(narrow);
}

// The same object runs twice. If it kept its elapsed 16 * 33.3 = 532.8 ms, the second run would
// end in its first step.
TEST(TimingCommands, DelayFinishesOnceMoreThanItsLengthHasPassed)
{
    // 15 steps give 499.5 ms, which is not more than 500.
    seqmpip::Delay delay(500.0f);
    EXPECT_EQ(stepsUntilDone(delay, kStepMs, 100), 16);
    // A second run starts from nothing again.
    EXPECT_EQ(stepsUntilDone(delay, kStepMs, 100), 16);
}

class IntroTest : public HudFixture
{
protected:
    // Queue and applause flags are globals the opening writes to; an entry left behind would break
    // the next test's check for an empty queue.
    void TearDown() override
    {
        SoundQueue::getInstance().reset();
        g_bIsStartPlayingApplaus = false;
        g_bIsStopApplause = false;
        HudFixture::TearDown();
    }
};

TEST_F(IntroTest, AnnouncesOnceAfterTwoAndAHalfSecondsAndPromptsTheServeAtTheEnd)
{
    seqmpip::Intro intro;
    beginCommand(intro);
    EXPECT_TRUE(g_bIsStartPlayingApplaus);
    EXPECT_TRUE(queuedVoices().empty());

    int announcedAt = 0;
    int finishedAt = 0;
    std::vector<irr::s32> voicesWhileRunning;
    // Remembers the step of the first announcement and of the end. The limit of 400 steps, about
    // 13 seconds, keeps a command that never ends from hanging the test.
    for (int step = 1; step <= 400 && finishedAt == 0; ++step)
    {
        if (stepCommand(intro, kStepMs))
            finishedAt = step;
        else if (announcedAt == 0 && !queuedVoices().empty())
        {
            announcedAt = step;
            voicesWhileRunning = queuedVoices();
        }
        else if (announcedAt != 0)
        {
            // The queue is never refilled.
            ASSERT_EQ(queuedVoices(), voicesWhileRunning) << "step " << step;
        }
    }
    // 75 steps are 2497.5 ms, 300 steps 9990 ms.
    EXPECT_EQ(announcedAt, 76);
    EXPECT_EQ(finishedAt, 301);
    ASSERT_EQ(voicesWhileRunning.size(), 2u);
    // The first voice may be any one of the courtesy lines, so only its membership is checked; the
    // second is fixed.
    EXPECT_NE(std::find(std::begin(seqmpip::kCourtesyLines), std::end(seqmpip::kCourtesyLines),
                        voicesWhileRunning[0]),
              std::end(seqmpip::kCourtesyLines));
    EXPECT_EQ(voicesWhileRunning[1], seqmpip::kPlayersReadySound);

    // The announcement is gone from the queue by now: the end leaves the serve prompt alone in it,
    // with no delay.
    EXPECT_EQ(queuedVoices(), std::vector<irr::s32>{seqmpip::kFirstServeSound});
    EXPECT_FLOAT_EQ(SoundQueue::getInstance().entries().front().delay, 0.0f);
    EXPECT_EQ(seqmpip::getCurrentAnnouncement(), -1);
    EXPECT_TRUE(g_bIsStopApplause);
    EXPECT_FALSE(g_bIsStartPlayingApplaus);
}

TEST_F(IntroTest, ATapEndsItAtOnceAndIsUsedUp)
{
    seqmpip::Intro intro;
    beginCommand(intro);
    // The tap comes in the second step, long before the announcement is due at 76, so the queue
    // holds just the serve prompt.
    EXPECT_FALSE(stepCommand(intro, kStepMs));
    tap();
    EXPECT_TRUE(stepCommand(intro, kStepMs));
    EXPECT_FALSE(tapPending());
    EXPECT_EQ(queuedVoices(), std::vector<irr::s32>{seqmpip::kFirstServeSound});
}

// A rematch begins from the summary of a lost match, where the lose music
// may still be playing; the new match's opening must not play over it.
TEST_F(IntroTest, TheOpeningStopsTheMatchBeforesResultMusic)
{
    // The built bundle's music files, as the game finds them.
    const std::string previousPath = g_SourcePath;
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s/",
                  testsupport::binDir().string().c_str());
    SoundManager sound;
    Environment::GameState = 1;
    for (const irr::s32 id : {kMusicWin, kMusicLose})
    {
        sound.playSound(id, false);
        sound.update();
        // Proves that the music had really started; otherwise the check after the opening would
        // pass without anything having been stopped.
        ASSERT_EQ(sound.m_currentMusic, id) << "the bundle holds the music";
        seqmpip::Intro intro;
        beginCommand(intro);
        EXPECT_FALSE(sound.isPlaying(id)) << id;
    }
    Environment::GameState = -1;
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", previousPath.c_str());
}

class CenterInfoTest : public HudFixture
{
protected:
    // Six games to a set are fixed before the match starts, because the tests below pick scores
    // such as 5-0 or 6-4 by that length.
    void SetUp() override
    {
        HudFixture::SetUp();
        rule = matchmodel::mrutil::createNewMR();
        rule->setGamesPerSet(6);
        rule->startNewMatch(true);
    }
    void TearDown() override
    {
        matchmodel::mrutil::deleteMR();
        HudFixture::TearDown();
    }

    // Writes points and games straight into the shared sides without playing. Sets are left as
    // they are, so a test that needs them writes them itself.
    void score(int homePoints, int awayPoints, int homeGames = 0, int awayGames = 0)
    {
        Side::HOME.points = homePoints;
        Side::AWAY.points = awayPoints;
        Side::HOME.games = homeGames;
        Side::AWAY.games = awayGames;
    }

    // The command only writes texts and has to finish in its first step; waiting for the text to
    // fade is the job of a separate polling command.
    void show(int type, Side& side)
    {
        seqmpip::CenterInfo info(type, *rule, side);
        EXPECT_EQ(stepsUntilDone(info, kStepMs, 1), 1);
    }

    const UTF16String& title() const { return ig_hud::getInstance()->centerTitleText->m_text; }
    const UTF16String& info() const { return ig_hud::getInstance()->centerInfoText->m_text; }

    MatchRule* rule = nullptr;
};

TEST_F(CenterInfoTest, GamePointTitlesNameTheKindOfPointAndTheLead)
{
    // HOME serves.
    score(3, 1, 5, 0);
    // Home has five of six games, so this point would also win the set. The number after the title
    // is the lead, 3 - 1 = 2.
    show(seqmpip::CenterInfo::GAME_POINT, Side::HOME);
    EXPECT_EQ(title(), inGame(6) + text(" 2"));
    EXPECT_EQ(info(), getScoreInfo(*rule));

    // A break point by one point: the title alone.
    score(3, 4, 3, 1);
    // Away leads while Home serves. The lead of 4 - 3 = 1 is not written out, whereas 0-3 below
    // adds a 3.
    show(seqmpip::CenterInfo::GAME_POINT, Side::AWAY);
    EXPECT_EQ(title(), inGame(7));
    EXPECT_EQ(info(), text(" "));

    score(0, 3, 1, 1);
    show(seqmpip::CenterInfo::GAME_POINT, Side::AWAY);
    EXPECT_EQ(title(), inGame(7) + text(" 3"));

    // A game point of the server with advantage.
    score(4, 3, 1, 1);
    // At 4-3 for the server the title carries the side's name in place of a number, and the line
    // below is blank.
    show(seqmpip::CenterInfo::GAME_POINT, Side::HOME);
    EXPECT_EQ(title(), inGame(9) + text(" ") + getSideDescStr(Side::HOME));
    EXPECT_EQ(info(), text(" "));
}

TEST_F(CenterInfoTest, PointsDeuceAndFaults)
{
    // At 3-3 the deuce text replaces the usual one, although the command is told that Away won the
    // point.
    score(3, 3);
    show(seqmpip::CenterInfo::POINT, Side::AWAY);
    EXPECT_EQ(title(), inGame(8));
    EXPECT_EQ(info(), text(" "));

    score(1, 0);
    show(seqmpip::CenterInfo::POINT, Side::HOME);
    EXPECT_EQ(title(), inGame(11) + text(" ") + getSideDescStr(Side::HOME));
    EXPECT_EQ(info(), getScoreInfo(*rule));
    // Time zero means that the clip was started again, which is what makes the new text appear.
    EXPECT_FLOAT_EQ(ig_hud::getInstance()->centerInfoClip->m_time, 0.0f);

    show(seqmpip::CenterInfo::SERVE_FAULT, Side::HOME);
    EXPECT_EQ(title(), Text::getInstance()->getText("STR_Menu_FULL", 269));

    // A match point goes to the big title and its own clip, not to the pair used by the other
    // kinds.
    show(seqmpip::CenterInfo::MATCH_POINT, Side::HOME);
    EXPECT_EQ(ig_hud::getInstance()->centerTitleBigText->m_text, inGame(5));
    EXPECT_FLOAT_EQ(ig_hud::getInstance()->centerInfoBigClip->m_time, 0.0f);
}

TEST_F(CenterInfoTest, TheGameThatEndsASetWritesItsGamesIntoThatSetsColumn)
{
    score(4, 0, 6, 4);
    // The set just won is already counted, so its 6-4 belongs in column 1 - 1 = 0.
    Side::HOME.sets = 1;
    show(seqmpip::CenterInfo::GAME_END, Side::HOME);
    ig_hud* hud = ig_hud::getInstance();
    EXPECT_EQ(hud->leftScorePainter->setGames[0], 6);
    EXPECT_EQ(hud->rightScorePainter->setGames[0], 4);
    EXPECT_EQ(hud->leftScorePainter->setGames[1], 0);
    EXPECT_EQ(info(), getSetPointInfo(*rule));

    // A game inside the second set.
    score(0, 4, 2, 3);
    // With one set finished, the running one is written to column 1, and the 6 in column 0 has to
    // survive.
    show(seqmpip::CenterInfo::GAME_END, Side::AWAY);
    EXPECT_EQ(hud->leftScorePainter->setGames[1], 2);
    EXPECT_EQ(hud->rightScorePainter->setGames[1], 3);
    EXPECT_EQ(hud->leftScorePainter->setGames[0], 6);
    EXPECT_EQ(info(), getGamePointInfo(*rule));
}

TEST_F(CenterInfoTest, AHudWithoutWidgetsOrClipsTakesTheTextsWithoutHarm)
{
    // With the widgets gone, each type must still finish in one step. The score that ends a set is
    // used again so that the game end also tries to write a set column.
    ig_hud::getInstance()->Release();
    score(4, 0, 6, 4);
    Side::HOME.sets = 1;
    for (int type = 0; type <= 4; ++type)
        show(type, Side::HOME);
}

class PollingTest : public HudFixture
{
protected:
    CAnimation2D* clip() const { return ig_hud::getInstance()->centerInfoClip; }
};

// Thirty steps are 999 ms, so a tap made in step 1 waits and only counts in step 31, while one
// made in step 40 counts at once. The reset flag does not change the timing; it decides whether
// the tap is cleared or stays pending.
TEST_F(PollingTest, ATapCountsOnlyAfterTheFirstSecond)
{
    struct Case
    {
        bool resetTap;
        int tapAtStep;
        int expectedStep;
        bool tapLeft;
    };
    // 30 steps are 999 ms.
    const Case cases[] = {
        {true, 1, 31, false},
        {false, 1, 31, true},
        {true, 40, 40, false},
        {false, 40, 40, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "reset " << c.resetTap << " tap at " << c.tapAtStep);
        // Restarts the text so that the clip does not end the wait before the tap can.
        clip()->m_time = 0.0f;
        // Two of the cases leave their tap pending on purpose, and it would reach the next case
        // from its first step.
        VisualKeyboard::getInstance().resetActionFlag();
        seqmpip::CenterInfoEndPolling polling(c.resetTap);
        beginCommand(polling);
        int finished = 0;
        for (int step = 1; step <= 100 && finished == 0; ++step)
        {
            if (step == c.tapAtStep)
                tap();
            if (stepCommand(polling, kStepMs))
                finished = step;
        }
        EXPECT_EQ(finished, c.expectedStep);
        EXPECT_EQ(tapPending(), c.tapLeft);
        endCommand(polling);
        // Ending the command also ends the text, even when a tap cut it short.
        EXPECT_TRUE(clip()->IsAnimEnd());
    }
}

TEST_F(PollingTest, TheTextEndingFirstEndsItWithoutATap)
{
    clip()->m_time = 0.0f;
    seqmpip::CenterInfoEndPolling polling(false);
    beginCommand(polling);
    EXPECT_FALSE(stepCommand(polling, kStepMs));
    // The first second holds back taps only; a text that is over ends the wait in the very next
    // step.
    clip()->ForceEnd();
    EXPECT_TRUE(stepCommand(polling, kStepMs));
}

TEST_F(PollingTest, AMissingClipCountsAsEnded)
{
    // Releases the HUD so that there is no clip to wait for. Ending the command must then cope
    // with the missing clip as well.
    ig_hud::getInstance()->Release();
    seqmpip::CenterInfoEndPolling polling(true);
    EXPECT_EQ(stepsUntilDone(polling, kStepMs, 5), 1);
    endCommand(polling);
}

TEST_F(PollingTest, TheEndOfTheMatchWaitsForTheCaptionAndTheChoice)
{
    ig_hud* hud = ig_hud::getInstance();
    seqmpip::ShowStatics statics;
    // A choice left over from an earlier summary. Showing the new one has to set it to 0, or the
    // wait below would finish at once with the old answer.
    sumary::choice = 3;
    EXPECT_EQ(stepsUntilDone(statics, kStepMs, 1), 1);
    EXPECT_TRUE(hud->showSummary);
    EXPECT_EQ(sumary::choice, 0);

    seqmpip::WaitingForChoice choice;
    beginCommand(choice);
    EXPECT_FALSE(stepCommand(choice, kStepMs));
    sumary::choice = 1;
    EXPECT_TRUE(stepCommand(choice, kStepMs));
    // The choice is static, so it is cleared by hand for the tests that follow.
    sumary::choice = 0;

    // This wait only watches the caption's flag: it goes on while the flag is set and finishes in
    // the first step after it drops.
    hud->showWin = true;
    seqmpip::WaitingForWinAnimationEnd caption;
    beginCommand(caption);
    EXPECT_FALSE(stepCommand(caption, kStepMs));
    hud->showWin = false;
    EXPECT_TRUE(stepCommand(caption, kStepMs));
}

} // namespace
