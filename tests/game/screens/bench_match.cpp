// The match as the program runs it, computer against computer on the built
// bundle and the headless context:
// - one whole frame (the screens, the engine update, the scene, the ball's
//   tail and the HUD) against drawing the same loaded scene with nothing
//   updated (the engine's own floor), and against the raw floor: the GL ES
//   calls of recorded match frames issued again with no engine in between
//   (the same arrays, textures and states);
// - one frame of the scene with the players animated and skinned against
//   the same frame with their skinning turned off;
// - the peak resident memory of the program playing a whole match headless
//   against a bare GL ES program holding the textures the match holds (this
//   executable run again as that program).
// The match without drawing, its load and the start-up are measured in
// bench_autoplay.
#include "ChildMeasure.h"
#include "GLFrameReplay.h"
#include "TestSupport.h"

#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "screens/main_game.h"
#include "shell/AppDelegate.h"
#include "shell/AutoPlay.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include "platform/Platform.h"

#include "IColladaSkinnedMesh.h"
#include "IRootSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include "HeadlessPhone.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kFrameTime = 1.0 / 30.0;
// Long enough to load the match and reach its first rally.
constexpr int kMostStartFrames = 3000;
constexpr int kRallyFrames = 150;
// The frames recorded for the raw floor: five seconds of a rally.
constexpr int kRecordedFrames = 150;
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 320;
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

    // The screen's pixels as the last frame left them.
    std::vector<std::uint8_t> pixels()
    {
        m_phone.screen().bind();
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4);
        glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // A recorded frame's GL calls issued again on the screen.
    void rawFrame(const glreplay::Frame& frame)
    {
        m_phone.screen().bind();
        glreplay::replay(frame);
        glFinish();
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

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whole frames of the rally, each followed by its recorded GL calls replayed
// raw; a replay that does not give the frame's own pixels is reported.
void BM_MatchFrameAgainstRawFloor(benchmark::State& state)
{
    if (!readyOrSkip(state))
        return;
    std::vector<glreplay::Frame> frames;
    for (int k = 0; k < kRecordedFrames; ++k)
    {
        glreplay::startRecording();
        app().wholeFrame();
        frames.push_back(glreplay::stopRecording());
    }
    const std::vector<std::uint8_t> framePixels = app().pixels();
    app().rawFrame(frames.back());
    const std::vector<std::uint8_t> replayPixels = app().pixels();
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < framePixels.size(); i += 4)
        differing += !std::equal(&framePixels[i], &framePixels[i + 3], &replayPixels[i]);

    double whole = 0.0, raw = 0.0;
    std::size_t calls = 0, k = 0;
    for (auto _ : state)
    {
        whole += secondsOf(
            []
            {
                app().wholeFrame();
                glFinish();
            });
        const glreplay::Frame& frame = frames[k++ % frames.size()];
        raw += secondsOf([&] { app().rawFrame(frame); });
        calls += frame.calls.size();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = 1000.0 * whole / runs;
    state.counters["raw_floor_ms"] = 1000.0 * raw / runs;
    state.counters["frame_per_raw_floor"] = raw > 0.0 ? whole / raw : 0.0;
    state.counters["gl_calls_per_frame"] = static_cast<double>(calls) / runs;
    state.counters["replay_pixels_differing"] = static_cast<double>(differing);
    state.counters["recorded_MB"] =
        static_cast<double>(glreplay::copiedBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MatchFrameAgainstRawFloor)->Unit(benchmark::kMillisecond)->MinTime(5.0);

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

// The bare GL ES program: this executable run with kTextureFloor naming a
// texture list. It opens the context and the framebuffer, uploads the
// textures, draws a quad from each and finishes.
constexpr const char* kTextureFloor = "TENNIS_BENCH_TEXTURE_FLOOR";

int holdTextures(const char* listPath)
{
    const std::unique_ptr<testsupport::HeadlessPhone> phone = testsupport::HeadlessPhone::open();
    if (!phone || !phone->complete())
        return 1;
    phone->screen().bind();
    std::ifstream list(listPath);
    std::vector<GLuint> names;
    int width = 0, height = 0, bytes = 0;
    while (list >> width >> height >> bytes)
    {
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
            return 1;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bytes, 0x80);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                     bytes == 4 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_5_5_1, pixels.data());
        names.push_back(name);
    }
    static const GLfloat quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat coords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    for (GLuint name : names)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glFinish();
    return 0;
}

[[maybe_unused]] const bool s_floorRun = []
{
    if (const char* list = std::getenv(kTextureFloor))
        std::_Exit(holdTextures(list));
    return false;
}();

// The program itself playing a whole match headless, drawn, and the bare
// program holding the textures the match holds at its end (its peak, the
// summary's sheets loaded): peak resident memory of each, in megabytes,
// each child's own high-water mark (not this process's, however large the
// frame benchmarks' recording has made it).
void BM_AutoplayPeakMemory(benchmark::State& state)
{
    double match = 0.0, bare = 0.0;
    for (auto _ : state)
    {
        testsupport::TempDir home;
        const std::string textures = home.file("textures.txt");
        const testsupport::ChildMeasure run = testsupport::measureCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY TENNIS_LOG=error TENNIS_DATA_HOME=" +
                home.path().string() + " TENNIS_TEXTURE_LIST=" + textures + " " +
                (testsupport::binDir() / "tennis").string() +
                " --headless --fixed-dt 0.1 --frames 100000 --autoplay --match-settings 1,0,0,0"
                " --seed 7 > /dev/null 2>&1",
            testsupport::ChildPeak::measured);
        if (run.status != 0 || !std::filesystem::exists(textures))
        {
            state.SkipWithError("the headless match did not end by itself");
            return;
        }
        const testsupport::ChildMeasure floor = testsupport::measureCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kTextureFloor) + "=" + textures +
                " " + testsupport::selfExecutable() + " > /dev/null 2>&1",
            testsupport::ChildPeak::measured);
        if (floor.status != 0)
        {
            state.SkipWithError("the bare program did not end by itself");
            return;
        }
        if (run.peakMiB <= 0.0 || floor.peakMiB <= 0.0)
        {
            state.SkipWithError("a child's peak memory could not be read (tracing refused?)");
            return;
        }
        match = std::max(match, run.peakMiB);
        bare = std::max(bare, floor.peakMiB);
    }
    state.counters["peak_rss_MB"] = match;
    state.counters["bare_gles_MB"] = bare;
    state.counters["peak_per_bare"] = bare > 0.0 ? match / bare : 0.0;
}
BENCHMARK(BM_AutoplayPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
