/*
 * Completes the stub device for one platform. The constructor adds the operator, the cursor
 * control and the video driver, then has the stub build the GUI and scene from them, so that order
 * matters. run only samples the clock and reports whether closeDevice has been called. The cursor
 * control stores a pixel position and converts it to and from relative coordinates. createDeviceEx
 * is the entry point and turns a missing driver into a null result.
 */
#include "CIrrDeviceIPhoneOS.h"

#include "../video/CNullDriver.h"
#include "../video/COGLESDriver.h"
#include "COSOperator.h"
#include "ITimer.h"
#include "irrString.h"
#include "os.h"

#include <sched.h>
#include <sys/utsname.h>
#include <time.h>

namespace irr
{

// The version field of the kernel identification.
static core::stringc kernelVersion()
{
    utsname info{};
    if (uname(&info) != 0)
        return "";
    return info.version;
}

CIrrDeviceIPhoneOS::CIrrDeviceIPhoneOS(const SIrrlichtCreationParameters& parameters)
    : CIrrDeviceStub(parameters)
{
    const core::stringc kernel = kernelVersion();
    Operator = new (EMH_DEFAULT) COSOperator(kernel.c_str());
    os::Printer::log(kernel.c_str(), ELL_INFORMATION);

    CursorControl = new (EMH_DEFAULT) CCursorControl(
        core::dimension2d<s32>(CreationParams.WindowWidth, CreationParams.WindowHeight), this);
    // VideoDriver can still be null after this call. The GUI and scene are built all the same, and
    // createDeviceEx then discards the device.
    createDriver();
    createGUIAndScene();
}

CIrrDeviceIPhoneOS::~CIrrDeviceIPhoneOS() = default;

void CIrrDeviceIPhoneOS::createDriver()
{
    const core::dimension2d<s32> size(CreationParams.WindowWidth, CreationParams.WindowHeight);
    switch (CreationParams.DriverType)
    {
    case video::EDT_NULL:
        VideoDriver = video::createNullDriver(FileSystem, size);
        break;
    case video::EDT_SOFTWARE:
    case video::EDT_SOFTWARE2:
    case video::EDT_UNAVAILABLE3:
    case video::EDT_UNAVAILABLE4:
        os::Printer::log("This driver is not available in OSX. Try OpenGL or Software renderer.",
                         ELL_ERROR);
        break;
    case video::EDT_OGLES1:
        VideoDriver = video::createOpenGLDriver(CreationParams, FileSystem, this);
        break;
    default:
        os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR);
        break;
    }
}

bool CIrrDeviceIPhoneOS::run()
{
    os::Timer::tick();
    return Running;
}

void CIrrDeviceIPhoneOS::yield()
{
    sched_yield();
}

void CIrrDeviceIPhoneOS::sleep(u32 timeMs, bool pauseTimer)
{
    // A missing Timer counts as stopped, which keeps stopHere false and the null pointer unused.
    const bool wasStopped = Timer ? Timer->isStopped() : true;
    timespec interval{};
    interval.tv_sec = static_cast<time_t>(timeMs / 1000);
    // 1500 ms becomes 1 second and 500000000 nanoseconds; nanosleep rejects a nanosecond part of a
    // full second or more.
    interval.tv_nsec = static_cast<long>(timeMs % 1000) * 1000000L;
    // Only a running timer is stopped here, so the start after the sleep undoes exactly this stop
    // and not one made by the caller.
    const bool stopHere = pauseTimer && !wasStopped;
    if (stopHere)
        Timer->stop();
    nanosleep(&interval, nullptr);
    if (stopHere)
        Timer->start();
}

// The inverse sizes are worked out once for getRelativePosition. A zero width or height gets the
// factor 0, so the relative coordinate comes out as 0 without a division by zero.
CIrrDeviceIPhoneOS::CCursorControl::CCursorControl(core::dimension2d<s32> windowSize,
                                                   CIrrDeviceIPhoneOS* device)
    : WindowSize(windowSize),
      InvWindowSize(windowSize.Width ? 1.0f / static_cast<f32>(windowSize.Width) : 0.0f,
                    windowSize.Height ? 1.0f / static_cast<f32>(windowSize.Height) : 0.0f),
      ReferenceRect(0, 0, 0, 0), Device(device)
{
}

void CIrrDeviceIPhoneOS::CCursorControl::setPosition(const core::position2d<f32>& position)
{
    setPosition(position.X, position.Y);
}

void CIrrDeviceIPhoneOS::CCursorControl::setPosition(f32 x, f32 y)
{
    // The casts to s32 also select the integer overload; with f32 arguments this method would call
    // itself without end. In a window 320 wide, x = 0.5 gives pixel 160.
    setPosition(static_cast<s32>(static_cast<f32>(WindowSize.Width) * x),
                static_cast<s32>(static_cast<f32>(WindowSize.Height) * y));
}

void CIrrDeviceIPhoneOS::CCursorControl::setPosition(const core::position2d<s32>& position)
{
    if (position != CursorPos)
        setPosition(position.X, position.Y);
}

void CIrrDeviceIPhoneOS::CCursorControl::setPosition(s32 x, s32 y)
{
    CursorPos = core::position2d<s32>(x, y);
}

core::position2d<f32> CIrrDeviceIPhoneOS::CCursorControl::getRelativePosition()
{
    const f32 x = static_cast<f32>(CursorPos.X);
    const f32 y = static_cast<f32>(CursorPos.Y);
    if (!UseReferenceRect)
        return core::position2d<f32>(x * InvWindowSize.Width, y * InvWindowSize.Height);
    return core::position2d<f32>(x / static_cast<f32>(ReferenceRect.getWidth()),
                                 y / static_cast<f32>(ReferenceRect.getHeight()));
}

// Picks the extents that setReferenceRect enlarges by one: 319 becomes 320, and 0 becomes 1, which
// getRelativePosition can divide by.
static bool isZeroOrOdd(s32 value)
{
    return value == 0 || value % 2 != 0;
}

void CIrrDeviceIPhoneOS::CCursorControl::setReferenceRect(core::rect<s32>* rectangle)
{
    // Null only switches back to window-relative positions; the stored rectangle stays but is not
    // read.
    UseReferenceRect = rectangle != nullptr;
    if (!rectangle)
        return;
    ReferenceRect = *rectangle;
    if (isZeroOrOdd(ReferenceRect.getHeight()))
        ReferenceRect.LowerRightCorner.Y += 1;
    if (isZeroOrOdd(ReferenceRect.getWidth()))
        ReferenceRect.LowerRightCorner.X += 1;
}

IrrlichtDevice* createDeviceEx(const SIrrlichtCreationParameters& parameters)
{
    CIrrDeviceIPhoneOS* device = new CIrrDeviceIPhoneOS(parameters);
    // For types other than EDT_NULL a null driver means that creation failed, and the half-built
    // device is released instead of being handed out.
    if (parameters.DriverType != video::EDT_NULL && !device->getVideoDriver())
    {
        device->drop();
        return nullptr;
    }
    return device;
}

} // namespace irr
