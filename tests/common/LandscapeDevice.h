// The game's engine device on a headless phone whose screen is turned by 90
// degrees, as the game sets it up for landscape play: for the tests that draw
// the game's 2D passes and read the landscape picture back. While it is open
// the device is the game's (`global_device`).
#pragma once

#include "platform/Platform.h"

#include "IrrlichtDevice.h"

namespace testsupport
{

class LandscapeDevice
{
public:
    LandscapeDevice() = default;
    ~LandscapeDevice() { close(); }
    LandscapeDevice(const LandscapeDevice&) = delete;
    LandscapeDevice& operator=(const LandscapeDevice&) = delete;

    // Opens the phone headless (with the options given) and makes the device
    // on its screen. False when the machine has no headless OpenGL ES (the
    // caller skips); a device that could not be made is null, a fault.
    bool open(platform::Platform& phone, platform::PlatformOptions options = {});
    // Drops the device and gives the game back its earlier device and screen
    // rotation; nothing when it is not open.
    void close();

    irr::IrrlichtDevice* device() const { return device_; }

private:
    irr::IrrlichtDevice* device_ = nullptr;
    irr::IrrlichtDevice* previousDevice_ = nullptr;
    float savedRotation_ = 0.0f;
    bool rotated_ = false;
};

} // namespace testsupport
