// The engine material built once from a material record and shared by the
// nodes of one scene through its root.
#pragma once

#include "IObject.h"
#include "IReferenceCounted.h"
#include "SMaterial.h"

namespace irr::collada
{

class CImage;

class CMaterial : public IObject, public IReferenceCounted
{
public:
    CMaterial(const CColladaDatabase& database, const SMaterial& record)
        : IObject(database, record.getId()), Record(record)
    {
    }
    ~CMaterial() override;

    const SMaterial& getRecord() const { return Record; }
    video::SMaterial& getMaterial() { return Material; }
    CImage* getImage() const { return Image; }
    // Holds one reference on the image; null lets it go.
    void setImage(CImage* image);
    // Texture layer 0 shows the image's current texture.
    void updateTexture();

private:
    CImage* Image = nullptr;
    SMaterial Record;
    video::SMaterial Material;
};

} // namespace irr::collada
