// links: game_net net_wire
// The WiFi reception over arbitrary bytes: a stream assembled into messages
// over many calls and handed to a host's and a joiner's message handling,
// datagrams read as announcements.
#include "net/wifi/Announcement.h"
#include "net/wifi/CommonSocket.h"
#include "net/wifi/WIFIPlayer.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A socket pair: the transport's socket on one end, the input on the other.
struct Pair
{
    explicit Pair(int type)
    {
        int fds[2];
        if (socketpair(AF_UNIX, type, 0, fds) != 0)
            std::abort();
        socket = std::make_unique<wifi::CommonSocket>(fds[0]);
        peer = fds[1];
    }
    ~Pair()
    {
        if (peer >= 0)
            close(peer);
    }
    std::unique_ptr<wifi::CommonSocket> socket;
    int peer;
};

wifi::Settings quietSettings()
{
    // Nothing is announced and the listening port is any free one.
    wifi::Settings settings;
    settings.announceAddress = 0x7F000001u;
    settings.announcePort = 9;
    settings.linkPort = 0;
    settings.localAddress = 0x7F000001u;
    return settings;
}

void handle(WIFIPlayer& host, WIFIPlayer& joiner, wifi::Message& message)
{
    wifi::Message forHost = message;
    host.processMsg(&forHost);
    joiner.processMsg(&message);
    while (host.getNextInGameMessage() != nullptr)
    {
    }
    while (joiner.getNextInGameMessage() != nullptr)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const wifi::Settings settings = quietSettings();
    WIFIPlayer host(settings);
    host.SetUsername("host");
    host.createSession("session", "1|2|3");
    WIFIPlayer joiner(settings);
    joiner.SetUsername("joiner");

    // The stream, written in pieces whose size the first byte chooses.
    {
        Pair stream(SOCK_STREAM);
        const std::size_t piece = data[0] % 16 + 1;
        int result = 0;
        for (std::size_t at = 1; at < size && result >= 0; at += piece)
        {
            const std::size_t count = at + piece <= size ? piece : size - at;
            if (send(stream.peer, data + at, count, MSG_NOSIGNAL) != static_cast<ssize_t>(count))
                std::abort();
            std::unique_ptr<wifi::Message> message;
            while ((result = stream.socket->recv_msg(message)) == 1)
                handle(host, joiner, *message);
        }
        close(stream.peer);
        stream.peer = -1;
        std::unique_ptr<wifi::Message> message;
        for (int i = 0; i < 300 && result >= 0; ++i)
        {
            result = stream.socket->recv_msg(message);
            if (result == 1)
                handle(host, joiner, *message);
        }
        if (result != -1)
            std::abort();
    }

    // Datagrams: pieces of the input, each a length byte and that many bytes.
    {
        Pair datagrams(SOCK_DGRAM);
        for (std::size_t at = 0; at < size;)
        {
            const std::size_t wanted = data[at++];
            const std::size_t count = at + wanted <= size ? wanted : size - at;
            if (send(datagrams.peer, data + at, count, 0) != static_cast<ssize_t>(count))
                std::abort();
            at += count;
            std::unique_ptr<wifi::Message> message;
            const int result = datagrams.socket->recvfrom_msg(message);
            if ((result == 1) != (count > 0))
                std::abort();
            if (result != 1)
                continue;
            wifi::Announcement announcement;
            if (wifi::readAnnouncement(*message, announcement) &&
                (announcement.name[wifi::NAME_FIELD_SIZE - 1] != '\0' ||
                 announcement.data[wifi::SESSION_DATA_FIELD_SIZE - 1] != '\0'))
                std::abort();
        }
    }
    return 0;
}
