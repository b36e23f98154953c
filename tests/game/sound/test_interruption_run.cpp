// An audio interruption in a headless run of the game: the sound goes down
// at its start and comes back 1.5 s after its end.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

// The sound system's lines in order; the program's other output may share
// a line with them.
std::string soundLines(const std::string& path)
{
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string lines;
    for (std::size_t at = text.find("Sound: "); at != std::string::npos;
         at = text.find("Sound: ", at + 1))
        lines += text.substr(at + 7, text.find('\n', at) - at - 7) + ";";
    return lines;
}

// The sound lines of a headless run at 60 frames a second with the further
// `arguments`, and the input script `script` when it is not empty.
std::string soundLinesOfRun(const testsupport::TempDir& dir, const char* arguments,
                            const char* script)
{
    std::string command = (testsupport::binDir() / "tennis").string() +
                          " --headless --fixed-dt 0.0166667 " + arguments;
    if (*script != '\0')
    {
        const std::string path = dir.file("script.txt");
        std::ofstream(path) << script;
        command += " --script " + path;
    }
    const std::string log = dir.file("log.txt");
    if (testsupport::runCommand(command + " > " + log + " 2>&1") != 0)
        return "(the run failed)";
    return soundLines(log);
}

struct SoundRun
{
    const char* arguments;
    const char* script;
    const char* expected;
};

TEST(InterruptionRun, TearsTheSoundDownAndRebuildsItAfterOneAndAHalfSeconds)
{
    testsupport::TempDir dir;
    const char* script = "0.2 interruption begin\n0.5 interruption end\n";
    const SoundRun runs[] = {
        {"--frames 100", script, "started;torn down;"},         // 1.67 s: the rebuild is to come
        {"--frames 150", script, "started;torn down;started;"}, // 2.5 s: back at 2.0 s
    };
    for (const SoundRun& run : runs)
        EXPECT_EQ(soundLinesOfRun(dir, run.arguments, run.script), run.expected) << run.arguments;
}

// The audio device opens after the first frame, so that it costs that frame
// nothing, and not while an interruption holds the sound down; an automatic
// match, which loads from its first frame, has it open before.
TEST(InterruptionRun, OpensTheDeviceAfterTheFirstFrameOutsideInterruptions)
{
    testsupport::TempDir dir;
    const char* script = "0 interruption begin\n0.5 interruption end\n";
    const SoundRun runs[] = {
        {"--frames 1", "", ""},
        {"--frames 2", "", "started;"},
        {"--frames 20", script, ""},         // 0.33 s: still interrupted
        {"--frames 40", script, "started;"}, // 0.67 s: opened once the interruption ended
        {"--frames 1 --autoplay", "", "started;"},
    };
    for (const SoundRun& run : runs)
        EXPECT_EQ(soundLinesOfRun(dir, run.arguments, run.script), run.expected)
            << run.arguments << ", script '" << run.script << "'";
}

} // namespace
