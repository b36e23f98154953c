// Helpers of the promotion module's tests: a resource folder and a writable
// folder for the module, and fixtures made by the project's writers.
#pragma once

#include "TestSupport.h"

#include "OnlineFixtures.h"
#include "PromoWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace promotest
{

// The program's data folder and the writable folder, both fresh; the
// module's identity is set to the game "TEST", language "EN", country "DE".
// Restores the paths when destroyed.
class PromoFolders
{
public:
    PromoFolders();
    ~PromoFolders();
    PromoFolders(const PromoFolders&) = delete;
    PromoFolders& operator=(const PromoFolders&) = delete;

    std::string resource(const std::string& name) const { return data_.file(name); }
    std::string document(const std::string& name) const { return save_.file(name); }
    void writeResource(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    void writeDocument(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    const std::string& saveFolder() const { return saveFolder_; }

private:
    testsupport::TempDir data_;
    testsupport::TempDir save_;
    std::string saveFolder_;
    std::string previousSource_;
    std::string previousHome_;
    bool hadHome_ = false;
};

// A PNG of one colour.
std::vector<std::uint8_t> png(int width, int height, std::uint8_t red, std::uint8_t green = 0,
                              std::uint8_t blue = 0);

// A pack of distinct inline images: cover 4 x 6 red 10, icon 3 x 3 red 20,
// screenshots 5 x 2, 2 x 5, 6 x 1 with red 30, 40, 50; and the texts.
writers::promo::Pack samplePack(const std::u16string& name);

// A configuration game entry with the pack file name and MD5 given.
writers::promo::ConfigGame configGame(const std::string& code, std::int32_t p0, std::int32_t p1,
                                      std::int32_t p2, const std::string& prices = "DE:1,99;",
                                      const std::string& fileName = "",
                                      const std::string& md5 = std::string(32, '0'));
std::vector<std::uint8_t> config(const std::vector<writers::promo::ConfigGame>& games);

std::vector<std::uint8_t> bytesOf(const std::string& text);

// A file of the built bundle (the build's bin folder).
std::vector<std::uint8_t> bundleFile(const std::string& name);

} // namespace promotest

#include <atomic>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace promotest
{

// tennis-server on free loopback ports serving a catalogue folder, with its
// account store in a folder of its own.
class CatalogueServer
{
public:
    explicit CatalogueServer(const std::string& catalogue)
        : server_(accounts_.path().string(), {"--catalogue", catalogue})
    {
    }
    int port() const { return server_.port(); }
    const std::string& transcript() { return server_.transcript(); }

private:
    testsupport::TempDir accounts_;
    onlinetest::ServerProcess server_;
};

// A loopback listener that keeps each request head it takes and answers it
// with the reply given, or, with an empty reply, keeps the connection open
// without a byte until destroyed.
class RawListener
{
public:
    explicit RawListener(std::string reply);
    ~RawListener();
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;
    int port() const { return port_; }
    std::vector<std::string> requests();

private:
    void serve();
    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Polls the condition every millisecond until it holds or the time runs out.
bool waitFor(const std::function<bool()>& condition, int limitMs = 10000);

} // namespace promotest
