// What the device is created with.
#pragma once

#include "EDriverTypes.h"
#include "irrTypes.h"

namespace irr
{

class IEventReceiver;

// The device reads only the driver type, the view size, Fullscreen,
// Stencilbuffer, the event receiver and the version; the rest is carried for
// callers that set it. The GL view itself is made by the platform layer.
struct SIrrlichtCreationParameters
{
    video::E_DRIVER_TYPE DriverType = video::EDT_NULL;
    // The view's size in pixels (the phone's is 320 by 480).
    s32 WindowWidth = 800;
    s32 WindowHeight = 600;
    u8 Bits = 16;
    u8 ZBufferBits = 16;
    bool Fullscreen = false;
    bool Stencilbuffer = false;
    bool Vsync = false;
    bool AntiAlias = false;
    u32 WithAlphaChannel = 0;
    bool IgnoreInput = false;
    bool HighPrecisionFPU = false;
    bool Doublebuffer = false;
    // Not counted.
    IEventReceiver* EventReceiver = nullptr;
    void* WindowId = nullptr;
    s32 Reserved1 = -1;
    s32 Reserved2 = -1;
    // Compared with the engine's version at start: a mismatch logs a warning.
    const c8* SDK_version_do_not_use = "1.4.2";
};

} // namespace irr
