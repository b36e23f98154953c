// links: tennis_server_core net_wire
// Request heads of any content answered by the reference server's web
// script: the request line, the query, the blob and the record.
#include "core/SqliteStore.h"
#include "core/WebScript.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static server::SqliteStore* store = []
    {
        char folder[] = "/tmp/fuzz-server-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        auto* opened = new server::SqliteStore;
        std::string error;
        if (!opened->open(folder, error))
            std::abort();
        // Twenty thousand rounds of the password hash for each registration
        // and login took nearly all of the time.
        opened->setHashIterations(1);
        return opened;
    }();
    static server::WebScript script(*store, "/w");
    const std::string head(reinterpret_cast<const char*>(data), size);
    const std::string response = script.respond(head);
    if (response.compare(0, 9, "HTTP/1.1 ") != 0)
        std::abort();
    server::Record record;
    server::readRecord(head, record);
    return 0;
}
