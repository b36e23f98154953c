// The application object: start-up, the frame loop, and the pause and resume
// of the whole game across interruptions.
#pragma once

#include "InterruptionCount.h"
#include "OSInput.h"
#include "base/FrameTime.h"
#include "base/Noncopyable.h"
#include "base/StateMachine.h"

#include "irrTypes.h"

#include <vector>

namespace irr
{
namespace gui
{
class IGUIEnvironment;
} // namespace gui
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace irr

class PostProc;
class Renderable;
class SoundManager;

// One per process (getInstance); the view starts it and runs its frames.
class Game : public noncopyable
{
public:
    static Game& getInstance();

    // Mounts the data and brings up every subsystem; false when a step
    // failed (each failure is logged), though the game can still run.
    bool initialize();
    // One frame; false when no screen was left to run (nothing is drawn).
    bool run();
    // The frame's update: dt seconds times the scale; events, interruptions,
    // sound, the on-screen controls and the front screen. While paused only
    // the events run.
    bool _m_update(float dt);
    // Draws this frame's renderables in order, in the sprites' 2D pass;
    // nothing while the promotion module shows.
    void render2D(irr::video::IVideoDriver* driver);
    // True while a restore step after an interruption ran or is pending.
    bool HandleInterruption(float dt);

    PostProc* getPostProc() const { return m_postProc; }
    void setPostProc(PostProc* postProc) { m_postProc = postProc; }
    // Draws the scene into the post-process's capture (a drawn frame only).
    void captureToPP(PostProc* postProc);
    // Game time per real time: 1 normal speed.
    void setScale(float scale) { m_scale = scale; }

    // Checks the save record and applies its settings and current profile.
    void loadProfile();
    // True until the second frame loads the skin's default font.
    bool isDefaultFontPending() const { return m_defaultFontPending; }

    bool m_isHelpFromIGM = false;
    bool m_isPaused = false;
    bool m_isInputBlocked = false;
    // Frames until music and effects come back after a sound rebuild; -1 idle.
    irr::s32 m_soundRestartCountdown = -1;
    SoundManager* m_soundManager = nullptr;
    irr::gui::IGUIEnvironment* m_guiEnvironment = nullptr;
    float m_scale = 1.0f;
    StateMachine m_fsm;
    OSInput m_input;
    // Drawn by this frame's 2D pass, in order; not owned.
    std::vector<Renderable*> m_renderables;
    // Not owned.
    PostProc* m_postProc = nullptr;

private:
    Game();
    ~Game() override = default;

    // The skin's default font, which start-up leaves to the second frame; a
    // failure is logged.
    void loadDefaultFont();

    bool m_hasRun = false;
    bool m_defaultFontPending = false;
    irr::u32 m_lastGameTime = 0;
    irr::u32 m_lastRealTime = 0;
};

// The game once it exists; set by the view and by initialize.
extern Game* g_pGame;
// Set when the frame's update was skipped because the game is paused.
extern bool IsNotUpdateFSM;
extern bool ENABLE_PP;
extern bool hasEnterMainMenu;
extern bool writeActionOncePerFrame;
// The interruptions not yet ended.
extern InterruptionCount noInterrupts;

// The application going inactive or the audio session being interrupted,
// and their ends; they nest.
void GamePause();
void GameResume();

// Mounts the program's folder and the data archives; false, with a log line
// for each, when one cannot be mounted.
bool initializeApplication();

// The game's own log; it writes nothing.
void flog_create();
void flog(const char* format, ...);
