// The match screen: its load steps in singles and doubles, the match
// settings it turns into the match's configuration, where it leaves for
// after every game type and result, the quit codes, the overlays that do
// or do not freeze the match, and a court that cannot be loaded.
#include "BundleDevice.h"
#include "SaveFileTest.h"

#include "FakeGameLink.h"
#include "ScreenStandIn.h"
#include "base/StateMachine.h"
#include "game/ui/ControlsFixture.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "net/MPMatchWorld.h"
#include "net/MPwrapper.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchRule.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"
#include "screens/ShowMatch.h"
#include "screens/ig_hud.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "screens/setting.h"
#include "screens/sumary.h"
#include "screens/worldtour.h"
#include "shell/Game.h"
#include "ui/VisualKeyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_made;

State* recordScreen(const char* name)
{
    g_made.push_back(name);
    return new ScreenStandIn(name);
}

// Focuses the match screen and runs it until its match has loaded.
bool loadMatch(main_game& game)
{
    game.focus();
    for (int frame = 0; frame < 400 && !game.isLoaded(); ++frame)
        game.update(1.0f / 30.0f);
    return game.isLoaded();
}

class MatchScreen : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        ASSERT_TRUE(saved().createFreshFile());
        g_made.clear();
        main_game::setScreenFactory(recordScreen);
        config() = matchmodel::MatchRuleConfig();
        main_menu::EnterGameType = 0;
    }
    void TearDown() override
    {
        machine.destroy();
        main_game::setScreenFactory(nullptr);
        if (matchmodel::workingMRInstance != nullptr)
            matchmodel::mrutil::deleteMR();
        matchmodel::Side::HOME.sets = matchmodel::Side::AWAY.sets = 0;
        config() = matchmodel::MatchRuleConfig();
        main_menu::EnterGameType = 0;
        Environment::GameMode = 0;
        Environment::m_bIsIgmOpenAfterInterrupt = false;
        MPwrapper::g_MPwrapper = nullptr;
        SaveFileTest::TearDown();
    }

    static matchmodel::MatchRuleConfig& config()
    {
        return matchmodel::MRConfigManager::getDefault();
    }

    // A screen queued on a machine, so that it can push what follows it.
    main_game* queued()
    {
        auto* game = new main_game();
        machine.push(game, false);
        return game;
    }

    // A one-set match that has ended with the given winner, or has not ended.
    static void matchResult(bool ended, bool won)
    {
        matchmodel::mrutil::createNewMR()->setSetsPerMatch(1);
        matchmodel::Side::HOME.sets = ended && won ? 1 : 0;
        matchmodel::Side::AWAY.sets = ended && !won ? 1 : 0;
    }

    StateMachine machine;
};

TEST_F(MatchScreen, SinglesQueuesTwoPlayerStepsFewerThanDoubles)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    const std::vector<std::string> common = {"UnloadSpritesInMenu",
                                             "LoadSpritesInGame",
                                             "LoadShadow 1",
                                             "LoadShadow 2",
                                             "LoadShadow 3",
                                             "LoadShadow 4",
                                             "LoadShadow 5",
                                             "InitializeScene",
                                             "VisualKeyboard",
                                             "LoadCourt",
                                             "LoadAnimClips",
                                             "LoadIGM",
                                             "LoadBall",
                                             "LoadPlayer 1P",
                                             "LoadPlayer 2P"};
    const std::vector<std::string> tail = {"LoadBehaviorSystem", "LoadCommand", "LoadMisc",
                                           "MatchRuleSystem",    "LoadRuleSet", "LoadSoundBuffer"};
    for (const bool doubles : {false, true})
    {
        config().doublePlay = doubles;
        main_game game;
        game.focus();
        std::vector<std::string> expected = common;
        if (doubles)
            expected.insert(expected.end(), {"LoadPlayer 3P", "LoadPlayer 4P"});
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(game.getLoader().stepNames(), expected) << (doubles ? "doubles" : "singles");
        game.lose_focus();
    }
}

struct SettingsCase
{
    int games, sets, server;
    int network;
    int gamesPerSet, setsPerMatch;
    matchmodel::PlayerID firstServer;
    float timeScale;
};

TEST_F(MatchScreen, MatchSettingsBecomeTheMatchConfiguration)
{
    const SettingsCase cases[] = {
        {2, 1, 0, 0, 3, 3, matchmodel::PLAYER_0, 0.9f},
        {0, 0, 1, 0, 1, 1, matchmodel::PLAYER_1, 0.9f},
        {5, 2, 1, 1, 6, 5, matchmodel::PLAYER_0, 0.8f},
    };
    main_game game;
    for (const SettingsCase& c : cases)
    {
        setting::CurChoice[1] = c.games;
        setting::CurChoice[2] = c.sets;
        setting::CurChoice[3] = c.server;
        Environment::GameMode = c.network;
        Environment::MatchState = 1;
        EXPECT_TRUE(game.LoadMisc(nullptr));
        EXPECT_EQ(config().gamesPerSet, c.gamesPerSet);
        EXPECT_EQ(config().setsPerMatch, c.setsPerMatch);
        EXPECT_EQ(config().matchInitServerID, c.firstServer);
        EXPECT_EQ(Environment::MatchState, 0);
        EXPECT_FLOAT_EQ(Physics::getInstance().getTimeScale(), c.timeScale);
    }
    // Choice 2 draws the first server anew for every match.
    setting::CurChoice[3] = 2;
    Environment::GameMode = 0;
    bool drew[2] = {false, false};
    std::srand(11);
    for (int match = 0; match < 32; ++match)
    {
        game.LoadMisc(nullptr);
        drew[config().matchInitServerID == matchmodel::PLAYER_1 ? 1 : 0] = true;
    }
    EXPECT_TRUE(drew[0] && drew[1]);
    setting::CurChoice[1] = 2;
    setting::CurChoice[2] = 1;
    setting::CurChoice[3] = 0;
}

struct LeaveCase
{
    const char* name;
    int gameType;
    bool ended, won;
    int treeLevel;
    bool lastEvent; // the draw is the tour's last event's
    const char* next;
    int treeLevelAfter;
};

class MatchLeaves : public MatchScreen, public testing::WithParamInterface<LeaveCase>
{
};

TEST_P(MatchLeaves, QuitGoesWhereTheGameTypeAndResultLead)
{
    const LeaveCase& c = GetParam();
    const unsigned short name[] = {'A', 'd', 'a', 0};
    ASSERT_GE(saved().selectProfile(saved().createProfile(name)), 0);
    main_menu::EnterGameType = c.gameType;
    saved().career().EnterGameType = c.gameType;
    ShowMatch::Match_Tree_Level = c.treeLevel;
    if (c.lastEvent)
    {
        for (irr::s32& status : worldtour::MatchStatus)
            status = worldtour::kWon;
        worldtour::MatchStatus[14] = worldtour::kEntered;
        worldtour::CurOrder = 10;
        worldtour::LastActiveID = 14;
    }
    matchResult(c.ended, c.won);
    main_game* game = queued();
    game->need_quit();
    game->updateQuit();
    EXPECT_TRUE(game->cond_exit());
    EXPECT_EQ(g_made, std::vector<std::string>{c.next});
    EXPECT_EQ(ShowMatch::Match_Tree_Level, c.treeLevelAfter);
    if (c.gameType == 2 && c.won && c.treeLevelAfter == ShowMatch::kFinalLevel)
    {
        record::userSetting profile;
        ASSERT_TRUE(saved().load(-1, profile));
        EXPECT_EQ(profile.tourment.TournamentNeedSelectPlayer, 1);
    }
    ShowMatch::Match_Tree_Level = 0;
}

// Rounds count down: 3 the first round, 2 the semi-final, 1 the final; a
// won final leaves the draw at 3 again.
const LeaveCase kLeaveCases[] = {
    {"SingleMatch", 0, true, true, 0, false, "main_menu", 0},
    {"TourNotEnded", 1, false, false, 1, false, "main_menu", 1},
    {"TourWonFirstRound", 1, true, true, 3, false, "ShowMatch", 2},
    {"TourWonSemiFinal", 1, true, true, 2, false, "ShowMatch", 1},
    {"TourWonEvent", 1, true, true, 1, false, "worldtour", 3},
    {"TourWonLastEvent", 1, true, true, 1, true, "world_tour_finish", 3},
    {"TourLost", 1, true, false, 2, false, "worldtour", 2},
    {"TournamentNotEnded", 2, false, false, 1, false, "main_menu", 1},
    {"TournamentWonRound", 2, true, true, 3, false, "ShowMatch", 2},
    {"TournamentWonFinal", 2, true, true, 1, false, "main_menu", 3},
    {"TournamentLost", 2, true, false, 2, false, "main_menu", 3},
    {"Multiplayer", 3, true, true, 1, false, "main_menu", 1},
};

INSTANTIATE_TEST_SUITE_P(GameTypes, MatchLeaves, testing::ValuesIn(kLeaveCases),
                         [](const testing::TestParamInfo<LeaveCase>& info)
                         { return info.param.name; });

TEST_F(MatchScreen, QuitCodesOtherThanQuit)
{
    main_game* game = queued();
    game->need_quitToSelectPlayer();
    game->updateQuit();
    EXPECT_TRUE(game->cond_exit());
    EXPECT_EQ(g_made, std::vector<std::string>{"select_palyer"});

    g_made.clear();
    game = queued();
    Environment::EnterTutorialFromInfo = true;
    game->need_restart();
    game->updateQuit();
    EXPECT_FALSE(game->cond_exit()) << "a restart keeps the screen";
    EXPECT_EQ(game->getQuitCode(), 0);
    EXPECT_TRUE(Environment::EnterTutorialFromInfo);

    game->need_quit_to_help();
    game->updateQuit();
    EXPECT_TRUE(game->cond_exit());
    EXPECT_FALSE(Environment::EnterTutorialFromInfo);
    EXPECT_EQ(g_made, std::vector<std::string>{"helpmenu"});
}

TEST_F(MatchScreen, MultiplayerQuitActsOneUpdateAfterQuit)
{
    main_game* game = queued();
    game->need_quitMultiplayer();
    game->updateQuit();
    EXPECT_FALSE(game->cond_exit());
    EXPECT_EQ(game->getQuitCode(), main_game::kQuit);
    EXPECT_TRUE(g_made.empty());
    game->updateQuit();
    EXPECT_TRUE(game->cond_exit());
    EXPECT_EQ(g_made, std::vector<std::string>{"main_menu"});
}

TEST_F(MatchScreen, SummaryLetsTheMatchRunAndThePauseMenuFreezesIt)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    main_game game;
    game.focus();
    EXPECT_FALSE(game.updateIGM(0.1f)) << "no overlay";
    game.getOverlays()->push(new sumary(&game), false);
    EXPECT_FALSE(game.updateIGM(0.1f));
    EXPECT_FALSE(game.updateIGM(0.1f));
    game.getOverlays()->destroy();
    game.getOverlays()->push(new ScreenStandIn("igm"), false);
    EXPECT_TRUE(game.updateIGM(0.1f));
    game.lose_focus();
}

// The summary's match time: a local match counts from its first frame; a
// network match from its first serve's contact, which both devices see
// together, so the device that loaded first does not count its wait.
TEST_F(MatchScreen, ANetworkMatchsClockStartsAtTheFirstServe)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    for (const int network : {0, 1})
    {
        SCOPED_TRACE(network);
        Environment::GameMode = network;
        main_game game;
        ASSERT_TRUE(loadMatch(game));
        for (int frame = 0; frame < 30; ++frame)
            game.update(1.0f / 30.0f);
        Ball* ball = Environment::getBall();
        ASSERT_NE(ball, nullptr);
        if (network == 1)
        {
            ASSERT_EQ(ball->getHitCount(), 0);
            EXPECT_EQ(Environment::ExecutionTime, 0.0f);
            ball->addHitCount();
            for (int frame = 0; frame < 30; ++frame)
                game.update(1.0f / 30.0f);
        }
        EXPECT_NEAR(Environment::ExecutionTime, 1.0f, 0.1f);
        game.lose_focus();
    }
}

// The summary's match time. Both devices of a network match show one: the
// host's at the match's end, which it sends. Each device once timed the
// match itself, from a first serve and to a last ball that one of them
// learnt a link's delay late, and the two cards read 00:05:11 and 00:05:12.
// A single match's card takes the clock as it is made, two seconds after
// the end here; it once stopped at the end too.
TEST_F(MatchScreen, TheSummarysMatchTimeIsTheHostsOrTheClocksAtTheCard)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    enum class Device
    {
        Single,
        Host,
        Joiner,
    };
    for (const Device device : {Device::Single, Device::Host, Device::Joiner})
    {
        SCOPED_TRACE(static_cast<int>(device));
        testsupport::FakeLinkState link;
        link.master = device == Device::Host;
        MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
        const bool network = device != Device::Single;
        MPwrapper::g_MPwrapper = network ? &facade : nullptr;
        Environment::GameMode = network ? 1 : 0;
        main_game game;
        ASSERT_TRUE(loadMatch(game));
        ASSERT_NE(Environment::getBall(), nullptr);
        Environment::getBall()->addHitCount();
        for (int frame = 0; frame < 60; ++frame)
            game.update(1.0f / 30.0f);
        // The host's clock of 5 min 11.96 s, as a joiner reads it.
        if (device == Device::Joiner)
            link.queue({MPwrapper::MSG_MATCH_TIME, 0x00, 0x04, 0xC2, 0x98});
        matchmodel::Side::HOME.sets = 9;
        game.update(1.0f / 30.0f);
        const float endClock = Environment::ExecutionTime;
        const auto sent = link.sentWithTag(MPwrapper::MSG_MATCH_TIME);
        for (int frame = 0; frame < 60; ++frame)
            game.update(1.0f / 30.0f);
        const float beforeCard = Environment::ExecutionTime;
        ASSERT_GT(beforeCard - endClock, 1.9f) << "the clock runs on after the end";
        ig_hud::getInstance()->showSummary = true;
        game.update(1.0f / 30.0f);
        const float afterCard = Environment::ExecutionTime;
        const int shown = sumary::Hour * 3600 + sumary::Minute * 60 + sumary::Second;
        switch (device)
        {
        case Device::Single:
            EXPECT_TRUE(sent.empty());
            EXPECT_GE(shown, static_cast<int>(beforeCard));
            EXPECT_LE(shown, static_cast<int>(afterCard));
            break;
        case Device::Host:
        {
            ASSERT_EQ(sent.size(), 1u) << "the host sends its time once, at the end";
            const auto& body = sent[0].body;
            ASSERT_EQ(body.size(), 5u);
            const int sentMs = body[1] << 24 | body[2] << 16 | body[3] << 8 | body[4];
            EXPECT_NEAR(sentMs, endClock * 1000.0f, 50.0f);
            EXPECT_EQ(shown, sentMs / 1000);
            break;
        }
        case Device::Joiner:
            EXPECT_TRUE(sent.empty()) << "a joiner sends no time";
            EXPECT_EQ(sumary::Hour, 0);
            EXPECT_EQ(sumary::Minute, 5);
            EXPECT_EQ(sumary::Second, 11);
            break;
        }
        game.lose_focus();
        MPwrapper::g_MPwrapper = nullptr;
        matchmodel::Side::HOME.sets = 0;
        ig_hud::getInstance()->showSummary = false;
    }
}

// While the application is inactive no screen runs, but a network match
// must not fall silent: it tells the peer once that it paused, pumps its
// link at every slow frame, and opens its pause menu once it is back.
TEST_F(MatchScreen, AnInactiveApplicationKeepsANetworkMatchsLinkAndSaysItPaused)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    testsupport::FakeLinkState link;
    MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
    MPwrapper::g_MPwrapper = &facade;
    Environment::GameMode = 1;
    main_game game;
    ASSERT_TRUE(loadMatch(game));
    const auto pausesSent = [&](unsigned char paused)
    {
        std::size_t count = 0;
        for (const testsupport::SentMessage& message : link.sentWithTag(MPwrapper::MSG_PAUSE))
            count += message.body.size() == 2 && message.body[1] == paused ? 1 : 0;
        return count;
    };
    ASSERT_EQ(pausesSent(1), 0u);

    Game& shell = Game::getInstance();
    Game* const previous = g_pGame;
    g_pGame = &shell;
    GamePause();
    const int pumps = link.pumps;
    // Half a minute of the inactive application's frames.
    for (int frame = 0; frame < 150; ++frame)
        shell._m_update(0.2f);
    EXPECT_GE(link.pumps, pumps + 150) << "the link stood still while inactive";
    EXPECT_EQ(pausesSent(1), 1u) << "the peer hears of the pause once";
    EXPECT_TRUE(g_made.empty()) << "the match goes on: no error screen";
    GameResume();
    g_pGame = previous;

    game.update(1.0f / 30.0f);
    EXPECT_EQ(g_made, std::vector<std::string>{"igm"}) << "the pause menu resumes both";
    EXPECT_TRUE(facade.IsPaused());
    EXPECT_EQ(pausesSent(0), 0u);
    game.lose_focus();
    MPwrapper::g_MPwrapper = nullptr;
}

// A tap on the pause button in the frame whose end turns the controls off
// (a network point's ball died in it) was lost to the controls' reset: the
// player pressed pause and the match went on. So was a press still held
// then, its release falling on controls that were off, and a tap read in
// the frame a serve began, which clears the player's wishes. Each pauses
// once the controls are on again, as a tap between points does; a tap in
// play pauses at once.
TEST_F(MatchScreen, APauseTapAsThePointEndsPausesWhenTheControlsAreBack)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    enum class Tap
    {
        InPlay,
        AsThePointEnds,
        HeldAsThePointEnds,
        AsTheServeBegins,
    };
    for (const Tap tap :
         {Tap::InPlay, Tap::AsThePointEnds, Tap::HeldAsThePointEnds, Tap::AsTheServeBegins})
    {
        SCOPED_TRACE(tap == Tap::InPlay               ? "a tap in play"
                     : tap == Tap::AsThePointEnds     ? "the point ends in the tap's frame"
                     : tap == Tap::HeldAsThePointEnds ? "the point ends while the button is held"
                                                      : "a serve begins in the tap's frame");
        g_made.clear();
        testsupport::FakeLinkState link;
        MPwrapper facade(MPwrapper::MULTI_TYPE_WIFI, testsupport::FakeGameLink::make(link));
        MPwrapper::g_MPwrapper = &facade;
        Environment::GameMode = 1;
        main_game game;
        ASSERT_TRUE(loadMatch(game));
        // The bundle's layout, with its pause button.
        controlstest::installLayout(controlstest::bundleLayout());
        VisualKeyboard& controls = VisualKeyboard::getInstance();
        controls.initialize();
        Ball* ball = Environment::getBall();
        ASSERT_NE(ball, nullptr);
        // As the shell's frame does: the controls read their touches, then
        // the screen runs.
        const auto frame = [&]
        {
            isEnableKeyboard = true;
            controls._m_interpret(1.0f / 30.0f);
            game.update(1.0f / 30.0f);
        };
        frame();
        frame();
        ASSERT_TRUE(controls.isEnable());
        const irr::core::vector2di button = controls.getButtonPos();
        controlstest::touch(TOUCH_BEGAN, 0, button.X, button.Y);
        if (tap != Tap::HeldAsThePointEnds)
            controlstest::touch(TOUCH_ENDED, 0, button.X, button.Y);
        const bool pointEnds = tap == Tap::AsThePointEnds || tap == Tap::HeldAsThePointEnds;
        if (pointEnds)
            ball->setBallDeadType(EBDT_OUT);
        frame();
        // As the serve's start does, after the frame's input was read.
        if (tap == Tap::AsTheServeBegins)
            Environment::getLocalPlayer()->clearWants();
        frame();
        if (pointEnds)
        {
            EXPECT_FALSE(controls.isEnable());
            EXPECT_TRUE(g_made.empty()) << "no pause while the ball is dead";
            // The finger lifts on controls that are off.
            if (tap == Tap::HeldAsThePointEnds)
                controlstest::touch(TOUCH_ENDED, 0, button.X, button.Y);
            frame();
            ball->setBallDeadType(EBDT_ALIVE);
        }
        for (int k = 0; k < 3 && g_made.empty(); ++k)
            frame();
        EXPECT_EQ(g_made, std::vector<std::string>{"igm"});
        EXPECT_TRUE(facade.IsPaused()) << "the peer hears of the pause";
        game.lose_focus();
        controls.deinitialize();
        MPwrapper::g_MPwrapper = nullptr;
    }
}

// A resumed network match starts a rally in play again from the serve. A
// point whose ball is dead goes on to its score and to the next point, as
// it does on the peer: restarted, it left the two devices a step apart
// between points, each waiting for the other for good.
TEST_F(MatchScreen, AResumedNetworkPointRestartsOnlyARallyInPlay)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    main_game game;
    ASSERT_TRUE(loadMatch(game));
    Ball* ball = Environment::getBall();
    ASSERT_NE(ball, nullptr);
    const std::unique_ptr<MPMatchWorld> world = MPMatchWorld::makeGameWorld();
    struct Case
    {
        const char* name;
        bool scoringArmed;
        bool dead;
        bool restarts;
    };
    const Case cases[] = {
        {"a rally in play", true, false, true},
        {"a dead ball not yet scored", true, true, false},
        {"a point scored, the next not begun", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scoring = c.scoringArmed;
        ball->setBallDeadType(c.dead ? EBDT_OUT : EBDT_ALIVE);
        ball->setPosition(irr::core::vector3df(3.0f, 5.0f, 1.0f));
        world->resumePoint();
        EXPECT_EQ(ball->getPosition() == irr::core::vector3df(0.0f, 0.0f, 0.0f), c.restarts);
        EXPECT_EQ(ball->isDead(), c.dead);
        EXPECT_EQ(scoring, c.scoringArmed);
    }
    game.lose_focus();
}

TEST_F(MatchScreen, CourtThatCannotBeLoadedLeavesForTheMainMenu)
{
    loadtest::BundleDevice bundle;
    ASSERT_TRUE(bundle.open(false));
    Environment::Court = 9;
    main_game* game = queued();
    machine.update(0.0f);
    for (int frame = 0; frame < 40 && !game->cond_exit(); ++frame)
        game->update(1.0f / 30.0f);
    Environment::Court = 0;
    EXPECT_TRUE(game->cond_exit());
    EXPECT_FALSE(game->isLoaded());
    EXPECT_EQ(g_made, std::vector<std::string>{"main_menu"});
    EXPECT_TRUE(bundle.log.contains("No such court"));
    machine.destroy();
}

} // namespace
