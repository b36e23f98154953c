// A texture no driver made: it has a name and a size and holds no pixels.
#pragma once

#include "ITexture.h"

class FakeTexture : public irr::video::ITexture
{
public:
    FakeTexture(const char* name, irr::core::dimension2d<irr::s32> size)
        : ITexture(name), size(size)
    {
    }
    void* lock(bool) override { return nullptr; }
    void unlock() override {}
    const irr::core::dimension2d<irr::s32>& getOriginalSize() const override { return size; }
    const irr::core::dimension2d<irr::s32>& getSize() const override { return size; }
    irr::video::E_DRIVER_TYPE getDriverType() const override { return irr::video::EDT_NULL; }
    irr::video::ECOLOR_FORMAT getColorFormat() const override { return irr::video::ECF_A8R8G8B8; }
    irr::u32 getPitch() const override { return 0; }
    void regenerateMipMapLevels() override {}

    irr::core::dimension2d<irr::s32> size;
};
