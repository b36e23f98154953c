// Makes the device's file system, scene manager and GUI environment.
#pragma once

#include "irrTypes.h"

namespace irr
{

class IOSOperator;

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
} // namespace video

class CIrrFactory
{
public:
    virtual ~CIrrFactory() = default;

    virtual io::IFileSystem* createFileSystem();
    virtual scene::ISceneManager* createSceneManager(video::IVideoDriver* driver,
                                                     io::IFileSystem* fileSystem,
                                                     gui::ICursorControl* cursorControl,
                                                     gui::IGUIEnvironment* guiEnvironment);
    virtual gui::IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fileSystem,
                                                       video::IVideoDriver* driver,
                                                       IOSOperator* osOperator);

    // The factory in use: s_instance, or the default one made on first use.
    static CIrrFactory* getInstance();

    static CIrrFactory* s_instance;
};

} // namespace irr
