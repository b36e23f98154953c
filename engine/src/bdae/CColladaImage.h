// The image object of an image record: its id and the texture it shows now,
// which an image-sequence track switches.
#pragma once

#include "IObject.h"
#include "IReferenceCounted.h"

namespace irr
{
namespace video
{
class ITexture;
} // namespace video

namespace collada
{

class CImage : public IObject, public IReferenceCounted
{
public:
    CImage(const CColladaDatabase& database, const SImage& record, video::ITexture* texture)
        : IObject(database, record.getId()), Record(record), Texture(texture)
    {
    }

    const SImage& getRecord() const { return Record; }
    video::ITexture* getTexture() const { return Texture; }
    // Tracks write the current texture through this address.
    video::ITexture** getTextureSlot() { return &Texture; }

private:
    SImage Record;
    video::ITexture* Texture;
};

} // namespace collada
} // namespace irr
