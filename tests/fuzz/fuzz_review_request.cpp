// links: tennis_server_core net_wire
// Requests of any content as the web listener hands them to the promotion
// server: the head's "Content-Length", the review post's request line and
// its form body.
#include "core/HttpServer.h"
#include "core/PromoServer.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = []
    {
        char name[] = "/tmp/fuzz-review-XXXXXX";
        if (::mkdtemp(name) == nullptr)
            std::abort();
        return std::string(name);
    }();
    static server::PromoServer promo(folder);
    static int calls = 0;
    // The record of accepted reviews would grow without end.
    if (++calls % 1000 == 0)
        std::remove((folder + "/reviews.txt").c_str());
    const std::string request(reinterpret_cast<const char*>(data), size);
    server::contentLength(request);
    if (server::PromoServer::isReview(request))
    {
        const std::string response = promo.respond(request);
        if (response.compare(0, 9, "HTTP/1.0 ") != 0)
            std::abort();
    }
    return 0;
}
