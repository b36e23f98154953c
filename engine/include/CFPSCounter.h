// The frame rate and the per-frame drawing counters of the video driver.
#pragma once

#include "irrTypes.h"

namespace irr::video
{

// The frame rate is measured over windows of at least 1500 ms; a window
// closes at the first frame registered after that.
class CFPSCounter
{
public:
    // `now` is the real time in milliseconds.
    void registerFrame(u32 now, u32 primitives, u32 drawCalls, u32 drawCalls2D,
                       u32 textureBindings);

    s32 getFPS() const { return FramesPerSecond; }
    u32 getPrimitive() const { return Primitives; }
    u32 getPrimitiveAverage() const { return PrimitiveAverage; }
    u32 getPrimitiveTotal() const { return PrimitiveTotal; }
    u32 getDrawCalls() const { return DrawCalls; }
    u32 getDrawCalls2D() const { return DrawCalls2D; }
    u32 getTextureBindings() const { return TextureBindings; }

private:
    s32 FramesPerSecond = 60;
    u32 Primitives = 0;
    u32 WindowStart = 0;
    u32 FramesCounted = 0;
    u32 PrimitivesCounted = 0;
    u32 PrimitiveAverage = 0;
    u32 PrimitiveTotal = 0;
    u32 DrawCalls = 0;
    u32 DrawCalls2D = 0;
    u32 TextureBindings = 0;
};

} // namespace irr::video
