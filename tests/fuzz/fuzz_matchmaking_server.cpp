// links: tennis_server_core
// The reference server's matchmaking frames from one link, in pieces of
// every size, with a second link hosting a session to list.
#include "core/Matchmaking.h"
#include "core/SqliteStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static server::SqliteStore* store = []
    {
        char folder[] = "/tmp/fuzz-matchmaking-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        auto* opened = new server::SqliteStore;
        std::string error;
        if (!opened->open(folder, error))
            std::abort();
        return opened;
    }();
    server::MatchmakingService service(*store);
    long long now = 1000;
    service.open(1, now);
    service.open(2, now);
    std::size_t at = 0;
    bool open = true;
    while (at < size && open)
    {
        // The first byte of each piece says how long it is.
        const std::size_t piece = 1 + data[at] % 64;
        const std::size_t count = piece < size - at ? piece : size - at;
        open = service.receive(1, reinterpret_cast<const char*>(data + at), count, now);
        const std::string out = service.takeOutput(1);
        // Every answer is whole frames.
        for (std::size_t i = 0; i < out.size(); i += 1 + static_cast<unsigned char>(out[i]))
            if (i + 1 + static_cast<unsigned char>(out[i]) > out.size())
                __builtin_trap();
        at += count;
        now += 700;
        (void)service.expired(now);
    }
    service.close(1);
    service.close(2);
    return 0;
}
