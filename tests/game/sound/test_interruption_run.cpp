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

TEST(InterruptionRun, TearsTheSoundDownAndRebuildsItAfterOneAndAHalfSeconds)
{
    testsupport::TempDir dir;
    const std::string script = dir.file("script.txt");
    std::ofstream(script) << "0.2 interruption begin\n0.5 interruption end\n";
    const struct
    {
        int frames;
        const char* expected;
    } runs[] = {
        {100, "started;torn down;"},         // 1.67 s: the rebuild is still to come
        {150, "started;torn down;started;"}, // 2.5 s: back at 2.0 s
    };
    for (const auto& run : runs)
    {
        const std::string log = dir.file("log.txt");
        ASSERT_EQ(testsupport::runCommand((testsupport::binDir() / "tennis").string() +
                                          " --headless --fixed-dt 0.0166667 --frames " +
                                          std::to_string(run.frames) + " --script " + script +
                                          " > " + log + " 2>&1"),
                  0);
        EXPECT_EQ(soundLines(log), run.expected) << run.frames << " frames";
    }
}

} // namespace
