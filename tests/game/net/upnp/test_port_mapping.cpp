// The port-mapping step against a small UPnP gateway of the test's own on
// loopback: its description with a WANIPConnection service and the control
// requests answered from a script (the external address, mappings that
// exist, refused adds). Discovery itself sends SSDP to a multicast group,
// which no test does: the client is given the description URL instead.
#include "NetFixtures.h"
#include "OnlineFixtures.h"
#include "net/online/Varlink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Returns what lies between the first `open` and the next `close` after it, so "Content-Length:
// 12" followed by a line end gives "12". A missing marker gives an empty string, which callers
// cannot tell from an element that is present but empty.
std::string between(const std::string& text, const std::string& open, const std::string& close)
{
    const std::size_t start = text.find(open);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(close, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// A scripted HTTP server on its own thread. It takes one connection at a time, reads the whole
// request, records it, answers from the script and closes the link. `lock_` covers only the
// recorded requests and the last description. The script fields are read and changed by the
// serving thread without it, so the tests touch them only before or after a client's step, not
// during one.
class FakeGateway
{
public:
    FakeGateway()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one, and getsockname() below reads it
        // back for url().
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(local);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        ::listen(listener_, 8);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &size);
        port_ = ntohs(local.sin_port);
        // Started last: serve() uses the listener at once, and by now the socket listens and
        // `port_` is known for the description.
        thread_ = std::thread([this]() { serve(); });
    }
    ~FakeGateway()
    {
        // The order matters: the thread has to see the flag and end before the listener is closed,
        // or serve() would poll a closed descriptor. An idle thread notices within one 20 ms poll;
        // one waiting in read() can take up to 2 s.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/desc.xml"; }

    // The script.
    std::string externalIP = "203.0.113.7";
    // Keys have the form answer() builds from a request, protocol, space, external port. Accepted
    // adds insert here and deletes erase, so after a run it shows what the client left behind.
    std::map<std::string, std::string> mappings; // "TCP 5000" -> description
    // Adds refused next; adds accepted before every later one is refused
    // (-1: no such limit).
    int refusedAdds = 0;
    // Counts down with each accepted add: 2 lets two through, reaches 0 and then refuses the rest.
    // -1 is never counted down.
    int acceptedAdds = -1;

    // "Action PROTO PORT" per control request, in order.
    std::vector<std::string> requests()
    {
        // The copy is made under the lock, so the caller can compare it while the thread goes on
        // recording.
        std::lock_guard<std::mutex> hold(lock_);
        return requests_;
    }
    std::string lastDescription()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return lastDescription_;
    }

private:
    void serve()
    {
        while (!stop_)
        {
            // The short timeout is what lets the loop look at `stop_` again when nobody connects.
            pollfd entry{listener_, POLLIN, 0};
            if (::poll(&entry, 1, 20) != 1)
                continue;
            const int link = ::accept(listener_, nullptr, nullptr);
            if (link < 0)
                continue;
            // Closing the link right after the answer is part of the protocol here: replies carry
            // no length, so the close marks the end of the body.
            answer(link, read(link));
            ::close(link);
        }
    }

    // Collects one request, headers and body, however the bytes are split over recv() calls. If
    // the peer closes, fails or stays silent for 2 s, it returns what has come so far, possibly
    // nothing.
    static std::string read(int link)
    {
        std::string got;
        while (true)
        {
            pollfd entry{link, POLLIN, 0};
            if (::poll(&entry, 1, 2000) != 1)
                return got;
            char bytes[4096];
            const ssize_t n = ::recv(link, bytes, sizeof(bytes), 0);
            if (n <= 0)
                return got;
            got.append(bytes, static_cast<std::size_t>(n));
            const std::size_t end = got.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            // The match is exact, including case and the space. A request without this header,
            // such as the GET of the description, counts as having no body and is complete at the
            // blank line.
            const std::string length = between(got, "Content-Length: ", "\r\n");
            const std::size_t body = length.empty() ? 0 : std::stoul(length);
            // The 4 is the blank-line marker itself: with headers ending at 200 and a body of 300
            // bytes, the request is complete at 504.
            if (got.size() >= end + 4 + body)
                return got;
        }
    }

    // The body ends with the connection: the library's reading of a
    // Content-Length header trips the address sanitizer (it parses the
    // number inside a buffer that is not a terminated text).
    static void reply(int link, int status, const std::string& body)
    {
        const std::string text = "HTTP/1.1 " + std::to_string(status) +
                                 (status == 200 ? " OK" : " Internal Server Error") +
                                 "\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + body;
        ::send(link, text.data(), text.size(), MSG_NOSIGNAL);
    }

    static std::string envelope(const std::string& inner)
    {
        return "<?xml version=\"1.0\"?><s:Envelope "
               "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" +
               inner + "</s:Body></s:Envelope>";
    }

    // A UPnP error wrapped in a SOAP fault; answer() sends it with HTTP status 500.
    static std::string fault(int code)
    {
        return envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</"
                        "faultstring><detail><UPnPError "
                        "xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                        std::to_string(code) + "</errorCode></UPnPError></detail></s:Fault>");
    }

    std::string description() const
    {
        // The devices are nested as a gateway device, a WAN device and a WAN connection device,
        // and the innermost offers the WANIPConnection service. The control URLs are relative to
        // URLBase, which therefore has to carry the port picked at construction.
        return "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
               "<specVersion><major>1</major><minor>0</minor></specVersion>"
               "<URLBase>http://127.0.0.1:" +
               std::to_string(port_) +
               "/</URLBase><device>"
               "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
               "<friendlyName>Loopback gateway</friendlyName><deviceList><device>"
               "<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>"
               "<serviceList><service>"
               "<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</"
               "serviceType><serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId>"
               "<controlURL>/cif</controlURL><eventSubURL>/cifevt</eventSubURL>"
               "<SCPDURL>/cif.xml</SCPDURL></service></serviceList>"
               "<deviceList><device>"
               "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>"
               "<serviceList><service>"
               "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
               "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>"
               "<controlURL>/ctl</controlURL><eventSubURL>/evt</eventSubURL>"
               "<SCPDURL>/ip.xml</SCPDURL></service></serviceList>"
               "</device></deviceList></device></deviceList></device></root>";
    }

    void answer(int link, const std::string& request)
    {
        if (request.rfind("GET /desc.xml", 0) == 0)
        {
            reply(link, 200, description());
            return;
        }
        // The action name follows the '#' in the quoted SOAPAction header, as in
        // "...WANIPConnection:1#AddPortMapping". The control path is not looked at.
        const std::string action = between(request, "#", "\"");
        // Gives for example "TCP 5000". GetExternalIPAddress carries neither element, so its key
        // is a lone space and is left out of the record below.
        const std::string key = between(request, "<NewProtocol>", "</NewProtocol>") + " " +
                                between(request, "<NewExternalPort>", "</NewExternalPort>");
        {
            // Recorded before the reply goes out, so once a client has its answer the request is
            // already in the list.
            std::lock_guard<std::mutex> hold(lock_);
            requests_.push_back(action == "GetExternalIPAddress" ? action : action + " " + key);
        }
        const std::string service = " xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"";
        if (action == "GetExternalIPAddress")
        {
            // This 501 is the gateway's fault code, not the client's error of the same number: for
            // this case the client ends with 502.
            if (externalIP.empty())
                reply(link, 500, fault(501));
            else
                reply(link, 200,
                      envelope("<u:GetExternalIPAddressResponse" + service +
                               "><NewExternalIPAddress>" + externalIP +
                               "</NewExternalIPAddress></u:GetExternalIPAddressResponse>"));
        }
        else if (action == "GetSpecificPortMappingEntry")
        {
            // A known mapping is reported with its internal port equal to the external one;
            // substr(4) cuts "TCP " or "UDP " off the key. The internal client is a fixed address
            // that is not the tests' own, so only the description can tell a client that a mapping
            // is its own.
            const auto found = mappings.find(key);
            if (found == mappings.end())
                reply(link, 500, fault(714));
            else
                reply(link, 200,
                      envelope("<u:GetSpecificPortMappingEntryResponse" + service +
                               "><NewInternalPort>" + key.substr(4) +
                               "</NewInternalPort><NewInternalClient>10.9.9.9</"
                               "NewInternalClient><NewEnabled>1</NewEnabled>"
                               "<NewPortMappingDescription>" +
                               found->second +
                               "</NewPortMappingDescription><NewLeaseDuration>0</"
                               "NewLeaseDuration></u:GetSpecificPortMappingEntryResponse>"));
        }
        else if (action == "AddPortMapping")
        {
            const std::string text =
                between(request, "<NewPortMappingDescription>", "</NewPortMappingDescription>");
            {
                // Kept for refused adds too, as this comes before the refusal.
                std::lock_guard<std::mutex> hold(lock_);
                lastDescription_ = text;
            }
            if (refusedAdds > 0 || acceptedAdds == 0)
            {
                // `refusedAdds` is used up first. When the refusal comes from `acceptedAdds` being
                // 0 instead, the count stays at 0 rather than going negative.
                refusedAdds = refusedAdds > 0 ? refusedAdds - 1 : 0;
                reply(link, 500, fault(718));
                return;
            }
            if (acceptedAdds > 0)
                --acceptedAdds;
            mappings[key] = text;
            reply(link, 200, envelope("<u:AddPortMappingResponse" + service + "/>"));
        }
        else if (action == "DeletePortMapping")
        {
            // Deleting a mapping that does not exist is answered as a success too.
            mappings.erase(key);
            reply(link, 200, envelope("<u:DeletePortMappingResponse" + service + "/>"));
        }
        else
            reply(link, 500, fault(401));
    }

    int listener_ = -1;
    int port_ = 0;
    // Set by the test's thread and read by the serving one, hence atomic.
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<std::string> requests_;
    std::string lastDescription_;
    std::thread thread_;
};

// Each test gets its own config folder and its own gateway. The clients are locals of the test
// bodies, so they are destroyed before the gateway and their closing delete requests still reach
// it.
struct MappingTest : ::testing::Test
{
    MappingTest() : folders(1) { configure(3); }
    // With 0 attempts the UPNPPortTry line is left out altogether. The tests call this before they
    // make the client that is to use it.
    void configure(int attempts)
    {
        std::string text = "QDX: 1234\nUPNPPort: 5000\nPINGPort: 6000\n";
        if (attempts > 0)
            text += "UPNPPortTry: " + std::to_string(attempts) + "\n";
        folders.writeConfig(text);
    }
    // One step from the private address through the gateway; its outcome.
    int step(Varlink& client, const char* localIP = "10.1.2.3")
    {
        // The name ends up in the mapping description: with the QDX value 1234 from the config it
        // becomes "QX-Varlink-1234-ann".
        client.SetUsername("ann");
        client.setLocalIPOverride(localIP);
        client.setGatewayDescriptionURL(gateway.url().c_str());
        client.mpSendUPnPPortMapping();
        return client.getLastError();
    }
    onlinetest::ClientFolders folders;
    FakeGateway gateway;
};

using Requests = std::vector<std::string>;

} // namespace

TEST_F(MappingTest, PublicAddressNeedsNoGateway)
{
    Varlink client;
    // The loopback address is not treated as private, so the client takes it as its external
    // address, with the configured ports 5000 and 6000 unchanged.
    EXPECT_EQ(step(client, "127.0.0.1"), 0);
    EXPECT_TRUE(gateway.requests().empty());
    EXPECT_FALSE(client.areMappingsHeld());
    EXPECT_STREQ(client.getExternalAddress()->getIP(), "127.0.0.1");
    EXPECT_EQ(client.getExternalAddress()->getPort(), 5000);
    EXPECT_EQ(client.getExternalAddress()->getUdpPort(), 5000);
    EXPECT_EQ(client.getPingAddress()->getUdpPort(), 6000);
}

TEST_F(MappingTest, MappingsMoveOffTakenPortsAndGoAtDestruction)
{
    // TCP 5000 belongs to another name, so the client moves on to 5001. UDP 5000 carries its own
    // description and is kept without a new add.
    gateway.mappings["TCP 5000"] = "QX-Varlink-1234-someone";
    gateway.mappings["UDP 5000"] = "QX-Varlink-1234-ann"; // this client's from before
    {
        Varlink client;
        ASSERT_EQ(step(client), 0);
        EXPECT_TRUE(client.areMappingsHeld());
        EXPECT_STREQ(client.getExternalAddress()->getIP(), "203.0.113.7");
        EXPECT_EQ(client.getLocalAddress()->getPort(), 5001);
        EXPECT_EQ(client.getExternalAddress()->getPort(), 5001);
        EXPECT_EQ(client.getExternalAddress()->getUdpPort(), 5000);
        EXPECT_EQ(client.getPingAddress()->getUdpPort(), 6000);
        EXPECT_EQ(gateway.lastDescription(), "QX-Varlink-1234-ann");
        // One address query, then lookups and adds in the order TCP, UDP, ping. UDP 5000 has a
        // lookup but no add, since it was already the client's.
        EXPECT_EQ(gateway.requests(), (Requests{
                                          "GetExternalIPAddress",
                                          "GetSpecificPortMappingEntry TCP 5000",
                                          "GetSpecificPortMappingEntry TCP 5001",
                                          "AddPortMapping TCP 5001",
                                          "GetSpecificPortMappingEntry UDP 5000",
                                          "GetSpecificPortMappingEntry UDP 6000",
                                          "AddPortMapping UDP 6000",
                                      }));
    }
    // The client's destruction adds three deletes to the seven requests above. UDP 5000 is among
    // them although this client did not add it.
    const Requests all = gateway.requests();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(Requests(all.begin() + 7, all.end()), (Requests{
                                                        "DeletePortMapping TCP 5001",
                                                        "DeletePortMapping UDP 5000",
                                                        "DeletePortMapping UDP 6000",
                                                    }));
}

TEST_F(MappingTest, RefusedAddsAreRepeatedUpToTheAttempts)
{
    // Matches the three attempts of the fixture's config. Each attempt looks the port up again and
    // then adds, on the same port, which makes 1 + 3 * 2 = 7 requests.
    gateway.refusedAdds = 3;
    Varlink client;
    EXPECT_EQ(step(client), 503);
    EXPECT_EQ(gateway.requests(), (Requests{
                                      "GetExternalIPAddress",
                                      "GetSpecificPortMappingEntry TCP 5000",
                                      "AddPortMapping TCP 5000",
                                      "GetSpecificPortMappingEntry TCP 5000",
                                      "AddPortMapping TCP 5000",
                                      "GetSpecificPortMappingEntry TCP 5000",
                                      "AddPortMapping TCP 5000",
                                  }));
    EXPECT_FALSE(client.areMappingsHeld());

    // Two refusals and the third attempt goes through.
    gateway.refusedAdds = 2;
    // A new client starts with its full three attempts; the refusals go from 2 to 0 and its third
    // add is accepted.
    Varlink again;
    EXPECT_EQ(step(again), 0);
    EXPECT_EQ(again.getExternalAddress()->getPort(), 5000);
}

TEST_F(MappingTest, AFailedLaterMappingRemovesTheEarlierOnes)
{
    // TCP and UDP map; every add of the ping port is refused.
    gateway.acceptedAdds = 2;
    const std::size_t before = gateway.requests().size();
    {
        Varlink client;
        EXPECT_EQ(step(client), 503);
        EXPECT_FALSE(client.areMappingsHeld());
    }
    const Requests all = gateway.requests();
    // Keeps `all.end() - 2` below within the list.
    ASSERT_GE(all.size(), before + 2);
    EXPECT_EQ(Requests(all.end() - 2, all.end()), (Requests{
                                                      "DeletePortMapping TCP 5000",
                                                      "DeletePortMapping UDP 5000",
                                                  }));
    EXPECT_TRUE(gateway.mappings.empty());
}

TEST_F(MappingTest, FailuresOfTheGateway)
{
    {
        // No description at that address: no gateway.
        Varlink client;
        client.SetUsername("ann");
        client.setLocalIPOverride("10.1.2.3");
        // Nothing listens on a port just found free, so fetching the description fails. The steps
        // of step() are spelled out here because it would set the gateway's own URL.
        const std::string closed =
            "http://127.0.0.1:" + std::to_string(nettest::freePort(SOCK_STREAM)) + "/desc.xml";
        client.setGatewayDescriptionURL(closed.c_str());
        nettest::StdoutCapture log;
        client.mpSendUPnPPortMapping();
        EXPECT_EQ(client.getLastError(), 501);
        // The log says why online play stops here: the menu says only that
        // the service is not available.
        EXPECT_NE(log.text().find("address 10.1.2.3 is private and no UPnP router answered"),
                  std::string::npos)
            << log.text();
    }
    {
        gateway.externalIP.clear();
        Varlink client;
        EXPECT_EQ(step(client), 502);
        // The whole list can be compared because the block before used another URL and left no
        // request at this gateway.
        EXPECT_EQ(gateway.requests(), (Requests{"GetExternalIPAddress"}));
        // Put back so that the next block gets past the address query and fails for its own
        // reason.
        gateway.externalIP = "203.0.113.7";
    }
    {
        configure(0); // "UPNPPortTry" missing
        Varlink client;
        // The same error as when all attempts are refused.
        EXPECT_EQ(step(client), 503);
        EXPECT_EQ(gateway.requests().back(), "GetExternalIPAddress")
            << "without attempts no mapping is even looked at";
    }
}
