// The match as the program runs it, computer against computer on the built
// bundle and the headless context:
// - one whole frame (the screens, the engine update, the scene, the ball's
//   tail and the HUD) against drawing the same loaded scene with nothing
//   updated (the floor);
// - one frame of the scene with the players animated and skinned against
//   the same frame with their skinning turned off;
// - the simulation without the 3D scene drawn (the screens, rules and
//   engine update, the scene's animation and the HUD's 2D pass) over the
//   rest of a one-set match, as simulated seconds per CPU second;
// - the peak resident memory of the program playing a match headless.
#include "TestSupport.h"

#include "match/Environment.h"
#include "match/Player.h"
#include "screens/main_game.h"
#include "shell/AppDelegate.h"
#include "shell/AutoPlay.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "shell/ShellGlobals.h"

#include "platform/Platform.h"

#include "IColladaSkinnedMesh.h"
#include "IRootSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <time.h>

namespace
{

constexpr double kFrameTime = 1.0 / 30.0;
// Long enough to load the match and reach its first rally.
constexpr int kMostStartFrames = 3000;
constexpr int kRallyFrames = 150;
// A one-set match of six-game sets, as short as a real set gets.
constexpr int kOneSetSettings[4] = {1, 5, 0, 0};

// The program's start-up in this process, once for every benchmark: the
// game's singletons live as long as the process.
class MatchApp
{
public:
    MatchApp()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("TENNIS_DATA_HOME", m_home.path().c_str(), 1);
        const std::string data = testsupport::binDir().string() + "/";
        if (!setSourcePath(data.c_str()))
            return;
        autoplay::Options match;
        match.enabled = true;
        match.hasSettings = true;
        for (int k = 0; k < 4; ++k)
            match.settings[k] = kOneSetSettings[k];
        match.hasSeed = true;
        match.seed = 7;
        if (!autoplay::configure(match))
            return;
        platform::PlatformOptions options;
        options.headless = true;
        options.fixedFrameTime = kFrameTime;
        if (!m_phone.open(options))
            return;
        m_view = std::make_unique<EAGLView>(m_phone, true);
        if (!m_view->initWithCoder())
            return;
        m_delegate = std::make_unique<mac_newAppDelegate>(*m_view);
        m_delegate->applicationDidFinishLaunching();
        for (int frame = 0; frame < kMostStartFrames && Environment::GameState != 1; ++frame)
            wholeFrame();
        if (Environment::GameState != 1)
            return;
        for (int frame = 0; frame < kRallyFrames; ++frame)
            wholeFrame();
        m_ready = true;
    }

    bool ready() const { return m_ready; }

    void wholeFrame()
    {
        m_phone.waitForFrame();
        m_view->drawView();
    }

    // The loaded scene drawn as the frame draws it, with nothing updated.
    void sceneOnly()
    {
        irr::video::IVideoDriver* driver = global_device->getVideoDriver();
        m_phone.screen().bind();
        driver->beginScene(true, true, irr::video::SColor(0xFF000000u), nullptr, nullptr);
        global_device->getSceneManager()->drawAll();
        driver->endScene();
        m_phone.present();
    }

    // The scene animated by one frame's time and drawn: the players' clips
    // advance, so their meshes are skinned again.
    void animatedScene()
    {
        global_device->getSceneManager()->update(static_cast<float>(kFrameTime * 1000.0), false);
        sceneOnly();
    }

    // One frame's simulation without the 3D scene drawn: what the game's
    // frame does before it begins the scene, and its 2D pass, in which the
    // HUD's clips advance and report their ends to the match's sequences.
    void simulate()
    {
        m_phone.waitForFrame();
        // The device's run ticks the engine's own clock.
        global_device->run();
        g_frame_dt = static_cast<float>(kFrameTime * 1000.0);
        Game::getInstance()._m_update(static_cast<float>(kFrameTime));
        global_device->getSceneManager()->update(static_cast<float>(kFrameTime * 1000.0), false);
        irr::video::IVideoDriver* driver = global_device->getVideoDriver();
        m_phone.screen().bind();
        driver->beginScene(false, false, irr::video::SColor(0xFF000000u), nullptr, nullptr);
        Game::getInstance().render2D(driver);
        driver->endScene();
    }

    static void setPlayersSkinning(bool enabled)
    {
        for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
            if (Player* player = Environment::getPlayer(slot))
                setSkinning(player->getRootNode(), enabled);
    }

private:
    static void setSkinning(irr::scene::ISceneNode* node, bool enabled)
    {
        if (node == nullptr)
            return;
        if (auto* root = dynamic_cast<irr::collada::IRootSceneNode*>(node))
            for (irr::scene::IColladaMesh* mesh : root->SkinnedMeshes)
                static_cast<irr::scene::IColladaSkinnedMesh*>(mesh)->setIsSkinningEnabled(enabled);
        for (irr::scene::ISceneNode* child : node->getChildren())
            setSkinning(child, enabled);
    }

    testsupport::TempDir m_home;
    platform::Platform m_phone;
    std::unique_ptr<EAGLView> m_view;
    std::unique_ptr<mac_newAppDelegate> m_delegate;
    bool m_ready = false;
};

MatchApp& app()
{
    static MatchApp instance;
    return instance;
}

bool readyOrSkip(benchmark::State& state)
{
    if (app().ready())
        return true;
    state.SkipWithError("the match did not start on the headless context");
    return false;
}

void BM_MatchFrame(benchmark::State& state)
{
    if (!readyOrSkip(state))
        return;
    for (auto _ : state)
        app().wholeFrame();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MatchSceneFloor(benchmark::State& state)
{
    if (!readyOrSkip(state))
        return;
    for (auto _ : state)
        app().sceneOnly();
}
BENCHMARK(BM_MatchSceneFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SkinnedPlayersFrame(benchmark::State& state)
{
    if (!readyOrSkip(state))
        return;
    const bool skinning = state.range(0) != 0;
    MatchApp::setPlayersSkinning(skinning);
    for (auto _ : state)
        app().animatedScene();
    MatchApp::setPlayersSkinning(true);
    state.SetLabel(skinning ? "skinned" : "skinning off");
}
BENCHMARK(BM_SkinnedPlayersFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The rest of the match, once: simulated seconds per CPU second.
void BM_WholeMatchSimulation(benchmark::State& state)
{
    if (!readyOrSkip(state))
        return;
    double simulated = 0.0;
    // The whole process's time (the 2D pass keeps the GL driver's threads
    // busy too) and the game's own thread's.
    double cpu = 0.0;
    double thread = 0.0;
    for (auto _ : state)
    {
        const std::clock_t start = std::clock();
        const double threadStart = threadSeconds();
        const float begin = Environment::ExecutionTime;
        while (!autoplay::finished())
            app().simulate();
        cpu += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        thread += threadSeconds() - threadStart;
        simulated += static_cast<double>(Environment::ExecutionTime - begin);
    }
    state.counters["simulated_s"] = simulated;
    state.counters["sim_s_per_cpu_s"] = cpu > 0.0 ? simulated / cpu : 0.0;
    state.counters["sim_s_per_game_thread_s"] = thread > 0.0 ? simulated / thread : 0.0;
}
BENCHMARK(BM_WholeMatchSimulation)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program itself playing a short match headless; the peak resident
// memory of the child processes, in megabytes.
void BM_AutoplayPeakMemory(benchmark::State& state)
{
    int status = 0;
    for (auto _ : state)
    {
        testsupport::TempDir home;
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY TENNIS_LOG=error TENNIS_DATA_HOME=" +
            home.path().string() + " " + (testsupport::binDir() / "tennis").string() +
            " --headless --fixed-dt 0.1 --frames 100000 --autoplay --match-settings 1,0,0,0"
            " --seed 7 > /dev/null 2>&1";
        status = testsupport::runCommand(command);
    }
    if (status != 0)
    {
        state.SkipWithError("the headless match did not end by itself");
        return;
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutoplayPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
