#include "platform/SignalInput.h"

#include <atomic>
#include <csignal>

namespace platform
{

// Written by the handler only, read by the main thread only. A signal that
// finds the ring full is dropped rather than overwrite one not yet read.
static constexpr unsigned ringSize = 64;
static volatile std::sig_atomic_t ring[ringSize];
static std::atomic<unsigned> written{0};
static std::atomic<unsigned> read{0};
static bool installed = false;

static void onSignal(int number)
{
    unsigned at = written.load(std::memory_order_relaxed);
    if (at - read.load(std::memory_order_acquire) >= ringSize)
        return;
    ring[at % ringSize] = number;
    written.store(at + 1, std::memory_order_release);
}

void SignalInput::install()
{
    if (installed)
        return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // One handler at a time keeps the ring single-writer.
    for (int number : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM})
        sigaddset(&action.sa_mask, number);
    for (int number : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM})
        sigaction(number, &action, nullptr);
}

static EventType eventFor(int number)
{
    if (number == SIGUSR1)
        return EventType::InterruptionBegan;
    if (number == SIGUSR2)
        return EventType::InterruptionEnded;
    return EventType::Quit;
}

void SignalInput::pump(EventQueue& queue, irr::f64 time)
{
    unsigned end = written.load(std::memory_order_acquire);
    for (unsigned at = read.load(std::memory_order_relaxed); at != end; ++at)
    {
        Event event = plainEvent(eventFor(ring[at % ringSize]));
        event.time = time;
        queue.push(event);
    }
    read.store(end, std::memory_order_release);
}

} // namespace platform
