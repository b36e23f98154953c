/*
 * Raises real signals in the test process and checks the events that SignalInput::pump puts in the
 * queue. Each test installs the handlers first, because an unhandled SIGTERM or SIGUSR1 would end
 * the process.
 */
#include "platform/SignalInput.h"

#include <gtest/gtest.h>

#include <csignal>

using platform::EventType;

TEST(SignalInput, UserSignalsBeginAndEndAnInterruptionInArrivalOrder)
{
    platform::SignalInput::install();
    platform::EventQueue queue;
    // Signals still pending from earlier go into the queue here and are cleared with it, so the
    // exact count below sees just the three raised next.
    platform::SignalInput::pump(queue, 0);
    queue.clear();

    std::raise(SIGUSR1);
    std::raise(SIGUSR2);
    std::raise(SIGUSR1);
    platform::SignalInput::pump(queue, 2.5);
    const EventType expected[] = {EventType::InterruptionBegan, EventType::InterruptionEnded,
                                  EventType::InterruptionBegan};
    ASSERT_EQ(queue.size(), std::size(expected));
    for (EventType type : expected)
    {
        platform::Event event;
        ASSERT_TRUE(queue.pop(event));
        EXPECT_EQ(event.type, type);
        EXPECT_EQ(event.time, 2.5);
    }
    platform::SignalInput::pump(queue, 3);
    EXPECT_TRUE(queue.empty()) << "each signal is handed out once";
}

TEST(SignalInput, TerminationBecomesAQuitEvent)
{
    platform::SignalInput::install();
    platform::EventQueue queue;
    std::raise(SIGTERM);
    platform::SignalInput::pump(queue, 0);
    platform::Event event;
    ASSERT_TRUE(queue.pop(event));
    EXPECT_EQ(event.type, EventType::Quit);
}

TEST(SignalInput, ASignalStormDoesNotOverwriteUnreadSignals)
{
    platform::SignalInput::install();
    platform::EventQueue queue;
    // The single SIGUSR2 comes first so that it marks the oldest entry. Of the 501 signals raised,
    // 64 come out: this one, popped first, and 63 more.
    std::raise(SIGUSR2);
    for (int at = 0; at < 500; ++at)
        std::raise(SIGUSR1);
    platform::SignalInput::pump(queue, 0);
    platform::Event event;
    ASSERT_TRUE(queue.pop(event));
    EXPECT_EQ(event.type, EventType::InterruptionEnded);
    EXPECT_EQ(queue.size(), 63u);
}
