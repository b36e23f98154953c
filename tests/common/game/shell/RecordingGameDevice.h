// An engine device for the game's tests: a driver and a scene manager that
// record the frame's calls into one list, and a record of the touches posted.
#pragma once

#include "../../../../engine/src/scene/CSceneManager.h"
#include "../../../../engine/src/video/CNullDriver.h"

#include "base/TouchInput.h"

#include "IEventReceiver.h"
#include "IFileSystem.h"
#include "ITimer.h"
#include "IrrlichtDevice.h"

#include <string>
#include <vector>

namespace gametest
{

using Calls = std::vector<std::string>;

// The scene begin and end are noted in a list owned elsewhere, so that list must outlive the
// driver. Each is noted before the null driver runs it.
class RecordingDriver : public irr::video::CNullDriver
{
public:
    explicit RecordingDriver(Calls& calls)
        : CNullDriver(nullptr, irr::core::dimension2d<irr::s32>(320, 480)), m_calls(calls)
    {
    }

    bool beginScene(bool backBuffer, bool zBuffer, irr::video::SColor color, void* windowId,
                    irr::core::rect<irr::s32>* sourceRect) override
    {
        m_calls.push_back("beginScene");
        // The colour is kept as one packed 32-bit ARGB value, so opaque red is 0xFFFF0000. Entry i
        // belongs to the i-th "beginScene" of the list.
        clearColours.push_back(color.color);
        return CNullDriver::beginScene(backBuffer, zBuffer, color, windowId, sourceRect);
    }
    bool endScene() override
    {
        m_calls.push_back("endScene");
        return CNullDriver::endScene();
    }
    // The orientation is only stored, without a call to the null driver and without an entry in
    // the list. The getter gives back the last value set.
    void setOrthoOrientation(irr::video::E_ORTHO_ORIENTATION orientation) override
    {
        orthoOrientation = orientation;
    }
    irr::video::E_ORTHO_ORIENTATION getOrthoOrientation() override { return orthoOrientation; }

    std::vector<irr::u32> clearColours;
    irr::video::E_ORTHO_ORIENTATION orthoOrientation = irr::video::EOO_NONE;

private:
    Calls& m_calls;
};

// Writes to the same list as the driver, which is what lets a test check the order of scene and
// driver calls within a frame.
class RecordingSceneManager : public irr::scene::CSceneManager
{
public:
    RecordingSceneManager(irr::video::IVideoDriver* driver, Calls& calls)
        : CSceneManager(driver, nullptr, nullptr, nullptr, nullptr), m_calls(calls)
    {
    }

    void update(irr::f32 timeMs, bool updateTime) override
    {
        // Noted before the base class runs, so that calls made during the update come after this
        // entry.
        m_calls.push_back("sceneUpdate");
        updateTimes.push_back(timeMs);
        CSceneManager::update(timeMs, updateTime);
    }
    void drawAll() override
    {
        m_calls.push_back("drawAll");
        CSceneManager::drawAll();
    }

    std::vector<irr::f32> updateTimes;

private:
    Calls& m_calls;
};

// The touch data is copied, so a record stays valid after the event it came from is gone.
struct PostedTouch
{
    irr::s32 phase;
    UserEventData data;
};

class FakeDevice : public irr::IrrlichtDevice
{
public:
    // The members are built in the order they are declared: the list first, then the driver that
    // refers to it, then the scene manager that needs both. Moving the declarations would break
    // this.
    FakeDevice()
        : driver(new RecordingDriver(calls)),
          sceneManager(new RecordingSceneManager(driver, calls)),
          fileSystem(irr::io::createFileSystem())
    {
    }
    // Gives up the reference the device got when it created each object. This happens before the
    // call list is destroyed, since members go after the destructor's body.
    ~FakeDevice() override
    {
        sceneManager->drop();
        driver->drop();
        fileSystem->drop();
    }

    // Stays true until closeDevice() or a test clears the flag, so a loop on run() ends at its
    // next check.
    bool run() override { return running; }
    void yield() override {}
    void sleep(irr::u32, bool) override {}
    irr::video::IVideoDriver* getVideoDriver() override { return driver; }
    irr::io::IFileSystem* getFileSystem() override { return fileSystem; }
    // Null here, as for the cursor, logger, mode list, operator and timer: code run on this device
    // must not use them unchecked.
    irr::gui::IGUIEnvironment* getGUIEnvironment() override { return nullptr; }
    irr::scene::ISceneManager* getSceneManager() override { return sceneManager; }
    irr::gui::ICursorControl* getCursorControl() override { return nullptr; }
    irr::ILogger* getLogger() override { return nullptr; }
    irr::video::IVideoModeList* getVideoModeList() override { return nullptr; }
    irr::IOSOperator* getOSOperator() override { return nullptr; }
    irr::ITimer* getTimer() override { return nullptr; }
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    bool isFullscreen() const override { return false; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_R5G6B5; }
    void closeDevice() override { running = false; }
    const irr::c8* getVersion() const override { return "1.4.2"; }
    void setEventReceiver(irr::IEventReceiver* newReceiver) override { receiver = newReceiver; }
    irr::IEventReceiver* getEventReceiver() override { return receiver; }
    bool postEventFromUser(const irr::SEvent& event) override
    {
        // The touch is recorded before the receiver sees the event, so touches that are refused,
        // or posted with no receiver set, are in the list too. Events that carry no touch data are
        // only passed on.
        if (const UserEventData* touch = getTouchData(event))
            touches.push_back({static_cast<irr::s32>(event.UserEvent.UserData1), *touch});
        // False means that there is no receiver or that it did not take the event.
        return receiver != nullptr && receiver->OnEvent(event);
    }
    void setInputReceivingSceneManager(irr::scene::ISceneManager*) override {}
    void setResizeAble(bool) override {}

    Calls calls;
    RecordingDriver* driver;
    RecordingSceneManager* sceneManager;
    irr::io::IFileSystem* fileSystem;
    // Not owned: whoever sets a receiver must keep it alive or set null before it goes.
    irr::IEventReceiver* receiver = nullptr;
    std::vector<PostedTouch> touches;
    bool running = true;
};

} // namespace gametest
