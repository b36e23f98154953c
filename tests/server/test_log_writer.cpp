// The server's log over a pipe nobody reads: the writer never waits for the
// reader, drops what does not fit, and tells how many lines it dropped once
// the reader has caught up; every line that comes is whole.
#include "core/LogWriter.h"

#include "Elapsed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kLines = 20000;
const std::string kKept = "tennis-server: line ";
const std::string kCount = " log lines dropped: the output was not read in time";

// What the whole lines of a log tell.
struct Tally
{
    long long lines = 0;
    unsigned long long told = 0;
    std::string last;
    // Why the log is not as it should be; empty while it is.
    std::string fault;
};

Tally tally(const std::string& received)
{
    Tally result;
    int previous = -1;
    for (std::size_t line = 0; line < received.size() && result.fault.empty();)
    {
        const std::size_t end = received.find('\n', line);
        if (end == std::string::npos)
            break;
        result.last = received.substr(line, end - line);
        line = end + 1;
        const std::string& text = result.last;
        if (text.rfind(kKept, 0) == 0)
        {
            const int number = std::atoi(text.c_str() + kKept.size());
            if (text.size() != std::string("tennis-server: line 00000 of the log").size())
                result.fault = "a cut line: " + text;
            else if (number <= previous)
                result.fault = "lines out of order: " + text;
            previous = number;
            ++result.lines;
            continue;
        }
        if (text.rfind("tennis-server: ", 0) != 0 || text.size() < kCount.size() ||
            text.substr(text.size() - kCount.size()) != kCount)
            result.fault = "a stray line: " + text;
        else
            result.told += std::strtoull(text.c_str() + 15, nullptr, 10);
    }
    return result;
}

// Reads the pipe onto `text` until `done(text)` holds or the pipe ends: the
// end is that event, not a quiet moment, which a busy machine may give
// before the writer's last line.
template <typename Done> void readUntil(int fd, std::string& text, Done done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done(text) && testsupport::elapsedMs(start) < 120000)
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0)
            continue;
        char chunk[4096];
        const ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count <= 0)
            return;
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

// Until its lines account for all `kLines` written (kept or told as
// dropped) or something is wrong.
std::string readUntilAccounted(int fd)
{
    std::string text;
    readUntil(fd, text,
              [](const std::string& so)
              {
                  const Tally got = tally(so);
                  return !got.fault.empty() ||
                         got.lines + static_cast<long long>(got.told) >= kLines;
              });
    return text;
}

TEST(LogWriter, AnUnreadOutputNeverHoldsTheWriterAndTheDropsAreCounted)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string received;
    std::uint64_t dropped = 0;
    {
        server::LogWriter writer(fds[1], 8192);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
            server::logLine("tennis-server: line %05d of the log\n", i);
        // 700 KiB against a pipe of 64 KiB that nobody reads: a writer that
        // waited for the reader, even briefly at each line, would still be
        // here. The bound is loose enough for a busy machine.
        EXPECT_LT(testsupport::elapsedMs(start), 30000);
        dropped = writer.dropped();
        EXPECT_GT(dropped, 0u);
        // The reader catches up: the lines kept, and the count of those
        // dropped whenever the writer had caught up after a drop.
        received = readUntilAccounted(fds[0]);
    }
    ::close(fds[1]);
    ::close(fds[0]);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), '\n') << "a cut line at the end";
    const Tally got = tally(received);
    EXPECT_EQ(got.fault, "");
    EXPECT_EQ(got.told, dropped);
    EXPECT_EQ(got.lines + static_cast<long long>(dropped), kLines);
    EXPECT_NE(got.last.find(kCount), std::string::npos) << "the last drops untold";
}

// A line that comes once a refused request is written once, then counted:
// the count is told when its interval ends, and at the stop what is still
// counted; the errors go to their own descriptor, in the order they came.
TEST(LogWriter, RepeatedLinesAreCountedAndErrorsGoToTheirOwnOutput)
{
    int out[2];
    int errors[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(errors), 0);
    const char* summary = "requests refused: the account store did not answer";
    const std::string told = " more " + std::string(summary);
    const auto countsIn = [&told](const std::string& text)
    {
        unsigned long long sum = 0;
        for (std::size_t at = text.find(told); at != std::string::npos;
             at = text.find(told, at + 1))
        {
            const std::size_t begin = text.rfind(", ", at) + 2;
            sum += std::strtoull(text.c_str() + begin, nullptr, 10);
        }
        return sum;
    };
    std::string lines;
    std::string errorLines;
    {
        server::LogWriter writer(out[1], server::LogWriter::kMostBuffered, errors[1], 100);
        for (int i = 0; i < 1000; ++i)
            server::logTallied(summary, "tennis-server: score: the account store did not answer\n");
        server::logError("tennis-server: database: first\n");
        server::logError("tennis-server: database: %s", "a message without its line end");
        server::logError("tennis-server: database: third\n");
        readUntil(out[0], lines,
                  [&told](const std::string& so)
                  { return so.find(told + "\n") != std::string::npos; });
        EXPECT_EQ(countsIn(lines), 999u) << lines;
        // Counted again until the stop, which tells them.
        for (int i = 0; i < 5; ++i)
            server::logTallied(summary, "tennis-server: leaderboard: the store did not answer\n");
    }
    ::close(out[1]);
    ::close(errors[1]);
    const auto toTheEnd = [](const std::string&) { return false; };
    readUntil(out[0], lines, toTheEnd);
    readUntil(errors[0], errorLines, toTheEnd);
    ::close(out[0]);
    ::close(errors[0]);
    // The five came within the interval after the count, or after it had
    // ended: then the first of them is written whole again.
    const bool again = lines.find("leaderboard") != std::string::npos;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), again ? 4 : 3) << lines;
    EXPECT_EQ(lines.find("tennis-server: score: the account store did not answer\n"), 0u);
    EXPECT_EQ(countsIn(lines), again ? 1003u : 1004u) << lines;
    EXPECT_EQ(errorLines, "tennis-server: database: first\n"
                          "tennis-server: database: a message without its line end\n"
                          "tennis-server: database: third\n");
}

TEST(LogWriter, WithoutAWriterTheLinesGoStraightOut)
{
    testing::internal::CaptureStdout();
    server::logLine("tennis-server: %s %d\n", "plain", 7);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tennis-server: plain 7\n");
}

} // namespace
