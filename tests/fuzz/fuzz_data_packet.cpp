// links: net_wire
// Frames taken from arbitrary received bytes, every packet read on what they
// hold (nested packets included), and the field reader on the bytes as text.
#include "net/wire/DefaultDataPacket.h"
#include "net/wire/VLApi.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// Cuts the input into frames, then runs the field reader over the same bytes as text. Each frame
// is checked against the length it reports, written out and parsed again where that succeeds, and
// a copy of it goes to readAll, which descends into nested packets. A broken expectation aborts,
// which libFuzzer records as a crash. This limit bounds the recursion: packets at depths 0 to 4
// are read, deeper ones only taken out and freed.
constexpr int kMaxDepth = 4;

// Reads in an order that the packet's own bytes choose, until a read fails.
void readAll(DataPacket& packet, int depth)
{
    for (;;)
    {
        unsigned char kind = 0;
        if (!packet.getByte(kind))
            return;
        bool ok = true;
        // A byte of 9 gives case 3, a string; 5 reads nothing more and moves on to the next byte.
        switch (kind % 6)
        {
        case 0:
        {
            short value = 0;
            ok = packet.getShort(value);
            break;
        }
        case 1:
        {
            int value = 0;
            ok = packet.getInt(value);
            break;
        }
        case 2:
        {
            float value = 0;
            ok = packet.getFloat(value);
            break;
        }
        case 3:
        {
            char* text = nullptr;
            unsigned char length = 0;
            ok = packet.getString(text, length);
            std::unique_ptr<char[]> owned(text);
            // A zero inside the text may make it shorter than its stated length, but it must not
            // run past it.
            if (ok && std::char_traits<char>::length(text) > length)
                std::abort();
            break;
        }
        case 4:
        {
            DataPacket* nested = nullptr;
            ok = packet.getPacket(nested);
            std::unique_ptr<DataPacket> owned(nested);
            if (ok && depth < kMaxDepth)
                readAll(*nested, depth + 1);
            break;
        }
        default:
            break;
        }
        if (!ok)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const int count = static_cast<int>(size);
    int offset = 0;
    while (offset < count)
    {
        DefaultDataPacket packet;
        const int used = packet.String2Packet(bytes + offset, count - offset);
        if (used <= 0)
            break;
        // Two bytes of a frame are not message: 10 bytes used must report a length of 8.
        if (used < 2 || packet.getMessageLen() != used - 2)
            std::abort();
        offset += used;

        char frame[FRAME_BUFFER_SIZE];
        int framed = 0;
        if (packet.Packet2String(frame, framed))
        {
            DefaultDataPacket again;
            if (again.String2Packet(frame, framed) != framed)
                std::abort();
        }
        DefaultDataPacket copy(&packet);
        readAll(copy, 0);
    }

    const std::string text(bytes, size);
    char field[64];
    for (int index = 0; index < 4; ++index)
    {
        // A position at or past the end of the text is a failure; negative results pass.
        const int at = VL_API_PARSE_DATA(text.c_str(), field, sizeof field, index, '|');
        if (at >= static_cast<int>(size))
            std::abort();
    }
    return 0;
}
