// The match screen: it loads the match one step per frame behind the
// loading screen, then runs the match engine, the marks and the HUD, opens
// the pause menu and the summary over the match, pumps the multiplayer link,
// and leaves for the next screen when an overlay or the tutorial asks it to.
#pragma once

#include "base/State.h"
#include "match/RuleDrawer.h"
#include "rules/Engine.h"
#include "screens/Loader.h"

class StateMachine;
class XRuleSetForPlayer;

class main_game : public State
{
public:
    // The quit codes the overlays and the tutorial set.
    static constexpr int kQuitToSelectPlayer = 1;
    static constexpr int kRestart = 3;
    static constexpr int kQuit = 4;
    static constexpr int kQuitMultiplayer = 5;
    static constexpr int kQuitToHelp = 6;

    main_game();
    ~main_game() override;

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;
    bool cond_exit() const override { return m_exit; }
    // An overlay's keys while one is up; the tutorial panel's otherwise; and
    // an Escape kept while the pause button rests between points.
    void listDesktopKeys(platform::MenuKeys& keys) const override;
    const char* shownName() const override;

    // Loading steps, true when done: the pause menu's and the commands' are
    // empty; "misc" takes the match settings (server, games, sets), the rule
    // set step makes the match's rules.
    bool LoadIGM(void*);
    bool LoadCommand(void*);
    bool LoadMisc(void*);
    bool LoadRuleSet(void*);

    // True while an overlay other than the summary freezes the match.
    bool updateIGM(float dt);
    // Pumps a network match; when the peer is gone mid-match, leaves for the
    // multiplayer menu's error screen.
    void updateMP(float dt);
    // The frame of a paused application (no screen runs): a network match
    // says it paused to the peer and keeps its link pumped.
    void updateInactive(float dt);
    // Acts on the stored quit code.
    void updateQuit();

    // Each only stores its code; the next update acts on it.
    void need_quitToSelectPlayer() { m_quitCode = kQuitToSelectPlayer; }
    void need_restart() { m_quitCode = kRestart; }
    void need_quit() { m_quitCode = kQuit; }
    void need_quitMultiplayer() { m_quitCode = kQuitMultiplayer; }
    void need_quit_to_help() { m_quitCode = kQuitToHelp; }

    int getQuitCode() const { return m_quitCode; }
    bool isLoaded() const { return m_loaded; }
    Engine& getEngine() { return m_engine; }
    Loader& getLoader() { return m_loader; }
    StateMachine* getOverlays() const { return m_overlays; }

    // How the screen makes the screens it leaves for and the overlays it
    // opens, by State name; tests record them. Null: the game's own.
    using ScreenFactory = State* (*)(const char* name);
    static void setScreenFactory(ScreenFactory factory) { s_factory = factory; }
    static State* makeScreen(const char* name);

private:
    // Leaves for the main menu: a match whose scene could not be built.
    void abandonLoad();
    void leaveAfterMatch();
    void leaveNetworkMatch();
    void openSummary();
    void holdNetworkClock();
    void noteMatchEnd();
    void openPauseMenu(bool byPeer);
    void pushNext(State* next);

    Engine m_engine;
    Loader m_loader;
    RuleDrawer m_drawer;
    StateMachine* m_overlays = nullptr;
    bool m_exit = false;
    int m_quitCode = 0;
    bool m_loaded = false;
    // A network match's clock runs from its first serve's contact.
    bool m_clockStarted = false;
    // A pause the controls took, until the pause menu opens: once they are
    // on again if they turned off meanwhile (a network point ended).
    bool m_pauseKept = false;
    // The match's time at its end in milliseconds, -1 before.
    int m_matchTimeMs = -1;

    static inline ScreenFactory s_factory = nullptr;
};

// "MatchRuleSystem": nothing to do.
bool initMRSys(void*);

// The live match screen; null while none exists.
extern main_game* g_mainGameInst;
// The match's rule set; owned by the match screen's engine.
extern XRuleSetForPlayer* xrsPtr;
