// The program itself, a fresh process for every repetition, against floors
// measured in the same run:
// - a computer-against-computer singles match of one six-game set played
//   with --no-render: simulated seconds per processor second, against the
//   goal of 500;
// - the same run's match load (from the match screen to its first point)
//   against reading the bytes of the archives the match loads from with
//   plain read() calls;
// - start-up to the first drawn frame against a bare EGL program that opens
//   its context and framebuffer, clears, draws one textured quad over the
//   screen and finishes (this executable run again as that program).
#include "ChildMeasure.h"
#include "TestSupport.h"

#include "shell/DataArchives.h"

#include "HeadlessPhone.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr double kGoalSimulatedPerCpuSecond = 500.0;
constexpr const char* kClearFloor = "TENNIS_BENCH_CLEAR_FLOOR";
// The side of the texture the bare program's first draw samples: the least
// power of two holding the 480 x 320 screen.
constexpr int kFirstDrawTexture = 512;

// The bare EGL program: run as this executable with kClearFloor set, before
// the benchmarks' own main.
int openAndClear()
{
    const std::unique_ptr<testsupport::HeadlessPhone> phone = testsupport::HeadlessPhone::open();
    if (!phone || !phone->complete())
        return 1;
    phone->screen().bind();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The game's first frame draws textured, blended quads over the whole
    // screen: the driver compiles its programs for that draw, so the floor
    // makes the same draw once.
    std::vector<std::uint8_t> pixels(kFirstDrawTexture * kFirstDrawTexture * 4, 0x80);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFirstDrawTexture, kFirstDrawTexture, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    static const GLfloat quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const GLfloat coords[8] = {
        0, 0, 480.0f / 512, 0, 0, 320.0f / 512, 480.0f / 512, 320.0f / 512};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
    return 0;
}

[[maybe_unused]] const bool s_floorRun = []
{
    if (std::getenv(kClearFloor) != nullptr)
        std::_Exit(openAndClear());
    return false;
}();

std::string tennis(const testsupport::TempDir& home, const std::string& arguments,
                   const std::string& errors)
{
    return "env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null TENNIS_LOG=error "
           "TENNIS_DATA_HOME=" +
           home.path().string() + " " + (testsupport::binDir() / "tennis").string() + " " +
           arguments + " > /dev/null 2> " + errors;
}

// What the automatic match says of itself when it is finished.
struct MatchReport
{
    bool read = false;
    double loadSeconds = 0.0;
    double playedSeconds = 0.0;
    double cpuSeconds = 0.0;
};

MatchReport readReport(const std::string& errors)
{
    MatchReport report;
    const std::string text = testsupport::readTextFile(errors);
    const std::size_t line = text.find("tennis: the match loaded in ");
    if (line == std::string::npos)
        return report;
    report.read = std::sscanf(text.c_str() + line,
                              "tennis: the match loaded in %lf s and played %lf s of match time "
                              "in %lf s",
                              &report.loadSeconds, &report.playedSeconds, &report.cpuSeconds) == 3;
    return report;
}

MatchReport playWithoutDrawing(benchmark::State& state)
{
    testsupport::TempDir home;
    const std::string errors = home.file("errors.txt");
    const testsupport::ChildMeasure run =
        testsupport::measureCommand(tennis(home,
                                           "--headless --fixed-dt 0.0333333 --frames 1000000 "
                                           "--autoplay --no-render --match-settings 1,5,0,0 "
                                           "--seed 7",
                                           errors));
    MatchReport report = readReport(errors);
    if (run.status != 0 || !report.read)
    {
        state.SkipWithError("the match without drawing did not play to its end");
        report.read = false;
    }
    return report;
}

// Reads every byte of the archives a match loads from into one buffer, made
// once at their whole size, with plain read() calls: the least the load
// could spend on its files.
double readArchivesSeconds(std::size_t& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t total = 0;
    for (const char* archive : kDataArchives)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(testsupport::binDir() / archive, error);
        total += error ? 0 : static_cast<std::size_t>(size);
    }
    const std::unique_ptr<char[]> buffer(new char[total + 1]);
    bytes = 0;
    for (const char* archive : kDataArchives)
    {
        const int fd = ::open((testsupport::binDir() / archive).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ssize_t got = 0;
        while (bytes < total && (got = ::read(fd, buffer.get() + bytes, total - bytes)) > 0)
            bytes += static_cast<std::size_t>(got);
        ::close(fd);
    }
    benchmark::DoNotOptimize(buffer.get());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MatchWithoutDrawing(benchmark::State& state)
{
    double played = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        const MatchReport report = playWithoutDrawing(state);
        if (!report.read)
            return;
        played += report.playedSeconds;
        cpu += report.cpuSeconds;
    }
    const double rate = cpu > 0.0 ? played / cpu : 0.0;
    state.counters["simulated_s"] = played / static_cast<double>(state.iterations());
    state.counters["sim_s_per_cpu_s"] = rate;
    state.counters["ratio_to_goal_500"] = rate / kGoalSimulatedPerCpuSecond;
}
BENCHMARK(BM_MatchWithoutDrawing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MatchLoad(benchmark::State& state)
{
    double load = 0.0, read = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        read += readArchivesSeconds(bytes);
        const MatchReport report = playWithoutDrawing(state);
        if (!report.read)
            return;
        load += report.loadSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000.0 * load / runs;
    state.counters["read_ms"] = 1000.0 * read / runs;
    state.counters["read_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["load_per_read"] = read > 0.0 ? load / read : 0.0;
}
BENCHMARK(BM_MatchLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    double game = 0.0, floor = 0.0;
    for (auto _ : state)
    {
        testsupport::TempDir home;
        const testsupport::ChildMeasure first = testsupport::measureCommand(
            tennis(home, "--headless --fixed-dt 0.0166667 --frames 1", home.file("errors.txt")));
        const testsupport::ChildMeasure bare = testsupport::measureCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kClearFloor) + "=1 " +
            testsupport::selfExecutable() + " > /dev/null 2>&1");
        if (first.status != 0 || bare.status != 0)
        {
            state.SkipWithError("the program or the bare EGL program did not run");
            return;
        }
        game += first.wallSeconds;
        floor += bare.wallSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["game_ms"] = 1000.0 * game / runs;
    state.counters["bare_egl_ms"] = 1000.0 * floor / runs;
    state.counters["game_per_bare"] = floor > 0.0 ? game / floor : 0.0;
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
