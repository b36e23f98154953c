// Just enough of a window manager for the tests' Xvfb server: it maps and
// configures windows as they ask, within the least and largest sizes their
// hints allow, says so on the root as managers do, and carries out the
// desktop's fullscreen requests (_NET_WM_STATE_FULLSCREEN), which SDL sends
// to a window manager and which nothing would answer on a bare server.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class MiniWindowManager
{
public:
    // Runs on its own connection to the display, in a thread of its own.
    explicit MiniWindowManager(const std::string& display);
    ~MiniWindowManager();
    MiniWindowManager(const MiniWindowManager&) = delete;
    MiniWindowManager& operator=(const MiniWindowManager&) = delete;

    // False when the display could not be opened or has a manager already.
    bool running() const { return started_; }

private:
    void run(void* display);

    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::thread thread_;
};
