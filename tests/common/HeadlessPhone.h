// The phone's screen without a display, for tests that need real GL state
// and pixels: a headless OpenGL ES 1.1 context (Mesa's surfaceless EGL) with
// the 320 x 480 screen framebuffer created in it first, so that it is
// framebuffer name 1 as the driver expects, and engine devices of the
// phone's size drawing into it.
#pragma once

#include "platform/HeadlessContext.h"
#include "platform/ScreenFramebuffer.h"

#include "EDriverTypes.h"
#include "SIrrCreationParameters.h"
#include "irrTypes.h"

#include <GLES/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport
{

class HeadlessPhone
{
public:
    static constexpr irr::s32 Width = platform::ScreenFramebuffer::Width;
    static constexpr irr::s32 Height = platform::ScreenFramebuffer::Height;

    // A fresh context, current, with the framebuffer bound and the viewport
    // over it; null when the machine offers no headless GL (the caller
    // skips). An incomplete framebuffer is a fault: see complete().
    static std::unique_ptr<HeadlessPhone> open();
    // One phone for the whole test binary, made current; null when there is
    // no headless GL. Its GL state is what the tests before left, the
    // viewport included, so that they can check who sets it.
    static HeadlessPhone* shared();
    // Destroys the framebuffer in its own context.
    ~HeadlessPhone();
    HeadlessPhone(const HeadlessPhone&) = delete;
    HeadlessPhone& operator=(const HeadlessPhone&) = delete;

    bool complete() const { return complete_; }
    platform::HeadlessContext& context() { return *context_; }
    platform::ScreenFramebuffer& screen() { return screen_; }
    const platform::ScreenFramebuffer& screen() const { return screen_; }

    // The creation parameters of an engine device on the phone's screen.
    static irr::SIrrlichtCreationParameters
    deviceParameters(irr::video::E_DRIVER_TYPE type, irr::IEventReceiver* receiver = nullptr);

    // One pixel of the bound framebuffer as 0xRRGGBBAA, rows counted from
    // the bottom as GL does.
    static std::uint32_t pixel(irr::s32 x, irr::s32 y);
    // The whole bound framebuffer's RGBA bytes, GL's bottom-up rows.
    static std::vector<irr::u8> readPixels();

private:
    HeadlessPhone() = default;
    static std::unique_ptr<HeadlessPhone> start();

    std::unique_ptr<platform::HeadlessContext> context_;
    platform::ScreenFramebuffer screen_;
    bool complete_ = false;
};

} // namespace testsupport
