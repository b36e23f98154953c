/*
 * Holds one counted reference on a texture and one on the driver, both given back in the
 * destructor. Setting by pointer and setting by name both end in setTexture(), the one place where
 * the texture's count changes hands.
 */
#include "CTextureAttribute.h"

#include "CAttributeImpl.h"
#include "ITexture.h"
#include "IVideoDriver.h"

namespace irr
{
namespace io
{

CTextureAttribute::CTextureAttribute(const c8* name, video::ITexture* texture,
                                     video::IVideoDriver* driver)
    : Driver(driver)
{
    Name = name;
    if (Driver)
        Driver->grab();
    // Relies on Texture starting as null, so there is nothing to drop yet.
    setTexture(texture);
}

CTextureAttribute::~CTextureAttribute()
{
    if (Driver)
        Driver->drop();
    if (Texture)
        Texture->drop();
}

video::ITexture* CTextureAttribute::getTexture()
{
    return Texture;
}

bool CTextureAttribute::getBool()
{
    return Texture != nullptr;
}

core::stringc CTextureAttribute::getString()
{
    return Texture ? Texture->getName() : core::stringc();
}

core::stringw CTextureAttribute::getStringW()
{
    return core::stringw(getString());
}

void CTextureAttribute::getString(c8* buffer, s32 bufferSize)
{
    copyText(getString(), buffer, bufferSize);
}

void CTextureAttribute::setTexture(video::ITexture* texture)
{
    // The new texture is grabbed before the old one is dropped, so setting the texture already
    // held cannot free it in between.
    if (texture)
        texture->grab();
    if (Texture)
        Texture->drop();
    Texture = texture;
}

void CTextureAttribute::setString(const c8* text)
{
    if (!text || !text[0])
        setTexture(nullptr);
    else if (Driver)
        setTexture(Driver->getTexture(text));
}

E_ATTRIBUTE_KIND CTextureAttribute::getType() const
{
    return EAK_TEXTURE;
}

const wchar_t* CTextureAttribute::getTypeString() const
{
    return getAttributeTypeString(EAK_TEXTURE);
}

} // namespace io
} // namespace irr
