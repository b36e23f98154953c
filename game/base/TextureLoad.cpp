/*
 * Brackets a single getTexture call with changes to the driver's creation flags. The overload
 * without a driver takes it from the global device and passes null when there is no device, which
 * the other overload answers with a null texture.
 */
#include "TextureLoad.h"

#include "Device.h"

#include "IVideoDriver.h"
#include "IrrlichtDevice.h"

irr::video::ITexture* loadTextureFromFile(irr::video::IVideoDriver* driver, const char* fileName)
{
    if (driver == nullptr || fileName == nullptr)
        return nullptr;
    driver->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY, true);
    driver->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_SPEED, false);
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    irr::video::ITexture* texture = driver->getTexture(fileName);
    // These are fixed values, not the ones found on entry, and they are set even when the load
    // failed.
    driver->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_QUALITY, false);
    driver->setTextureCreationFlag(irr::video::ETCF_OPTIMIZED_FOR_SPEED, true);
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    return texture;
}

irr::video::ITexture* loadTextureFromFile(const char* fileName)
{
    return loadTextureFromFile(global_device != nullptr ? global_device->getVideoDriver() : nullptr,
                               fileName);
}
