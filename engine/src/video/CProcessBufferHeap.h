// The stack of scratch blocks behind allocProcessBuffer. Each block is a run
// of 32-bit words: a header and a footer holding +n (in use) or -n (free),
// n being the block's length in words, with the payload between them. A
// zero word below the first block stops merging at the bottom.
#pragma once

#include "irrTypes.h"

namespace irr
{

class CProcessBufferHeap
{
public:
    static constexpr u32 CapacityBytes = 65536;

    CProcessBufferHeap();
    // Reports blocks still in use, then frees the area.
    ~CProcessBufferHeap();
    CProcessBufferHeap(const CProcessBufferHeap&) = delete;
    CProcessBufferHeap& operator=(const CProcessBufferHeap&) = delete;

    f32* allocate(s32 bytes);
    void release(void* payload);

    // Bytes between the top of the stack and the end of the area.
    u32 freeBytesAtTop() const;
    bool empty() const { return Top == Base; }

private:
    s32* Block = nullptr;
    s32* Base = nullptr;
    s32* End = nullptr;
    s32* Top = nullptr;
};

} // namespace irr
