/*
 * Counts frames and primitives over a window of at least 1500 milliseconds, then publishes both as
 * per-second averages rounded up and starts a new window. The per-frame figures are replaced on
 * every call.
 */
#include "CFPSCounter.h"

#include <cmath>

namespace irr::video
{

static constexpr u32 MeasuringWindowMilliseconds = 1500;

void CFPSCounter::registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D,
                                u32 textureBindings)
{
    DrawCalls = drawCalls;
    DrawCalls2D = drawCalls2D;
    TextureBindings = textureBindings;
    Primitives = primitives;
    PrimitiveTotal += primitives;
    PrimitivesCounted += primitives;
    ++FramesCounted;

    // Unsigned subtraction stays right when the millisecond clock wraps past zero.
    const u32 elapsed = now - WindowStart;
    if (elapsed < MeasuringWindowMilliseconds)
        return;

    const f32 inverse = 1.0f / static_cast<f32>(elapsed);
    // Formed in 64 bits: a busy window's primitives times 1000 overflows 32.
    const f32 frames = static_cast<f32>(static_cast<u64>(FramesCounted) * 1000u);
    const f32 primitivesPerWindow = static_cast<f32>(static_cast<u64>(PrimitivesCounted) * 1000u);
    // 100 frames in 1500 milliseconds give 66.7, reported as 67.
    FramesPerSecond = static_cast<s32>(std::ceil(frames * inverse));
    PrimitiveAverage = static_cast<u32>(std::ceil(primitivesPerWindow * inverse));

    FramesCounted = 0;
    PrimitivesCounted = 0;
    WindowStart = now;
}

} // namespace irr::video
