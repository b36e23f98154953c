/*
 * Sets up and resets the global state that the 2D interface shares between tests. A test calls
 * begin(), mounts archives if it needs them, and calls end(), which also unmounts.
 */
#include "InterfaceWorld.h"

#include "TestSupport.h"

#include "base/EventManager.h"
#include "base/GameLink.h"
#include "match/Environment.h"
#include "shell/Game.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/Widget.h"

#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

#include <filesystem>

namespace testsupport
{

void InterfaceWorld::begin()
{
    // Must come before the overwrite below; a second begin() without an end() would keep the
    // test's tick instead of the real frame time.
    m_savedFrameDt = g_frame_dt;
    m_begun = true;
    g_frame_dt = kOneTickFrameDt;
    CAnimation2D::QuickCatch.clear();
}

void InterfaceWorld::end()
{
    EventManager::events_.clear();
    EventManager::list_.clear();
    ui::Widget::FocusWidget = nullptr;
    setFrameRenderables(nullptr);
    UIAnimationPlayer::GetInstance().m_animators.clear();
    CAnimation2D::QuickCatch.clear();
    // Without a begin() there is no kept value, and the member's default must not reach the
    // global.
    if (m_begun)
        g_frame_dt = m_savedFrameDt;
    m_begun = false;
    if (m_mounted)
        unmount();
}

bool InterfaceWorld::mountArchives(irr::IrrlichtDevice* device,
                                   std::span<const char* const> archives)
{
    // Set before the loop so that end() also cleans up after a mount that failed halfway; archives
    // added before the failure stay on the device.
    m_mounted = true;
    for (const char* archive : archives)
    {
        const std::filesystem::path path = binDir() / archive;
        if (!std::filesystem::exists(path) ||
            !device->getFileSystem()->addZipFileArchive(path.c_str(), true, true))
            return false;
    }
    return true;
}

bool InterfaceWorld::mount(irr::IrrlichtDevice* device, std::span<const char* const> archives,
                           bool fonts)
{
    // On failure the driver's orientation and the sprite globals are still untouched.
    if (!mountArchives(device, archives))
        return false;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    driver->setOrthoOrientation(irr::video::EOO_MINUS_90);
    ASprite::initStatic(driver);
    ASpriteManager::getInstance().SetWorldMatrix();
    m_mounted = true;
    if (fonts)
        LoadFonts(nullptr);
    return true;
}

// Empties the caches only: the archives stay in the device's file system.
void InterfaceWorld::unmount()
{
    ASpriteFontManager::getInstance().UnloadAll();
    ASpriteManager::getInstance().UnloadAll();
    ASpriteFont::m_CharIndexTable.clear();
    Text::getInstance()->clearAllTextRes();
    Text::getInstance()->language = Text::ENGLISH;
    Environment::languageID = 0;
    ASprite::initStatic(nullptr);
    m_mounted = false;
}

} // namespace testsupport
