/*
 * Creates, connects and releases the components that do not depend on the platform. The
 * constructor makes the resource manager, timer, logger and file system; a derived constructor
 * then sets the operator, cursor control and driver and calls createGUIAndScene. User events pass
 * the receiver, the GUI and one scene manager in turn until one of them takes the event. The
 * logger is shared through os::Printer::Logger, so a second device reuses the existing one.
 */
#include "CIrrDeviceStub.h"

#include "CIrrFactory.h"
#include "CLogger.h"
#include "CResFileManager.h"
#include "CTimer.h"
#include "ICursorControl.h"
#include "IEventReceiver.h"
#include "IFileSystem.h"
#include "IGUIEnvironment.h"
#include "IOSOperator.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "irrString.h"
#include "os.h"

#include <cstring>

namespace irr
{

static constexpr const c8* EngineVersion = "1.4.2";

CIrrDeviceStub::CIrrDeviceStub(const SIrrlichtCreationParameters& parameters)
    : UserReceiver(parameters.EventReceiver), CreationParams(parameters)
{
    // The application's version is read before the stored copy is overwritten with the engine's,
    // and is compared at the end, when a logger exists to carry the warning.
    const c8* applicationVersion = parameters.SDK_version_do_not_use;
    CreationParams.SDK_version_do_not_use = EngineVersion;

    ResFileManager = new (EMH_DEFAULT) collada::CResFileManager(this);
    Timer = new (EMH_DEFAULT) CTimer();

    if (os::Printer::Logger)
    {
        Logger = os::Printer::Logger;
        // Balances the drop in the destructor. The shared logger now reports to this device's
        // receiver instead of the earlier one.
        Logger->grab();
        Logger->setReceiver(UserReceiver);
    }
    else
    {
        Logger = new (EMH_DEFAULT) CLogger(UserReceiver);
    }
    // Must precede the log calls below, since the printer discards messages while it has no
    // logger.
    os::Printer::Logger = Logger;

    FileSystem = CIrrFactory::getInstance()->createFileSystem();

    core::stringc line = "Irrlicht Engine version ";
    line += getVersion();
    os::Printer::log(line.c_str(), ELL_INFORMATION);
    checkVersion(applicationVersion);
}

CIrrDeviceStub::~CIrrDeviceStub()
{
    // The cached scene files give their textures back to the driver, so the
    // cache goes while the driver is still there.
    if (ResFileManager)
        ResFileManager->drop();
    ResFileManager = nullptr;
    if (FileSystem)
        FileSystem->drop();
    if (GUIEnvironment)
        GUIEnvironment->drop();
    if (VideoDriver)
        VideoDriver->drop();
    if (SceneManager)
        SceneManager->drop();
    if (InputReceivingSceneManager)
        InputReceivingSceneManager->drop();
    if (CursorControl)
        CursorControl->drop();
    if (Operator)
        Operator->drop();
    CursorControl = nullptr;
    if (Timer)
        Timer->drop();
    // A logger that outlives the device must not call its receiver, which
    // goes with it.
    if (Logger)
        Logger->setReceiver(nullptr);
    // drop returns true only when it destroyed the object, so the shared pointer is cleared then
    // and stays valid while another holder remains.
    if (Logger && Logger->drop())
        os::Printer::Logger = nullptr;
}

void CIrrDeviceStub::createGUIAndScene()
{
    CIrrFactory* factory = CIrrFactory::getInstance();
    GUIEnvironment = factory->createGUIEnvironment(FileSystem, VideoDriver, Operator);
    SceneManager =
        factory->createSceneManager(VideoDriver, FileSystem, CursorControl, GUIEnvironment);
    // The GUI environment did not exist when the receiver was first stored, so it is told now.
    setEventReceiver(UserReceiver);
}

ILogger* CIrrDeviceStub::getLogger()
{
    return Logger;
}

const c8* CIrrDeviceStub::getVersion() const
{
    return EngineVersion;
}

bool CIrrDeviceStub::checkVersion(const c8* version)
{
    // A null version counts as a mismatch and never reaches strcmp.
    if (version && std::strcmp(getVersion(), version) == 0)
        return true;
    core::stringc warning = "Warning: The library version of the Irrlicht Engine (";
    warning += getVersion();
    warning += ") does not match the version the application was compiled with (";
    warning += version ? version : "";
    warning += "). This may cause problems.";
    os::Printer::log(warning.c_str(), ELL_WARNING);
    return false;
}

void CIrrDeviceStub::setEventReceiver(IEventReceiver* receiver)
{
    UserReceiver = receiver;
    Logger->setReceiver(receiver);
    if (GUIEnvironment)
        GUIEnvironment->setUserEventReceiver(receiver);
}

bool CIrrDeviceStub::postEventFromUser(const SEvent& event)
{
    if (UserReceiver && UserReceiver->OnEvent(event))
        return true;
    if (GUIEnvironment && GUIEnvironment->postEventFromUser(event))
        return true;
    // A separately set scene manager takes input in place of the device's own, not in addition to
    // it.
    scene::ISceneManager* manager =
        InputReceivingSceneManager ? InputReceivingSceneManager : SceneManager;
    return manager ? manager->postEventFromUser(event) : false;
}

void CIrrDeviceStub::setInputReceivingSceneManager(scene::ISceneManager* sceneManager)
{
    // Grabbing before dropping keeps the object alive when the same manager is set again.
    if (sceneManager)
        sceneManager->grab();
    if (InputReceivingSceneManager)
        InputReceivingSceneManager->drop();
    InputReceivingSceneManager = sceneManager;
}

} // namespace irr
