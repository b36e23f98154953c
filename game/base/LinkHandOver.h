// The application's openURL on a desktop: a web link is handed to the
// desktop's opener ("xdg-open"), which runs beside the game. On the phone the
// system left the game for the link; here the application counts as inactive
// from the hand-over until the opener has returned, and whoever handed the
// link over reads how it went. Nothing here ever waits for the opener.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

class LinkHandOver
{
public:
    enum class State
    {
        Idle,
        Running,
        Opened,
        Failed
    };

    // The program the link goes to, looked up on PATH.
    static constexpr const char* kOpener = "xdg-open";

    LinkHandOver() = default;
    LinkHandOver(const LinkHandOver&) = delete;
    LinkHandOver& operator=(const LinkHandOver&) = delete;

    // Starts the opener with the link as its one argument, without a shell.
    // Only a bounded, printable http or https link goes; anything else, an
    // opener that cannot start or a hand-over still running fails (Failed,
    // with a log line) and returns false.
    bool start(const std::string& link);
    // Takes the ended opener's exit status without waiting: Opened when it
    // returned 0, Failed otherwise. The state after.
    State poll();
    State state() const { return m_state; }
    bool running() const { return m_state == State::Running; }
    // Hand-overs begun since the start: one that begins and ends between two
    // looks of the application is still seen.
    std::uint32_t started() const { return m_started; }

private:
    void fail(const char* why, const std::string& detail);

    State m_state = State::Idle;
    pid_t m_opener = -1;
    std::uint32_t m_started = 0;
};

// The application's one hand-over.
LinkHandOver& linkHandOver();
