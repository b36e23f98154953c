// A textured square lying flat on the court: a player's soft shadow, the
// ball's shadow and the ground marks. It can stay under a node it follows,
// and can take its picture from a frame table that names, for every frame
// of an animation timeline, one cell of a list of shadow atlases.
#pragma once

#include "ISceneNode.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "irrArray.h"

#include <cstddef>
#include <vector>

namespace irr::scene
{
class ITimelineController;
} // namespace irr::scene

namespace irr::io
{
class IFileSystem;
} // namespace irr::io

class ShadowNode : public irr::scene::ISceneNode
{
public:
    // Frames of the timeline per second that the frame table counts.
    static constexpr irr::s32 FramesPerSecond = 30;
    // Cells per row of every atlas but the last, and of the last.
    static constexpr irr::s32 AtlasGrid = 32;
    static constexpr irr::s32 LastAtlasGrid = 16;
    // The blend the material type's parameter packs: source alpha over one
    // minus source alpha.
    static constexpr irr::f32 BlendParameter = 67079.0f;

    // follow, texture, frames and clock may be null; none is owned.
    ShadowNode(irr::scene::ISceneNode* follow, irr::f32 halfSize, irr::video::ITexture* texture,
               const irr::u16* frames, irr::s32 frameCount, irr::scene::ITimelineController* clock);

    void addTexture(irr::video::ITexture* texture) { textures.push_back(texture); }
    // intensity must be 0 or more: the shadow's opacity, 1 for the
    // texture's own.
    void setShadowIntensity(irr::f32 intensity);
    irr::f32 getShadowIntensity() const { return intensity; }

    void OnRegisterSceneNode() override;
    // Picks the frame's atlas cell, follows the node, then animates as any
    // node does.
    void OnAnimate(irr::u32 timeMs) override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return material; }
    irr::u32 getMaterialCount() const override { return 1; }

    const irr::video::S3DVertex* getVertices() const { return vertices; }

private:
    // Texture coordinates of cell c, r of a g by g grid.
    void showCell(irr::s32 cell, irr::s32 grid);

    irr::video::SMaterial material;
    irr::core::aabbox3df box;
    irr::scene::ITimelineController* clock;
    const irr::u16* frames;
    irr::s32 frameCount;
    irr::video::S3DVertex vertices[4];
    irr::u16 indices[4] = {0, 1, 2, 3};
    irr::scene::ISceneNode* follow;
    irr::core::array<irr::video::ITexture*> textures;
    irr::f32 intensity = 1.0f;
    bool complained = false;
};

// The shadow frame table "ShadowIFL.bin": little-endian 16-bit entries, no
// header (a trailing odd byte is ignored). False with a log line, nothing
// read, when it holds no entry or more than 65535.
bool readShadowFrameTable(const void* bytes, std::size_t size, std::vector<irr::u16>& entries);
// The same from the file through the file system; false when it cannot be
// opened or is refused.
bool loadShadowFrameTable(irr::io::IFileSystem* fileSystem, const char* name,
                          std::vector<irr::u16>& entries);
