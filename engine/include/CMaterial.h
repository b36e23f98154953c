// The engine material built once from a material record and shared by the
// nodes of one scene through its root.
#pragma once

#include "IObject.h"
#include "IReferenceCounted.h"
#include "SMaterial.h"

namespace irr::collada
{

class CImage;
class IRootSceneNode;

class CMaterial : public IObject, public IReferenceCounted
{
public:
    CMaterial(const CColladaDatabase& database, const SMaterial& record)
        : IObject(database, record.getId()), Record(record)
    {
    }
    ~CMaterial() override;

    // Fills the engine material from the record, its shading record and
    // their images; image sequences are shared through the root's list.
    void prepareMaterial(IRootSceneNode* root);

    const SMaterial& getRecord() const { return Record; }
    video::SMaterial& getMaterial() { return Material; }
    CImage* getImage() const { return Image; }
    // Holds one reference on the image; null lets it go.
    void setImage(CImage* image);
    // Texture layer 0 shows the image's current texture.
    void updateTexture();

private:
    video::ITexture* textureOf(const SImage& image) const;
    CImage* findOrMakeImage(const SImage& image, IRootSceneNode* root) const;

    CImage* Image = nullptr;
    SMaterial Record;
    video::SMaterial Material;
};

// The material of the record from the root's list, or built by the record's
// database and appended to the list; one reference for the caller, or null.
CMaterial* acquireMaterial(const CColladaDatabase& database, const SMaterial& record,
                           IRootSceneNode* root);

} // namespace irr::collada
