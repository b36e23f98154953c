/*
 * Supplies the promotion tests with files on disk and with a network peer they control. A
 * PromoFolders object redirects the global source path and TENNIS_DATA_HOME to temporary folders
 * for its lifetime, while the free functions build PNG, pack and configuration bytes that its
 * write methods can store there. RawListener runs serve() on its own thread; the test thread
 * shares with it only the stop flag and the request list, the latter guarded by a mutex.
 */
#include "PromoFixtures.h"

#include "PngWriter.h"
#include "WaitUntil.h"

#include "base/ShellGlobals.h"
#include "promo/ZEL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace promotest
{

// A missing file records a non-fatal failure and yields an empty vector, so the calling test goes
// on running.
std::vector<std::uint8_t> bundleFile(const std::string& name)
{
    const std::filesystem::path path = testsupport::binDir() / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path << ": build the bundle first";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns void because ASSERT_TRUE can only be used in a void function; a failed write ends this
// helper, not its caller.
static void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

PromoFolders::PromoFolders()
{
    previousSource_ = g_SourcePath;
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", data_.path().c_str());
    // hadHome_ tells an unset variable from one set to empty text, so the destructor knows whether
    // to restore or unset it. The value is copied before setenv replaces it.
    if (const char* home = std::getenv("TENNIS_DATA_HOME"))
    {
        hadHome_ = true;
        previousHome_ = home;
    }
    saveFolder_ = save_.path().string() + "/";
    ::setenv("TENNIS_DATA_HOME", saveFolder_.c_str(), 1);
    std::snprintf(ZEL::s_zelDataGame, sizeof(ZEL::s_zelDataGame), "TEST");
    std::snprintf(ZEL::s_zelDataLang, sizeof(ZEL::s_zelDataLang), "EN");
    std::snprintf(ZEL::s_zelDataLocale, sizeof(ZEL::s_zelDataLocale), "DE");
    ZEL::s_zelDataLangs = 6;
}

PromoFolders::~PromoFolders()
{
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", previousSource_.c_str());
    if (hadHome_)
        ::setenv("TENNIS_DATA_HOME", previousHome_.c_str(), 1);
    else
        ::unsetenv("TENNIS_DATA_HOME");
}

void PromoFolders::writeResource(const std::string& name,
                                 const std::vector<std::uint8_t>& bytes) const
{
    writeFile(resource(name), bytes);
}

void PromoFolders::writeDocument(const std::string& name,
                                 const std::vector<std::uint8_t>& bytes) const
{
    writeFile(document(name), bytes);
}

std::vector<std::uint8_t> png(int width, int height, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue)
{
    writers::PngImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.color = writers::PngColor::Rgba;
    // Appends four bytes a pixel with full alpha: a 4 x 6 image gets 24 pixels, 96 bytes.
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), {red, green, blue, 255});
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(writers::encodePng(image, bytes, error)) << error;
    return bytes;
}

writers::promo::Pack samplePack(const std::u16string& name)
{
    writers::promo::Pack pack;
    pack.cover.image = png(4, 6, 10);
    pack.icon.image = png(3, 3, 20);
    pack.name = name;
    // At most three UTF-16 units: "Tennis" becomes "Ten", and a shorter name is used whole.
    pack.shortName = name.substr(0, 3);
    pack.description = u"About " + name;
    pack.screenshots[0].image = png(5, 2, 30);
    pack.screenshots[1].image = png(2, 5, 40);
    pack.screenshots[2].image = png(6, 1, 50);
    return pack;
}

writers::promo::ConfigGame configGame(const std::string& code, std::int32_t p0, std::int32_t p1,
                                      std::int32_t p2, const std::string& prices,
                                      const std::string& fileName, const std::string& md5)
{
    writers::promo::ConfigGame game;
    game.code = code;
    game.priority[0] = p0;
    game.priority[1] = p1;
    game.priority[2] = p2;
    game.priceList = prices;
    game.fileName = fileName;
    game.md5 = md5;
    game.url = "http://catalogue.test/packs/" + code + ".ZEL";
    return game;
}

std::vector<std::uint8_t> config(const std::vector<writers::promo::ConfigGame>& games)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(writers::promo::encodeConfig(games, bytes, error)) << error;
    return bytes;
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace promotest

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace promotest
{

bool waitFor(const std::function<bool()>& condition, int limitMs)
{
    return testsupport::waitUntil(condition, limitMs);
}

RawListener::RawListener(std::string reply) : reply_(std::move(reply))
{
    // The address leaves the port at zero, so bind() takes a free one and getsockname() reads back
    // which. If any call fails, port_ stays 0 and no thread starts.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    // Started last, once listener_ and port_ are set, since serve() uses the socket at once.
    thread_ = std::thread([this] { serve(); });
}

RawListener::~RawListener()
{
    // The order matters: serve() polls listener_ until it sees the flag, so the socket is closed
    // only after the join. The thread is not joinable when the setup failed.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

std::vector<std::string> RawListener::requests()
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

// Takes one connection at a time. The 10 ms poll timeouts let both loops notice stop_ soon even
// when no client sends anything.
void RawListener::serve()
{
    std::vector<int> held;
    while (!stop_)
    {
        pollfd entry{listener_, POLLIN, 0};
        if (::poll(&entry, 1, 10) <= 0)
            continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::string head;
        char chunk[1024];
        // Searches everything received so far, so a blank line split between two reads is still
        // found. A client that closes early leaves a partial head, which is recorded too.
        while (head.find("\r\n\r\n") == std::string::npos && !stop_)
        {
            pollfd in{fd, POLLIN, 0};
            if (::poll(&in, 1, 10) <= 0)
                continue;
            const ssize_t count = ::recv(fd, chunk, sizeof(chunk), 0);
            if (count <= 0)
                break;
            head.append(chunk, static_cast<std::size_t>(count));
        }
        {
            // Recorded before the reply goes out, so a client that has its answer can already find
            // its request in requests().
            std::lock_guard<std::mutex> guard(lock_);
            requests_.push_back(head);
        }
        if (reply_.empty())
        {
            // Kept open until the loop ends, so the client sees neither data nor a close while the
            // listener runs.
            held.push_back(fd);
            continue;
        }
        ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    for (const int fd : held)
        ::close(fd);
}

} // namespace promotest
