// links: game_match game_shell engine platform
// A shadow frame table of arbitrary bytes through the reader, then a shadow
// with a few atlases animated at clock times from before the table's start
// to past its end.
#include "match/ShadowNode.h"
#include "match/TrivialTimelineCtrl.h"

#include "fuzzQuietOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<irr::u16> frames;
    if (size == 0 || !readShadowFrameTable(data + 1, size - 1, frames))
        return 0;
    auto* clock = new TrivialTimelineCtrl();
    auto* shadow = new ShadowNode(nullptr, 1.5f, nullptr, frames.empty() ? nullptr : frames.data(),
                                  static_cast<irr::s32>(frames.size()), clock);
    // Atlas pointers are only handed to the material, never dereferenced.
    static int atlases[64];
    for (int i = 0; i < data[0] % 8; ++i)
        shadow->addTexture(reinterpret_cast<irr::video::ITexture*>(&atlases[i]));
    const irr::s32 last = static_cast<irr::s32>(frames.size()) * 1000 / ShadowNode::FramesPerSecond;
    for (irr::s32 time : {-1000, 0, 33, last / 2, last, last + 5000, 0x7FFFFFFF})
    {
        clock->jumpTo(time);
        shadow->OnAnimate(0);
    }
    shadow->drop();
    clock->drop();
    return 0;
}
