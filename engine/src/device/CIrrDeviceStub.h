// The platform-independent part of the device: the components, their
// creation order, event routing and the version check.
#pragma once

#include "CVideoModeList.h"
#include "IrrlichtDevice.h"

namespace irr
{

namespace collada
{
class CResFileManager;
} // namespace collada

// The component pointers each stand for one counted reference, which the destructor drops if the
// pointer is set. The getters add no reference, so a caller that keeps a component beyond the
// device's life must grab it.
class CIrrDeviceStub : public IrrlichtDevice
{
public:
    explicit CIrrDeviceStub(const SIrrlichtCreationParameters& parameters);
    ~CIrrDeviceStub() override;

    video::IVideoDriver* getVideoDriver() override { return VideoDriver; }
    io::IFileSystem* getFileSystem() override { return FileSystem; }
    gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }
    scene::ISceneManager* getSceneManager() override { return SceneManager; }
    gui::ICursorControl* getCursorControl() override { return CursorControl; }
    ILogger* getLogger() override;
    // Points into the device itself and is valid only as long as the device.
    video::IVideoModeList* getVideoModeList() override { return &VideoModeList; }
    IOSOperator* getOSOperator() override { return Operator; }
    ITimer* getTimer() override { return Timer; }
    const c8* getVersion() const override;

    void setEventReceiver(IEventReceiver* receiver) override;
    IEventReceiver* getEventReceiver() override { return UserReceiver; }
    bool postEventFromUser(const SEvent& event) override;
    void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) override;

protected:
    // Passes VideoDriver, CursorControl and Operator on as they are, so they must be set before
    // the call.
    void createGUIAndScene();
    // False, with a warning, when the application was built for another version.
    bool checkVersion(const c8* version);

    collada::CResFileManager* ResFileManager = nullptr;
    video::IVideoDriver* VideoDriver = nullptr;
    gui::IGUIEnvironment* GUIEnvironment = nullptr;
    scene::ISceneManager* SceneManager = nullptr;
    ITimer* Timer = nullptr;
    gui::ICursorControl* CursorControl = nullptr;
    // Not counted: the receiver must outlive the device or be replaced through setEventReceiver.
    IEventReceiver* UserReceiver;
    CLogger* Logger = nullptr;
    IOSOperator* Operator = nullptr;
    io::IFileSystem* FileSystem = nullptr;
    // Null sends unhandled input to SceneManager.
    scene::ISceneManager* InputReceivingSceneManager = nullptr;
    video::CVideoModeList VideoModeList;
    // A copy whose version field holds the engine's version, not the application's.
    SIrrlichtCreationParameters CreationParams;
};

} // namespace irr
