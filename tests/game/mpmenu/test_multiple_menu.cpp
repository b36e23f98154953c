// The online machine of the multiplayer menu over a scripted facade: the
// request steps and their next states, the sub-state timing, the WiFi rule,
// the loader, the nested machine, the error screen and the handlers.
#include "ScriptedMenu.h"

#include "match/Environment.h"
#include "screens/select_player.h"
#include "screens/setting.h"
#include "shell/DebugInfo.h"
#include "ui/DynamicText.h"
#include "ui/TextIds.h"

using M = multiple_menu;

namespace
{

// One row of the request table: the state to start in, the transport, the name under which the
// scripted facade records the send, and the state that follows success. Two states share
// "sendHighscore", so the send alone does not identify a row.
struct RequestCase
{
    int state;
    int kind;
    const char* send;
    int success;
};

// Every request state that follows the four-sub-state pattern.
const RequestCase kRequests[] = {
    {M::ONLINE_LOGIN, MenuFacade::kOnline, "sendLogin", M::ONLINE_MP_UPNP_TEST},
    {M::ONLINE_REGISTER, MenuFacade::kOnline, "sendRegister", M::ONLINE_LOGIN},
    {M::ONLINE_UPLOAD_SCORE, MenuFacade::kOnline, "sendHighscore", M::ONLINE_GET_RANKING},
    {M::ONLINE_GET_RANKING, MenuFacade::kOnline, "sendRankGet", M::ONLINE_RANKING_UI},
    {M::ONLINE_GET_MY_RANKING, MenuFacade::kOnline, "sendRankGetAroundPlayer",
     M::ONLINE_MY_RANKING_UI},
    {M::ONLINE_LOGIN_RANKING, MenuFacade::kOnline, "sendHighscore", M::ONLINE_MP_SERVER_LOGIN},
    {M::ONLINE_GET_COUNTRY, MenuFacade::kOnline, "sendGetCountry", M::ONLINE_LOGIN_RANKING},
    {M::ONLINE_MP_SERVER_LOGIN, MenuFacade::kOnline, "mpSendLogin", M::ONLINE_MP_MENU_UI},
    {M::ONLINE_MP_LIST_SESSION, MenuFacade::kWifi, "mpSendListSession",
     M::ONLINE_MP_UI_SESSIONLIST_UI},
    {M::ONLINE_MP_CREATE_SESSION, MenuFacade::kWifi, "mpSendCreateSession",
     M::ONLINE_MP_UI_MY_SESSION_UI},
    {M::ONLINE_MP_LEAVE_SESSION, MenuFacade::kWifi, "mpSendLeaveSession", M::ONLINE_MP_MENU_UI},
    {M::ONLINE_MP_FINISH_GAME, MenuFacade::kWifi, "mpSendFinishGame", M::ONLINE_MP_MENU_UI},
    {M::ONLINE_MP_KICKOUT_PLAYER, MenuFacade::kWifi, "mpSendKickOutPlayer",
     M::ONLINE_MP_UI_MY_SESSION_UI},
};

} // namespace

// Adds nothing to MenuFixture; it gives this file's tests their own suite name.
class MachineTest : public MenuFixture
{
};

TEST_F(MachineTest, RequestsLeadToTheirSuccessStateInFourFramesAtLeast)
{
    // Each round starts a new machine in the row's state, so a row depends on nothing the row
    // before it left behind.
    for (const RequestCase& c : kRequests)
    {
        SCOPED_TRACE(c.state);
        start(c.state, c.kind);
        // The kick-out row needs a joiner to act on; the other rows run with the same setting.
        net()->players = 2;
        EXPECT_EQ(menu->GetOnlineState(), c.state);
        // The first frame built the waiting screen; the step starts now.
        EXPECT_EQ(LoadingBar::GetInstance().mode, LoadingBar::kWaiting);
        EXPECT_EQ(framesUntilChange(), 4);
        EXPECT_EQ(menu->GetOnlineState(), c.success);
        // Exactly one send over the four frames: the frames after the first must wait for and
        // handle the answer without asking again.
        EXPECT_EQ(net()->count(c.send), 1);
        EXPECT_TRUE(net()->called("cleanup"));
        machine.destroy();
    }
}

TEST_F(MachineTest, ALongerPollWaitsAndAFailureShowsTheFacadesError)
{
    for (const RequestCase& c : kRequests)
    {
        SCOPED_TRACE(c.state);
        start(c.state, c.kind);
        net()->players = 2;
        // Five polls take 8 frames where the plain run takes 4: each further poll costs one frame,
        // and the other steps stay as they are.
        net()->polls = 5;
        net()->result = 48;
        EXPECT_EQ(framesUntilChange(), 8);
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
        // The menu's own code stays at -1, so the text shown comes from the facade's result: 48
        // maps to text 185.
        EXPECT_EQ(menu->errorCode(), -1);
        settle();
        EXPECT_EQ(LoadingBar::GetInstance().mode, LoadingBar::kMessage);
        EXPECT_EQ(std::u16string(LoadingBar::GetInstance().message.begin(),
                                 LoadingBar::GetInstance().message.end()),
                  text(185));
        machine.destroy();
    }
}

TEST_F(MachineTest, StoredProfileLoginUsesTheProfileAndTypedLoginSendsUtf8)
{
    // The flag is static because it has to be set before start brings up the facade that answers
    // for the profile.
    FakeFacade::s_profileStored = true;
    start(M::ONLINE_LOGIN, MenuFacade::kOnline);
    frame();
    // With a stored profile the send carries no name or password of its own, recorded as "(null)",
    // while the menu's account fields are filled from the profile for its own use.
    EXPECT_EQ(net()->lastLoginName, "(null)");
    EXPECT_EQ(net()->lastLoginPassword, "(null)");
    EXPECT_EQ(menu->userName(), wide(u"Ann"));
    EXPECT_EQ(menu->password(), wide(u"Secret"));
    EXPECT_STREQ(menu->country(), "FR");
    machine.destroy();

    FakeFacade::s_profileStored = false;
    start(M::ONLINE_LOGIN, MenuFacade::kOnline);
    // The letter U+00E9 must leave as the two bytes C3 A9, which shows that the name is converted
    // to UTF-8 and not narrowed character by character.
    menu->setAccount(wide(u"Zo\u00e9"), wide(u"PassWord"), wide(u""), false);
    frame();
    EXPECT_EQ(net()->lastLoginName, "Zo\xC3\xA9");
    EXPECT_EQ(net()->lastLoginPassword, "PassWord");
}

TEST_F(MachineTest, RegistrationSendsTheEmailInLowerCase)
{
    start(M::ONLINE_REGISTER, MenuFacade::kOnline);
    menu->setAccount(wide(u"Ann"), wide(u"Pw"), wide(u"Ann.Smith@Example.COM"), true);
    frame();
    EXPECT_EQ(net()->lastEmail, "ann.smith@example.com");
}

TEST_F(MachineTest, AMissingScoreSkipsTheUploadAndIsLearnedFromTheBoard)
{
    start(M::ONLINE_UPLOAD_SCORE, MenuFacade::kOnline);
    // With no known score there is nothing to upload, so the step moves on to the leaderboard in a
    // single frame, without a send.
    net()->score = MenuFacade::kMissingScore;
    frame();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_GET_RANKING);
    EXPECT_FALSE(net()->called("sendHighscore"));
    settle();
    frame();
    EXPECT_TRUE(net()->called("sendRankGet"));
    machine.destroy();

    // At the log-in the missing score is asked of the board in place of the upload, in the same
    // four frames. A board score of 800 is taken over; when the board has none either, the score
    // becomes 0, so it is no longer marked as missing.
    for (int board : {800, MenuFacade::kMissingScore})
    {
        start(M::ONLINE_LOGIN_RANKING, MenuFacade::kOnline);
        net()->score = MenuFacade::kMissingScore;
        net()->boardScore = board;
        EXPECT_EQ(framesUntilChange(), 4);
        EXPECT_TRUE(net()->called("sendRankGet"));
        EXPECT_TRUE(net()->called("handleRankGet"));
        EXPECT_EQ(net()->score, board == 800 ? 800 : 0);
        machine.destroy();
    }
}

TEST_F(MachineTest, ConnectRepeatsItsSendUntilTheConnectStateSettles)
{
    start(M::ONLINE_MP_CONNECT, MenuFacade::kOnline);
    // One entry is used per send: 0 and 1 mean ask again, 2 is success and 3 is failure. Three
    // repeats on top of the usual four frames make seven.
    net()->connectStates = {0, 1, 1, 2};
    EXPECT_EQ(framesUntilChange(), 7);
    EXPECT_EQ(net()->count("mpSendEstablishConnection"), 4);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_LOGIN_RANKING);
    // The connect state goes back to 0 on success and on failure alike, so a later connect does
    // not begin with an old outcome.
    EXPECT_EQ(net()->connectState, 0);
    machine.destroy();

    start(M::ONLINE_MP_CONNECT, MenuFacade::kOnline);
    // A failure ends the step in the frame that sees it: one frame for the 1, one for the 3, with
    // no polling afterwards.
    net()->connectStates = {1, 3};
    EXPECT_EQ(framesUntilChange(), 2);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    EXPECT_EQ(net()->connectState, 0);
}

// Create Game or Join Game on a matchmaking link the service dropped makes
// the link again first and then goes on to the action; a standing link
// goes straight there.
TEST_F(MachineTest, ADroppedLinkIsMadeAgainBeforeCreateOrJoin)
{
    // Button 6 creates a game and button 5 joins one; action is the state where the player is then
    // chosen.
    const struct
    {
        int button;
        int action;
    } cases[] = {{6, M::ONLINE_MP_CREATE_SELECT_PLAYER}, {5, M::ONLINE_MP_JOIN_SELECT_PLAYER}};
    for (const auto& c : cases)
        for (const bool connected : {false, true})
        {
            SCOPED_TRACE(c.button);
            SCOPED_TRACE(connected);
            start(M::ONLINE_MP_MENU_UI, MenuFacade::kOnline);
            net()->connected = connected;
            net()->connectStates = {2};
            ASSERT_TRUE(menu->dispatch(c.button));
            // The state is read right after the button, before any frame, so a standing link
            // yields a road with the action as its only entry.
            std::vector<int> road = {menu->GetOnlineState()};
            // The limit of 60 frames ends the loop if the machine stalls on the way; the
            // comparison of the roads then fails.
            for (int n = 0; n < 60 && menu->GetOnlineState() != c.action; ++n)
            {
                frame();
                if (road.back() != menu->GetOnlineState())
                    road.push_back(menu->GetOnlineState());
            }
            // The matchmaking log-in normally leads to the multiplayer menu. Here it leads to the
            // action, so the menu has to remember the pressed button through all three connecting
            // states.
            const std::vector<int> relink = {M::ONLINE_MP_CONNECT, M::ONLINE_LOGIN_RANKING,
                                             M::ONLINE_MP_SERVER_LOGIN, c.action};
            EXPECT_EQ(road, connected ? std::vector<int>{c.action} : relink);
            machine.destroy();
        }
}

// A failed link (-2) while the menu talks to the online service is the
// service's, said as such; only over WiFi, or on a join while the
// matchmaking link stands, is it the other player's. A menu started at the
// log-in (after an online match) also says that the score waits.
TEST_F(MachineTest, AServerThatDoesNotAnswerIsNotALostPlayer)
{
    // Here error is the menu's own code and text the id shown. A code of -1 means that the menu
    // set none, and the facade's -2 then gives text 173.
    const struct
    {
        const char* name;
        int state;
        int kind;
        bool connected;
        int error;
        int text;
    } cases[] = {
        {"log-in after a match", M::ONLINE_LOGIN, MenuFacade::kOnline, false,
         M::kServiceUnreachableScoreKept, 561},
        {"registration", M::ONLINE_REGISTER, MenuFacade::kOnline, false, M::kServiceUnreachable,
         560},
        {"score upload", M::ONLINE_UPLOAD_SCORE, MenuFacade::kOnline, true,
         M::kServiceUnreachableScoreKept, 561},
        {"leaderboard", M::ONLINE_GET_RANKING, MenuFacade::kOnline, true, M::kServiceUnreachable,
         560},
        {"log-in's score upload", M::ONLINE_LOGIN_RANKING, MenuFacade::kOnline, false,
         M::kServiceUnreachableScoreKept, 561},
        {"matchmaking log-in", M::ONLINE_MP_SERVER_LOGIN, MenuFacade::kOnline, false,
         M::kServiceUnreachable, 560},
        {"session list", M::ONLINE_MP_LIST_SESSION, MenuFacade::kOnline, false,
         M::kServiceUnreachable, 560},
        {"new session", M::ONLINE_MP_CREATE_SESSION, MenuFacade::kOnline, false,
         M::kServiceUnreachable, 560},
        {"online link still up", M::ONLINE_MP_LEAVE_SESSION, MenuFacade::kOnline, true, -1, 173},
        {"WiFi session list", M::ONLINE_MP_LIST_SESSION, MenuFacade::kWifi, false, -1, 173},
    };
    // The link flag alone does not decide: score upload and leaderboard blame the service even
    // with connected true, while leaving a session with the link up keeps the plain text. The
    // codes that mention the kept score appear for the log-in start and for the two states that
    // upload it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        start(c.state, c.kind);
        net()->players = 2;
        net()->connected = c.connected;
        net()->result = -2;
        EXPECT_EQ(framesUntilChange(), 4);
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
        EXPECT_EQ(menu->errorCode(), c.error);
        settle();
        EXPECT_EQ(std::u16string(LoadingBar::GetInstance().message.begin(),
                                 LoadingBar::GetInstance().message.end()),
                  text(c.text));
        // Back leaves for the choice screen, as after any other failure.
        ASSERT_TRUE(menu->dispatch(1));
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
        machine.destroy();
    }

    // The matchmaking link that cannot be made.
    start(M::ONLINE_MP_CONNECT, MenuFacade::kOnline);
    net()->connected = false;
    // The send is answered with 1 and then 3, so this failure comes from the connect state and not
    // from a request result of -2.
    net()->connectStates = {1, 3};
    EXPECT_EQ(framesUntilChange(), 2);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    EXPECT_EQ(menu->errorCode(), M::kServiceUnreachable);
    machine.destroy();

    // The log-in after a match that goes through sends the score, and a
    // later failure no longer speaks of it.
    start(M::ONLINE_LOGIN, MenuFacade::kOnline);
    EXPECT_EQ(framesUntilChange(), 4);
    // Jumps over the port mapping and the connect step, which play no part in whether the score
    // still waits.
    menu->SetOnlineState(M::ONLINE_LOGIN_RANKING);
    settle();
    // These four frames upload the score. That ends the waiting noted at the start, so the failure
    // in the next state gets the code without the score.
    EXPECT_EQ(framesUntilChange(), 4);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_SERVER_LOGIN);
    settle();
    net()->connected = false;
    net()->result = -2;
    EXPECT_EQ(framesUntilChange(), 4);
    EXPECT_EQ(menu->errorCode(), M::kServiceUnreachable);
}

// The matchmaking link lost under the Open Games list: a new link tells a
// service that ended the session (the player is told to log in again) from
// one that cannot be reached.
TEST_F(MachineTest, ALostMatchmakingLinkSaysWhetherTheServiceAnswers)
{
    // A row scripts how the second connect goes and which error must come of it.
    struct Case
    {
        const char* name;
        std::vector<int> connectStates;
        int error;
        int textId;
    };
    const Case cases[] = {
        {"service up", {2}, M::kSessionEnded, 177},
        {"service down", {1, 3}, M::kServiceUnreachable, 560},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        start(M::ONLINE_MP_UI_SESSIONLIST_UI, MenuFacade::kOnline);
        net()->master = false;
        net()->connected = false;
        // The helper returns -1 when the state does not change, so a positive count proves that it
        // did without fixing the number of frames.
        ASSERT_GT(framesUntilChange(), 0);
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_CONNECT);
        settle();
        // Scripted only after the change to the connect state has settled, and before that step
        // makes its first send.
        net()->connectStates = c.connectStates;
        ASSERT_GT(framesUntilChange(), 0);
        // Even the connect that succeeds with 2 ends on the error screen here, whereas an ordinary
        // connect would go on to the log-in's score upload. The machine must therefore remember
        // that it came from a lost link.
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
        EXPECT_EQ(menu->errorCode(), c.error);
        settle();
        EXPECT_EQ(std::u16string(LoadingBar::GetInstance().message.begin(),
                                 LoadingBar::GetInstance().message.end()),
                  text(c.textId));
        // Either way the player starts again from the choice screen.
        ASSERT_TRUE(menu->dispatch(1));
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
        machine.destroy();
    }
}

TEST_F(MachineTest, PortMappingIsHandledOnceAndItsFailureHasItsOwnScreen)
{
    // 0 is success and 7 stands for any other result. Unlike the requests in the table, this step
    // must not call cleanup, and its failure leads to a screen of its own instead of the general
    // error screen.
    for (int result : {0, 7})
    {
        start(M::ONLINE_MP_UPNP_TEST, MenuFacade::kOnline);
        net()->result = result;
        EXPECT_EQ(framesUntilChange(), 4);
        EXPECT_EQ(net()->count("mpHandleUPnPPortMapping"), 1);
        EXPECT_FALSE(net()->called("cleanup"));
        EXPECT_EQ(menu->GetOnlineState(),
                  result == 0 ? M::ONLINE_MP_CONNECT : M::ONLINE_MP_UI_UPNP_FAIL_UI);
        machine.destroy();
    }
}

TEST_F(MachineTest, DisconnectEndsAtTheChoiceScreenWhateverTheResult)
{
    start(M::ONLINE_MP_DISCONNECT, MenuFacade::kOnline);
    // With no link there is nothing to close, so the step ends after one frame; entering the
    // choice screen also destroys the facade.
    net()->connected = false;
    EXPECT_EQ(framesUntilChange(), 1);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    EXPECT_EQ(MenuFacade::GetInstance(), nullptr);
    machine.destroy();

    start(M::ONLINE_MP_DISCONNECT, MenuFacade::kOnline);
    // A refused disconnect runs the full four frames, but its error is not shown: the player
    // leaves for the choice screen all the same.
    net()->result = 40;
    EXPECT_EQ(framesUntilChange(), 4);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
}

TEST_F(MachineTest, JoinGoesBackToTheListForAMissingRowOrAFailedConnection)
{
    // Started directly in the join state, without a row having been chosen from the list. The step
    // must notice this before sending and return to the list in its first frame.
    start(M::ONLINE_MP_JOIN_SESSION, MenuFacade::kWifi);
    EXPECT_EQ(framesUntilChange(), 1);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_SESSIONLIST_UI);
    EXPECT_FALSE(net()->called("mpSendJoinSession"));
    machine.destroy();
}

TEST_F(MachineTest, JoinTakesTheHostsParametersAndKeepsItsOwn)
{
    start(M::ONLINE_MP_UI_SESSIONLIST_UI, MenuFacade::kWifi);
    net()->sessionNames = {"Host"};
    // Fields 1 and 7 belong to the joiner, so the host leaves them at -1 for the joiner to fill.
    net()->sessionData = {"4|-1|3|2|1|0|1500|-1"};
    net()->currentData = "4|-1|3|2|1|0|1500|-1";
    // One frame with the scripted names lets the list take up the session before button 8 picks
    // the first row.
    frame();
    EXPECT_TRUE(menu->dispatch(8));
    EXPECT_EQ(menu->selectedSession(), 0);
    menu->SetParam(1, 7);
    menu->SetParam(7, 333);
    EXPECT_TRUE(menu->dispatch(7));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_JOIN_SESSION);
    // The join also waits for a connect state; 2 lets it through at once.
    net()->connectStates = {2};
    settle();
    frame();
    EXPECT_EQ(net()->lastJoinIndex, 0);
    // Only the joiner's two fields are sent. The -1 in the others marks them as not the joiner's
    // to set.
    EXPECT_EQ(net()->lastJoinData, "-1|7|-1|-1|-1|-1|-1|333");
    // One frame has already run for the send, so a join takes five frames in all, one more than
    // the requests in the table.
    EXPECT_EQ(framesUntilChange(), 4);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_SESSION_UI);
    // The merged set: 7 and 333 are the joiner's own, the other six come from the host's text.
    // Taking the host's text whole would have put -1 back into both.
    const int expected[8] = {4, 7, 3, 2, 1, 0, 1500, 333};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu->GetParam(i), expected[i]) << i;
}

// The session gone under the Game Room: the joiner is told that its host
// left, or, when the host fell silent, that the connection was lost, and
// Back is the multiplayer menu; the host, alone in a room that went, is
// back at the multiplayer menu as before. The joiner was once sent back
// without a word, and once told of a leave its host never made.
TEST_F(MachineTest, AJoinerWhoseHostLeftIsToldSo)
{
    // The facade's peerLost flag alone decides between the two errors; everything else in the
    // setup is the same.
    struct Case
    {
        bool lost;
        int error;
        int textId;
    };
    const Case cases[] = {{false, M::kHostLeft, textids::multiplayer::kHostLeft},
                          {true, M::kPeerLost, 173}};
    for (int kind : {MenuFacade::kWifi, MenuFacade::kOnline})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(kind);
            SCOPED_TRACE(c.lost);
            start(M::ONLINE_MP_UI_SESSION_UI, kind);
            net()->players = 2;
            // The room has to be up with both players before the session is taken away, so that
            // the machine sees the loss while in this state.
            settle();
            net()->inSession = false;
            net()->peerLost = c.lost;
            EXPECT_GT(framesUntilChange(), 0);
            EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
            EXPECT_EQ(menu->errorCode(), c.error);
            settle();
            EXPECT_EQ(LoadingBar::GetInstance().mode, LoadingBar::kMessage);
            EXPECT_EQ(std::u16string(LoadingBar::GetInstance().message.begin(),
                                     LoadingBar::GetInstance().message.end()),
                      text(c.textId));
            EXPECT_TRUE(menu->dispatch(1));
            EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
            machine.destroy();
            // The facade is destroyed separately from the machine; otherwise the flags scripted
            // here could carry over into the next case.
            MenuFacade::DestroyInstance();
        }
    for (int kind : {MenuFacade::kWifi, MenuFacade::kOnline})
    {
        SCOPED_TRACE(kind);
        // The same loss from the host's side: no error code and no error screen, just the
        // multiplayer menu.
        start(M::ONLINE_MP_UI_MY_SESSION_UI, kind);
        settle();
        net()->inSession = false;
        EXPECT_GT(framesUntilChange(), 0);
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
        EXPECT_EQ(menu->errorCode(), -1);
        machine.destroy();
        MenuFacade::DestroyInstance();
    }
}

// The host's joiner was lost (its link fell silent): the host is told so
// rather than finding its room waiting again without a word, and its OK
// leaves the room as Back would. A joiner that left only empties the room.
TEST_F(MachineTest, AHostWhoseJoinerWasLostIsToldSo)
{
    for (int kind : {MenuFacade::kWifi, MenuFacade::kOnline})
        for (bool lost : {false, true})
        {
            // An online room's cards need a room, which the scripted
            // facade has not: the room that waits on is seen over WiFi.
            if (!lost && kind == MenuFacade::kOnline)
                continue;
            SCOPED_TRACE(kind);
            SCOPED_TRACE(lost);
            start(M::ONLINE_MP_UI_MY_SESSION_UI, kind);
            net()->players = 2;
            settle();
            // The count falls from 2 to 1 in both cases, so an empty place alone must not raise
            // the error; only peerLost does.
            net()->players = 1;
            net()->peerLost = lost;
            if (!lost)
            {
                // -1 means that ten frames passed without a change of state: the room goes on
                // waiting.
                EXPECT_EQ(framesUntilChange(10), -1);
                EXPECT_EQ(menu->errorCode(), -1);
            }
            else
            {
                EXPECT_GT(framesUntilChange(), 0);
                EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
                EXPECT_EQ(menu->errorCode(), M::kPeerLost);
                settle();
                EXPECT_EQ(std::u16string(LoadingBar::GetInstance().message.begin(),
                                         LoadingBar::GetInstance().message.end()),
                          text(173));
                EXPECT_TRUE(menu->dispatch(1));
                // The host's session still exists, so the way out is the leave request. The joiner
                // in the test above has no session left and goes straight to the menu.
                EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LEAVE_SESSION);
            }
            machine.destroy();
            MenuFacade::DestroyInstance();
        }
}

TEST_F(MachineTest, HostStartPushesTheMatchOnceAndSetsItUp)
{
    start(M::ONLINE_MP_START_GAME, MenuFacade::kWifi);
    // The order of the fields matters: 0 and 1 are the host's and the joiner's player, 2 the
    // court, 3 and 4 the two settings in CurChoice, 6 and 7 the host's and the joiner's score. The
    // values differ so that a swapped pair shows up in the checks below.
    const int params[8] = {2, 5, 3, 4, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        menu->SetParam(i, params[i]);
    // The usual four frames of a request, but success pushes the match and leaves the online state
    // as it is, so there is no state change to wait for.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(pushed, (std::vector<std::string>{"main_game"}));
    EXPECT_TRUE(menu->isQuittingMenu());
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_START_GAME);
    // The menu ends at its next update without a second match.
    frame();
    EXPECT_TRUE(menu->cond_exit());
    frame();
    ASSERT_NE(machine.getCurrentState(), nullptr);
    EXPECT_STREQ(machine.getCurrentState()->getName(), "main_game");
    // Still one push after two more frames: the unchanged start state must not run its step again
    // while the menu is on its way out.
    EXPECT_EQ(pushed.size(), 1u);
    EXPECT_EQ(Environment::Court, 3);
    EXPECT_EQ(Environment::PlayerModule[0], 2);
    EXPECT_EQ(Environment::PlayerModule[1], 5);
    EXPECT_EQ(setting::CurChoice[1], 4);
    EXPECT_EQ(setting::CurChoice[2], 1);
    EXPECT_EQ(Environment::MatchCaptionTextID, 38);
    EXPECT_EQ(Environment::MatchStyleTextID, -1);
    EXPECT_EQ(Environment::MatchCityTextID, 69);
    // Over WiFi no score is at stake and the facade gets the fixed value -9.
    EXPECT_EQ(net()->stake, -9);
    // These settings are static and outlive the test, so they are put back for the tests that
    // follow.
    setting::CurChoice[1] = 2;
    setting::CurChoice[2] = 1;
}

TEST_F(MachineTest, OnlineStakeIsTheOpponentsScore)
{
    for (bool master : {true, false})
    {
        start(M::ONLINE_MP_MENU_UI, MenuFacade::kOnline);
        net()->master = master;
        // Field 6 is the host's score and field 7 the joiner's. The host therefore plays for 900
        // and the joiner for 1100.
        menu->SetParam(6, 1100);
        menu->SetParam(7, 900);
        menu->SetGameSetting();
        EXPECT_EQ(net()->stake, master ? 900 : 1100);
        machine.destroy();
    }
}

TEST_F(MachineTest, StartAndKickRefusedGoBackToTheHostsSession)
{
    start(M::ONLINE_MP_START_GAME, MenuFacade::kWifi);
    // Player 3 is a valid joiner, which leaves the facade's refusal as the only reason to turn
    // back.
    menu->SetParam(1, 3);
    net()->canStart = false;
    EXPECT_EQ(framesUntilChange(), 1);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_MY_SESSION_UI);
    machine.destroy();

    // A joiner whose player is not one the menu knows is not played against.
    start(M::ONLINE_MP_START_GAME, MenuFacade::kWifi);
    // The player number is checked before the send, so 12 ends the step in one frame and no start
    // request goes out.
    menu->SetParam(1, 12);
    EXPECT_EQ(framesUntilChange(), 1);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_MY_SESSION_UI);
    EXPECT_FALSE(net()->called("mpSendStartGame"));
    machine.destroy();

    start(M::ONLINE_MP_KICKOUT_PLAYER, MenuFacade::kWifi);
    net()->players = 2;
    net()->canKick = false;
    EXPECT_EQ(framesUntilChange(), 1);
    // The kick was aimed at index 1, the joiner, and its refusal returns at once instead of going
    // through the polling frames.
    EXPECT_EQ(net()->lastKick, 1);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_MY_SESSION_UI);
}

TEST_F(MachineTest, LosingWifiShowsItsErrorExceptOnTheChoiceAndErrorScreens)
{
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi);
    // Switched off while the menu is running: the next frame must notice it without any button
    // being pressed.
    wifi = false;
    frame();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    EXPECT_EQ(menu->errorCode(), M::kWifiUnavailable);
    settle();
    EXPECT_EQ(LoadingBar::GetInstance().message,
              Text::getInstance()->getText("STR_Menu_FULL", 519));
    // WiFi is still off during these frames. Were the rule to apply on the error screen too, the
    // screen would keep being entered anew.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    machine.destroy();

    // -1 starts the menu without a facade, since the transport has not been chosen yet on this
    // screen.
    start(M::ONLINE_MENU_UI, -1);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    EXPECT_FALSE(menu->stateChangePending());
}

TEST_F(MachineTest, StateZeroDestroysTheFacadeAndTheAccountButKeepsTheError)
{
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kOnline);
    menu->setAccount(wide(u"Ann"), wide(u"pw"), wide(u"a@b.c"), true);
    menu->setErrorCode(54);
    // The clean-up belongs to setting the state itself: everything below is checked without a
    // frame in between.
    menu->SetOnlineState(M::ONLINE_MENU_UI);
    EXPECT_EQ(MenuFacade::GetInstance(), nullptr);
    EXPECT_EQ(FakeFacade::s_destroyed, 1);
    EXPECT_TRUE(menu->userName().empty());
    EXPECT_TRUE(menu->password().empty());
    EXPECT_TRUE(menu->email().empty());
    EXPECT_STREQ(menu->country(), "--");
    // The code has to survive the entry into state 0, although the account and the facade do not.
    EXPECT_EQ(menu->errorCode(), 54);
}

TEST_F(MachineTest, InitialErrorShowsOnlyOnTheErrorScreen)
{
    start(M::ONLINE_ERROR_UI, MenuFacade::kWifi, M::kMatchBrokenOff);
    EXPECT_EQ(LoadingBar::GetInstance().mode, LoadingBar::kMessage);
    EXPECT_EQ(LoadingBar::GetInstance().message,
              Text::getInstance()->getText("STR_Menu_FULL", 173));
    // Back from it: a WiFi player returns to the multiplayer menu.
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    EXPECT_EQ(menu->errorCode(), -1);
    machine.destroy();

    // Started in another state, the same initial error is dropped and nothing is shown. All eight
    // parameters begin at -1, meaning not set.
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi, M::kMatchBrokenOff);
    EXPECT_EQ(menu->errorCode(), -1);
    EXPECT_EQ(LoadingBar::GetInstance().mode, LoadingBar::kOff);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu->GetParam(i), -1);
}

TEST_F(MachineTest, TheFirstFramesOnlyRunTheLoaderWhenTheMenuSpritesAreGone)
{
    // Has to come before start, which already runs the first frame and would otherwise find the
    // sprites in place.
    ASpriteManager::getInstance().UnloadAll();
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi);
    EXPECT_GT(menu->getLoader().pendingSteps(), 0u);
    EXPECT_TRUE(menu->stateChangePending());
    EXPECT_EQ(menu->getRootFrame(), nullptr);
    EXPECT_FALSE(net()->called("pump"));
    // The loading screen stays up for a while even once its steps ran.
    int frames = 0;
    // The pump is checked before each frame and only while there is no root frame, so the frame
    // that ends the loading may already reach the facade. The limit of 600 keeps a loader that
    // does not finish from hanging the test.
    for (; frames < 600 && menu->getRootFrame() == nullptr; ++frames)
    {
        EXPECT_FALSE(net()->called("pump"));
        frame();
    }
    EXPECT_GT(frames, 3);
    EXPECT_FALSE(menu->stateChangePending());
    EXPECT_NE(menu->getRootFrame(), nullptr);
}

TEST_F(MachineTest, AStateChangeWaitsForThePlayerSelectionToLeave)
{
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi);
    // Button 5 asks to join, which needs one player chosen. The selection runs in the nested
    // machine, and meanwhile the menu has no root frame of its own.
    EXPECT_TRUE(menu->dispatch(5));
    settle();
    ASSERT_EQ(pushed, (std::vector<std::string>{"select_palyer"}));
    EXPECT_EQ(menu->getRootFrame(), nullptr);
    EXPECT_EQ(select_player::NeedSelectPlayerCount, 1);
    auto* selection = static_cast<HeldScreen*>(menu->subMachine()->front());
    frame();
    // Stands in for the player's choice. The handler copies it to field 1 and the own score to
    // field 7, the joiner's two fields.
    select_player::CurPlayer[0] = 6;
    menu->HandleEvent_Join_Session_Option_Next();
    EXPECT_EQ(menu->GetParam(1), 6);
    EXPECT_EQ(menu->GetParam(7), 1200);
    // The online state has already moved on, but the selection has not left yet. Three frames must
    // neither complete the change nor send the list request.
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(menu->stateChangePending());
    EXPECT_FALSE(net()->called("mpSendListSession"));
    ASSERT_NE(menu->subMachine()->getCurrentState(), nullptr);
    // Lets the nested screen go, which is what the pending change has been waiting for.
    static_cast<HeldScreen*>(menu->subMachine()->getCurrentState())->leave = true;
    (void)selection;
    for (int i = 0; i < 3 && menu->stateChangePending(); ++i)
        frame();
    EXPECT_FALSE(menu->stateChangePending());
    frame();
    EXPECT_TRUE(net()->called("mpSendListSession"));
}

TEST_F(MachineTest, HostHandOverFillsTheHostsParameters)
{
    start(M::ONLINE_MP_CREATE_SELECT_PLAYER, MenuFacade::kWifi);
    // The values the court, player and settings screens leave in their statics; the handler reads
    // them from there.
    Environment::Court = 5;
    select_player::CurPlayer[0] = 4;
    setting::CurChoice[1] = 3;
    setting::CurChoice[2] = 2;
    menu->HandleEvent_Create_Session_Option_Next();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_CREATE_SESSION);
    // The host fills its own fields and leaves 1 and 7 at -1 for the joiner, the reverse of what a
    // join sends.
    const int expected[8] = {4, -1, 5, 3, 2, setting::ChoiceFrameID[0][0], 1200, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(menu->GetParam(i), expected[i]) << i;
    menu->HandleEvent_Create_Join_Session_Option_Back();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    setting::CurChoice[1] = 2;
    setting::CurChoice[2] = 1;
    Environment::Court = 0;
}

TEST_F(MachineTest, ChoiceScreenHandlers)
{
    start(M::ONLINE_MENU_UI, -1);
    wifi = false;
    // On this screen button 5 chooses WiFi and button 6 the online service. The missing WiFi is
    // reported when the button is pressed, not by the per-frame rule, which does not apply here.
    EXPECT_TRUE(menu->dispatch(5));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    EXPECT_EQ(menu->errorCode(), M::kWifiUnavailable);
    settle();
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    wifi = true;
    settle();

    EXPECT_TRUE(menu->dispatch(5));
    ASSERT_NE(net(), nullptr);
    EXPECT_EQ(net()->MultiType(), MenuFacade::kWifi);
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    settle();
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    // Going back to the choice screen destroys the facade, so the next choice can create one of
    // the other kind.
    EXPECT_EQ(MenuFacade::GetInstance(), nullptr);
    settle();

    for (bool stored : {true, false})
    {
        // Set before the button, because the handler asks for the profile at once: a stored one
        // goes straight to the log-in, none leads to the screen where it is typed.
        FakeFacade::s_profileStored = stored;
        EXPECT_TRUE(menu->dispatch(6));
        EXPECT_EQ(net()->MultiType(), MenuFacade::kOnline);
        EXPECT_EQ(menu->GetOnlineState(), stored ? M::ONLINE_LOGIN : M::ONLINE_MP_LOGIN);
        // Back to state 0 between the rounds, so that the second press again starts with no
        // facade.
        menu->SetOnlineState(M::ONLINE_MENU_UI);
        settle();
    }
    // An id the screen does not use is reported as unused by the return value.
    EXPECT_FALSE(menu->dispatch(9));
    EXPECT_TRUE(menu->dispatch(1));
    // Back from the first screen leaves the menu altogether: the main menu is pushed and the exit
    // condition holds after one more frame.
    EXPECT_EQ(pushed, (std::vector<std::string>{"main_menu"}));
    frame();
    EXPECT_TRUE(menu->cond_exit());
}

TEST_F(MachineTest, MultiplayerMenuHandlersByTransport)
{
    // Here used is what dispatch returns, and next the state right after it, without a frame.
    struct Case
    {
        int kind;
        int id;
        int next;
        bool used;
    };
    const Case cases[] = {
        {MenuFacade::kWifi, 1, M::ONLINE_MENU_UI, true},
        {MenuFacade::kOnline, 1, M::ONLINE_MP_DISCONNECT, true},
        {MenuFacade::kWifi, 5, M::ONLINE_MP_JOIN_SELECT_PLAYER, true},
        {MenuFacade::kWifi, 6, M::ONLINE_MP_CREATE_SELECT_PLAYER, true},
        {MenuFacade::kOnline, 7, M::ONLINE_UPLOAD_SCORE, true},
        {MenuFacade::kOnline, 13, M::ONLINE_MP_LOGOUT_PROMPT_UI, true},
        {MenuFacade::kOnline, 14, M::ONLINE_MP_MENU_UI, false},
    };
    // Back shows the difference between the transports: over WiFi the menu leaves directly, online
    // it has to take down the link first.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        start(M::ONLINE_MP_MENU_UI, c.kind);
        EXPECT_EQ(menu->dispatch(c.id), c.used);
        EXPECT_EQ(menu->GetOnlineState(), c.next);
        machine.destroy();
    }
    // Log-out makes sense only with an account, so the WiFi menu has no button 13, while create
    // and join are there.
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi);
    EXPECT_EQ(menu->GetWidget(13), nullptr);
    EXPECT_NE(menu->GetWidget(5), nullptr);
    EXPECT_NE(menu->GetWidget(6), nullptr);
}

TEST_F(MachineTest, DebugScoreButtonsMoveTheScoreByFifty)
{
    for (bool debug : {false, true})
    {
        // Set before start, because the buttons are made together with the screen.
        DebugInfo::getInstance().m_enabled = debug;
        start(M::ONLINE_MP_MENU_UI, MenuFacade::kOnline);
        EXPECT_EQ(menu->GetWidget(14) != nullptr, debug);
        // These buttons report themselves as unused even when they work. With debugging on the
        // score goes 1200, 1250, 1200, 1150; with it off the same ids change nothing.
        EXPECT_FALSE(menu->dispatch(15));
        EXPECT_EQ(net()->score, debug ? 1250 : 1200);
        EXPECT_FALSE(menu->dispatch(14));
        EXPECT_FALSE(menu->dispatch(14));
        EXPECT_EQ(net()->score, debug ? 1150 : 1200);
        const auto* score = menu->dynamicText(12);
        ASSERT_NE(score, nullptr);
        const std::string shown(score->m_text.begin(), score->m_text.end());
        // The text on the screen must follow the changed score, thousands separator included,
        // without the screen being built again.
        EXPECT_EQ(shown, debug ? "T158: 1,150" : "T158: 1,200");
        machine.destroy();
    }
    DebugInfo::getInstance().m_enabled = false;
}

TEST_F(MachineTest, FrenchPutsASpaceBeforeTheScoresColon)
{
    std::string error;
    ASSERT_TRUE(
        writers::writeStringTable({u"a", u"b"}, data.folder.file("STR_Menu_FULL.FR.bin"), error));
    for (int language : {Text::FRENCH, Text::GERMAN})
    {
        Text::getInstance()->language = language;
        start(M::ONLINE_MP_MENU_UI, MenuFacade::kOnline);
        const auto* score = menu->dynamicText(11);
        ASSERT_NE(score, nullptr);
        const std::string shown(score->m_text.begin(), score->m_text.end());
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning alone: the space before the colon and the first digit.
        EXPECT_EQ(shown.rfind(language == Text::FRENCH ? " : 1" : ": 1", 0), 0u) << shown;
        machine.destroy();
    }
}

TEST_F(MachineTest, ErrorScreenGoesWhereTheFirstMatchingRuleSays)
{
    // Here last is the facade's latest error and stored the menu's own code.
    struct Case
    {
        int kind;
        int last;
        int stored;
        int next;
    };
    const Case cases[] = {
        {MenuFacade::kOnline, 48, -1, M::ONLINE_REGISTER_INPUT},
        {MenuFacade::kWifi, 504, 2004, M::ONLINE_MP_LIST_SESSION},
        {MenuFacade::kOnline, 1, -1, M::ONLINE_REGISTER_INPUT},
        {MenuFacade::kOnline, 0, 2001, M::ONLINE_REGISTER_INPUT},
        {MenuFacade::kOnline, 0, 47, M::ONLINE_REGISTER_INPUT},
        {MenuFacade::kOnline, 0, 2004, M::ONLINE_LOGIN},
        {MenuFacade::kWifi, 0, 2004, M::ONLINE_MP_MENU_UI},
        {MenuFacade::kWifi, 0, 2003, M::ONLINE_MENU_UI},
        {-1, 48, 2004, M::ONLINE_MENU_UI},
    };
    // The facade's error goes first: 504 leads to the session list although 2004 is stored. With 0
    // there, the stored code decides, and 2004 then depends on the transport. Without a facade the
    // choice screen is the only way, whatever the codes say.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.last << " " << c.stored);
        start(M::ONLINE_ERROR_UI, c.kind, c.stored);
        // A kind of -1 has no facade to give an error to.
        if (net() != nullptr)
            net()->lastError = c.last;
        EXPECT_FALSE(menu->dispatch(0));
        EXPECT_TRUE(menu->dispatch(1));
        EXPECT_EQ(menu->GetOnlineState(), c.next);
        EXPECT_EQ(menu->errorCode(), -1);
        machine.destroy();
        MenuFacade::DestroyInstance();
    }
}

TEST_F(MachineTest, WaitingScreensBackLeavesByTheCurrentState)
{
    struct Case
    {
        int state;
        int kind;
        int next;
    };
    // One Back button serves all waiting screens, so its target comes from the state. Leaving the
    // leaderboard or a starting online match goes through a new connect, while a kick-out returns
    // to the host's room.
    const Case cases[] = {
        {M::ONLINE_LOGIN, MenuFacade::kOnline, M::ONLINE_MENU_UI},
        {M::ONLINE_MP_CONNECT, MenuFacade::kOnline, M::ONLINE_MENU_UI},
        {M::ONLINE_GET_RANKING, MenuFacade::kOnline, M::ONLINE_MP_CONNECT},
        {M::ONLINE_MP_LIST_SESSION, MenuFacade::kWifi, M::ONLINE_MP_MENU_UI},
        {M::ONLINE_MP_START_GAME, MenuFacade::kOnline, M::ONLINE_MP_CONNECT},
        {M::ONLINE_MP_KICKOUT_PLAYER, MenuFacade::kWifi, M::ONLINE_MP_UI_MY_SESSION_UI},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        start(c.state, c.kind);
        EXPECT_FALSE(menu->dispatch(0));
        EXPECT_TRUE(menu->dispatch(1));
        EXPECT_EQ(menu->GetOnlineState(), c.next);
        machine.destroy();
    }
}

TEST_F(MachineTest, LogoutPromptAndUpnpFailure)
{
    start(M::ONLINE_MP_LOGOUT_PROMPT_UI, MenuFacade::kOnline);
    EXPECT_EQ(LoadingBar::GetInstance().message,
              Text::getInstance()->getText("STR_Menu_FULL", 541));
    // The prompt has a second button, 0, to confirm; the error and waiting screens refuse that id.
    EXPECT_NE(menu->GetWidget(0), nullptr);
    EXPECT_FALSE(menu->dispatch(5));
    // Confirming erases the stored profile first and then disconnects, so the next online start
    // finds no profile to log in with.
    EXPECT_TRUE(menu->dispatch(0));
    EXPECT_TRUE(net()->called("EraseProfile"));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_DISCONNECT);
    // The prompt's road ends at the choice screen.
    net()->connected = false;
    settle();
    frame();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    machine.destroy();

    start(M::ONLINE_MP_LOGOUT_PROMPT_UI, MenuFacade::kOnline);
    // Back from the prompt changes nothing: the profile stays and the multiplayer menu returns.
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    EXPECT_FALSE(net()->called("EraseProfile"));
    machine.destroy();

    start(M::ONLINE_MP_UI_UPNP_FAIL_UI, MenuFacade::kOnline);
    EXPECT_EQ(LoadingBar::GetInstance().mode, LoadingBar::kMessage);
    EXPECT_FALSE(menu->dispatch(0));
    // The only way on from a failed port mapping is back to the choice screen; the connect step is
    // not tried.
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
}
