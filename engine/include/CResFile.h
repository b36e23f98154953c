// One loaded binary scene file, kept by the scene file cache under its
// absolute path: the relocated image and the run-time values that belong to
// its records (textures, shared tracks, skinning buffers), kept beside the
// image in tables indexed by the record.
#pragma once

#include "IReferenceCounted.h"
#include "colladaRecords.h"
#include "irrString.h"
#include "resFile.h"

#include <vector>

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io
namespace video
{
class ITexture;
} // namespace video

namespace collada
{

class IAnimationTrackEx;

class CResFile : public IReferenceCounted
{
public:
    // With inPlace and a read file that lies in memory, the image is that
    // memory, relocated where it lies, and the read file is kept; otherwise
    // the whole file is read into an image of its own.
    CResFile(const core::stringc& absolutePath, io::IReadFile* file, bool inPlace);
    ~CResFile() override;

    const core::stringc& getFileName() const { return FileName; }
    bool isRelocated() const { return Data.succeeded(); }
    const res::File& getData() const { return Data; }
    res::File& getData() { return Data; }
    SCollada getRoot() const;

    // Kind 0 images: the texture; sequences: frame `frame` of the sequence.
    video::ITexture* getTexture(u32 image, u32 frame = 0) const;
    u32 getFrameCount(u32 image) const;
    // Holds one reference on the texture; null clears the entry.
    void setTexture(u32 image, u32 frame, video::ITexture* texture);
    const IAnimationTrackEx* getSharedTrack(u32 animation) const;
    void setSharedTrack(u32 animation, const IAnimationTrackEx* track);
    // The two buffers of a skin controller, allocated with new[] by the skin
    // and freed with the file.
    void setSkinningBuffers(u32 controller, u8* first, u8* second);

    void releaseTextures();
    void deleteSkinningBuffers();

private:
    io::IReadFile* ReadFile = nullptr;
    core::stringc FileName;
    res::File Data;
    std::vector<std::vector<video::ITexture*>> Textures;
    std::vector<const IAnimationTrackEx*> SharedTracks;
    struct SkinningBuffers
    {
        u8* First = nullptr;
        u8* Second = nullptr;
    };
    std::vector<SkinningBuffers> Skinning;
};

} // namespace collada
} // namespace irr
