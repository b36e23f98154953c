/*
 * Runs the multiplayer menu as a table of states, each with an optional screen builder, per-frame
 * step and event handler. SetOnlineState only records a change; a later MPUpdate, once no nested
 * screen runs, lets doChangeState replace the widgets. Request states share requestStep, which
 * sends, polls and then either moves on or ends in failStep and the error screen. The match
 * parameters gather in m_Params from the selection screens and the peer, and startMatch hands them
 * to the match. focus sets all of this up and must come before update.
 */
#include "multiple_menu.h"

#include "LoadingBar.h"
#include "MPwrapperFacade.h"
#include "MenuFacade.h"
#include "ui/SheetIds.h"

#include "base/GameLink.h"
#include "base/PlatformServices.h"
#include "base/StateMachine.h"
#include "base/utils.h"
#include "match/Environment.h"
#include "match/PlayerRoster.h"
#include "screens/MenuBg_Render.h"
#include "screens/main_game.h"
#include "screens/main_menu.h"
#include "screens/select_player.h"
#include "screens/setting.h"
#include "shell/Game.h"
#include "shell/SpriteLoadSteps.h"
#include "sound/SoundManager.h"
#include "ui/ASpriteManager.h"
#include "ui/DefaultDrawer.h"
#include "ui/DynamicText.h"
#include "ui/TextIds.h"
#include "ui/UIAnimationPlayer.h"

#include "os.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace
{

constexpr int kTextBuffer = 32;
constexpr int kWideBuffer = 256;

using M = multiple_menu;
using K = M::Kind;

// Each row holds the state, its kind, builder, step and handler. stateInfo indexes the table by
// state, so the rows must stand in the order of the enum. Without a builder the state shows only
// what Init_UI lays out, without a step it just waits, and without a handler its events are
// reported as not handled.
constexpr M::StateInfo kStates[] = {
    {M::ONLINE_MENU_UI, K::Screen, &M::initialize_ONLINE_MENU_UI, nullptr, &M::HandleEvent_Menu},
    {M::ONLINE_MP_LOGIN, K::Screen, &M::initialize_ONLINE_MP_LOGIN, nullptr,
     &M::HandleEvent_LoginInput},
    {M::ONLINE_LOGIN, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_Login,
     &M::HandleEvent_Network},
    {M::ONLINE_REGISTER_INPUT, K::Screen, &M::initialize_ONLINE_REGISTER_INPUT, nullptr,
     &M::HandleEvent_RegisterInput},
    {M::ONLINE_REGISTER, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_Register,
     &M::HandleEvent_Network},
    {M::ONLINE_UPLOAD_SCORE, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_UploadScore,
     &M::HandleEvent_Network},
    {M::ONLINE_GET_RANKING, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_GetRanking,
     &M::HandleEvent_Network},
    {M::ONLINE_GET_MY_RANKING, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_GetMyRanking, &M::HandleEvent_Network},
    {M::ONLINE_RANKING_UI, K::Screen, &M::initialize_ONLINE_RANKING_UI, &M::Update_Pump,
     &M::HandleEvent_Ranking},
    {M::ONLINE_MY_RANKING_UI, K::Screen, &M::initialize_ONLINE_RANKING_UI, &M::Update_Pump,
     &M::HandleEvent_MyRanking},
    {M::ONLINE_LOGIN_RANKING, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_LoginRanking,
     &M::HandleEvent_Network},
    {M::ONLINE_GET_COUNTRY, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_GetCountry,
     &M::HandleEvent_Network},
    {M::ONLINE_MP_CONNECT, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_MP_Connect,
     &M::HandleEvent_Network},
    {M::ONLINE_MP_SERVER_LOGIN, K::Request, &M::initialize_ONLINE_WAITING_UI, &M::Update_MP_Login,
     &M::HandleEvent_Network},
    {M::ONLINE_MP_MENU_UI, K::Screen, &M::initialize_ONLINE_MP_MENU_UI, &M::Update_Pump,
     &M::HandleEvent_MPMenu},
    {M::ONLINE_MP_CREATE_SELECT_PLAYER, K::Selection, nullptr, &M::Update_Pump, nullptr},
    {M::ONLINE_MP_JOIN_SELECT_PLAYER, K::Selection, nullptr, &M::Update_Pump, nullptr},
    {M::ONLINE_MP_LIST_SESSION, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_List_Session, &M::HandleEvent_Network},
    {M::ONLINE_MP_CREATE_SESSION, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_Create_Session, &M::HandleEvent_Network},
    {M::ONLINE_MP_JOIN_SESSION, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_Join_Session, &M::HandleEvent_Network},
    {M::ONLINE_MP_LEAVE_SESSION, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_Leave_Session, &M::HandleEvent_Network},
    {M::ONLINE_MP_START_GAME, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_Start_Game, &M::HandleEvent_Network},
    {M::ONLINE_MP_FINISH_GAME, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_Finish_Game, &M::HandleEvent_Network},
    {M::ONLINE_MP_UI_SESSIONLIST_UI, K::Screen, &M::initialize_ONLINE_MP_UI_SESSIONLIST_UI,
     &M::Update_MP_Sessionlist, &M::HandleEvent_Session_List},
    {M::ONLINE_MP_UI_SESSION_UI, K::Screen, &M::initialize_ONLINE_MP_UI_SESSION_UI,
     &M::Update_MP_Update_Session, &M::HandleEvent_Session},
    {M::ONLINE_MP_UI_MY_SESSION_UI, K::Screen, &M::initialize_ONLINE_MP_UI_SESSION_UI,
     &M::Update_MP_Update_Session, &M::HandleEvent_MySession},
    {M::ONLINE_MP_KICKOUT_PLAYER, K::Request, &M::initialize_ONLINE_WAITING_UI,
     &M::Update_MP_Kickout_Player, &M::HandleEvent_Network},
    // Leaving the server and the router's test show the bare layout.
    {M::ONLINE_MP_DISCONNECT, K::Request, nullptr, &M::Update_MP_Disconnect, nullptr},
    {M::ONLINE_MP_UPNP_TEST, K::Request, nullptr, &M::Update_MP_UPnPTest, nullptr},
    {M::ONLINE_MP_UI_UPNP_FAIL_UI, K::Screen, &M::initialize_ONLINE_MP_UI_UPNP_FAIL_UI, nullptr,
     &M::HandleEvent_UpnpTestFailed},
    {M::ONLINE_MP_LOGOUT_PROMPT_UI, K::Screen, &M::initialize_ONLINE_MP_LOGOUT_PROMPT_UI,
     &M::Update_Pump, &M::HandleEvent_Logout_Propmt},
    {M::ONLINE_ERROR_UI, K::Screen, &M::initialize_ONLINE_ERROR_UI, nullptr, &M::HandleEvent_Error},
};

// Runs at compile time, so a misplaced row stops the build instead of pairing a state with another
// state's functions.
constexpr bool eachRowHoldsItsState()
{
    for (int i = 0; i < M::ONLINE_STATE_COUNT; ++i)
        if (kStates[i].state != i)
            return false;
    return true;
}
// The size is compared first, which keeps the loop from reading past a table that is too short.
static_assert(std::size(kStates) == M::ONLINE_STATE_COUNT && eachRowHoldsItsState(),
              "the state table holds every state, row i state i");

// The list keeps bare pointers, so a drawable has to live until the frame is drawn; the callers
// here pass a member and singletons.
void addDrawable(Renderable* drawable)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(drawable);
}

// A loader step: with no game or no sound manager there is nothing to unload, and it answers true
// at once.
bool unloadSoundBuffers(void*)
{
    if (g_pGame != nullptr && g_pGame->m_soundManager != nullptr)
        return g_pGame->m_soundManager->unLoadAllBufferSfx(nullptr);
    return true;
}

// The letters A to Z in lower case, in place; the end of the text.
char* lowcase(char* text)
{
    // Only ASCII letters change, whatever the locale, so the bytes of longer characters stay
    // intact.
    for (; *text != '\0'; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
    return text;
}

} // namespace

const multiple_menu::StateInfo& multiple_menu::stateInfo(int state)
{
    // A state outside the table gets a row without functions, so callers need no range check of
    // their own.
    static const StateInfo none = {ONLINE_STATE_COUNT, Kind::Screen, nullptr, nullptr, nullptr};
    return state >= 0 && state < ONLINE_STATE_COUNT ? kStates[state] : none;
}

// Builds no screen: the two values are only kept, and focus starts from them each time the menu
// gains the focus.
multiple_menu::multiple_menu(int initialState, int initialError)
    : MenuScreen("multiple_menu", kSlots), m_InitialError(initialError),
      m_InitialState(initialState)
{
    // Every state's screen has its back button in this slot.
    setBackWidget(mpmenu::kBackButton);
}

multiple_menu::~multiple_menu()
{
    // The nested machine is still here only if lose_focus has not run since the last focus,
    // because lose_focus deletes it and clears the pointer.
    if (m_SubMachine != nullptr)
    {
        m_SubMachine->destroy();
        delete m_SubMachine;
    }
    // The screen went with the focus; what is left goes with the base, which
    // leaves the next screen's animators alone.
}

MenuFacade* multiple_menu::facade() const
{
    return MenuFacade::GetInstance();
}

bool multiple_menu::isWifi() const
{
    // Also false when there is no facade, so a caller that needs a live one tests for it
    // separately, as failStep does.
    const MenuFacade* net = facade();
    return net != nullptr && net->MultiType() == MenuFacade::kWifi;
}

bool multiple_menu::wifiAvailable() const
{
    // A probe that has been set replaces the platform's answer entirely. Otherwise a requested
    // loopback counts as WiFi, which keeps MPUpdate from raising the WiFi error on a device
    // without it.
    if (s_wifiProbe != nullptr)
        return s_wifiProbe();
    return MPwrapperFacade::loopbackRequested() || isWifiEnabled();
}

State* multiple_menu::makeScreen(const char* name) const
{
    // A factory that has been set makes the screen in place of the two classes below. Without it,
    // any name other than "main_menu" gives the match screen.
    if (s_screenFactory != nullptr)
        return s_screenFactory(name);
    if (std::strcmp(name, "main_menu") == 0)
        return new main_menu();
    return new main_game();
}

void multiple_menu::pushToOwner(State* screen)
{
    // Without an owner to take the new screen, its reference is dropped here so that it does not
    // leak.
    if (m_owner != nullptr)
        m_owner->push(screen, false);
    else
        screen->drop();
}

// Forgets what the sign-in forms hold, both when the menu gains the focus and on each return to
// its first screen.
void multiple_menu::clearAccount()
{
    m_UserName.clear();
    m_Password.clear();
    m_Email.clear();
    m_EmailOptIn = false;
    std::strcpy(m_Country, "--");
    m_SignInForm = -1;
}

// The country is not among the values set here and keeps what it had.
void multiple_menu::setAccount(const UTF16String& name, const UTF16String& password,
                               const UTF16String& email, bool optIn)
{
    m_UserName = name;
    m_Password = password;
    m_Email = email;
    m_EmailOptIn = optIn;
}

void multiple_menu::focus()
{
    // Everything left from an earlier visit goes first: the old widgets, a change still pending
    // and the account.
    Unload_UI();
    m_StateChangePending = false;
    clearAccount();
    // The error passed to the constructor counts only when the menu opens on the error screen. -1
    // means no error yet, which failStep relies on when it picks a message.
    m_ErrorCode = m_InitialState == ONLINE_ERROR_UI ? m_InitialError : -1;
    m_StateAfterLink = -1;
    // Only the match screen starts the menu at the log-in: the match's
    // score is in the profile and goes up with the next log-in.
    m_ScoreUnsent = m_InitialState == ONLINE_LOGIN;
    m_loader.initialize();
    // An empty slot for this sheet is taken to mean that the menu's sprites are not loaded. The
    // match's sprites and sounds are then queued for unloading ahead of the load steps, so both
    // sets need not be in memory together.
    if (ASpriteManager::getInstance()[sheet::kSelection1] == nullptr)
    {
        m_loader.append("UnloadGameSprites", UnloadSpritesInGame, nullptr);
        m_loader.append("UnloadSoundBuffer", unloadSoundBuffers, nullptr);
        AppendSpritesLoadStep(m_loader);
        m_loader.append("LoadSpriteHere", LoadSpriteHere, nullptr);
    }
    if (m_SubMachine != nullptr)
    {
        m_SubMachine->destroy();
        delete m_SubMachine;
    }
    m_SubMachine = new StateMachine;
    Environment::GameState = 0;
    // This only marks the change: the first screen is built by MPUpdate once the loader has
    // finished. That is why the parameters can still be reset after this call.
    SetOnlineState(m_InitialState, __LINE__);
    for (int& param : m_Params)
        param = -1;
}

void multiple_menu::lose_focus()
{
    // Clearing the pointer keeps the destructor and the next focus from deleting the machine
    // again; update and MPUpdate treat null as an idle machine.
    if (m_SubMachine != nullptr)
    {
        m_SubMachine->destroy();
        delete m_SubMachine;
        m_SubMachine = nullptr;
    }
    Unload_UI();
}

void multiple_menu::update(float dt)
{
    // While the loader works it is the only thing drawn, and neither the nested machine nor the
    // menu's states advance, so no screen is built before its sprites are there.
    if (!m_loader.update(dt))
    {
        addDrawable(&m_loader);
        return;
    }
    if (m_SubMachine != nullptr)
        m_SubMachine->update(dt);
    // Tested after the nested update, so a selection that ends in this frame gives the picture
    // back to the menu in the same frame. While it runs, the menu's own background and widgets are
    // not queued.
    if (m_SubMachine == nullptr || m_SubMachine->isIdle())
    {
        addDrawable(MenuBg_Render::getInstance());
        UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
        addDrawable(&player);
        addDrawable(&LoadingBar::GetInstance());
        player.Update();
    }
    // Quitting takes two stages: m_IsQuitting asks for it, and m_ExitReady follows once
    // CheckQuitCond agrees. MPUpdate still runs in between.
    if (m_IsQuitting && CheckQuitCond())
        m_ExitReady = true;
    MPUpdate();
}

void multiple_menu::MPUpdate()
{
    const bool nestedEmpty = m_SubMachine == nullptr || m_SubMachine->isIdle();
    if (m_StateChangePending)
    {
        // The player selection still runs: its successor's screen waits.
        if (!nestedEmpty)
            return;
        // Cleared before the change is made, so that a builder which itself calls SetOnlineState
        // leaves a new change pending instead of losing it. The new state's step first runs in a
        // later frame.
        m_StateChangePending = false;
        doChangeState();
        return;
    }
    // The first screen is exempt because it must open without WiFi, and the error screen because
    // it would otherwise be entered over and over while WiFi is off.
    if (!wifiAvailable() && m_OnlineState != ONLINE_MENU_UI && m_OnlineState != ONLINE_ERROR_UI)
    {
        m_ErrorCode = kWifiUnavailable;
        SetOnlineState(ONLINE_ERROR_UI, __LINE__);
        return;
    }
    runStep();
    maskTimerStep();
}

void multiple_menu::runStep()
{
    // Once the menu is quitting, steps stop except while a match starts or a room is open; those
    // three states go on serving their link until the menu is gone.
    if (m_IsQuitting && m_OnlineState != ONLINE_MP_START_GAME &&
        m_OnlineState != ONLINE_MP_UI_SESSION_UI && m_OnlineState != ONLINE_MP_UI_MY_SESSION_UI)
        return;
    const StateInfo& info = stateInfo(m_OnlineState);
    // A request state needs its facade: one that is gone fails as a lost link.
    if (info.step != nullptr && facade() == nullptr)
    {
        // The session list and the two rooms show live data, so they fail like a request. Other
        // screens only pump the link and simply skip the step without a facade.
        if (info.kind == Kind::Request || m_OnlineState == ONLINE_MP_UI_SESSIONLIST_UI ||
            m_OnlineState == ONLINE_MP_UI_SESSION_UI || m_OnlineState == ONLINE_MP_UI_MY_SESSION_UI)
            SetOnlineState(ONLINE_ERROR_UI, __LINE__);
        return;
    }
    if (info.step != nullptr)
        (this->*info.step)();
}

// The state changes at once but the widgets do not: they stay until MPUpdate runs doChangeState.
// Resetting the sub-state makes a request state send afresh each time it is entered, even when it
// follows itself.
void multiple_menu::SetOnlineState(int state, int)
{
    m_OnlineState = state;
    m_OnlineSubState = 0;
    if (state == ONLINE_MENU_UI)
    {
        // Entering the first screen destroys the facade, so a caller must not use a reference to
        // it after this call.
        MenuFacade::DestroyInstance();
        clearAccount();
        m_StateAfterLink = -1;
        m_ErrorAfterLink = -1;
    }
    m_StateChangePending = true;
}

void multiple_menu::doChangeState()
{
    Unload_UI();
    const StateInfo& info = stateInfo(m_OnlineState);
    const std::string line = "The multiplayer menu enters state " + std::to_string(m_OnlineState);
    irr::os::Printer::log(line.c_str(), irr::ELL_DEBUG);
    if (info.kind == Kind::Selection)
    {
        // A selection is a nested screen and not a set of widgets, so neither Init_UI nor a
        // builder runs. The next change of state waits in MPUpdate until the nested machine is
        // idle again.
        select_player::startSelection(1);
        State* selection = s_screenFactory != nullptr ? s_screenFactory("select_palyer")
                                                      : new select_player(this, m_OnlineState);
        // A factory may return another kind of screen, so s_instance is set only when the cast
        // succeeds.
        if (auto* screen = dynamic_cast<select_player*>(selection))
            select_player::s_instance = screen;
        m_SubMachine->push(selection, false);
        return;
    }
    // The common layout must be in place before the builder adds the state's own widgets to it.
    Init_UI();
    if (info.builder != nullptr)
        (this->*info.builder)();
    // The drawer is made for one particular root, so it is replaced after the builder has run; a
    // state without a root has no drawer.
    if (m_rootDrawer != nullptr)
        m_rootDrawer->drop();
    m_rootDrawer = m_root != nullptr ? new ui_drawer::DefaultDrawer(m_root) : nullptr;
}

bool multiple_menu::handleEvent(const Event& event)
{
    return dispatch(event.handlerId);
}

// What an id means depends on the current state, since the table picks the handler. A state
// without one, such as a player selection, leaves the event unhandled.
bool multiple_menu::dispatch(int id)
{
    const StateInfo& info = stateInfo(m_OnlineState);
    return info.handler != nullptr && (this->*info.handler)(id);
}

// ---- Texts ----

void multiple_menu::ustring2char(const UTF16String& text, char* buffer, int length)
{
    // The 0 is appended to a copy, so the converter has an end to stop at and the caller's text
    // keeps its length.
    UTF16String closed = text;
    closed.push_back(0);
    convertUstringToStr(reinterpret_cast<unsigned char*>(buffer),
                        reinterpret_cast<const unsigned short*>(closed.c_str()), length);
}

void multiple_menu::char2ustring(const char* text, UTF16String& out)
{
    // Zeroed first, so that an empty text measures 0 units below. A null text is converted as an
    // empty one.
    unsigned short wide[kWideBuffer] = {};
    convertStrToUstring(wide, reinterpret_cast<const unsigned char*>(text != nullptr ? text : ""),
                        kWideBuffer);
    out.assign(wide, wide + UTF16_strlen(wide));
}

// ---- Match parameters ----

int multiple_menu::GetParam(int index) const
{
    // -1 stands for a bad index as well as for a value not chosen yet, which is what focus fills
    // in.
    return index >= 0 && index < mpmenu::PARAM_COUNT ? m_Params[index] : -1;
}

void multiple_menu::SetParam(int index, int value)
{
    if (index >= 0 && index < mpmenu::PARAM_COUNT)
        m_Params[index] = value;
}

// Copies the agreed parameters into the globals of the match. startMatch calls it before it
// creates the match screen, so the settings are in place by then.
void multiple_menu::SetGameSetting()
{
    const int court = m_Params[mpmenu::PARAM_COURT];
    Environment::Court = court;
    Environment::PlayerModule[0] = m_Params[mpmenu::PARAM_HOST_PLAYER];
    Environment::PlayerModule[1] = m_Params[mpmenu::PARAM_JOINER_PLAYER];
    setting::CurChoice[1] = m_Params[mpmenu::PARAM_CHOICE_GAMES];
    setting::CurChoice[2] = m_Params[mpmenu::PARAM_CHOICE_SETS];
    Environment::MatchCaptionTextID = textids::menu::kMultiplayerMatchCaption;
    Environment::MatchStyleTextID = -1;
    // The text used is the one just before the court's own entry: court 0 has 73 in the table and
    // gives 72. A court outside the table gives -1.
    Environment::MatchCityTextID =
        court >= 0 && court < mpmenu::kCourtCount ? mpmenu::CourtTextID[court] - 1 : -1;
    MenuFacade* net = facade();
    // beforeGame receives the opponent's score: the master is the host and passes the joiner's,
    // the joiner passes the host's. WiFi matches skip this.
    if (net != nullptr && net->MultiType() == MenuFacade::kOnline)
        net->beforeGame(net->mpIsMaster() ? m_Params[mpmenu::PARAM_JOINER_SCORE]
                                          : m_Params[mpmenu::PARAM_HOST_SCORE]);
}

// ---- Hand-over from the selection screens ----

void multiple_menu::HandleEvent_Join_Session_Option_Next()
{
    // The joiner fills in only its own player and score. The court, the format and the host's
    // values arrive with the session in Update_MP_Join_Session.
    m_Params[mpmenu::PARAM_JOINER_PLAYER] = select_player::CurPlayer[0];
    m_Params[mpmenu::PARAM_JOINER_SCORE] = facade() != nullptr ? facade()->GetScore() : 0;
    SetOnlineState(ONLINE_MP_LIST_SESSION, __LINE__);
}

void multiple_menu::HandleEvent_Create_Session_Option_Next()
{
    // The host decides the court and the format. The joiner's two entries are not touched here.
    // Choices 1 and 2 are games and sets, the same places SetGameSetting writes back to.
    m_Params[mpmenu::PARAM_COURT] = Environment::Court;
    m_Params[mpmenu::PARAM_HOST_PLAYER] = select_player::CurPlayer[0];
    m_Params[mpmenu::PARAM_HOST_SCORE] = facade() != nullptr ? facade()->GetScore() : 0;
    m_Params[mpmenu::PARAM_CHOICE_GAMES] = setting::CurChoice[1];
    m_Params[mpmenu::PARAM_CHOICE_SETS] = setting::CurChoice[2];
    m_Params[mpmenu::PARAM_FRAME_ID] = setting::ChoiceFrameID[0][0];
    SetOnlineState(ONLINE_MP_CREATE_SESSION, __LINE__);
}

void multiple_menu::HandleEvent_Create_Join_Session_Option_Back()
{
    SetOnlineState(ONLINE_MP_MENU_UI, __LINE__);
}

// ---- Request steps ----

template <class Send, class Handle, class Success>
void multiple_menu::requestStep(Send send, Handle handle, Success success)
{
    MenuFacade& net = *facade();
    // Sub-state 0 sends, 1 polls, 2 lets a frame pass and the last one decides. An error of -1
    // means the answer is still outstanding, 0 is success and anything else a failure. The facade
    // can be dereferenced above because runStep runs no step without one.
    switch (m_OnlineSubState)
    {
    case 0:
        // False keeps the request in sub-state 0, either to try again next frame or because send
        // has already chosen another state. A send that calls SetOnlineState must return false:
        // otherwise the 1 written here would replace the reset, and the new state would poll
        // without having sent.
        if (send(net))
            m_OnlineSubState = 1;
        break;
    case 1:
        handle(net);
        if (net.getLastError() == -1)
            break;
        // Runs once, when the answer is in. The error is read again in the last sub-state, so the
        // outcome has to survive this call.
        net.cleanup();
        m_OnlineSubState = 2;
        break;
    case 2:
        net.getLastError();
        m_OnlineSubState = 3;
        break;
    default:
        // A success callback normally changes the state and so leaves this branch. startMatch does
        // not, and is called again each frame until the menu is gone.
        if (net.getLastError() != 0)
            failStep(net.getLastError());
        else
            success(net);
        break;
    }
}

void multiple_menu::failStep(int lastError)
{
    // These requests go to the web service and not over the matchmaking link, so a standing
    // matchmaking link says nothing about why they failed.
    static constexpr int kWebRequests[] = {
        ONLINE_LOGIN,          ONLINE_REGISTER,      ONLINE_UPLOAD_SCORE, ONLINE_GET_RANKING,
        ONLINE_GET_MY_RANKING, ONLINE_LOGIN_RANKING, ONLINE_GET_COUNTRY};
    MenuFacade* net = facade();
    const bool webRequest = std::find(std::begin(kWebRequests), std::end(kWebRequests),
                                      m_OnlineState) != std::end(kWebRequests);
    // A failed link is the peer's only over WiFi or while the matchmaking
    // link still stands (a join that cannot reach its host); otherwise the
    // player would be told of a lost opponent when the server is gone.
    if (lastError == -2 && m_ErrorCode == -1 && net != nullptr && !isWifi() &&
        (webRequest || !net->mpIsConnected()))
    {
        // The player is told that the score is kept when one was waiting to go up: after a match,
        // in an upload, or in the log-in's ranking step if the profile had a score.
        const bool scoreKept = m_ScoreUnsent || m_OnlineState == ONLINE_UPLOAD_SCORE ||
                               (m_OnlineState == ONLINE_LOGIN_RANKING && !m_ScoreWasMissing);
        m_ErrorCode = scoreKept ? kServiceUnreachableScoreKept : kServiceUnreachable;
    }
    // The client keeps the name a form sent as if it were a stored profile:
    // left there after a refusal, every later log-in (and Online Play) would
    // send that name and password again instead of what the form shows.
    if (m_SignInTyped && net != nullptr && !isWifi() &&
        (m_OnlineState == ONLINE_LOGIN || m_OnlineState == ONLINE_REGISTER))
        net->EraseProfile();
    m_SignInTyped = false;
    // If the link fails during probeService, the message it had prepared no longer applies, and
    // the link's own error is shown.
    m_ErrorAfterLink = -1;
    SetOnlineState(ONLINE_ERROR_UI, __LINE__);
}

// Finds out whether only the session ended or the server is gone too, by connecting again. If the
// link is made, Update_MP_Connect shows kSessionEnded; if not, failStep reports the failed link.
void multiple_menu::probeService()
{
    MenuFacade* net = facade();
    // The host's members hear at once that the room is closed, rather than
    // after their silence limit.
    if (net != nullptr && net->mpIsMaster() && net->mpIsInSession())
        net->mpSendLeaveSession();
    m_ErrorAfterLink = kSessionEnded;
    SetOnlineState(ONLINE_MP_CONNECT, __LINE__);
}

// Sends that always go on to polling.
#define MP_SEND(call)                                                                              \
    [&](MenuFacade& net)                                                                           \
    {                                                                                              \
        net.call;                                                                                  \
        return true;                                                                               \
    }
#define MP_HANDLE(call) [&](MenuFacade& net) { net.call; }
#define MP_GOTO(state) [&](MenuFacade&) { SetOnlineState(state, __LINE__); }

void multiple_menu::Update_Login()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // A stored profile takes precedence over the form. Its values are copied into the
            // form's fields, so the account shown is the one used, and the log-in itself is sent
            // without a name or password.
            if (net.IsProfileStored())
            {
                char2ustring(net.GetUsername(), m_UserName);
                char2ustring(net.GetPassword(), m_Password);
                const char* country = net.GetCountry();
                // Copying two characters of a two-letter code writes no terminator, so the next
                // line adds it.
                std::strncpy(m_Country, country != nullptr ? country : "--", 2);
                m_Country[2] = '\0';
                net.sendLogin(nullptr, nullptr);
            }
            else
            {
                char name[kTextBuffer];
                char password[kTextBuffer];
                ustring2char(m_UserName, name, kTextBuffer);
                ustring2char(m_Password, password, kTextBuffer);
                // Marks the account as typed, so that failStep erases it from the client if the
                // request fails.
                m_SignInTyped = true;
                net.sendLogin(name, password);
            }
            return true;
        },
        MP_HANDLE(handleLogin()),
        [&](MenuFacade&)
        {
            m_SignInForm = -1;
            SetOnlineState(ONLINE_MP_UPNP_TEST, __LINE__);
        });
}

void multiple_menu::Update_Register()
{
    // Registering does not sign the player in; success goes on to ONLINE_LOGIN, which sends its
    // own request.
    requestStep(
        [&](MenuFacade& net)
        {
            char name[kTextBuffer];
            char password[kTextBuffer];
            char email[kTextBuffer];
            ustring2char(m_UserName, name, kTextBuffer);
            ustring2char(m_Password, password, kTextBuffer);
            ustring2char(m_Email, email, kTextBuffer);
            // Works on the converted copy, so m_Email keeps the capitals the player typed.
            lowcase(email);
            m_SignInTyped = true;
            net.sendRegister(name, password, m_Country, email, m_EmailOptIn);
            return true;
        },
        MP_HANDLE(handleRegister()), MP_GOTO(ONLINE_LOGIN));
}

void multiple_menu::Update_UploadScore()
{
    requestStep(
        [&](MenuFacade& net)
        {
            const int score = net.GetScore();
            // Without a score there is nothing to upload, so the ranking is fetched directly.
            // Returning false keeps requestStep from waiting for an answer to a request that was
            // never sent.
            if (score == MenuFacade::kMissingScore)
            {
                SetOnlineState(ONLINE_GET_RANKING, __LINE__);
                return false;
            }
            net.sendHighscore(score, 1, 1);
            return true;
        },
        MP_HANDLE(handleHighscore()), MP_GOTO(ONLINE_GET_RANKING));
}

void multiple_menu::Update_GetRanking()
{
    requestStep(MP_SEND(sendRankGet(1, 10, 1, 0)), MP_HANDLE(handleRankGet()),
                [&](MenuFacade& net)
                {
                    // The score on the board replaces the local one. A missing score stays missing
                    // here, and Update_UploadScore then skips the upload, whereas
                    // Update_LoginRanking stores 0 instead.
                    net.SetScore(net.getCurrentPlayerLeaderboardScore());
                    SetOnlineState(ONLINE_RANKING_UI, __LINE__);
                });
}

void multiple_menu::Update_GetMyRanking()
{
    requestStep(MP_SEND(sendRankGetAroundPlayer(1, 5, 1, 0)),
                MP_HANDLE(handleRankGetAroundPlayer()), MP_GOTO(ONLINE_MY_RANKING_UI));
}

void multiple_menu::Update_LoginRanking()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // Kept in a member because polling and success run in later frames and must match the
            // request that was sent; asking for the score again could give another answer.
            m_ScoreWasMissing = net.GetScore() == MenuFacade::kMissingScore;
            if (m_ScoreWasMissing)
                net.sendRankGet(1, 10, 1, 0);
            else
                net.sendHighscore(net.GetScore(), 1, 1);
            return true;
        },
        [&](MenuFacade& net)
        {
            if (m_ScoreWasMissing)
                net.handleRankGet();
            else
                net.handleHighscore();
        },
        [&](MenuFacade& net)
        {
            if (m_ScoreWasMissing)
            {
                // A player who is not on the board starts from 0, so the next log-in has a score
                // to send.
                const int board = net.getCurrentPlayerLeaderboardScore();
                net.SetScore(board == MenuFacade::kMissingScore ? 0 : board);
            }
            // The score counts as sent only after a successful answer. Until then failStep can
            // still tell the player that it is kept.
            m_ScoreUnsent = false;
            SetOnlineState(ONLINE_MP_SERVER_LOGIN, __LINE__);
        });
}

void multiple_menu::Update_GetCountry()
{
    requestStep(MP_SEND(sendGetCountry()), MP_HANDLE(handleGetCountry()),
                [&](MenuFacade& net)
                {
                    // The profile is stored only after the service has answered, so a failed
                    // request saves nothing.
                    net.SaveProfile();
                    SetOnlineState(ONLINE_LOGIN_RANKING, __LINE__);
                });
}

void multiple_menu::Update_MP_Connect()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // Called again every frame until the connect state becomes 2, linked, or 3, failed.
            // Either result is set back to 0 so that the next attempt does not find the old one.
            net.mpSendEstablishConnection();
            const int connect = net.mpP2PGetConnectState();
            if (connect == 2 || connect == 3)
                net.mpP2PSetConnectState(0);
            // 3: the link to the matchmaking server could not be made.
            if (connect == 3)
                failStep(-2);
            return connect == 2;
        },
        MP_HANDLE(mpHandleEstablishConnection()),
        [&](MenuFacade&)
        {
            // On a normal log-in no error is waiting and the ranking comes next. After
            // probeService the link itself proves that the server is up, so the stored message is
            // shown and used up.
            if (m_ErrorAfterLink == -1)
            {
                SetOnlineState(ONLINE_LOGIN_RANKING, __LINE__);
                return;
            }
            m_ErrorCode = m_ErrorAfterLink;
            m_ErrorAfterLink = -1;
            SetOnlineState(ONLINE_ERROR_UI, __LINE__);
        });
}

void multiple_menu::Update_MP_Login()
{
    requestStep(MP_SEND(mpSendLogin()), MP_HANDLE(mpHandleLogin()),
                [&](MenuFacade&)
                {
                    // The target is used once: it is cleared before the change, so a later log-in
                    // without one leads to the multiplayer menu.
                    const int next = m_StateAfterLink != -1 ? m_StateAfterLink : ONLINE_MP_MENU_UI;
                    m_StateAfterLink = -1;
                    SetOnlineState(next, __LINE__);
                });
}

void multiple_menu::Update_MP_List_Session()
{
    requestStep(MP_SEND(mpSendListSession(10, 0)), MP_HANDLE(mpHandleListSession()),
                MP_GOTO(ONLINE_MP_UI_SESSIONLIST_UI));
}

void multiple_menu::Update_MP_Create_Session()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // A std::string must not be built from null, so a missing user name becomes an empty
            // session name.
            const std::string name = net.GetUsername() != nullptr ? net.GetUsername() : "";
            net.mpSendCreateSession(name.c_str(), GenParam(), "I'm host", nullptr);
            return true;
        },
        MP_HANDLE(mpHandleCreateSession()), MP_GOTO(ONLINE_MP_UI_MY_SESSION_UI));
}

void multiple_menu::Update_MP_Join_Session()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // The send phase follows the connect state over several frames. 0 checks the chosen
            // row and asks to join, 1 repeats the call without a session while the link is being
            // made, 2 goes on to polling and 3 returns to the list. Only 2 returns true.
            const int connect = net.mpP2PGetConnectState();
            if (connect == 0)
            {
                int params[mpmenu::PARAM_COUNT];
                const int* listed =
                    parseParam(m_SelectedSession >= 0 && m_SelectedSession < net.getSessionNumber()
                                   ? net.getSessionData(m_SelectedSession)
                                   : "");
                // Copied because parseParam hands out a const array and sanitizing has to write to
                // it.
                std::copy(listed, listed + mpmenu::PARAM_COUNT, params);
                mpmenu::sanitizePeerParams(params);
                // A row whose parameters the menu cannot show cannot be played either.
                const bool playable = params[mpmenu::PARAM_HOST_PLAYER] >= 0 &&
                                      params[mpmenu::PARAM_COURT] >= 0 &&
                                      params[mpmenu::PARAM_CHOICE_GAMES] >= 0 &&
                                      params[mpmenu::PARAM_CHOICE_SETS] >= 0;
                if (m_SelectedSession < 0 || m_SelectedSession >= net.getSessionNumber() ||
                    !playable)
                    SetOnlineState(ONLINE_MP_UI_SESSIONLIST_UI, __LINE__);
                else
                    net.mpSendJoinSession(m_SelectedSession, GenParam(), nullptr);
                return false;
            }
            if (connect == 1)
            {
                net.mpSendJoinSession(-1, nullptr, nullptr);
                return false;
            }
            // The result is reset before leaving, so the next join starts from 0 and sends its
            // request.
            net.mpP2PSetConnectState(0);
            if (connect == 3)
                SetOnlineState(ONLINE_MP_UI_SESSIONLIST_UI, __LINE__);
            return connect == 2;
        },
        MP_HANDLE(mpHandleJoinSession()),
        [&](MenuFacade& net)
        {
            // The room's screen is built in a later frame, so the parameters set below are in
            // place when its builder runs.
            SetOnlineState(ONLINE_MP_UI_SESSION_UI, __LINE__);
            int host[mpmenu::PARAM_COUNT];
            const int* read = parseParam(net.getSessionData(-1));
            std::copy(read, read + mpmenu::PARAM_COUNT, host);
            mpmenu::sanitizePeerParams(host);
            // Entries 1 and 7 are the joiner's player and score. This device chose them itself, so
            // the host's text must not overwrite them.
            for (int i : {0, 2, 3, 4, 5, 6})
                m_Params[i] = host[i];
        });
}

void multiple_menu::Update_MP_Leave_Session()
{
    requestStep(MP_SEND(mpSendLeaveSession()), MP_HANDLE(mpHandleLeaveSession()),
                MP_GOTO(ONLINE_MP_MENU_UI));
}

void multiple_menu::startMatch()
{
    // requestStep calls this every frame once the start has succeeded; the flag set at the end
    // keeps a second match screen from being pushed.
    if (m_IsQuitting)
        return;
    SetGameSetting();
    pushToOwner(makeScreen("main_game"));
    m_IsQuitting = true;
}

void multiple_menu::Update_MP_Start_Game()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // The joiner's player indexes the roster and the models: one the
            // menu cannot name must not start a match.
            const int joiner = m_Params[mpmenu::PARAM_JOINER_PLAYER];
            // When the start is refused nothing is awaited: the host returns to its room, and
            // false leaves the new state's sub-state at 0.
            if (joiner < 0 || joiner >= roster::kPlayers || !net.mpSendStartGame())
            {
                SetOnlineState(ONLINE_MP_UI_MY_SESSION_UI, __LINE__);
                return false;
            }
            return true;
        },
        MP_HANDLE(mpHandleStartGame()), [&](MenuFacade&) { startMatch(); });
}

void multiple_menu::Update_MP_Finish_Game()
{
    requestStep(MP_SEND(mpSendFinishGame()), MP_HANDLE(mpHandleFinishGame()),
                MP_GOTO(ONLINE_MP_MENU_UI));
}

void multiple_menu::Update_MP_Kickout_Player()
{
    requestStep(
        [&](MenuFacade& net)
        {
            // Removes the last player in the session: with two players the argument is 1. If
            // nothing could be sent, the room is shown again.
            if (!net.mpSendKickOutPlayer(net.getPlayerNumber() - 1))
            {
                SetOnlineState(ONLINE_MP_UI_MY_SESSION_UI, __LINE__);
                return false;
            }
            return true;
        },
        MP_HANDLE(mpHandleKickOutPlayer()), MP_GOTO(ONLINE_MP_UI_MY_SESSION_UI));
}

void multiple_menu::Update_MP_Disconnect()
{
    // Goes through the same sub-states as requestStep but has no failure branch: whatever the
    // answer, the menu returns to its first screen, and so does a link that is already down.
    MenuFacade& net = *facade();
    switch (m_OnlineSubState)
    {
    case 0:
        if (!net.mpIsConnected())
        {
            SetOnlineState(ONLINE_MENU_UI, __LINE__);
            return;
        }
        net.mpSendDisconnect();
        m_OnlineSubState = 1;
        break;
    case 1:
        net.mpHandleDisconnect();
        if (net.getLastError() == -1)
            break;
        net.cleanup();
        m_OnlineSubState = 2;
        break;
    case 2:
        m_OnlineSubState = 3;
        break;
    default:
        SetOnlineState(ONLINE_MENU_UI, __LINE__);
        break;
    }
}

void multiple_menu::Update_MP_UPnPTest()
{
    MenuFacade& net = *facade();
    switch (m_OnlineSubState)
    {
    case 0:
        net.mpSendUPnPPortMapping();
        m_OnlineSubState = 1;
        break;
    case 1:
        // Called exactly once, with no polling as in requestStep. Any error other than 0 that
        // stands in the last sub-state leads to the failure screen, and 0 goes on to connect.
        net.mpHandleUPnPPortMapping();
        m_OnlineSubState = 2;
        break;
    case 2:
        m_OnlineSubState = 3;
        break;
    default:
        SetOnlineState(net.getLastError() != 0 ? ONLINE_MP_UI_UPNP_FAIL_UI : ONLINE_MP_CONNECT,
                       __LINE__);
        break;
    }
}

void multiple_menu::Update_Pump()
{
    // Keeps the link served while a screen waits for the player. The facade needs no test here
    // because runStep has already made it.
    facade()->mpUpdateGameServerData();
}

#undef MP_SEND
#undef MP_HANDLE
#undef MP_GOTO
