// The engine's device and its video driver, which every subsystem draws and
// loads through. The game's view makes them at start-up and clears them when
// it goes; both are null before, after, and when no device could be made.
#pragma once

namespace irr
{
class IrrlichtDevice;
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace irr

extern irr::IrrlichtDevice* global_device;
extern irr::video::IVideoDriver* oglDrv;
