/*
 * Opens an engine device, makes it the global one and mounts data archives from the build folder,
 * so load steps can run in a test. The destructor takes things down in reverse: match world,
 * sprites, device, then the headless phone it may draw on.
 */
#include "BundleDevice.h"

#include "TestSupport.h"

#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/FlashLight.h"
#include "match/Physics.h"
#include "rules/Tutorial.h"
#include "shell/BallLoadStep.h"
#include "shell/DataArchives.h"
#include "shell/EAGLView.h"
#include "shell/SceneLoadSteps.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"

#include "IFileSystem.h"
#include "SIrrCreationParameters.h"

#include <iterator>
#include <vector>

namespace loadtest
{

bool BundleDevice::open(bool gl, std::initializer_list<const char*> archives)
{
    if (gl)
    {
        phone = testsupport::HeadlessPhone::open();
        if (!phone || !phone->complete())
            return false;
    }
    device = irr::createDeviceEx(testsupport::HeadlessPhone::deviceParameters(
        gl ? irr::video::EDT_OGLES1 : irr::video::EDT_NULL, &log));
    if (device == nullptr)
        return false;
    // Set before mounting; if an archive then fails, the destructor still clears the pointer and
    // drops the device.
    global_device = device;
    auto mount = [this](const char* archive)
    {
        return device->getFileSystem()->addZipFileArchive((testsupport::binDir() / archive).c_str(),
                                                          true, true);
    };
    std::vector<const char*> names(archives);
    // An empty list stands for the full set in kDataArchives; mounting stops at the first archive
    // that fails.
    if (names.empty())
        names.assign(std::begin(kDataArchives), std::end(kDataArchives));
    for (const char* archive : names)
        if (!mount(archive))
            return false;
    return true;
}

BundleDevice::~BundleDevice()
{
    resetMatchWorld();
    // Sprites hold their textures until they are unloaded, which needs the
    // device still there.
    ASpriteFontManager::getInstance().UnloadAll();
    ASpriteManager::getInstance().UnloadAll();
    global_device = nullptr;
    if (device != nullptr)
        device->drop();
    // Goes last because a GL device uses the phone's context until it is dropped.
    phone.reset();
}

void resetMatchWorld()
{
    Environment::destroy();
    flashlight::clearFlashLights();
    CameraManager::getInstance().deinitialize();
    // Empties the array but keeps its memory for the next load.
    tut::tutStrokeAreas.set_used(0);
    clearMatchLoadFailure();
    Environment::GameMode = 0;
}

} // namespace loadtest
