// The server's log over a pipe nobody reads: the writer never waits for the
// reader, drops what does not fit, and tells how many lines it dropped once
// the reader has caught up; every line that comes is whole.
#include "core/LogWriter.h"

#include "Elapsed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace
{

// Everything the pipe gives until it has been quiet for a while.
std::string readUntilQuiet(int fd)
{
    std::string text;
    const auto start = std::chrono::steady_clock::now();
    while (testsupport::elapsedMs(start) < 10000)
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 300) <= 0)
            break;
        char chunk[4096];
        const ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

TEST(LogWriter, AnUnreadOutputNeverHoldsTheWriterAndTheDropsAreCounted)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    constexpr int kLines = 20000;
    std::string received;
    std::uint64_t dropped = 0;
    {
        server::LogWriter writer(fds[1], 8192);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
            server::logLine("tennis-server: line %05d of the log\n", i);
        // 700 KiB against a pipe of 64 KiB that nobody reads: a writer that
        // waited for the reader would still be here.
        EXPECT_LT(testsupport::elapsedMs(start), 2000);
        dropped = writer.dropped();
        EXPECT_GT(dropped, 0u);
        // The reader catches up: the lines kept, and the count of those
        // dropped whenever the writer had caught up after a drop.
        received = readUntilQuiet(fds[0]);
    }
    ::close(fds[1]);
    ::close(fds[0]);
    const std::string kept = "tennis-server: line ";
    const std::string count = " log lines dropped: the output was not read in time";
    long long lines = 0;
    unsigned long long told = 0;
    int previous = -1;
    std::string last;
    for (std::size_t line = 0; line < received.size();)
    {
        const std::size_t end = received.find('\n', line);
        ASSERT_NE(end, std::string::npos) << "a cut line";
        last = received.substr(line, end - line);
        line = end + 1;
        if (last.rfind(kept, 0) == 0)
        {
            ASSERT_EQ(last.size(), std::string("tennis-server: line 00000 of the log").size());
            const int number = std::atoi(last.c_str() + kept.size());
            EXPECT_GT(number, previous) << "lines out of order";
            previous = number;
            ++lines;
            continue;
        }
        ASSERT_EQ(last.rfind("tennis-server: ", 0), 0u) << last;
        ASSERT_EQ(last.substr(last.size() - count.size()), count) << last;
        told += std::strtoull(last.c_str() + 15, nullptr, 10);
    }
    EXPECT_EQ(told, dropped);
    EXPECT_EQ(lines + static_cast<long long>(dropped), kLines);
    EXPECT_NE(last.find(count), std::string::npos) << "the last drops untold";
}

TEST(LogWriter, WithoutAWriterTheLinesGoStraightOut)
{
    testing::internal::CaptureStdout();
    server::logLine("tennis-server: %s %d\n", "plain", 7);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tennis-server: plain 7\n");
}

} // namespace
