// Where the module's servers are: the catalogue server (configuration,
// packs, connectivity poke), the redirect server (buy and video links, the
// first-run report) and the host whose reachability tells whether a network
// is there. One place, defaulting to tennis-server on loopback.
#pragma once

#include <string>

namespace platform::curl
{
struct Functions;
} // namespace platform::curl

namespace zel
{

struct Settings
{
    // Every download connects here, whatever host its URL names.
    std::string catalogueHost = "127.0.0.1";
    int cataloguePort = 8780;
    // The downloader's "Host: " value.
    std::string hostHeader = "127.0.0.1:8780";
    // Scheme, host and port, without a trailing "/".
    std::string catalogueServer = "http://127.0.0.1:8780";
    std::string redirectServer = "http://127.0.0.1:8780";
    std::string reachabilityHost = "127.0.0.1";
    // -1: ask the system (2 when a network interface is up, else 0); tests
    // set 0, 1 or 2.
    int reachability = -1;
    // Downloads: the connection and a stall without a byte both end them.
    long connectTimeoutMs = 10000;
    long stallTimeoutMs = 20000;
    long pokeTimeoutMs = 10000;
    long linkTimeoutMs = 13000;
};

Settings& settings();

// libcurl, opened and started at the first call (from any thread); null,
// with one error line, when it cannot be.
const platform::curl::Functions* curl();

// 0 not reachable, 1 over the carrier network, 2 over WiFi.
int reachabilityOf(const std::string& host);

// The template with each placeholder word replaced everywhere, one word
// after the other in the order given; each value is percent-encoded.
std::string fillTemplate(std::string text,
                         std::initializer_list<std::pair<const char*, std::string>> values);

} // namespace zel
