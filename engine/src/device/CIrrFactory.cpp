/*
 * Supplies the device's main components through one replaceable factory object. The device asks
 * getInstance, which returns s_instance if it is set and otherwise installs the default. A derived
 * factory must be put in s_instance before a device is created, because the device's constructor
 * already asks for the file system.
 */
#include "CIrrFactory.h"

#include "../gui/CGUIEnvironment.h"
#include "../scene/CSceneManager.h"
#include "IFileSystem.h"

namespace irr
{

CIrrFactory* CIrrFactory::s_instance = nullptr;

CIrrFactory* CIrrFactory::getInstance()
{
    if (s_instance)
        return s_instance;
    // Built on the first call that needs it and kept until the program ends.
    static CIrrFactory defaultFactory;
    s_instance = &defaultFactory;
    return s_instance;
}

io::IFileSystem* CIrrFactory::createFileSystem()
{
    return io::createFileSystem();
}

scene::ISceneManager* CIrrFactory::createSceneManager(video::IVideoDriver* driver,
                                                      io::IFileSystem* fileSystem,
                                                      gui::ICursorControl* cursorControl,
                                                      gui::IGUIEnvironment* guiEnvironment)
{
    return new (EMH_DEFAULT)
        scene::CSceneManager(driver, fileSystem, cursorControl, nullptr, guiEnvironment);
}

gui::IGUIEnvironment* CIrrFactory::createGUIEnvironment(io::IFileSystem* fileSystem,
                                                        video::IVideoDriver* driver,
                                                        IOSOperator* osOperator)
{
    return new (EMH_DEFAULT) gui::CGUIEnvironment(fileSystem, driver, osOperator);
}

} // namespace irr
