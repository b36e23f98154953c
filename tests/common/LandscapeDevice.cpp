/*
 * Makes a device for the turned screen and swaps it into global_device in open(), then undoes the
 * swap and the SCREEN_ROT change in close().
 */
#include "LandscapeDevice.h"

#include "base/ShellGlobals.h"
#include "platform/ScreenRotation.h"
#include "shell/EAGLView.h"

namespace testsupport
{

bool LandscapeDevice::open(platform::Platform& phone, platform::PlatformOptions options)
{
    options.headless = true;
    if (!phone.open(options) || !phone.makeCurrent())
        return false;
    savedRotation_ = SCREEN_ROT;
    rotated_ = true;
    SCREEN_ROT = 90.0f;
    phone.setRotation(platform::rotationFromDegrees(SCREEN_ROT));
    phone.screen().bind();
    device_ = irr::createDeviceEx(launchParameters(SCREEN_ROT));
    // The result is still true here, so callers check device(); rotated_ is set, so close()
    // restores SCREEN_ROT.
    if (device_ == nullptr)
        return true;
    previousDevice_ = global_device;
    global_device = device_;
    return true;
}

void LandscapeDevice::close()
{
    if (device_ != nullptr)
    {
        // Put back before the drop, so the global never points at a released device.
        global_device = previousDevice_;
        device_->drop();
        device_ = nullptr;
    }
    if (rotated_)
        SCREEN_ROT = savedRotation_;
    rotated_ = false;
}

} // namespace testsupport
