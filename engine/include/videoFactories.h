// What a program may make of the video layer without a device: the driver
// that draws nothing (for its image services) and the image loaders, which
// also decode off the GL thread.
#pragma once

#include "dimension2d.h"
#include "irrTypes.h"

namespace irr
{
namespace io
{
class IFileSystem;
} // namespace io

namespace video
{
class IImageLoader;
class IVideoDriver;

// The driver that draws nothing; material types 0 to 25 are registered with
// plain renderers.
IVideoDriver* createNullDriver(io::IFileSystem* fileSystem,
                               const core::dimension2d<s32>& screenSize);

IImageLoader* createImageLoaderBMP();
IImageLoader* createImageLoaderJPG();
IImageLoader* createImageLoaderPNG();
IImageLoader* createImageLoaderTGA();

} // namespace video
} // namespace irr
