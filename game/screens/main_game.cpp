/*
 * Runs one match from loading to the screen after it. focus queues the load steps and update works
 * through them; from then on each frame handles the quit code, the overlays, the controls, the
 * engine and the network, in that order. The pause menu and the summary live in a state machine of
 * their own, m_overlays, so the match stays in place beneath them. Each way out pushes the next
 * screen and sets m_exit, after which update does nothing more. In a network match updateMP also
 * has to run on paused frames, so updateIGM calls it before it reports a pause.
 */
#include "main_game.h"

#include "DesktopKeys.h"
#include "MatchScreenFlags.h"
#include "ShowMatch.h"
#include "helpmenu.h"
#include "ig_hud.h"
#include "igm.h"
#include "main_menu.h"
#include "select_player.h"
#include "setting.h"
#include "sumary.h"
#include "world_tour_finish.h"
#include "worldtour.h"

#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "match/Ball.h"
#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"
#include "mpmenu/multiple_menu.h"
#include "net/MPwrapper.h"
#include "rules/MRConfigManager.h"
#include "rules/MatchRule.h"
#include "rules/Tutorial.h"
#include "rules/XRuleSetForPlayer.h"
#include "rules/mrutil.h"
#include "save/record.h"
#include "shell/AutoPlay.h"
#include "shell/BallLoadStep.h"
#include "shell/CharacterLoadSteps.h"
#include "shell/SceneLoadSteps.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/VisualKeyboard.h"

#include "platform/DesktopThumbs.h"

#include "os.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

main_game* g_mainGameInst = nullptr;
// The rule set the engine was given in LoadRuleSet, reachable from outside the screen. It is null
// until that step has run, so users test it first.
XRuleSetForPlayer* xrsPtr = nullptr;

namespace
{

// Online play is multiplayer type 0; every other type is local WiFi.
constexpr int kOnlineMultiType = 0;

bool isNetworkMatch()
{
    return Environment::GameMode == 1;
}

void* stepArgument(std::uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// frameRenderables may give no list, in which case the drawable is left out of this frame.
void addRenderable(Renderable* drawable)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(drawable);
}

// Without a sound manager the step still reports success, so a match can load without sound.
bool loadSoundBuffer(void*)
{
    if (SoundManager* sound = SoundManager::getInstance())
        return sound->loadAllBufferSfx(nullptr);
    return true;
}

bool matchHasEnded()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isMatchEnded();
}

// The Tournament's last round won: the next Tournament starts with a player choice.
void markTournamentDone()
{
    record& save = record::getInstance();
    save.career().TournamentNeedSelectPlayer = true;
    Environment::TournamentNeedSelectPlayer = 1;
    record::userSetting profile;
    if (save.load(-1, profile))
    {
        profile.tourment.TournamentNeedSelectPlayer = 1;
        if (!save.save(profile))
            irr::os::Printer::log("Cannot save the Tournament's end", irr::ELL_ERROR);
    }
}

// At debug level, one line a frame of a network match: the ball as this
// device sees it, stamped with the machine's monotonic clock, so that the
// two devices' views of one rally can be laid side by side.
void traceNetworkBall()
{
    // Tested first, so that below debug level a frame pays for neither the clock nor the
    // formatting.
    if (!irr::logLevelPasses(irr::ELL_DEBUG, irr::os::Printer::getLogLevel()))
        return;
    const Ball* ball = Environment::getBall();
    if (ball == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    const irr::core::vector3df p = ball->getPosition();
    char line[128];
    std::snprintf(line, sizeof line, "Network ball: %lld ms, rally %d, %s, %.3f %.3f %.3f", ms,
                  ball->getHitCount(), ball->isDead() ? "dead" : "live", p.X, p.Y, p.Z);
    irr::os::Printer::log(line, irr::ELL_DEBUG);
}

// The names are compared exactly, so they have to be spelled as updateQuit and leaveAfterMatch
// pass them, "select_palyer" included.
State* gameScreen(const char* name)
{
    if (std::strcmp(name, "main_menu") == 0)
        return new main_menu();
    if (std::strcmp(name, "helpmenu") == 0)
        return new helpmenu();
    if (std::strcmp(name, "select_palyer") == 0)
        return new select_player();
    if (std::strcmp(name, "ShowMatch") == 0)
        return new ShowMatch();
    if (std::strcmp(name, "worldtour") == 0)
        return new worldtour();
    if (std::strcmp(name, "world_tour_finish") == 0)
        return new world_tour_finish();
    // A name no screen answers to would leave the player on a blank frame.
    irr::os::Printer::log("No screen of that name: back to the main menu", name, irr::ELL_ERROR);
    return new main_menu();
}

} // namespace

bool initMRSys(void*)
{
    return true;
}

// A factory, when one is set, replaces the real screens; the pause menu, the summary and the
// multiplayer menu ask it in the same way.
State* main_game::makeScreen(const char* name)
{
    return s_factory != nullptr ? s_factory(name) : gameScreen(name);
}

main_game::main_game() : State("main_game")
{
    g_mainGameInst = this;
}

// The globals are cleared only if they still refer to this match. A newer main_game that has
// already set them keeps its own.
main_game::~main_game()
{
    if (g_mainGameInst == this)
        g_mainGameInst = nullptr;
    if (xrsPtr == m_engine.getRuleSet())
        xrsPtr = nullptr;
}

// Prepares the match but loads nothing heavy itself: the steps appended here run later, in this
// order, from update. Game types 1 and 2 first bring back their match state, from slots 0 and 1,
// the same numbers updateQuit passes to matchQuit.
void main_game::focus()
{
    canRotScreen = false;
    if (main_menu::EnterGameType == 1)
        record::getInstance().loadMatchState(0);
    else if (main_menu::EnterGameType == 2)
        record::getInstance().loadMatchState(1);
    Environment::inititalize();
    m_clockStarted = false;
    // -1 means that no end time has been noted; noteMatchEnd writes it once and openSummary tests
    // for it.
    m_matchTimeMs = -1;

    m_loader.initialize();
    addCommonLoaderSteps(m_loader);
    const bool doubles = matchmodel::MRConfigManager::getDefault().doublePlay;
    m_loader.append("LoadIGM", this, &main_game::LoadIGM, nullptr);
    m_loader.append("LoadBall", LoadBall, nullptr);
    const char* playerSteps[] = {"LoadPlayer 1P", "LoadPlayer 2P", "LoadPlayer 3P",
                                 "LoadPlayer 4P"};
    // Each step's argument packs two numbers, the module in the low 8 bits and the slot above
    // them: slot 2 with module 5 gives 5 + 512 = 517. The module has to stay below 256, or it
    // would run into the slot.
    for (int slot = 0; slot < (doubles ? 4 : 2); ++slot)
        m_loader.append(playerSteps[slot], LoadCharacter,
                        stepArgument(static_cast<std::uintptr_t>(Environment::PlayerModule[slot]) +
                                     (static_cast<std::uintptr_t>(slot) << 8)));
    m_loader.append("LoadBehaviorSystem", LoadBehaviorSystem, nullptr);
    m_loader.append("LoadCommand", this, &main_game::LoadCommand, nullptr);
    m_loader.append("LoadMisc", this, &main_game::LoadMisc, nullptr);
    m_loader.append("MatchRuleSystem", initMRSys, nullptr);
    m_loader.append("LoadRuleSet", this, &main_game::LoadRuleSet, nullptr);
    m_loader.append("LoadSoundBuffer", loadSoundBuffer, nullptr);

    ig_hud::getInstance()->Init();
    m_overlays = new StateMachine();
}

bool main_game::LoadIGM(void*)
{
    return true;
}

bool main_game::LoadCommand(void*)
{
    return true;
}

// Turns the choices of the settings screen into the match's rules: who serves first, games per
// set, sets per match and the speed of the physics.
bool main_game::LoadMisc(void*)
{
    matchmodel::MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    // A network match ignores the serve setting: a choice or a random draw made on each device
    // could name different servers.
    if (isNetworkMatch())
        config.matchInitServerID = matchmodel::PLAYER_0;
    else
        switch (setting::CurChoice[3])
        {
        case 1:
            config.matchInitServerID = matchmodel::PLAYER_1;
            break;
        case 2:
            config.matchInitServerID =
                (std::rand() & 1) ? matchmodel::PLAYER_1 : matchmodel::PLAYER_0;
            break;
        default:
            config.matchInitServerID = matchmodel::PLAYER_0;
            break;
        }
    // The choices count from 0, so 0 means one game. The sets are kept odd, so that a match cannot
    // end level: 0, 1 and 2 give 1, 3 and 5 sets.
    config.gamesPerSet = setting::CurChoice[1] + 1;
    config.setsPerMatch = 2 * setting::CurChoice[2] + 1;
    Environment::MatchState = 0;
    if (isNetworkMatch())
    {
        if (MPwrapper* facade = MPwrapper::GetInstance())
            facade->initGameData(true);
        Physics::getInstance().setTimeScale(0.8f);
    }
    else
        Physics::getInstance().setTimeScale(0.9f);
    LoadCameras();
    LoadCameras();
    return true;
}

// xrsPtr and the engine get the same object, which is how the destructor can tell whether xrsPtr
// still belongs to this match.
bool main_game::LoadRuleSet(void*)
{
    auto* ruleSet = new XRuleSetForPlayer();
    xrsPtr = ruleSet;
    ruleSet->initialize();
    m_engine.setRuleSet(ruleSet);
    return true;
}

// One frame of the screen. Until the loader is done only the loader is drawn; afterwards an early
// return marks a frame on which the match itself must not advance.
void main_game::update(float dt)
{
    if (m_exit)
        return;
    const bool done = m_loader.update(dt);
    // Checked before done, so that a failed load is given up whatever the loader reports.
    if (matchLoadFailed())
    {
        abandonLoad();
        return;
    }
    if (!done)
    {
        addRenderable(&m_loader);
        return;
    }
    m_loaded = true;
    // Comes before the overlays and the engine, so a quit asked for on the last frame ends the
    // match without playing another step.
    updateQuit();
    if (m_exit)
        return;
    const bool paused = updateIGM(dt);
    const Ball* ball = Environment::getBall();
    // In a network match the controls are off between rallies, while the ball is dead.
    const bool deadNetworkBall = isNetworkMatch() && ball != nullptr && ball->isDead();
    VisualKeyboard& controls = VisualKeyboard::getInstance();
    const bool enable = isEnableKeyboard && !paused && !deadNetworkBall;
    // A pause the controls took is kept until the pause menu opens. The
    // player's wishes do not keep it: a serve's start clears them. Nor do the
    // controls as they turn off: they forget their keys, a press not yet let
    // go among them.
    if (controls.isEnable())
    {
        const bool tapped = (controls.m_flags & Input::INPUT_PAUSE) != 0;
        const bool held = (controls.getPressedKeys() & VisualKeyboard::KEY_PAUSE) != 0;
        // A tap counts at once. A key still held counts only when the controls are about to go
        // off, since its release would then never be seen.
        if (tapped || (held && !enable))
            m_pauseKept = true;
    }
    controls.setEnable(enable);
    // A paused frame draws neither the scene nor the controls and leaves the engine alone.
    // updateIGM has already served the network for it.
    if (paused)
        return;
    addRenderable(&m_drawer);
    if (CameraManager::getInstance().getActiveType() == CameraManager::CAM_MAIN)
        addRenderable(&controls);
    m_engine.update(dt);
    // These follow the engine's step: the clock is put back to zero after the engine has run, and
    // the end is noted on the frame that brings it, before updateMP.
    holdNetworkClock();
    noteMatchEnd();
    updateMP(dt);
}

// Both devices of a network match see its first serve struck within a
// frame or two; counted from the first frame instead, the device that
// loaded first added its wait for the other to the summary's match time.
void main_game::holdNetworkClock()
{
    if (!isNetworkMatch() || m_clockStarted)
        return;
    const Ball* ball = Environment::getBall();
    // Stays true once set. Without that, a later rally whose hit count is still 0 would set the
    // match clock back to zero.
    m_clockStarted = ball != nullptr && ball->getHitCount() >= 1;
    if (!m_clockStarted)
        Environment::ExecutionTime = 0.0f;
}

// A network match's summary shows its time at its end, and both devices
// show the host's: each counted from a first serve and to a last ball
// that one of them learns a link's delay after the other, and cut to whole
// seconds the two cards could read a second apart.
void main_game::noteMatchEnd()
{
    // A time already noted is kept, so the clock running on behind the summary cannot change it
    // and the host sends it once.
    if (m_matchTimeMs >= 0 || !matchHasEnded())
        return;
    m_matchTimeMs = static_cast<int>(Environment::ExecutionTime * 1000.0f);
    MPwrapper* facade = MPwrapper::GetInstance();
    if (isNetworkMatch() && facade != nullptr && facade->mpIsMaster())
        facade->SendMatchTime(m_matchTimeMs);
}

namespace
{

// Where the desktop's keys tap the tutorial's panel: anywhere off the page
// dots goes on; a question takes the middles of its yes and no boxes.
constexpr platform::ViewPoint kPanelGoOn{240, 160};
constexpr platform::ViewPoint kPanelYes{(tut::yesBox.left + tut::yesBox.right) / 2.0f,
                                        (tut::yesBox.top + tut::yesBox.bottom) / 2.0f};
constexpr platform::ViewPoint kPanelNo{(tut::noBox.left + tut::noBox.right) / 2.0f,
                                       (tut::noBox.top + tut::noBox.bottom) / 2.0f};
constexpr platform::Key kGoOnKeys[] = {platform::Key::Space, platform::Key::Enter,
                                       platform::Key::KeypadEnter, platform::Key::Keypad5};

} // namespace

// Names the overlay on top if there is one, otherwise the match itself. It needs m_overlays, which
// focus creates and lose_focus deletes.
const char* main_game::shownName() const
{
    if (State* overlay = m_overlays->getCurrentState())
        return overlay->shownName();
    return m_name;
}

// The keys belong to whatever is in front: an overlay lists its own, and the match adds its keys
// only when no overlay is open.
void main_game::listDesktopKeys(platform::MenuKeys& keys) const
{
    if (!m_loaded || m_exit)
        return;
    if (State* overlay = m_overlays->getCurrentState())
    {
        overlay->listDesktopKeys(keys);
        // The gamepad's Start, which paused, resumes from the pause menu.
        keys.startTapsBack = std::strcmp(overlay->getName(), "igm") == 0;
        return;
    }
    // Not idle but without a current state: an overlay is on its way in or out, and for that
    // moment neither it nor the match takes keys.
    if (!m_overlays->isIdle())
        return;
    keys.escapePausesLater = true;
    if (!tut::panelShown())
        return;
    const bool asks = tut::panelAsks();
    for (const platform::Key key : kGoOnKeys)
        keys.taps.push_back({key, asks ? kPanelYes : kPanelGoOn});
    // Back answers no, so it is offered only while the panel asks something.
    if (asks)
        desktopkeys::addBack(keys, kPanelNo);
}

// Updates the overlays, opens new ones and returns true when the match has to stand still. The
// paths that return true call updateMP themselves, because update then returns before its own
// call; the others leave it to update, so the network is served once a frame.
bool main_game::updateIGM(float dt)
{
    // Ahead of every return, so the queued sounds go on while the match is paused.
    SoundQueue::getInstance().update(dt);
    if (m_overlays->update(dt))
    {
        const State* front = m_overlays->front();
        // The summary is the one overlay that does not stop the match: it goes on being updated
        // and drawn behind it.
        if (front != nullptr && std::strcmp(front->getName(), "sumary") == 0)
            return false;
        updateMP(dt);
        return true;
    }
    MPwrapper* facade = MPwrapper::GetInstance();
    // The opponent's pause halts this device too, for as long as it lasts, even if the menu opened
    // for it is already gone.
    if (isNetworkMatch() && facade != nullptr && facade->IsPeerPaused())
    {
        if (m_overlays->isIdle())
            openPauseMenu(true);
        updateMP(dt);
        return true;
    }
    ig_hud* hud = ig_hud::getInstance();
    if (hud->showSummary)
    {
        openSummary();
        hud->showSummary = false;
    }
    Player* local = Environment::getLocalPlayer();
    const bool wantsPause = m_pauseKept || (local != nullptr && local->hasWant(Player::WANT_PAUSE));
    // A pause waits here until the controls are on, and m_pauseKept carries it over the frames
    // between. With the ball dead in a network match it thus opens the menu in the next rally. A
    // pause after an interruption does not wait.
    if (wantsPause || Environment::m_bIsIgmOpenAfterInterrupt)
    {
        if (VisualKeyboard::getInstance().isEnable() || Environment::m_bIsIgmOpenAfterInterrupt)
        {
            m_pauseKept = false;
            // The menu is pushed now, but the match is held only from the next frame, when
            // m_overlays reports it.
            if (m_overlays->isIdle())
                openPauseMenu(false);
            if (isNetworkMatch() && facade != nullptr)
                facade->SendPaused(true);
        }
    }
    // Reached only on frames without an overlay or a peer's pause; the returns above leave the
    // request standing for a later frame.
    Environment::m_bIsIgmOpenAfterInterrupt = false;
    return false;
}

void main_game::openPauseMenu(bool byPeer)
{
    if (byPeer)
        irr::os::Printer::log("The opponent paused the match: waiting for it",
                              irr::ELL_INFORMATION);
    State* menu = s_factory != nullptr ? s_factory("igm") : new igm(this, byPeer);
    m_overlays->push(menu, false);
}

// Copies the match's figures into the summary's static fields before the summary is made, since
// the screen itself is handed only this match.
void main_game::openSummary()
{
    // A single match's card shows the clock as the card is made; both
    // devices of a network match show the time the host had at the end.
    int milliseconds = static_cast<int>(Environment::ExecutionTime * 1000.0f);
    const MPwrapper* facade = MPwrapper::GetInstance();
    // The time comes from the best source there is: the running clock, then the time noted at the
    // end, then, on the device that is not the host, the host's time. Each is used only once it is
    // 0 or more, so a message that has not arrived leaves the local time.
    if (isNetworkMatch() && m_matchTimeMs >= 0)
        milliseconds = m_matchTimeMs;
    if (isNetworkMatch() && facade != nullptr && !facade->mpIsMaster() &&
        facade->GetPeerMatchTime() >= 0)
        milliseconds = facade->GetPeerMatchTime();
    // Whole seconds, the rest cut off: 3725900 ms is 3725 s, shown as 1 hour, 2 minutes and 5
    // seconds.
    const int seconds = milliseconds / 1000;
    sumary::Hour = seconds / 3600;
    sumary::Minute = seconds % 3600 / 60;
    sumary::Second = seconds % 60;
    char line[64];
    std::snprintf(line, sizeof line, "The summary's match time: %d s", seconds);
    irr::os::Printer::log(line, irr::ELL_DEBUG);
    Player* rows[2] = {Environment::getLocalPlayer(), nullptr};
    // Doubles fill two rows, from players 0 and 2; singles fill one, with the local player.
    if (matchmodel::MRConfigManager::getDefault().doublePlay)
    {
        sumary::ShowSumaryPlayerCount = 2;
        rows[0] = Environment::getPlayer(0);
        rows[1] = Environment::getPlayer(2);
    }
    else
        sumary::ShowSumaryPlayerCount = 1;
    for (int k = 0; k < sumary::ShowSumaryPlayerCount; ++k)
    {
        const Player* player = rows[k];
        if (player == nullptr)
            continue;
        const int slot = Environment::getPlayerSlot(player);
        sumary::CurPlayer[k] = slot >= 0 ? Environment::PlayerModule[slot] : 0;
        // A player who has not served gets 0 aces.
        sumary::ACES[k] =
            player->getServeCount() > 0 ? static_cast<irr::f32>(player->getAceCount()) : 0.0f;
        sumary::SmashPoint[k] = player->getSmashCount();
        sumary::ErrorsCount[k] = player->getErrorCount();
    }
    State* summary = s_factory != nullptr ? s_factory("sumary") : new sumary(this);
    m_overlays->push(summary, false);
}

// Exchanges the match data while the peer is there and ends the match when it is gone. Outside a
// network match it does nothing.
void main_game::updateMP(float dt)
{
    MPwrapper* facade = MPwrapper::GetInstance();
    if (m_exit || !isNetworkMatch() || facade == nullptr)
        return;
    // Any one of three signs will do: the session is over, the opponent has finished, or fewer
    // than two players are left.
    const bool peerGone =
        !facade->mpIsInGame() || facade->mpHasOpponnentFinished() || facade->getPlayerNumber() < 2;
    if (!peerGone)
    {
        facade->mpP2PHandleGameData(dt);
        traceNetworkBall();
        return;
    }
    // A peer that leaves after the last point is no error: the match is decided, and this player
    // goes on to the summary.
    if (matchHasEnded() || !m_loaded)
        return;
    irr::os::Printer::log("The other player is gone: the network match ends", irr::ELL_WARNING);
    if (facade->MultiType == kOnlineMultiType)
        facade->afterGame(true, false);
    // The multiplayer menu's error screen: the peer left (2004).
    pushNext(s_factory != nullptr ? s_factory("multiple_menu")
                                  : new multiple_menu(multiple_menu::ONLINE_ERROR_UI,
                                                      multiple_menu::kMatchBrokenOff));
    facade->mpSendLeaveSession();
    facade->ResetReady();
    m_exit = true;
}

// Keeps the link alive while update is not running. Before the match is loaded it only handles the
// session's messages; afterwards it tells the peer to pause and goes on exchanging match data.
void main_game::updateInactive(float dt)
{
    MPwrapper* facade = MPwrapper::GetInstance();
    if (m_exit || !isNetworkMatch() || facade == nullptr)
        return;
    if (!m_loaded)
    {
        facade->mpHandleUpdates();
        return;
    }
    // The peer opens its pause menu and waits; the pause menu this device
    // opens when it is back (once the peer's own pause is over) resumes both.
    if (!facade->IsPaused() && !matchHasEnded())
    {
        facade->SendPaused(true);
        Environment::m_bIsIgmOpenAfterInterrupt = true;
    }
    updateMP(dt);
}

// Acts on the quit code. Every code but a restart ends the tutorial started from the info screen,
// and every exit closes the saved match state of game types 1 and 2.
void main_game::updateQuit()
{
    if (m_quitCode != 0 && m_quitCode != kRestart)
        Environment::EnterTutorialFromInfo = false;
    switch (m_quitCode)
    {
    case kQuitToSelectPlayer:
        pushNext(makeScreen("select_palyer"));
        m_exit = true;
        break;
    case kRestart:
        // The match starts over in place, without loading again. The code is cleared so that the
        // next frame does not restart it once more.
        if (xrsPtr != nullptr)
            xrsPtr->restart();
        m_quitCode = 0;
        break;
    case kQuit:
        VisualKeyboard::getInstance().setEnable(false);
        if (isNetworkMatch() && MPwrapper::GetInstance() != nullptr)
            leaveNetworkMatch();
        else
            leaveAfterMatch();
        m_exit = true;
        break;
    case kQuitMultiplayer:
        // Becomes a plain quit, which the next frame carries out; this frame still runs to its
        // end.
        m_quitCode = kQuit;
        break;
    case kQuitToHelp:
        pushNext(makeScreen("helpmenu"));
        m_exit = true;
        break;
    default:
        break;
    }
    // Comes after the switch, so that leaveAfterMatch has recorded the win or loss before the
    // match state is closed.
    if (m_exit && main_menu::EnterGameType == 1)
        record::getInstance().matchQuit(false, 0);
    else if (m_exit && main_menu::EnterGameType == 2)
        record::getInstance().matchQuit(false, 1);
}

// The caller has made sure that there is an MPwrapper; it is used here without a test.
void main_game::leaveNetworkMatch()
{
    MPwrapper* facade = MPwrapper::GetInstance();
    // The multiplayer menu opens on its own menu (WiFi) or its login (online).
    if (facade->MultiType == kOnlineMultiType)
        facade->afterGame(false, true);
    const int resume = facade->MultiType == kOnlineMultiType ? multiple_menu::ONLINE_LOGIN
                                                             : multiple_menu::ONLINE_MP_MENU_UI;
    pushNext(s_factory != nullptr ? s_factory("multiple_menu") : new multiple_menu(resume, -1));
    facade->mpSendLeaveSession();
    facade->ResetReady();
}

// Chooses the next screen from the game type and the result. A match left before its end counts as
// neither won nor lost and goes to the main menu, as does any other game type.
void main_game::leaveAfterMatch()
{
    const bool ended = matchHasEnded();
    const bool won = ended && matchmodel::mrutil::hasUserWon();
    const char* next = "main_menu";
    if (main_menu::EnterGameType == 1 && ended)
    {
        if (won)
        {
            ShowMatch::Win();
            // Read after Win(), so the test sees the level that call leaves. Below the final level
            // the match tree comes next; at the final level it is the tour's finish if the last
            // event's status is 3, otherwise the tour map.
            if (ShowMatch::Match_Tree_Level != ShowMatch::kFinalLevel)
                next = "ShowMatch";
            else if (worldtour::MatchStatus[worldtour::kEvents - 1] == 3)
            {
                record::getInstance().saveShowMatch(false);
                next = "world_tour_finish";
            }
            else
                next = "worldtour";
        }
        else
        {
            ShowMatch::Lost();
            next = "worldtour";
        }
    }
    else if (main_menu::EnterGameType == 2 && ended)
    {
        if (won)
        {
            ShowMatch::Win();
            // A tournament won at the final level returns to the main menu, as a lost one does,
            // but also leaves the mark that asks for a new player choice.
            if (ShowMatch::Match_Tree_Level == ShowMatch::kFinalLevel)
                markTournamentDone();
            else
                next = "ShowMatch";
        }
        else
            ShowMatch::Lost();
    }
    pushNext(makeScreen(next));
}

// m_exit is set first, so this runs once whichever way it ends. An automatic run may take over the
// ending itself; otherwise the player lands in the main menu.
void main_game::abandonLoad()
{
    m_exit = true;
    if (autoplay::abandonMatch())
        return;
    irr::os::Printer::log("The match cannot be loaded: back to the main menu", irr::ELL_ERROR);
    pushNext(makeScreen("main_menu"));
}

// Hands the screen to the state machine, or drops its reference when there is none, so that it
// does not leak.
void main_game::pushNext(State* next)
{
    if (m_owner != nullptr)
        m_owner->push(next, false);
    else
        next->drop();
}

// Undoes focus. The overlays go first, while the HUD and Environment they may still use exist, and
// the screen may rotate again only at the end.
void main_game::lose_focus()
{
    if (SoundManager* sound = SoundManager::getInstance())
    {
        sound->stopAllSounds(true);
        sound->stopMusic(true);
    }
    if (m_overlays != nullptr)
    {
        m_overlays->destroy();
        delete m_overlays;
        m_overlays = nullptr;
    }
    ig_hud::getInstance()->Release();
    Environment::destroy();
    canRotScreen = true;
}
