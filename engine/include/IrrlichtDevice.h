// The engine device: owns every engine component and routes input events to
// the game's receiver, the GUI environment and the scene manager.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "SIrrCreationParameters.h"

namespace irr
{

class CLogger;
class IEventReceiver;
class ILogger;
class IOSOperator;
class ITimer;
struct SEvent;

namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui

namespace io
{
class IFileSystem;
} // namespace io

namespace scene
{
class ISceneManager;
} // namespace scene

namespace video
{
class IVideoDriver;
class IVideoModeList;
} // namespace video

// Made by createDeviceEx; one per program. The component getters below hand
// out the device's own objects: not grabbed for the caller, never null once
// the device exists (except the video driver when none could be made), valid
// until the device is dropped.
class IrrlichtDevice : public virtual IReferenceCounted
{
public:
    // Ticks the engine clock; false once the device was closed.
    virtual bool run() = 0;
    // Gives the rest of this thread's time slice to other threads.
    virtual void yield() = 0;
    // With `pauseTimer` the virtual time does not advance over the sleep.
    virtual void sleep(u32 timeMs, bool pauseTimer = false) = 0;

    virtual video::IVideoDriver* getVideoDriver() = 0;
    virtual io::IFileSystem* getFileSystem() = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
    virtual scene::ISceneManager* getSceneManager() = 0;
    virtual gui::ICursorControl* getCursorControl() = 0;
    virtual ILogger* getLogger() = 0;
    virtual video::IVideoModeList* getVideoModeList() = 0;
    virtual IOSOperator* getOSOperator() = 0;
    virtual ITimer* getTimer() = 0;

    // The window queries describe the phone's one full-screen view: the
    // desktop window's own state reaches the game through the platform layer.
    virtual void setWindowCaption(const wchar_t* text) = 0;
    virtual bool isWindowActive() const = 0;
    virtual bool isWindowFocused() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual video::ECOLOR_FORMAT getColorFormat() const = 0;
    // run() returns false from then on; nothing is released until the drop.
    virtual void closeDevice() = 0;
    // The engine's version text, static storage.
    virtual const c8* getVersion() const = 0;

    // Not counted.
    virtual void setEventReceiver(IEventReceiver* receiver) = 0;
    virtual IEventReceiver* getEventReceiver() = 0;
    // The game's receiver first, then the GUI environment, then the scene
    // manager; true as soon as one of them absorbs the event.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    // The scene manager that hears input after the GUI; grabbed, and the one
    // it replaces dropped. Null gives input back to the device's own manager.
    virtual void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) = 0;
    // Both do nothing: the view's size and capture belong to the platform.
    virtual void setResizeAble(bool resize = false) = 0;
    virtual void setScreenCapture(bool) {}
};

// Null when no video driver could be made for a driver type other than the
// null driver. The caller owns the one reference.
IrrlichtDevice* createDeviceEx(const SIrrlichtCreationParameters& parameters);

} // namespace irr
