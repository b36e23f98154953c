#include "CMaterial.h"

#include "CColladaImage.h"

namespace irr::collada
{

CMaterial::~CMaterial()
{
    setImage(nullptr);
}

void CMaterial::setImage(CImage* image)
{
    if (image)
        image->grab();
    if (Image)
        Image->drop();
    Image = image;
}

void CMaterial::updateTexture()
{
    if (Image)
        Material.setTexture(0, Image->getTexture());
}

} // namespace irr::collada
