// The in-match HUD as the commands and the scoring model drive it: the score
// rows after the hook's events, the serve-speed readout, the centre box's
// layout, the caption's sheet and animation, and what it does when pieces
// of its data are missing.
#include "FakeGameLink.h"
#include "LogCapture.h"
#include "SpriteFixture.h"
#include "SpriteFontWriter.h"
#include "StringTableWriter.h"

#include "base/DataFileList.h"
#include "match/Ball.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "net/MPwrapper.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchRule.h"
#include "rules/MatchStat.h"
#include "rules/mrutil.h"
#include "screens/IGHUDMRHook.h"
#include "screens/InGameHelpPainter.h"
#include "screens/ScorePainter.h"
#include "screens/ig_hud.h"
#include "screens/sumary.h"
#include "shell/Game.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>

using matchmodel::MatchRule;
using matchmodel::Side;
namespace mrutil = matchmodel::mrutil;

namespace
{

// Each UTF-16 unit is cut to one char, so the result is right for ASCII alone, which is what these
// tests compare.
std::string narrow(const UTF16String& text)
{
    return std::string(text.begin(), text.end());
}

// The reverse of narrow, one unit for each char, so it too holds for ASCII and not for UTF-8
// sequences.
UTF16String wide(const std::string& text)
{
    return UTF16String(text.begin(), text.end());
}

// A clip of `frames` frame-table entries and three child channels of two
// keys each, long enough to be running.
CAnimation2D* centreClip(std::size_t frames)
{
    // The clip is handed back as a bare pointer; the tests pass it to replaceClip, which puts it
    // into the HUD.
    auto* clip = new CAnimation2D;
    clip->m_data->TimeRange = 30.0f;
    // The entries all start equal, so a test can tell a changed entry 1 from an untouched entry 0.
    clip->m_frames.assign(frames, {sheet::kVpad, 46});
    for (int c = 0; c < 3; ++c)
    {
        clip->m_data->ChildChanles.push_back(std::make_unique<Anim2DChanle>());
        for (float time : {0.0f, 30.0f})
        {
            auto key = std::make_unique<Anim2DKey>();
            key->KeyTime = time;
            // 9 is a marker that the centre box's layout does not write, so a key that still reads
            // 9 was left alone.
            key->X = 9.0f;
            key->Y = 9.0f;
            clip->m_data->ChildChanles.back()->Keys.push_back(std::move(key));
        }
    }
    return clip;
}

// The pointer comes by reference so that the HUD's own member changes. The old clip is deleted
// here, so a reference taken to it earlier is dead after the call.
void replaceClip(CAnimation2D*& member, CAnimation2D* clip)
{
    delete member;
    member = clip;
}

// The HUD built for a match on a device whose data folder holds the string
// tables: "ADV" is "AVT" in the in-game table; 13, 14 and 15 of the menu
// table are the side labels. The HUD's own hook hears every rule made.
class HudTest : public testing::Test
{
protected:
    // The tables go into the device's folder before the texts are cleared and the HUD is
    // initialised, so that no text kept from an earlier test stands in for them. The language must
    // be ENGLISH to match the .EN names.
    void SetUp() override
    {
        std::string error;
        // Eleven entries make index 10 the last one. The others hold "-", so reading a wrong index
        // shows up in the rows.
        std::vector<std::u16string> inGame(11, u"-");
        inGame[10] = u"AVT";
        ASSERT_TRUE(
            writers::writeStringTable(inGame, device.folder.file("STR_InGame_FULL.EN.bin"), error))
            << error;
        std::vector<std::u16string> menu(16, u"-");
        menu[13] = u"CPU";
        menu[14] = u"YOU";
        menu[15] = u"RIVAL";
        ASSERT_TRUE(
            writers::writeStringTable(menu, device.folder.file("STR_Menu_FULL.EN.bin"), error))
            << error;
        Text::getInstance()->clearAllTextRes();
        Text::getInstance()->language = Text::ENGLISH;
        hud = ig_hud::getInstance();
        hud->Init();
    }
    // The HUD, the two sides, the environment and the text tables are global and outlive the
    // fixture. What a test changes in them is put back here, or it would leak into the next test.
    void TearDown() override
    {
        hud->Release();
        mrutil::deleteMR();
        Environment::setBall(nullptr);
        Environment::GameMode = 0;
        Environment::TutorialMode = false;
        Text::getInstance()->language = Text::ENGLISH;
        Text::getInstance()->clearAllTextRes();
        matchmodel::MRConfigManager::getDefault().doublePlay = false;
        for (Side* side : {&Side::HOME, &Side::AWAY})
            side->points = side->games = side->sets = 0;
    }

    // The limits are set before the start, and the hook queue is flushed before it too, because
    // the tests read what the HUD made of the start event as soon as this returns.
    MatchRule& newMatch(int gamesPerSet = 6, int setsPerMatch = 3)
    {
        MatchRule* rule = mrutil::createNewMR();
        rule->setGamesPerSet(gamesPerSet);
        rule->setSetsPerMatch(setsPerMatch);
        mrutil::_internal::flushHookQueue();
        rule->startNewMatch(true);
        return *rule;
    }

    // Joining both rows lets one comparison check the pair, for example "30 | 15" with HOME on the
    // left.
    std::string rows() const
    {
        return narrow(hud->leftScoreText->m_text) + " | " + narrow(hud->rightScoreText->m_text);
    }

    SpriteTestDevice device;
    ig_hud* hud = nullptr;
};

TEST_F(HudTest, TheRowsFollowTheHooksEvents)
{
    MatchRule& rule = newMatch(6, 3);
    EXPECT_EQ(hud->leftScorePainter->setsPerMatch, 3);
    EXPECT_EQ(hud->rightScorePainter->curSet, 0);
    EXPECT_EQ(rows(), "0 | 0");
    EXPECT_EQ(hud->leftScorePainter->fadeDir, 1) << "the rows fade in at a game's start";
    // The fade has its direction but no render has run yet, so the opacity is still at its
    // starting 0.
    EXPECT_EQ(hud->leftScorePainter->alpha, 0.0f);

    struct Step
    {
        Side* winner;
        const char* rows;
    };
    // The list walks to deuce, HOME's advantage, back to deuce and then AWAY's advantage. After a
    // lost advantage both rows read 40 again; there is no "AVT | AVT".
    const Step steps[] = {
        {&Side::HOME, "15 | 0"},   {&Side::HOME, "30 | 0"},   {&Side::AWAY, "30 | 15"},
        {&Side::AWAY, "30 | 30"},  {&Side::AWAY, "30 | 40"},  {&Side::HOME, "40 | 40"},
        {&Side::HOME, "AVT | 40"}, // the advantage in the language of the tables
        {&Side::AWAY, "40 | 40"},  {&Side::AWAY, "40 | AVT"},
    };
    for (const Step& step : steps)
    {
        // Each point needs its rally opened first: the rally turns the fade to -1, and the score
        // that ends it turns the fade back to 1.
        rule.startNewRally();
        EXPECT_EQ(hud->rightScorePainter->fadeDir, -1) << "the rows fade out for the rally";
        rule.addScore(*step.winner);
        EXPECT_EQ(rows(), step.rows);
        EXPECT_EQ(hud->rightScorePainter->fadeDir, 1);
    }
    EXPECT_TRUE(hud->leftScorePainter->serving) << "HOME serves the first game";
    EXPECT_FALSE(hud->rightScorePainter->serving);
    // The last step left AWAY at advantage, so this one point wins the game, and startNewGame then
    // shows zeros.
    rule.addScore(Side::AWAY); // AWAY breaks: AWAY serves the next game
    rule.startNewGame(true);
    EXPECT_EQ(rows(), "0 | 0");
    EXPECT_FALSE(hud->leftScorePainter->serving);
    EXPECT_TRUE(hud->rightScorePainter->serving);
}

TEST_F(HudTest, TheMatchStartNamesTheOpeningCaptionsTextsAndADoublesServerMarksItsRow)
{
    // The three ids must stand in the environment before startNewMatch, since the clip's texts are
    // filled in when the match starts.
    Environment::MatchCaptionTextID = 301;
    Environment::MatchStyleTextID = 302;
    Environment::MatchCityTextID = 303;
    // newMatch would start the match too early here: doubles and the first server have to be set
    // on the rule before the start.
    MatchRule* rule = mrutil::createNewMR();
    rule->setDoublePlay(true);
    rule->setMatchInitServerID(matchmodel::PLAYER_2);
    mrutil::_internal::flushHookQueue();
    rule->startNewMatch(true);
    Environment::MatchCaptionTextID = Environment::MatchStyleTextID = Environment::MatchCityTextID =
        -1;
    // The globals are back at -1 by now, yet the clip still holds 301, 302 and 303, so it took the
    // values themselves at the start.
    EXPECT_EQ(hud->beginMatchClip->m_texts,
              (std::vector<std::pair<int, int>>{{50, 301}, {45, 302}, {47, 303}, {47, -1}}));
    // An assertion, because the row checks below mean nothing if another player serves.
    ASSERT_EQ(rule->getServerID(), matchmodel::PLAYER_2);
    EXPECT_TRUE(hud->leftScorePainter->serving) << "player 2 serves for HOME";
    EXPECT_FALSE(hud->rightScorePainter->serving);
}

TEST_F(HudTest, ATieBreakShowsItsPointNumbersThenSevenAndSix)
{
    MatchRule& rule = newMatch(6, 3);
    // Six games each are written straight into the sides, so the next game started is the
    // tie-break without playing twelve games.
    Side::HOME.games = 6;
    Side::AWAY.games = 6;
    rule.startNewGame(false);
    ASSERT_TRUE(rule.isTieBreak());
    // Six points stop one short of winning, so the tie-break is still open and the rows show plain
    // counts instead of 15, 30 and 40.
    for (int point = 0; point < 6; ++point)
        rule.addScore(Side::HOME);
    rule.addScore(Side::AWAY);
    EXPECT_EQ(rows(), "6 | 1");
    // The set's new game resets the rows at once; the last tie-break point
    // itself shows "7" and "6", read while the game has ended.
    Side::HOME.points = 7;
    // Seven to five is a won tie-break, by two points. The sides are set directly and updateScores
    // is called by hand, so no new game gets in between.
    Side::AWAY.points = 5;
    hud->updateScores();
    // AWAY has 5 points but its row reads 6: at the end the rows give the set's score in games, 7
    // to 6, not the points.
    EXPECT_EQ(rows(), "7 | 6");
}

TEST_F(HudTest, ASetStartClearsItsColumnAndMovesBothRows)
{
    MatchRule& rule = newMatch(6, 3);
    // A stale 4 is planted in the second set's column, so the 0 checked at the end can come from
    // nothing but the set start.
    hud->leftScorePainter->setGames[1] = 4;
    // With five games already won, four straight points give HOME the sixth game to none and with
    // it the set.
    Side::HOME.games = 5;
    for (int point = 0; point < 4; ++point)
        rule.addScore(Side::HOME);
    ASSERT_EQ(Side::HOME.sets, 1);
    rule.startNewSet(true);
    // Columns count from 0, so after one finished set the current column is 1.
    EXPECT_EQ(hud->leftScorePainter->curSet, 1);
    EXPECT_EQ(hud->rightScorePainter->curSet, 1);
    EXPECT_EQ(hud->leftScorePainter->setGames[1], 0);
}

TEST_F(HudTest, TheServeSpeedCountsUpInMilesPerHour)
{
    auto* ball = new Ball();
    // The length of (0, 30, 40) is the square root of 900 + 1600, which is 50; times 3.6 that
    // gives the 180 km/h expected below.
    ball->setVelocity({0.0f, 30.0f, 40.0f}); // 50 m/s
    Environment::setBall(ball);
    // The ball has to be in place with its velocity before the rally starts, because the speed is
    // read at that moment.
    ball->drop();
    newMatch().startNewRally();
    EXPECT_FLOAT_EQ(hud->serveSpeed, 180.0f);
    ASSERT_EQ(hud->speedClip->m_time, 0.0f) << "the readout restarts";

    // The data folder holds no speed clip, so a running one is put in. Its length of 90 keeps the
    // latest case, time 80, short of the end.
    auto* clip = new CAnimation2D;
    clip->m_data->TimeRange = 90.0f;
    replaceClip(hud->speedClip, clip);
    struct Case
    {
        int language;
        float time;
        const char* text;
    };
    // 180 km/h is 111.85 mph; the tables' number format truncates.
    const Case cases[] = {
        {Text::ENGLISH, 15.0f, "55 MPH"}, // halfway through the count-up
        {Text::ENGLISH, 30.0f, "111 MPH"},
        {Text::ENGLISH, 80.0f, "111 MPH"},
        {Text::JAPANESE, 60.0f, "111MPH"},
    };
    for (const Case& c : cases)
    {
        Text::getInstance()->language = c.language;
        // Setting the clip's time directly picks the moment; the text itself is rebuilt in render,
        // which also takes up the language just set.
        hud->speedClip->m_time = c.time;
        hud->render(device.drawing);
        EXPECT_EQ(narrow(hud->speedText->m_text), c.text) << c.time;
    }
}

TEST_F(HudTest, TheCentreBoxIsLaidOutByTheInfoLinesLength)
{
    replaceClip(hud->centerInfoClip, centreClip(2));
    CAnimation2D& clip = *hud->centerInfoClip;
    // A time in the middle of the clip, so that a rewind by the layout would be noticed at the
    // end.
    clip.m_time = 12.0f;
    struct Case
    {
        const char* title;
        const char* info;
        int frame;
        float titleY, infoY;
    };
    // An info text of two or more characters gives two lines: frame 47, title at -5, info at -6.
    // Shorter ones give frame 48 with 0 and -1. The cases switch back and forth so that each
    // layout has to undo the other.
    const Case cases[] = {
        {"Game", "Home", 47, -5.0f, -6.0f},
        {"Deuce", "", 48, 0.0f, -1.0f}, // back to one line after two
        {"Ace", "!", 48, 0.0f, -1.0f},  // one character is one line
        {"Set", "12", 47, -5.0f, -6.0f},
    };
    for (const Case& c : cases)
    {
        hud->SetCenterInfo(wide(c.title), wide(c.info));
        EXPECT_EQ(clip.m_frames[1], std::make_pair(sheet::kVpad, c.frame)) << c.info;
        EXPECT_EQ(clip.m_frames[0], std::make_pair(sheet::kVpad, 46));
        // Both keys of a line's channel must get the same place; if one kept its 9, the line would
        // drift while the clip plays.
        for (const auto& key : clip.m_data->ChildChanles[1]->Keys)
            EXPECT_EQ(std::make_pair(key->X, key->Y), std::make_pair(0.0f, c.titleY)) << c.info;
        for (const auto& key : clip.m_data->ChildChanles[2]->Keys)
            EXPECT_EQ(std::make_pair(key->X, key->Y), std::make_pair(0.0f, c.infoY)) << c.info;
        EXPECT_EQ(clip.m_data->ChildChanles[0]->Keys[0]->Y, 9.0f) << "channel 0 is not a line";
        EXPECT_EQ(narrow(hud->centerTitleText->m_text), c.title);
        EXPECT_EQ(narrow(hud->centerInfoText->m_text), c.info);
    }
    EXPECT_EQ(clip.m_time, 12.0f) << "the calling command restarts the clip, not the layout";

    // This deletes the clip that the reference above names, so the checks from here on go through
    // the HUD's member.
    replaceClip(hud->centerInfoClip, centreClip(1));
    hud->SetCenterInfo(wide("Deuce"), UTF16String());
    EXPECT_EQ(hud->centerInfoClip->m_frames, (std::vector<std::pair<int, int>>{{sheet::kVpad, 46}}))
        << "a frame list of one entry is left alone";
    // The missing second entry skips the frame change but not the placing of the lines: "Deuce"
    // without info still puts the info channel at -1.
    EXPECT_EQ(hud->centerInfoClip->m_data->ChildChanles[2]->Keys[0]->Y, -1.0f);
}

// Both functions work from their arguments alone, so no HUD is needed. A win gives animation 0, a
// loss in game mode 1 gives 1 and other losses give 2, except that kResult2 gives 2 for a loss in
// mode 1 as well.
TEST(HudCaption, TheSheetAndAnimationFollowLanguageTeamResultAndGame)
{
    struct Case
    {
        int language;
        bool doubles;
        bool won;
        int gameMode;
        int sprite, animation;
    };
    const Case cases[] = {
        {Text::ENGLISH, false, true, 0, sheet::kResult, 0},
        {Text::ENGLISH, false, false, 0, sheet::kResult, 2},
        {Text::ENGLISH, false, false, 1, sheet::kResult, 1},
        {Text::ENGLISH, true, true, 1, sheet::kResult2, 0},
        {Text::ENGLISH, true, false, 1, sheet::kResult2, 2}, // the team sheet has no network loss
        {Text::ENGLISH, true, false, 0, sheet::kResult2, 2},
        {Text::FRENCH, true, false, 1, sheet::kResultFR,
         1}, // doubles share the singles sheet elsewhere
        {Text::GERMAN, false, true, 2, sheet::kResultDE, 0},
        {Text::SPANISH, false, false, 2, sheet::kResultSP, 2},
        {Text::ITALIAN, false, false, 1, sheet::kResultIT, 1},
        {Text::JAPANESE, false, false, 0, sheet::kResultJP, 2},
        {Text::JAPANESE, true, true, 0, sheet::kResultJP, 0},
    };
    for (const Case& c : cases)
    {
        // The sheet is chosen first and passed on, because the animation depends on the sheet in
        // use rather than on language and doubles directly.
        const int sprite = winCaptionSprite(c.language, c.doubles);
        EXPECT_EQ(sprite, c.sprite) << c.language << c.doubles;
        EXPECT_EQ(winCaptionAnimation(sprite, c.won, c.gameMode), c.animation)
            << c.language << c.doubles << c.won << c.gameMode;
    }
}

// A caption sheet of three animations of four steps each.
void writeCaptionSheet(const SpriteTestDevice& device, int asset)
{
    writers::SpriteDescription sprite;
    sprite.modules = {{0, 0, 8, 8, 0}};
    sprite.frames.resize(1);
    sprite.frames[0].pieces = {{0, 0, 0, 0}};
    // Three animations cover the indices 0 to 2 that winCaptionAnimation can give in the table
    // above.
    sprite.animations.resize(3);
    for (auto& animation : sprite.animations)
        animation.steps.assign(4, {0, 0, 0, 0, 0});
    // The file takes the name that the asset list gives this number, so loading by the same number
    // finds it.
    device.writeSprite(DATA_H_FILE_LIST[asset], sprite, plainTexture(8, 8, 0xFFFFFFFF));
}

TEST_F(HudTest, StartShowWinRewindsTheCaptionAndTheRenderPlaysItToItsLastFrame)
{
    writeCaptionSheet(device, sheet::kResultJP);
    Text::getInstance()->language = Text::JAPANESE;
    ASprite* sheet = ASpriteManager::getInstance().LoadASprite(sheet::kResultJP);
    ASSERT_NE(sheet, nullptr);
    // Animation 2 is the one a loss in game mode 0 plays. Parking it on its last step, 3, makes
    // the rewind to 0 visible, and shows that the HUD uses this same loaded sprite.
    sheet->setAFrameStep(2, 3);

    hud->StartShowWin(false); // against the computer
    EXPECT_TRUE(hud->showWin);
    EXPECT_FALSE(hud->winWon);
    EXPECT_EQ(hud->getCaptionSprite(), sheet::kResultJP);
    EXPECT_EQ(hud->getCaptionAnimation(), 2);
    EXPECT_EQ(sheet->getAFrameStep(2), 0) << "rewound";

    // The frame time is global, so it is kept and put back for the tests that follow.
    const float savedDt = g_frame_dt;
    g_frame_dt = 34.0f; // a little over a tick a frame: one step a frame
    int frames = 0;
    // The limit of ten frames ends the loop if the flag is never cleared, so the test fails
    // instead of hanging.
    while (hud->showWin && frames < 10)
    {
        hud->render(device.drawing);
        ++frames;
    }
    g_frame_dt = savedDt;
    EXPECT_FALSE(hud->showWin);
    EXPECT_EQ(frames, 3) << "steps 1, 2 and 3 drawn; the flag clears on the last";
}

TEST_F(HudTest, MissingPiecesAreLoggedOnceAndLeftUndrawn)
{
    LogCapture log;
    // No caption sheet in the data: waiting for it would hold the match.
    hud->StartShowWin(true);
    EXPECT_FALSE(hud->showWin);
    EXPECT_TRUE(log.contains("The win caption's sprite does not load"));
    log.clear();
    hud->StartShowWin(true);
    EXPECT_FALSE(log.contains("The win caption's sprite does not load")) << "said once";

    // The data folder has no clip files: Init said so for each clip, and
    // the clips stay as empty clips that have ended, which commands may
    // still rewind and poll.
    ig_hud& h = *hud;
    log.clear();
    // SetUp ran Init before the log was captured, so it is run again here to see its lines.
    h.Init();
    for (const char* name : {"A2D_ShowSpeed.json", "A2D_ShowCenterInfo.json",
                             "A2D_ShowCenterInfoBig.json", "A2D_ShowBeginMatch.json"})
        EXPECT_TRUE(log.contains(std::string("A HUD clip does not load and is not drawn: ") + name))
            << name;
    // A rewound clip normally has to play before it ends. An empty one must report its end at
    // once, or a command waiting for it would hold the match.
    h.centerInfoClip->m_time = 0.0f;
    EXPECT_TRUE(h.centerInfoClip->IsAnimEnd());
    // The empty clip has no frames and no channels, so this call shows that the layout copes
    // without them.
    h.SetCenterInfo(wide("Deuce"), UTF16String());

    // No font 47 for the score rows, no font 45 for the hint panel.
    Environment::TutorialMode = true;
    // An opaque panel with a text to show, in tutorial mode, gets as far as asking for its font.
    h.helpPainter->alpha = 1.0f;
    h.helpPainter->textID = 1;
    log.clear();
    // Three frames ask for the same fonts again and again, so a line written at each attempt would
    // push the count below past 2.
    for (int frame = 0; frame < 3; ++frame)
    {
        h.leftScorePainter->render(device.drawing);
        h.helpPainter->render(device.drawing);
        h.render(device.drawing);
    }
    Environment::TutorialMode = false;
    int fontLines = 0;
    for (const LogCapture::Line& line : log.lines)
        fontLines += line.text.find("sprite font does not load") != std::string::npos;
    EXPECT_EQ(fontLines, 2) << "one line for each font";
    EXPECT_TRUE(log.contains("font 47"));
    EXPECT_TRUE(log.contains("font 45"));
}

TEST_F(HudTest, TheEndOfAMatchLeavesTheSummaryTheLocalSidesSetsAndPoints)
{
    MatchRule& rule = newMatch(6, 1);
    // At five games to none, the rally lost and the four won below make one game of 4 to 1, which
    // ends the set and the one-set match.
    Side::HOME.games = 5;
    rule.addScore(Side::AWAY);
    for (int point = 0; point < 4; ++point)
        rule.addScore(Side::HOME);
    ASSERT_TRUE(rule.isMatchEnded());
    const ig_hud::MatchScores& scores = hud->matchScores;
    EXPECT_EQ(scores.OurScore, 1);
    EXPECT_EQ(scores.OtherScore, 0);
    EXPECT_EQ(scores.WINS[0], 4);
    EXPECT_EQ(scores.WINS[1], 4);
    EXPECT_EQ(scores.LOSE[0], 1);
    EXPECT_EQ(scores.LOSE[1], 1);
    EXPECT_EQ(sumary::OurScore, 1) << "the summary's own";
    EXPECT_EQ(sumary::OtherScore, 0);
    EXPECT_EQ(sumary::WINS[1], 4);
    EXPECT_EQ(sumary::LOSE[0], 1);
    // TearDown does not touch the summary's statics, so the test puts them back itself.
    sumary::OurScore = 0;
    sumary::OtherScore = 3;
    for (int i = 0; i < 2; ++i)
        sumary::WINS[i] = sumary::LOSE[i] = 0;
}

TEST_F(HudTest, TheTextsOfTheCommandsPutTheServersSideFirst)
{
    MatchRule& rule = newMatch(6, 3);
    // Four points to three is an advantage, hence "AVT - 40". The games and sets are set apart
    // from the points so that each text can be told from the others.
    Side::HOME.points = 4;
    Side::AWAY.points = 3;
    Side::HOME.games = 2;
    Side::AWAY.games = 5;
    Side::AWAY.sets = 1;
    EXPECT_EQ(narrow(getScoreInfo(rule)), "AVT - 40");
    EXPECT_EQ(narrow(getGamePointInfo(rule)), "2 - 5");
    EXPECT_EQ(narrow(getSetPointInfo(rule)), "0 - 1");
    EXPECT_EQ(narrow(getSideDescStr(Side::HOME)), "YOU");
    EXPECT_EQ(narrow(getSideDescStr(Side::AWAY)), "CPU");
    Environment::GameMode = 1;
    EXPECT_EQ(narrow(getSideDescStr(Side::AWAY)), "RIVAL");
    // The text is cut after 20 characters, which falls on the first letter of "twenty".
    EXPECT_EQ(narrow(ig_hud::toUString("a text longer than twenty")), "a text longer than t");
}

TEST_F(HudTest, EachDeviceOfANetworkMatchNamesItsOwnSideYou)
{
    // The joiner plays the AWAY side: its banners and its row say "YOU" for
    // AWAY, and its opponent, the host, is the rival.
    newMatch(6, 3);
    // The link state is declared before the facade, so it outlives it, and changing link.master
    // later reaches the facade already built on it.
    testsupport::FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    struct Case
    {
        int gameMode;
        bool master;
        const char* home;
        const char* away;
    };
    const Case cases[] = {
        {0, true, "YOU", "CPU"},
        {1, true, "YOU", "RIVAL"},
        {1, false, "RIVAL", "YOU"},
    };
    // The global now points at an object on this function's stack, so it has to be cleared before
    // the test returns.
    MPwrapper::g_MPwrapper = &facade;
    for (const Case& c : cases)
    {
        Environment::GameMode = c.gameMode;
        link.master = c.master;
        SCOPED_TRACE(testing::Message() << "mode " << c.gameMode << " master " << c.master);
        EXPECT_EQ(narrow(getSideDescStr(Side::HOME)), c.home);
        EXPECT_EQ(narrow(getSideDescStr(Side::AWAY)), c.away);
    }
    // The joiner's summary counts its own side's sets and points.
    Side::AWAY.sets = 2;
    // The loop's last case leaves mode 1 with master false, and the check below relies on that:
    // for the joiner, AWAY's 2 sets are "ours" and HOME's 1 is the other's. A case added after it
    // would change this.
    Side::HOME.sets = 1;
    hud->matchScores = {};
    // The event is sent straight to a hook of its own, so the sets written above are counted as
    // they stand, without playing a match.
    IGHUDMRHook(hud).matchEnded(*matchmodel::workingMRInstance, Side::AWAY);
    EXPECT_EQ(hud->matchScores.OurScore, 2);
    EXPECT_EQ(hud->matchScores.OtherScore, 1);
    MPwrapper::g_MPwrapper = nullptr;
    sumary::OurScore = 0;
    sumary::OtherScore = 3;
    for (int i = 0; i < 2; ++i)
        sumary::WINS[i] = sumary::LOSE[i] = 0;
}

} // namespace
