// links: game_net net_wire
// "online.sav" records of any length and content read by the online client.
#include "net/online/ProfileRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ProfileRecord record;
    if (!record.decode(bytes))
        return 0;
    if (std::strlen(record.userName) > 45 || std::strlen(record.email) > 381 ||
        std::strlen(record.country) > 15 || std::strlen(record.password) > 45)
        std::abort();
    // A record read and written again reads back the same.
    ProfileRecord again;
    if (!again.decode(record.encode()) || again.encode() != record.encode())
        std::abort();
    return 0;
}
