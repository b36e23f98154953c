// The program itself, a fresh process for every repetition, against floors
// measured in the same run:
// - a computer-against-computer singles match of one six-game set played
//   with --no-render: simulated seconds per processor second, against the
//   goal of 500;
// - the same run's match load (from the match screen to its first point)
//   against what no load can avoid: reading the archive members it opens
//   once, with plain read() calls, and inflating the deflated ones with
//   zlib (a run at the debug log level names the members);
// - start-up to the first drawn frame against a bare EGL program that opens
//   its context and framebuffer, clears, draws one textured quad over the
//   screen and finishes (this executable run again as that program).
#include "ChildMeasure.h"
#include "TestSupport.h"

#include "HeadlessPhone.h"

#include "IFileArchive.h"
#include "IReadFile.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <time.h>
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
                   const std::string& errors, const std::string& level = "error",
                   const std::string& output = "/dev/null")
{
    return "env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null TENNIS_LOG=" + level +
           " TENNIS_DATA_HOME=" + home.path().string() + " " +
           (testsupport::binDir() / "tennis").string() + " " + arguments + " > " + output + " 2> " +
           errors;
}

constexpr const char* kMatchArguments = "--headless --fixed-dt 0.0333333 --autoplay --no-render "
                                        "--match-settings 1,5,0,0 --seed 7";

// What the automatic match says of itself when it is finished.
struct MatchReport
{
    bool read = false;
    double loadSeconds = 0.0;
    double loadThreadSeconds = 0.0;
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
                              "tennis: the match loaded in %lf s (%lf s of the main thread's "
                              "processor time) and played %lf s of match time in %lf s",
                              &report.loadSeconds, &report.loadThreadSeconds, &report.playedSeconds,
                              &report.cpuSeconds) == 4;
    return report;
}

MatchReport playWithoutDrawing(benchmark::State& state)
{
    testsupport::TempDir home;
    const std::string errors = home.file("errors.txt");
    const testsupport::ChildMeasure run = testsupport::measureCommand(
        tennis(home, std::string(kMatchArguments) + " --frames 1000000", errors));
    MatchReport report = readReport(errors);
    if (run.status != 0 || !report.read)
    {
        state.SkipWithError("the match without drawing did not play to its end");
        report.read = false;
    }
    return report;
}

// An archive member that the match's load opens.
struct LoadedMember
{
    std::string archive;
    irr::io::SFileArchiveEntry entry;
};

// Where each entry of the archive is, by the name the load names it with.
std::map<std::string, irr::io::SFileArchiveEntry> entriesOf(const std::string& path)
{
    std::map<std::string, irr::io::SFileArchiveEntry> entries;
    irr::io::IReadFile* file = irr::io::createReadFile(path.c_str());
    irr::io::IFileArchive* archive = file ? irr::io::createZipFileArchive(file) : nullptr;
    if (file)
        file->drop();
    if (!archive)
        return entries;
    for (irr::u32 i = 0; i < archive->getEntryCount(); ++i)
    {
        const irr::io::SFileArchiveEntry entry = archive->getEntry(i);
        entries.emplace(entry.FullName.c_str(), entry);
    }
    archive->drop();
    return entries;
}

// The members the match's load opens, each once, in archive order: a run at
// the debug log level names every file it opens from an archive, between
// the lines that begin and end the automatic match's load.
std::vector<LoadedMember> membersTheLoadOpens()
{
    testsupport::TempDir home;
    const std::string output = home.file("output.txt");
    if (testsupport::runCommand(tennis(home, std::string(kMatchArguments) + " --frames 900",
                                       home.file("errors.txt"), "debug", output)) != 0)
        return {};
    std::istringstream lines(testsupport::readTextFile(output));
    std::set<std::pair<std::string, std::string>> opened;
    bool loading = false;
    const std::string prefix = "Opened from ";
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("The automatic match begins to load") != std::string::npos)
            loading = true;
        else if (line.find("The automatic match is loaded") != std::string::npos)
            break;
        const std::size_t name = line.find(": ", prefix.size());
        if (loading && line.rfind(prefix, 0) == 0 && name != std::string::npos)
            opened.emplace(line.substr(prefix.size(), name - prefix.size()), line.substr(name + 2));
    }
    std::vector<LoadedMember> members;
    std::map<std::string, std::map<std::string, irr::io::SFileArchiveEntry>> archives;
    for (const auto& [archive, name] : opened)
    {
        auto& entries = archives.try_emplace(archive, entriesOf(archive)).first->second;
        const auto found = entries.find(name);
        if (found != entries.end())
            members.push_back({archive, found->second});
    }
    std::sort(members.begin(), members.end(),
              [](const LoadedMember& a, const LoadedMember& b) {
                  return std::tie(a.archive, a.entry.DataPosition) <
                         std::tie(b.archive, b.entry.DataPosition);
              });
    return members;
}

const std::vector<LoadedMember>& loadedMembers()
{
    static const std::vector<LoadedMember> members = membersTheLoadOpens();
    return members;
}

bool inflateRaw(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize)
{
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(outSize);
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FloorFigures
{
    double seconds = 0.0;
    double threadSeconds = 0.0;
    std::size_t packedBytes = 0;
    std::size_t bytes = 0;
};

// The least a load spends on its archives: each member it opens read once
// with plain read() calls into a buffer of its own, the deflated ones
// inflated with zlib into another.
FloorFigures readAndInflateMembers(const std::vector<LoadedMember>& members)
{
    FloorFigures figures;
    const auto start = std::chrono::steady_clock::now();
    const double threadStart = threadSeconds();
    int fd = -1;
    std::string open;
    for (const LoadedMember& member : members)
    {
        if (member.archive != open)
        {
            if (fd >= 0)
                ::close(fd);
            fd = ::open(member.archive.c_str(), O_RDONLY | O_CLOEXEC);
            open = member.archive;
        }
        const irr::io::SFileArchiveEntry& entry = member.entry;
        const std::size_t packed = entry.CompressedSize;
        const std::unique_ptr<std::uint8_t[]> in(new std::uint8_t[packed + 1]);
        std::size_t done = 0;
        for (ssize_t got = 0; fd >= 0 && done < packed &&
                              (got = ::pread(fd, in.get() + done, packed - done,
                                             static_cast<off_t>(entry.DataPosition + done))) > 0;)
            done += static_cast<std::size_t>(got);
        figures.packedBytes += done;
        figures.bytes += entry.UncompressedSize;
        benchmark::DoNotOptimize(in.get());
        if (entry.Method != 8)
            continue;
        const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[entry.UncompressedSize + 1]);
        inflateRaw(in.get(), done, out.get(), entry.UncompressedSize);
        benchmark::DoNotOptimize(out.get());
    }
    if (fd >= 0)
        ::close(fd);
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.threadSeconds = threadSeconds() - threadStart;
    return figures;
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

// The best of the runs on each side: on a shared machine the other work
// only ever adds, and both sides get the same number of tries. Wall time
// and the main thread's processor time, which waiting for a processor on a
// busy machine does not lengthen.
void BM_MatchLoad(benchmark::State& state)
{
    const std::vector<LoadedMember>& members = loadedMembers();
    if (members.empty())
    {
        state.SkipWithError("the debug run named no archive member of the match's load");
        return;
    }
    double load = 1e9, loadThread = 1e9;
    FloorFigures floor;
    floor.seconds = floor.threadSeconds = 1e9;
    for (auto _ : state)
    {
        const FloorFigures once = readAndInflateMembers(members);
        floor.seconds = std::min(floor.seconds, once.seconds);
        floor.threadSeconds = std::min(floor.threadSeconds, once.threadSeconds);
        floor.packedBytes = once.packedBytes;
        floor.bytes = once.bytes;
        const MatchReport report = playWithoutDrawing(state);
        if (!report.read)
            return;
        load = std::min(load, report.loadSeconds);
        loadThread = std::min(loadThread, report.loadThreadSeconds);
    }
    state.counters["load_ms"] = 1000.0 * load;
    state.counters["floor_ms"] = 1000.0 * floor.seconds;
    state.counters["load_per_floor"] = floor.seconds > 0.0 ? load / floor.seconds : 0.0;
    state.counters["load_cpu_ms"] = 1000.0 * loadThread;
    state.counters["floor_cpu_ms"] = 1000.0 * floor.threadSeconds;
    state.counters["cpu_load_per_floor"] =
        floor.threadSeconds > 0.0 ? loadThread / floor.threadSeconds : 0.0;
    state.counters["members"] = static_cast<double>(members.size());
    state.counters["read_MB"] = static_cast<double>(floor.packedBytes) / (1024.0 * 1024.0);
    state.counters["members_MB"] = static_cast<double>(floor.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MatchLoad)->Iterations(7)->Unit(benchmark::kMillisecond);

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
