// A texture attribute value; its text is the texture's name.
#pragma once

#include "IAttribute.h"

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace io
{

// Holds a reference on its texture and on the driver that resolves names.
class CTextureAttribute : public IAttribute
{
public:
    CTextureAttribute(const c8* name, video::ITexture* texture, video::IVideoDriver* driver);
    ~CTextureAttribute() override;

    using IAttribute::getString;
    using IAttribute::setString;

    video::ITexture* getTexture() override;
    bool getBool() override;
    core::stringc getString() override;
    core::stringw getStringW() override;

    void setTexture(video::ITexture* texture) override;
    // The driver's texture of that name; an empty text clears the texture,
    // and without a driver any other text changes nothing.
    void setString(const c8* text) override;

    E_ATTRIBUTE_KIND getType() const override;
    const wchar_t* getTypeString() const override;

    // The name, cut to fit a buffer of `bufferSize` characters with its terminator.
    virtual void getString(c8* buffer, s32 bufferSize);

private:
    video::ITexture* Texture = nullptr;
    video::IVideoDriver* Driver;
};

} // namespace io
} // namespace irr
