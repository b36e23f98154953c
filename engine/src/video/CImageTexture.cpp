/*
 * Implements a texture held in system memory, passing each lock, format and pitch request on to
 * its private image.
 */
#include "CImageTexture.h"

#include "CImage.h"
#include "irrMemory.h"

namespace irr::video
{

// Size is read from Image, so Image must stay declared first.
CImageTexture::CImageTexture(IImage* image, const c8* name)
    : ITexture(name), Image(new (EMH_DEFAULT) CImage(image->getColorFormat(), image)),
      Size(Image->getDimension())
{
}

CImageTexture::~CImageTexture()
{
    Image->drop();
}

void* CImageTexture::lock(bool)
{
    return Image->lock();
}

void CImageTexture::unlock()
{
    Image->unlock();
}

ECOLOR_FORMAT CImageTexture::getColorFormat() const
{
    return Image->getColorFormat();
}

u32 CImageTexture::getPitch() const
{
    return Image->getPitch();
}

} // namespace irr::video
