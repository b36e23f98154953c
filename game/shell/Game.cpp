#include "Game.h"

#include "DebugInfo.h"
#include "EAGLView.h"
#include "base/EventManager.h"
#include "base/FrameDrawing.h"
#include "base/GameClock.h"
#include "base/GameLink.h"
#include "base/Renderable.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "match/PostProc.h"
#include "net/MPwrapper.h"
#include "screens/ZEL_Render.h"
#include "screens/main_game.h"
#include "sound/SoundManager.h"
#include "ui/ASprite.h"
#include "ui/VisualKeyboard.h"

#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <mutex>

Game* g_pGame = nullptr;
bool IsNotUpdateFSM = false;
bool ENABLE_PP = true;
bool hasEnterMainMenu = false;
bool writeActionOncePerFrame = false;
InterruptionCount noInterrupts;

static bool s_bRecreateSoundEngineAfterInterrupt = false;
static float m_rebuildSoundSystemTimer = 0.0f;
static std::mutex interrupt_mutex;

static constexpr float kSoundRebuildDelay = 1.5f;
static constexpr irr::s32 kTitleMusic = 3;
static constexpr irr::u32 kClearBeforeMainMenu = 0xFFFFFFFF;
static constexpr irr::u32 kClearAfterMainMenu = 0x00000000;

Game& Game::getInstance()
{
    static Game instance;
    return instance;
}

Game::Game()
{
    setFrameRenderables(&m_renderables);
    m_input.setInputBlockedFlag(&m_isInputBlocked);
}

bool Game::run()
{
    writeActionOncePerFrame = true;
    const GameClock& clock = gameClock();
    if (!m_hasRun)
    {
        m_lastRealTime = clock.getRealTime();
        m_hasRun = true;
    }
    else if (!m_isPaused)
    {
        // The sound device and the default font come once the first frame
        // is out; an interruption holds them back until it ends.
        if (m_soundManager != nullptr)
            m_soundManager->startDevice();
        if (m_defaultFontPending)
            loadDefaultFont();
    }
    const irr::u32 gameTime = clock.getTime();
    const irr::u32 realTime = clock.getRealTime();
    const irr::u32 gameDelta = gameTime - m_lastGameTime;
    g_frame_dt = static_cast<float>(realTime - m_lastRealTime);
    m_lastGameTime = gameTime;
    m_lastRealTime = realTime;

    if (!_m_update(static_cast<float>(gameDelta) * 0.001f))
        return false;
    if (IsNotUpdateFSM || global_device == nullptr)
        return true;
    irr::video::IVideoDriver* driver = global_device->getVideoDriver();
    irr::scene::ISceneManager* sceneManager = global_device->getSceneManager();
    if (driver == nullptr || sceneManager == nullptr)
        return true;

    sceneManager->update(static_cast<float>(gameDelta), false);
    if (!framesDrawn())
    {
        // The 2D pass still runs: its clips advance and end the match's
        // sequences; without a driver it draws nothing.
        render2D(nullptr);
        return true;
    }
    driver->beginScene(
        true, true,
        irr::video::SColor(hasEnterMainMenu ? kClearAfterMainMenu : kClearBeforeMainMenu), nullptr,
        nullptr);
    if (m_postProc != nullptr && ENABLE_PP)
    {
        m_postProc->preRender(driver, sceneManager);
        m_postProc->beginPost(driver);
        m_postProc->render(driver);
        m_postProc->endPost(driver);
        m_postProc->postRender(driver, sceneManager);
    }
    else
    {
        sceneManager->drawAll();
    }
    Ball* ball = Environment::getBall();
    if (ball != nullptr && ball->isTailVisible())
    {
        ball->updateTail();
        ball->renderTail(driver);
    }
    render2D(driver);
    driver->endScene();
    return true;
}

bool Game::_m_update(float dt)
{
    IsNotUpdateFSM = false;
    dt *= m_scale;
    if (!m_isPaused)
        m_renderables.clear();
    EventManager::update(dt);
    if (m_isPaused)
    {
        // No screen runs, but a network match's peer must hear from us: a
        // silent link leaves it frozen and lets both time the other out.
        if (g_mainGameInst != nullptr)
            g_mainGameInst->updateInactive(dt);
        // So must the Game Room's peer and the matchmaking server outside a
        // match, or a minimized device loses its room and its session.
        if (MPwrapper* session = MPwrapper::GetInstance())
            session->mpKeepLinks();
        IsNotUpdateFSM = true;
        return true;
    }
    HandleInterruption(dt);
    if (m_soundManager != nullptr)
        m_soundManager->update();
    VisualKeyboard::getInstance()._m_interpret(dt);
    const bool running = m_fsm.update(dt);
    if (Environment::GameState == 1)
        DebugInfo::getInstance().update(dt);
    return running;
}

void Game::render2D(irr::video::IVideoDriver* driver)
{
    if (ZEL_Render::IsZEL_Created)
        return;
    ASprite::Begin2D();
    // By index: a renderable may register another while the pass draws.
    for (std::size_t index = 0; index < m_renderables.size(); ++index)
        m_renderables[index]->render(driver);
    ASprite::GlobalDrawMission.FlushDraw();
    ASprite::End2D();
}

void Game::captureToPP(PostProc* postProc)
{
    // A frame that is not drawn has no picture to capture.
    if (postProc == nullptr || global_device == nullptr || !framesDrawn())
        return;
    irr::video::IVideoDriver* driver = global_device->getVideoDriver();
    postProc->beginCapture(driver);
    global_device->getSceneManager()->drawAll();
    postProc->endCapture(driver);
}

static void restoreSoundAfterRebuild(SoundManager& sound)
{
    const bool inMatch = Environment::GameState == 1 || Environment::GameState == 2;
    const irr::s32 music = sound.m_musicToResume;
    // Only the menus' music came back: an interruption during the result
    // music over the summary ended that music for good.
    if (music != -1 && (!inMatch || SoundManager::isResultMusic(music)))
    {
        sound.LoadAmbianceMusic(false, sound.m_musicToResume);
        sound.PlayAmbianceMusic(sound.m_musicToResume, 1);
        sound.m_musicToResume = -1;
    }
    if (sound.m_reloadBufferSfx && sound.m_isBufferSfxLoaded)
    {
        sound.loadBufferSfxSameple();
        sound.m_reloadBufferSfx = false;
    }
}

bool Game::HandleInterruption(float dt)
{
    SoundManager* sound = m_soundManager;
    if (s_bRecreateSoundEngineAfterInterrupt && sound != nullptr && !sound->isInitialized())
    {
        m_rebuildSoundSystemTimer -= dt;
        if (m_rebuildSoundSystemTimer < 0.0f)
        {
            sound->initialize(true);
            sound->m_isHeldByInterruption = false;
            s_bRecreateSoundEngineAfterInterrupt = false;
            VisualKeyboard::getInstance().resetActionFlag();
            m_soundRestartCountdown = 1;
            if (sound->m_musicToResume == kTitleMusic && Environment::GameState == 0)
                sound->m_isTitleMusicStarted = false;
            m_input.resetOSInput();
        }
    }
    if (m_soundRestartCountdown <= 0)
        return false;
    --m_soundRestartCountdown;
    if (m_soundRestartCountdown > 0)
        return true;
    if (sound != nullptr)
        restoreSoundAfterRebuild(*sound);
    return true;
}

void GamePause()
{
    std::lock_guard<std::mutex> lock(interrupt_mutex);
    if (!noInterrupts.pause(g_pGame != nullptr))
        return;
    Game& game = *g_pGame;
    game.m_isPaused = true;
    SoundManager* sound = game.m_soundManager;
    if (sound == nullptr || !sound->isInitialized())
        return;
    // A music asked for in this frame is started only by the next update.
    sound->m_musicToResume = sound->musicInPlay();
    sound->m_isHeldByInterruption = true;
    s_bRecreateSoundEngineAfterInterrupt = true;
    if (sound->m_isBufferSfxLoaded)
    {
        sound->m_reloadBufferSfx = true;
        sound->freeBufferSfxSameple();
    }
    sound->destroy(true);
}

void GameResume()
{
    std::lock_guard<std::mutex> lock(interrupt_mutex);
    if (g_pGame == nullptr || !noInterrupts.resume())
        return;
    if (Environment::GameState == 1)
    {
        Environment::m_bIsIgmOpenAfterInterrupt = true;
        VisualKeyboard::getInstance().resetActionFlag();
    }
    m_rebuildSoundSystemTimer = kSoundRebuildDelay;
    // A device that would not open is asked for once more now that the
    // application is back, after the same delay as one the pause closed.
    SoundManager* sound = g_pGame->m_soundManager;
    if (sound != nullptr && sound->retryRefusedDevice())
        s_bRecreateSoundEngineAfterInterrupt = true;
    g_pGame->m_isPaused = false;
}

void flog_create() {}

void flog(const char*, ...) {}
