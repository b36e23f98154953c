// The multiplayer menu: one screen of the game's machine that runs its own
// machine of 32 online states. Screen states wait for the player; request
// states run one facade request over several frames under the waiting
// animation; the two selection states push the player selection onto the
// menu's nested machine. Every change of online state tears the screen down
// and builds the new state's screen.
#pragma once

#include "MenuLayout.h"
#include "MenuTables.h"

#include "screens/MenuScreen.h"
#include "screens/MultiplayerSetupLink.h"
#include "ui/UTF16String.h"

#include <span>

class MenuFacade;
class StateMachine;
namespace ui
{
class DynamicText;
} // namespace ui

class multiple_menu : public MenuScreen, public MultiplayerSetupLink
{
public:
    enum OnlineState
    {
        ONLINE_MENU_UI = 0,
        ONLINE_MP_LOGIN = 1,
        ONLINE_LOGIN = 2,
        ONLINE_REGISTER_INPUT = 3,
        ONLINE_REGISTER = 4,
        ONLINE_UPLOAD_SCORE = 5,
        ONLINE_GET_RANKING = 6,
        ONLINE_GET_MY_RANKING = 7,
        ONLINE_RANKING_UI = 8,
        ONLINE_MY_RANKING_UI = 9,
        ONLINE_LOGIN_RANKING = 10,
        ONLINE_GET_COUNTRY = 11,
        ONLINE_MP_CONNECT = 12,
        ONLINE_MP_SERVER_LOGIN = 13,
        ONLINE_MP_MENU_UI = 14,
        ONLINE_MP_CREATE_SELECT_PLAYER = 15,
        ONLINE_MP_JOIN_SELECT_PLAYER = 16,
        ONLINE_MP_LIST_SESSION = 17,
        ONLINE_MP_CREATE_SESSION = 18,
        ONLINE_MP_JOIN_SESSION = 19,
        ONLINE_MP_LEAVE_SESSION = 20,
        ONLINE_MP_START_GAME = 21,
        ONLINE_MP_FINISH_GAME = 22,
        ONLINE_MP_UI_SESSIONLIST_UI = 23,
        ONLINE_MP_UI_SESSION_UI = 24,
        ONLINE_MP_UI_MY_SESSION_UI = 25,
        ONLINE_MP_KICKOUT_PLAYER = 26,
        ONLINE_MP_DISCONNECT = 27,
        ONLINE_MP_UPNP_TEST = 28,
        ONLINE_MP_UI_UPNP_FAIL_UI = 29,
        ONLINE_MP_LOGOUT_PROMPT_UI = 30,
        ONLINE_ERROR_UI = 31,
        ONLINE_STATE_COUNT = 32
    };

    // What a state is, what it shows on entry and what runs each frame.
    // A selection state shows the player selection on the nested machine.
    enum class Kind
    {
        Screen,
        Request,
        Selection
    };
    struct StateInfo
    {
        // The state the row describes: row i holds state i.
        OnlineState state;
        Kind kind;
        // Builds what the state shows under the title bar and the back
        // button (its screen, or the waiting animation); null for nothing.
        void (multiple_menu::*builder)();
        // Runs each frame while the state is current; null for none.
        void (multiple_menu::*step)();
        // Answers the state's buttons; null for none.
        bool (multiple_menu::*handler)(int id);
    };
    // Outside the states: a bare screen with no step and no handler.
    static const StateInfo& stateInfo(int state);

    static constexpr int kSlots = 255;
    // The menu's own error codes, besides the online service's.
    static constexpr int kNoCountryChosen = 2001;
    static constexpr int kNoEmailGiven = 2002;
    static constexpr int kWifiUnavailable = 2003;
    static constexpr int kMatchBrokenOff = 2004;
    // The online service did not answer (a web request, or the matchmaking
    // link): not a lost peer. The second: and a match's score is still to be
    // sent, which the next log-in does.
    static constexpr int kServiceUnreachable = 2005;
    static constexpr int kServiceUnreachableScoreKept = 2006;
    // The joiner's Game Room is gone: its host left it.
    static constexpr int kHostLeft = 2007;
    // The other player was lost (its link fell silent, or a joiner's host
    // vanished without leaving): the joiner's room is gone, the host's
    // room has no joiner any more.
    static constexpr int kPeerLost = 2008;
    // The matchmaking link closed while the service still answers: the
    // server ended the session and its room.
    static constexpr int kSessionEnded = 2009;

    // The creators' initial state and error code.
    explicit multiple_menu(int initialState = ONLINE_MENU_UI, int initialError = -1);
    ~multiple_menu() override;

    // While the sprites load, only the loading steps run; then the nested
    // machine, the page's drawing, a pending state change or the current
    // state's step; without WiFi the menu goes to the error state.
    void update(float dt) override;
    // Ends the nested machine and takes the page down.
    void lose_focus() override;
    // Starts afresh in the initial state: account and parameters cleared, the
    // initial error kept only for the error state, sprites reloaded if missing.
    void focus() override;
    bool cond_exit() const override { return m_ExitReady; }
    // Escape taps the back button, the keys the keyboard's while it is open;
    // during the player selection, what the selection's screen says.
    void listDesktopKeys(platform::MenuKeys& keys) const override;
    bool CheckQuitCond() const { return true; }

    // The change takes effect at the next frame; line is unused. Back at the
    // first menu the network facade and the account are dropped.
    void SetOnlineState(int state, int line = 0);
    void SetOnlineSubstate(int subState) { m_OnlineSubState = subState; }
    int GetOnlineState() const { return m_OnlineState; }
    int GetOnlineSubState() const { return m_OnlineSubState; }
    // dispatch with the event's handler id.
    bool handleEvent(const Event& event);
    // The handler of the current state with a button id; false without one.
    bool dispatch(int id);

    // MultiplayerSetupLink.
    int onlineState() const override { return m_OnlineState; }
    StateMachine& setupMachine() override { return *m_SubMachine; }
    void HandleEvent_Join_Session_Option_Next() override;
    void HandleEvent_Create_Session_Option_Next() override;
    void HandleEvent_Create_Join_Session_Option_Back() override;

    // Match parameters.
    int GetParam(int index) const;
    // Ignored outside the PARAM_ indices (GetParam gives -1 there).
    void SetParam(int index, int value);
    const char* GenParam() const { return mpmenu::GenParam(m_Params); }
    static const int* parseParam(const char* text) { return mpmenu::parseParam(text); }
    // The parameters become the match's court, players, games and sets; an
    // online match also sets the opponent's score at stake.
    void SetGameSetting();

    // The loading bar's message for the menu's error code, or the facade's
    // last error when the code is -1.
    void SetErrorString();
    // The title's text id for the current state and transport.
    int GetTitleString() const;

    // The screen kit.
    void initButton(int sprite, int id, int x, int y, int w, int h, int f0, int f1, int f2, int f3,
                    int sprite2);
    void initalizeEffect(const char* name, int id, int sprite, int f0, int f1, int f2, int f3,
                         int sprite2);
    void SetMenuButtonText(int id, int font, int textId, int dx, int dy, int align);
    void initButtonText(int id, int x1, int y1, int x2, int y2, int channel1, int channel2,
                        int font1, int font2, int text1, int text2, int colour1, int colour2,
                        int align1, int align2, int wrap1, int wrap2);
    // The same calls fed from a screen's layout rows, one call per row.
    void initButton(const mpmenu::ButtonRow& row);
    void initButtons(std::span<const mpmenu::ButtonRow> rows);
    void setButtonLabels(std::span<const mpmenu::ButtonLabelRow> rows);
    void initButtonTexts(std::span<const mpmenu::ButtonTextRow> rows);
    // The root frame, the shared buttons and the title bar (which takes no
    // touch); Unload_UI takes the page down and turns the loading bar off.
    void Init_UI();
    void Unload_UI();
    void initialize_ONLINE_WAITING_UI();
    void initialize_ONLINE_ERROR_UI();
    void initialize_ONLINE_MP_UI_UPNP_FAIL_UI();

    // The screens.
    void initialize_ONLINE_MENU_UI();
    void initialize_ONLINE_MP_MENU_UI();
    void initialize_ONLINE_MP_LOGOUT_PROMPT_UI();
    void initialize_ONLINE_MP_UI_SESSIONLIST_UI();
    void initialize_ONLINE_MP_UI_SESSION_UI();
    void initialize_ONLINE_MP_LOGIN();
    void initialize_ONLINE_REGISTER_INPUT();
    void initialize_ONLINE_RANKING_UI();

    bool HandleEvent_Menu(int id);
    bool HandleEvent_MPMenu(int id);
    bool HandleEvent_Logout_Propmt(int id);
    bool HandleEvent_UpnpTestFailed(int id);
    bool HandleEvent_Error(int id);
    bool HandleEvent_Network(int id);
    bool HandleEvent_Session_List(int id);
    bool HandleEvent_Session(int id);
    bool HandleEvent_MySession(int id);
    bool HandleEvent_LoginInput(int id);
    bool HandleEvent_RegisterInput(int id);
    bool HandleEvent_Ranking(int id);
    bool HandleEvent_MyRanking(int id);
    bool onscroll(const Event& event);

    // The request steps.
    void Update_Login();
    void Update_Register();
    void Update_UploadScore();
    void Update_GetRanking();
    void Update_GetMyRanking();
    void Update_LoginRanking();
    void Update_GetCountry();
    void Update_MP_Connect();
    void Update_MP_Login();
    void Update_MP_List_Session();
    void Update_MP_Create_Session();
    void Update_MP_Join_Session();
    void Update_MP_Leave_Session();
    void Update_MP_Start_Game();
    void Update_MP_Finish_Game();
    void Update_MP_Kickout_Player();
    void Update_MP_Disconnect();
    void Update_MP_UPnPTest();
    void Update_MP_Sessionlist();
    void Update_MP_Update_Session();
    // The step of screens that send no request of their own: keeps the game
    // server's data flowing.
    void Update_Pump();

    // The on-screen keyboard of the sign-in forms and their flag board.
    void initKeyboard();
    bool _m_keypress(const Event& event);
    // Stores the keyboard's text into the edited field and closes the keyboard.
    void Str_InputHandle(const UTF16String& text);
    void initFlagboard();
    bool _m_flagpress(const Event& event);
    // One ranking board: board id 6 shows rows 0-4, any other rows 5-9.
    void initRankBoard(int id, int x, int y, int boardId);
    // A copy with every unit replaced by '-'.
    static UTF16String maskPwd(const UTF16String& text);
    // A leaderboard name as a board shows it: legal UTF-8, and one longer
    // than 7 bytes cut to at most 5 bytes of whole characters and "..".
    static std::string shownRankName(const char* name);
    // 0 for a plausible e-mail address, 1 otherwise.
    static int checkEmailFormat(const UTF16String& text);
    // Four rows of 11 key characters, a row ending early at 0xFF.
    static const irr::u8* const m_KeyMap;

    // Texts.
    // UTF-8 into a zero-filled buffer of length bytes, always zero-ended;
    // char2ustring takes a null text as empty.
    static void ustring2char(const UTF16String& text, char* buffer, int length);
    static void char2ustring(const char* text, UTF16String& out);

    // Test and inspection access.
    bool isQuittingMenu() const { return m_IsQuitting; }
    bool stateChangePending() const { return m_StateChangePending; }
    int errorCode() const { return m_ErrorCode; }
    void setErrorCode(int code) { m_ErrorCode = code; }
    int selectedSession() const { return m_SelectedSession; }
    const UTF16String& userName() const { return m_UserName; }
    const UTF16String& password() const { return m_Password; }
    const UTF16String& email() const { return m_Email; }
    const char* country() const { return m_Country; }
    void setAccount(const UTF16String& name, const UTF16String& password, const UTF16String& email,
                    bool optIn);
    StateMachine* subMachine() const { return m_SubMachine; }
    int inputField() const { return m_InputField; }
    bool capsOn() const { return m_CapsOn; }
    bool emailOptIn() const { return m_EmailOptIn; }
    int flagPage() const { return m_FlagPage; }
    // Null when the slot holds no dynamic text.
    ui::DynamicText* dynamicText(int id) const;

    // Where the menu asks whether WiFi is there; null: the platform's answer.
    static inline bool (*s_wifiProbe)() = nullptr;
    // How the menu makes the screens it pushes, by name; null: the game's.
    using ScreenFactory = State* (*)(const char* name);
    static inline ScreenFactory s_screenFactory = nullptr;
    // The password re-mask deadline in real-time milliseconds; -1 none.
    static inline long long pwdPressTimer = -1;
    // Step of the session screen's waiting dots.
    static inline int CurWaitingPointCount = 0;

    static constexpr int kPasswordLine = 60;

private:
    void MPUpdate();
    void doChangeState();
    void runStep();
    bool wifiAvailable() const;
    bool isWifi() const;
    MenuFacade* facade() const;
    State* makeScreen(const char* name) const;
    void pushToOwner(State* screen);
    void clearAccount();
    // The common request pattern: send at sub-state 0, poll at 1, read at 2,
    // decide at 3.
    template <class Send, class Handle, class Success>
    void requestStep(Send send, Handle handle, Success success);
    void startMatch();
    // The error screen after a failed step: a link that failed (-2) while
    // talking to the online service is said as such.
    void failStep(int lastError);
    // The matchmaking link was lost in a session: a new link to the service
    // tells whether the server ended the session or cannot be reached.
    void probeService();

    // Screen helpers.
    ui::DynamicText* addText(int id, const char* name, int parent, int font, int channel, float x,
                             float y, int anchor);
    void addTexts(std::span<const mpmenu::TextRow> rows);
    void setText(int id, const char* utf8);
    void setText(int id, const UTF16String& text);
    void refreshScoreTexts();
    void setJoinButton(bool shown);
    void fillSessionRow(int row, int sessions, bool wifi);
    void waitingTextStep();
    void setFormatTexts();
    void updateSessionCards();
    // The sign-in forms.
    void openKeyboard(int field);
    // The text of the field being edited, null with none; the keyboard's
    // line drawn from it (the password masked, its last character shown
    // when `revealLast`); the forms' field texts drawn from the fields.
    UTF16String* editedValue();
    void showEditedLine(bool revealLast);
    void showFieldTexts();
    void showFormWidgets();
    void maskTimerStep();
    void buildKey(int id, int channel, int h, int f, int f0, int f1, int f2, int label);
    void showFlagPage();
    void addFieldText(int id, const char* name, int field, float y, const UTF16String& value);
    void setOptInLook();
    void setCountryLook(int country);
    // The first registration check that fails, or -1.
    int registrationError() const;

    StateMachine* m_SubMachine = nullptr;
    bool m_IsQuitting = false;
    bool m_ExitReady = false;
    bool m_StateChangePending = false;
    int m_InitialError;
    int m_InitialState;
    int m_OnlineState = ONLINE_MENU_UI;
    int m_OnlineSubState = 0;
    int m_SelectedSession = -1;
    UTF16String m_UserName;
    UTF16String m_Password;
    char m_Country[3] = {'-', '-', '\0'};
    UTF16String m_Email;
    bool m_EmailOptIn = false;
    // The field the keyboard edits: 0 none, 1 user name, 2 password, 3 e-mail.
    int m_InputField = 0;
    bool m_CapsOn = false;
    int m_FlagPage = 1;
    int m_FlagPageStart[4] = {0, 18, 36, 54};
    int m_FlagIndex = 0;
    int m_ErrorCode = -1;
    int m_Params[mpmenu::PARAM_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The score known before the login-ranking request: missing or not.
    bool m_ScoreWasMissing = false;
    // Started after an online match: its score is saved but not yet sent.
    bool m_ScoreUnsent = false;
    // The sign-in under way sends what the forms took, not a stored profile.
    bool m_SignInTyped = false;
    // The form whose fields the sign-in under way sends (the login or the
    // registration form): its errors lead back to it; -1 none.
    int m_SignInForm = -1;
    // The action chosen on the multiplayer menu while the matchmaking link
    // was down: it follows once the link is made again, or -1.
    int m_StateAfterLink = -1;
    // The error the probe of the service shows once a link is made, or -1.
    int m_ErrorAfterLink = -1;
};
