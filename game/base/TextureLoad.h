// Loading a texture file through the driver's cache with the quality
// creation flags, leaving the driver on its speed flags afterwards.
#pragma once

namespace irr::video
{
class ITexture;
class IVideoDriver;
} // namespace irr::video

// The texture of the file, or null when it cannot be loaded. Uses the
// engine device's driver.
irr::video::ITexture* loadTextureFromFile(const char* fileName);
irr::video::ITexture* loadTextureFromFile(irr::video::IVideoDriver* driver, const char* fileName);
