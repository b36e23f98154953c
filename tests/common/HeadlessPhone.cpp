/*
 * Opens a GL context, creates the screen framebuffer in it and reads pixels back from whatever
 * framebuffer is bound. Both ways of getting a phone go through start(), and the static readers
 * work on the current context, so a phone must be current before they are called.
 */
#include "HeadlessPhone.h"

#include <GLES/gl.h>

namespace testsupport
{

std::unique_ptr<HeadlessPhone> HeadlessPhone::start()
{
    std::unique_ptr<HeadlessPhone> phone(new HeadlessPhone);
    phone->context_ = platform::HeadlessContext::open();
    if (!phone->context_)
        return nullptr;
    phone->complete_ = phone->screen_.create();
    return phone;
}

std::unique_ptr<HeadlessPhone> HeadlessPhone::open()
{
    std::unique_ptr<HeadlessPhone> phone = start();
    if (phone)
        glViewport(0, 0, Width, Height);
    return phone;
}

HeadlessPhone* HeadlessPhone::shared()
{
    // Created on the first call and never destroyed; a failed start is remembered as null and not
    // tried again.
    static HeadlessPhone* const phone = start().release();
    if (phone)
        phone->context_->makeCurrent();
    return phone;
}

HeadlessPhone::~HeadlessPhone()
{
    // Another context may be current by now, and context_ is null when start() failed.
    if (context_ && context_->makeCurrent())
        screen_.destroy();
}

irr::SIrrlichtCreationParameters HeadlessPhone::deviceParameters(irr::video::E_DRIVER_TYPE type,
                                                                 irr::IEventReceiver* receiver)
{
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = type;
    parameters.WindowWidth = Width;
    parameters.WindowHeight = Height;
    parameters.EventReceiver = receiver;
    return parameters;
}

std::uint32_t HeadlessPhone::pixel(irr::s32 x, irr::s32 y)
{
    GLubyte rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Red lands in the top byte: 255, 128, 0, 255 gives 0xFF8000FF.
    return (std::uint32_t(rgba[0]) << 24) | (std::uint32_t(rgba[1]) << 16) |
           (std::uint32_t(rgba[2]) << 8) | rgba[3];
}

std::vector<irr::u8> HeadlessPhone::readPixels()
{
    std::vector<irr::u8> rgba(static_cast<std::size_t>(Width) * Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace testsupport
