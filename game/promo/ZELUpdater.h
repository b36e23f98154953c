// Downloads of the configuration and the packs, one at a time, each on a
// detached thread, over HTTP/1.0 through the catalogue server; the received
// bodies are checked and saved into the writable folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ZELGame;

class ZELUpdater
{
public:
    ZELUpdater();
    // Aborts a download under way and waits for its thread to end.
    virtual ~ZELUpdater();
    ZELUpdater(const ZELUpdater&) = delete;
    ZELUpdater& operator=(const ZELUpdater&) = delete;

    static constexpr std::size_t kReceiveBufferSize = 524288;

    // Virtual so that the module's tests can stand in for the network.
    virtual void initAndDownloadConfig();
    virtual void UpdateGame(ZELGame* game);
    virtual void CancelConnection();
    int getState() const { return state.load(); }
    bool iswifiAvailable() const { return wifiAvailable; }
    bool isEDGEAvailable() const { return EDGEAvailable; }
    // The configuration URL; sets `cfgFileName`.
    std::string getCfgUrl();
    // Runs one download: on the download thread, or by a test directly.
    void getFile();
    // On the main thread: the game whose pack arrived becomes available and
    // loads again. Null when none arrived since the last call.
    ZELGame* deliverFinishedGame();
    // True while a download thread runs.
    bool isRunning() const { return m_threadRunning.load(); }

    // 0 created, 1 downloading the configuration, 2 ready, 3 downloading a
    // pack, -1 failed.
    std::atomic<int> state{0};
    char cfgFileName[256] = {};
    ZELGame* m_gameBeingUpdated = nullptr;
    char m_fileToGrab[256] = {};
    std::vector<std::uint8_t> m_receiveBuffer;
    std::atomic<std::int32_t> m_receiveBufferLength{0};
    std::atomic<bool> m_abortConnection{false};
    std::atomic<bool> m_connectionAlive{false};
    bool wifiAvailable = false;
    bool EDGEAvailable = false;

private:
    void startThread();
    void connectionDidFinishLoading();
    bool saveCfgFile(const char* name);
    bool saveDownloadedData();
    // False, with the reason traced, when the transfer failed or was not a
    // whole 200 answer.
    bool transfer();
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    static int progress(void* self, long long, long long, long long, long long);

    std::atomic<bool> m_threadRunning{false};
    std::atomic<ZELGame*> m_finishedGame{nullptr};
    bool m_tooLong = false;
};
