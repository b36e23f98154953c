/*
 * Draws a flat textured square that tracks another node and can play a flip-book of shadow
 * pictures. OnAnimate turns the clock's time into a frame, the frame into an atlas and a cell, and
 * writes that cell's texture coordinates into the vertices that render later draws. The table is
 * kept as a bare pointer, so it must outlive the node. The two functions at the end fill such a
 * table from memory or from a file.
 */
#include "ShadowNode.h"
#include "GLStateCache.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ITimelineController.h"
#include "IVideoDriver.h"
#include "os.h"

#include <algorithm>

using namespace irr;

ShadowNode::ShadowNode(scene::ISceneNode* followed, f32 s, video::ITexture* texture,
                       const u16* frameTable, s32 count, scene::ITimelineController* timeline)
    : scene::ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      box(-1, -1, -1, 1, 1, 1), clock(timeline), frames(frameTable), frameCount(count),
      follow(followed)
{
    material.Type = video::EMT_ONETEXTURE_BLEND;
    material.Param1 = BlendParameter;
    material.Ambient = material.Diffuse = material.Specular = video::SColor(0xFFFFFFFF);
    material.Emissive = video::SColor(0xFF000000);
    material.Lighting = false;
    // Without depth writes the translucent square cannot hide what is drawn after it.
    material.ZWriteEnable = false;
    if (texture != nullptr)
        material.setTexture(0, texture);
    const core::vector3df normal(0, 0, 1);
    const video::SColor white(0xFFFFFFFF);
    // Strip order: left top, left bottom, right top, right bottom. showCell writes its coordinates
    // in the same order, so the two must change together.
    vertices[0] = video::S3DVertex(core::vector3df(-s, s, 0), normal, white, {0, 1});
    vertices[1] = video::S3DVertex(core::vector3df(-s, -s, 0), normal, white, {0, 0});
    vertices[2] = video::S3DVertex(core::vector3df(s, s, 0), normal, white, {1, 1});
    vertices[3] = video::S3DVertex(core::vector3df(s, -s, 0), normal, white, {1, 0});
}

// Keeps the value as given but caps the alpha: 0.5 gives 128, and 1 or more gives 255.
void ShadowNode::setShadowIntensity(f32 value)
{
    IRR_ASSERT(value >= 0.f && "i>=0.f");
    intensity = value;
    // GL ES takes only 1, 2 and 4 as an alpha scale, so the intensity rides
    // on the vertices' alpha, which the texture environment multiplies in.
    const u32 alpha = static_cast<u32>(std::min(value, 1.0f) * 255.0f + 0.5f);
    for (video::S3DVertex& vertex : vertices)
        vertex.Color.setAlpha(alpha);
}

void ShadowNode::OnRegisterSceneNode()
{
    // Returning before the base call also keeps the children of a hidden node from being
    // registered.
    if (!isVisible())
        return;
    if (SceneManager != nullptr)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    ISceneNode::OnRegisterSceneNode();
}

// Cells run left to right from the top row, where V is 1. Cell 33 of a 32 grid is column 1, row 1:
// U from 1/32 to 2/32, V from 31/32 down to 30/32.
void ShadowNode::showCell(s32 cell, s32 g)
{
    const f32 grid = static_cast<f32>(g);
    const f32 c = static_cast<f32>(cell % g);
    const f32 r = static_cast<f32>(cell / g);
    vertices[0].TexCoord.set(c / grid, 1.0f - r / grid);
    vertices[1].TexCoord.set(c / grid, 1.0f - (r + 1.0f) / grid);
    vertices[2].TexCoord.set((c + 1.0f) / grid, 1.0f - r / grid);
    vertices[3].TexCoord.set((c + 1.0f) / grid, 1.0f - (r + 1.0f) / grid);
}

void ShadowNode::OnAnimate(u32 timeMs)
{
    if (clock != nullptr)
    {
        const s32 now = clock->getCurrentTime();
        // 1500 ms gives frame 45. The product is taken in 64 bits because 32 would overflow after
        // about 20 hours.
        s32 frame = now > 0 ? static_cast<s32>(static_cast<s64>(now) * FramesPerSecond / 1000) : 0;
        // Past its end the table holds its last frame. A count of zero gives frame -1, which the
        // next line turns into a missing entry.
        frame = std::min(frame, frameCount - 1);
        const s32 entry = frames != nullptr && frame >= 0 ? frames[frame] : -1;
        // The low ten bits name the cell, the bits above them the atlas: 2053 is atlas 2, cell 5.
        const u32 atlas = entry >= 0 ? static_cast<u32>(entry) >> 10 : 0;
        // A missing table or an atlas that was never added would read before
        // the table or past the atlas list: the first cell of the first atlas
        // is shown instead.
        if (entry < 0 || atlas >= textures.size())
        {
            // Logged once per node, as this path would otherwise write a line on every animation
            // step.
            if (!complained)
                os::Printer::log("ShadowNode: no frame table or atlas for the shadow's frame; "
                                 "showing the first cell",
                                 ELL_WARNING);
            complained = true;
            if (!textures.empty())
                material.setTexture(0, textures[0]);
            // A lone atlas is also the last one, so it has the coarser grid.
            showCell(0, textures.size() <= 1 ? LastAtlasGrid : AtlasGrid);
        }
        else
        {
            material.setTexture(0, textures[atlas]);
            // Which atlas is last depends on the textures added so far, so they must all be added,
            // in the table's order, before the node animates.
            showCell(entry & 1023, atlas + 1 == textures.size() ? LastAtlasGrid : AtlasGrid);
        }
    }
    if (follow != nullptr)
    {
        const core::vector3df& at = follow->getPosition();
        // Only X and Y follow, so the shadow stays just above the ground when the followed node
        // rises.
        setPosition(core::vector3df(at.X, at.Y, 0.05f));
    }
    // Comes last so that the base works out the absolute transformation from the position just
    // set.
    ISceneNode::OnAnimate(timeMs);
}

void ShadowNode::render()
{
    // The node's own visibility was tested on registration; here a hidden followed node hides its
    // shadow too.
    if ((follow != nullptr && !follow->isVisible()) || SceneManager == nullptr)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(material);
    // The material's renderer takes the alpha from the texture alone; the
    // shadow multiplies the vertices' alpha in for this draw and puts the
    // renderer's choice back, all through the driver's copy of the state.
    const glstate::AlphaCombine saved = glstate::alphaByVertex(driver);
    driver->drawVertexPrimitiveList(vertices, 4, indices, 2, video::EVT_STANDARD,
                                    scene::EPT_TRIANGLE_STRIP, video::EIT_16BIT);
    glstate::restoreAlpha(driver, saved);
}

bool readShadowFrameTable(const void* bytes, std::size_t size, std::vector<u16>& entries)
{
    entries.clear();
    // The division drops a trailing odd byte, so a single byte counts as an empty table.
    const std::size_t count = size / 2;
    // An emptied table would leave every shadow on one cell without a word.
    if (count == 0)
    {
        os::Printer::log("ShadowIFL.bin: the table holds no frames; it is refused", ELL_ERROR);
        return false;
    }
    // The table's frames are counted in 16 bits.
    if (count > 65535)
    {
        os::Printer::log("ShadowIFL.bin: more than 65535 frames; the table is refused", ELL_ERROR);
        return false;
    }
    const auto* p = static_cast<const u8*>(bytes);
    entries.resize(count);
    // Joining the bytes by hand gives the same result on any byte order: 5 then 8 becomes 2053.
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = static_cast<u16>(p[2 * i] | (p[2 * i + 1] << 8));
    return true;
}

bool loadShadowFrameTable(io::IFileSystem* fileSystem, const char* name, std::vector<u16>& entries)
{
    entries.clear();
    io::IReadFile* file = fileSystem != nullptr ? fileSystem->createAndOpenFile(name) : nullptr;
    if (file == nullptr)
    {
        os::Printer::log("Cannot open the shadow frame table", name, ELL_ERROR);
        return false;
    }
    const s32 size = file->getSize();
    // An empty file passes the length check below with 0 equal to 0 and is refused by
    // readShadowFrameTable.
    std::vector<u8> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const s32 got = bytes.empty() ? 0 : file->read(bytes.data(), static_cast<u32>(size));
    // Dropped before the length check, so a failed read releases the file as well.
    file->drop();
    if (got != static_cast<s32>(bytes.size()))
    {
        os::Printer::log("Cannot read the shadow frame table", name, ELL_ERROR);
        return false;
    }
    return readShadowFrameTable(bytes.data(), bytes.size(), entries);
}
