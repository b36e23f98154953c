/*
 * Holds one loaded binary scene file and the tables that belong to it: textures by image and
 * frame, shared animation tracks by animation, skinning buffers by controller. The constructor
 * either works on the read file's own memory or has the data read in through a small adapter. The
 * setters grow their table to the index they are given, while the getters answer null or 0 past
 * its end. On destruction the textures and skinning buffers go first, then the read file kept for
 * an in-place image.
 */
#include "CResFile.h"

#include "CResFileManager.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "os.h"

namespace irr::collada
{

// Reads the bytes of an engine read file that it does not own.
class CResFileReader : public res::FileReader
{
public:
    explicit CResFileReader(io::IReadFile* file) : File(file) {}
    s32 read(void* buffer, u32 sizeToRead) override { return File->read(buffer, sizeToRead); }
    bool seek(s32 offset, bool relative) override { return File->seek(offset, relative); }
    s32 getSize() override { return File->getSize(); }

private:
    io::IReadFile* File;
};

CResFile::CResFile(const core::stringc& absolutePath, io::IReadFile* file, bool inPlace)
    : FileName(absolutePath)
{
    if (!file)
        return;
    if (inPlace && file->isAllInMemory())
    {
        void* memory = file->getBuffer(nullptr);
        if (memory && file->getSize() >= 0)
        {
            // The image stays inside the read file's own buffer, so the file is grabbed here to
            // keep that memory alive until the destructor drops it.
            ReadFile = file;
            ReadFile->grab();
            Data.setInPlaceImage(static_cast<u8*>(memory), static_cast<u32>(file->getSize()));
            Data.Init();
            return;
        }
    }
    // Also reached when the in-place memory is null. The caller may have read from the file
    // already, so reading restarts at the first byte.
    file->seek(0, false);
    CResFileReader reader(file);
    Data.Init(&reader);
}

CResFile::~CResFile()
{
    releaseTextures();
    deleteSkinningBuffers();
    if (ReadFile)
        ReadFile->drop();
}

SCollada CResFile::getRoot() const
{
    u32 root;
    // The offset is set by Data.root, so it is used only after both tests pass; otherwise the
    // result is an empty record.
    return Data.succeeded() && Data.root(root) ? SCollada(&Data, root) : SCollada();
}

video::ITexture* CResFile::getTexture(u32 image, u32 frame) const
{
    return image < Textures.size() && frame < Textures[image].size() ? Textures[image][frame]
                                                                     : nullptr;
}

u32 CResFile::getFrameCount(u32 image) const
{
    return image < Textures.size() ? static_cast<u32>(Textures[image].size()) : 0;
}

void CResFile::setTexture(u32 image, u32 frame, video::ITexture* texture)
{
    if (image >= Textures.size())
        Textures.resize(image + 1);
    std::vector<video::ITexture*>& frames = Textures[image];
    if (frame >= frames.size())
        frames.resize(frame + 1, nullptr);
    // The new texture is grabbed before the old one is dropped, so setting the same texture again
    // cannot destroy it in between. A null texture empties the slot.
    if (texture)
        texture->grab();
    if (frames[frame])
        frames[frame]->drop();
    frames[frame] = texture;
}

const IAnimationTrackEx* CResFile::getSharedTrack(u32 animation) const
{
    return animation < SharedTracks.size() ? SharedTracks[animation] : nullptr;
}

void CResFile::setSharedTrack(u32 animation, const IAnimationTrackEx* track)
{
    if (animation >= SharedTracks.size())
        SharedTracks.resize(animation + 1, nullptr);
    // Only the pointer is stored, with no reference taken, so the track must outlive its use
    // through this table.
    SharedTracks[animation] = track;
}

void CResFile::setSkinningBuffers(u32 controller, u8* first, u8* second)
{
    if (controller >= Skinning.size())
        Skinning.resize(controller + 1);
    // The table owns both arrays and frees them with delete[], so the caller must hand over memory
    // from new[].
    delete[] Skinning[controller].First;
    delete[] Skinning[controller].Second;
    Skinning[controller] = {first, second};
}

void CResFile::releaseTextures()
{
    CResFileManager* cache = CResFileManager::s_Inst;
    IrrlichtDevice* device = cache ? cache->getDevice() : nullptr;
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    const bool autoUnload = cache && cache->isAutoUnloading();
    for (std::vector<video::ITexture*>& frames : Textures)
    {
        for (video::ITexture*& texture : frames)
        {
            if (!texture)
                continue;
            // Counted before the drop: a texture whose driver is gone dies
            // with this file's reference.
            const bool driverAlone = texture->getReferenceCount() == 2;
            // A count of 2 is this slot plus the driver, so the texture survives the drop and the
            // pointer is still good for removeTexture. A texture in two slots starts at 3: the
            // first slot only drops it, the second sees 2 and removes it.
            texture->drop();
            if (autoUnload && driver && driverAlone)
                driver->removeTexture(texture);
            texture = nullptr;
        }
    }
    Textures.clear();
}

void CResFile::deleteSkinningBuffers()
{
    for (SkinningBuffers& buffers : Skinning)
    {
        delete[] buffers.First;
        delete[] buffers.Second;
        buffers = {};
    }
    Skinning.clear();
}

} // namespace irr::collada
