/*
 * Hands out scratch memory from one fixed area, growing upwards from Base to Top. Allocation only
 * ever takes words at Top; a released block lower down waits as a free run until the blocks above
 * it are gone. Releasing merges free neighbours through the signed lengths at both ends of each
 * block, so two free runs never touch and the topmost block is always in use.
 */
#include "CProcessBufferHeap.h"

#include "irrMemory.h"
#include "os.h"
#include "processBuffer.h"

#include <cinttypes>
#include <cstdio>

namespace irr
{

static constexpr u32 WordsInArea = CProcessBufferHeap::CapacityBytes / 4;

CProcessBufferHeap::CProcessBufferHeap()
{
    Block = new (EMH_DEFAULT) s32[WordsInArea + 1];
    // Release looks one word below a block; at Base it finds this zero, which counts as neither
    // free nor in use.
    Block[0] = 0;
    Base = Block + 1;
    Top = Base;
    End = Base + WordsInArea;
}

CProcessBufferHeap::~CProcessBufferHeap()
{
    if (Block && Top > Base)
    {
        os::Printer::log("Destroying process buffer heap with allocated blocks:", ELL_ERROR);
        for (s32* header = Base; header < Top;)
        {
            // The sign only tells free from used, so the walk steps by the absolute length.
            const s32 length = *header < 0 ? -*header : *header;
            if (*header > 0)
            {
                char line[64];
                // Prints the payload's size, leaving out the 8 bytes of header and footer.
                std::snprintf(line, sizeof(line), "0x%08" PRIxPTR ": %8d",
                              reinterpret_cast<std::uintptr_t>(header + 1), length * 4 - 8);
                os::Printer::log(line, ELL_ERROR);
            }
            header += length;
        }
    }
    delete[] Block;
    Block = Base = End = Top = nullptr;
}

// Counts the raw space: a request must be 8 bytes smaller to fit with its header and footer.
u32 CProcessBufferHeap::freeBytesAtTop() const
{
    return static_cast<u32>(End - Top) * 4;
}

f32* CProcessBufferHeap::allocate(s32 bytes)
{
    // A negative size would wrap to a tiny block that the caller overruns.
    if (bytes < 0 || !Block)
        return nullptr;
    // Rounds up to words and adds header and footer: 5 bytes take 2 + 2 = 4 words. Zero bytes
    // still make a block of 2 words.
    const u64 words = (static_cast<u64>(bytes) + 3) / 4 + 2;
    if (words > static_cast<u64>(End - Top))
        return nullptr;
    const s32 length = static_cast<s32>(words);
    s32* header = Top;
    header[0] = length;
    Top += length;
    Top[-1] = length;
    return reinterpret_cast<f32*>(header + 1);
}

// The payload must come from allocate and still be in use, since its header is read unchecked.
void CProcessBufferHeap::release(void* payload)
{
    s32* header = static_cast<s32*>(payload) - 1;
    s32 length = header[0];
    header[0] = -length;
    header[length - 1] = -length;

    // The released block was the topmost. One further step down is enough, because a free run
    // below it has already been merged into one.
    if (Top[-1] < 0)
    {
        Top -= -Top[-1];
        if (Top[-1] < 0)
            Top -= -Top[-1];
        return;
    }

    if (header[-1] < 0)
    {
        const s32 below = -header[-1];
        s32* footer = header + length - 1;
        header -= below;
        length += below;
        header[0] = -length;
        *footer = -length;
    }
    // A block follows for certain, as the topmost case has returned above.
    if (header[length] < 0)
    {
        const s32 above = -header[length];
        length += above;
        header[0] = -length;
        header[length - 1] = -length;
    }
}

static CProcessBufferHeap ProcessBufferHeap;

f32* allocProcessBuffer(s32 bytes)
{
    return ProcessBufferHeap.allocate(bytes);
}

void releaseProcessBuffer(void* buffer)
{
    ProcessBufferHeap.release(buffer);
}

} // namespace irr
