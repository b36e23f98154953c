// The software blitter behind every copy, conversion, fill and blend between
// images.
#pragma once

#include "IImage.h"

namespace irr::video
{

enum eBlitter
{
    BLITTER_INVALID = 0,
    BLITTER_COLOR = 1,
    BLITTER_COLOR_ALPHA = 2,
    BLITTER_TEXTURE = 3,
    BLITTER_TEXTURE_ALPHA_BLEND = 4,
    BLITTER_TEXTURE_ALPHA_COLOR_BLEND = 5
};

// What a pixel loop works on: the clipped rectangles and the addresses of
// their first pixels.
struct SBlitJob
{
    core::rect<s32> destRect;
    core::rect<s32> sourceRect;
    u32 color = 0;
    const void* srcData = nullptr;
    void* dstData = nullptr;
    s32 width = 0;
    s32 height = 0;
    u32 srcPitch = 0;
    u32 dstPitch = 0;
    u32 srcBytesPerPixel = 0;
    u32 dstBytesPerPixel = 0;
};

// Runs one operation from `source` (or from the colour alone) into
// `destination` at `destinationPosition` (default (0, 0)), limited to the
// clip rectangle (default the whole destination), to the destination and to
// the source. Returns 1 when pixels were processed and 0 when the formats have
// no pixel loop for the operation or nothing is left after clipping; in that
// case neither image is locked.
s32 Blit(eBlitter operation, IImage* destination, const core::rect<s32>* destinationClip,
         const core::position2d<s32>* destinationPosition, IImage* source,
         const core::rect<s32>* sourceRect, u32 color);

} // namespace irr::video
