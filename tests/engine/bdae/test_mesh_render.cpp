/*
 * Draws binary scenes with the OpenGL ES driver and judges them by the pixels read back. A scene
 * description is written to a file and loaded through the scene manager, its mesh nodes are found
 * by type and set to unlit, and a camera at z = -3 looks at the origin. The textured quad needs
 * one frame and compares single pixels exactly. The animated square repeats the same setup itself,
 * since it draws several frames with time steps between them and compares the count and mean
 * position of the drawn pixels. Black is the background in both, so whatever is drawn must not be
 * black.
 */
#include "BdaeFixtures.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "PngWriter.h"

#include <GLES/gl.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace irr;

namespace
{

constexpr u32 MeshType = scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm');
// Opaque black in the byte order of pixel, with red in the highest byte and alpha in the lowest.
constexpr u32 Clear = 0x000000ffu;

// Binary scenes loaded through the scene manager of a device on the
// headless OpenGL ES view, and the pixels they draw.
class MeshRender : public bdaetest::DeviceTest
{
protected:
    void SetUp() override { startGLDevice(); }

    // Loads the scene, turns lighting off and draws one frame seen from
    // (0, 0, -3) looking along z.
    void draw(const writers::BdaeScene& scene)
    {
        scene::ISceneManager* manager = Device->getSceneManager();
        // The return value is not needed: loading places the nodes in the scene manager, where
        // they are looked up next.
        manager->getMesh(write(scene).c_str());
        core::array<scene::ISceneNode*> meshes;
        manager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(MeshType), meshes);
        // A failed assertion here leaves draw but not the test that called it, which then goes on
        // to its pixel checks.
        ASSERT_GT(meshes.size(), 0u);
        // Unlit, the pixels show the plain texture or material colours and do not depend on lights
        // in the scene.
        for (u32 i = 0; i < meshes.size(); ++i)
            meshes[i]->setMaterialFlag(video::EMF_LIGHTING, false);
        scene::ICameraSceneNode* camera = manager->addCameraSceneNode(
            nullptr, core::vector3df(0, 0, -3), core::vector3df(0, 0, 0));
        // Width over height of the 320 x 480 framebuffer, which keeps a square in the scene square
        // on the screen.
        camera->setAspectRatio(320.0f / 480.0f);
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        manager->drawAll();
        driver->endScene();
    }

    // Red, green, blue and alpha of one pixel of the screen framebuffer.
    static u32 pixel(s32 x, s32 y) { return testsupport::HeadlessPhone::pixel(x, y); }
};

// An 8 x 8 texture of four coloured quadrants.
void encodeQuadrants(std::vector<std::uint8_t>& bytes)
{
    writers::PngImage image;
    image.width = 8;
    image.height = 8;
    const std::uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x)
        {
            // Integer division picks the quadrant: the pixel (5, 2) gives 0 * 2 + 1 = 1, green,
            // and (1, 6) gives 1 * 2 + 0 = 2, blue.
            const std::uint8_t* c = colours[(y / 4) * 2 + x / 4];
            image.pixels.insert(image.pixels.end(), c, c + 4);
        }
    std::string error;
    ASSERT_TRUE(writers::encodePng(image, bytes, error)) << error;
}

// A node with one instance whose material binding names "#m", so the scene must also hold the
// material from unlitMaterial.
writers::BdaeNode meshNode(const std::string& id, writers::BdaeInstanceKind kind,
                           const std::string& url)
{
    writers::BdaeInstance instance = bdaetest::instanceOf(kind, url);
    instance.bindings.push_back({"", "#m", 0});
    return bdaetest::nodeOf(id, {instance});
}

writers::BdaeMaterial unlitMaterial()
{
    writers::BdaeMaterial material;
    material.id = "m";
    // Without culling the shapes appear whichever way their triangles wind as seen from the
    // camera.
    material.backfaceCulling = false;
    return material;
}

TEST_F(MeshRender, TexturedQuadOfQuantisedPositionsAndCoordinates)
{
    std::vector<std::uint8_t> png;
    encodeQuadrants(png);
    // The picture has to be on disk before draw loads the scene that refers to it by name.
    writeBytes(png, "quadrants.png");

    writers::BdaeGeometry quad;
    quad.id = "quad";
    quad.packed = true;
    // Six shorts: three for the position, one filler, and two for the texture coordinates, which
    // thereby start at byte 8.
    quad.vertexSize = 12;
    quad.vertexCount = 4;
    // Positions: stored +-100 at 0.01 a step, moved by 0.5 along y.
    quad.components.push_back({0, 2, true, {0.01f, 0.01f, 0.01f, 0, 0.5f, 0}});
    // Texture coordinates: stored 0 or 1000 at 0.001 a step.
    quad.components.push_back({8, 2, true, {0.001f, 0.001f, 0, 0, 0, 0}});
    // Columns are x, y, z, u and v as stored. The first corner becomes (-1, -1 + 0.5) = (-1, -0.5)
    // with coordinates (0, 1), and the third (1, 1.5) with (1, 0).
    const s16 corners[4][5] = {{-100, -100, 0, 0, 1000},
                               {100, -100, 0, 1000, 1000},
                               {100, 100, 0, 1000, 0},
                               {-100, 100, 0, 0, 0}};
    for (const auto& corner : corners)
    {
        // The zero in fourth place is the filler that brings the texture coordinates to their
        // offset.
        const s16 vertex[6] = {corner[0], corner[1], corner[2], 0, corner[3], corner[4]};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(vertex);
        quad.vertexData.insert(quad.vertexData.end(), bytes, bytes + sizeof(vertex));
    }
    writers::BdaeMeshBuffer buffer;
    buffer.sources = {0, -1, 1, -1, -1};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    buffer.indices = {0, 1, 2, 0, 2, 3};
    quad.buffers.push_back(buffer);

    writers::BdaeScene scene =
        bdaetest::sceneOf({meshNode("quad node", writers::BdaeInstanceKind::Geometry, "#quad")});
    scene.images.push_back({"tex", "quadrants.png"});
    writers::BdaeEffect effect;
    effect.id = "fx";
    effect.diffuse = {true, {}, {0}};
    scene.effects.push_back(effect);
    scene.materials.push_back(unlitMaterial());
    scene.geometries.push_back(quad);
    draw(scene);

    // Four quadrants of the texture (the view turns the picture onto the
    // portrait framebuffer), and the quad 2 units wide lifted by 0.5.
    EXPECT_EQ(pixel(100, 240), 0x00ff00ffu) << std::hex << pixel(100, 240);
    EXPECT_EQ(pixel(220, 240), 0xff0000ffu) << std::hex << pixel(220, 240);
    EXPECT_EQ(pixel(100, 340), 0xffffffffu) << std::hex << pixel(100, 340);
    EXPECT_EQ(pixel(220, 340), 0x0000ffffu) << std::hex << pixel(220, 340);
    // Row 170 is 70 away from the middle row 240 and stays clear, while row 340 is 100 away on the
    // other side and is coloured. The quad is thus off centre, which shows that the position
    // offset was applied. The other three points bound its size on the remaining sides.
    EXPECT_EQ(pixel(160, 170), Clear) << "below the lifted quad";
    EXPECT_EQ(pixel(160, 440), Clear);
    EXPECT_EQ(pixel(20, 300), Clear);
    EXPECT_EQ(pixel(300, 300), Clear);
}

// Where the drawn pixels of the screen framebuffer lie: their count and
// their mean column and row.
struct Drawn
{
    u32 Count = 0;
    f64 X = 0, Y = 0;
};

// Reads the whole screen back and averages the coordinates of the pixels that are not black. If
// nothing was drawn, count and means are all 0.
Drawn drawnPixels()
{
    // Four bytes for each pixel. A row takes 1280 bytes, a multiple of four, so glReadPixels adds
    // no padding at its default alignment and the index below holds.
    std::vector<GLubyte> rgba(320 * 480 * 4);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Drawn drawn;
    for (u32 y = 0; y < 480; ++y)
        for (u32 x = 0; x < 320; ++x)
        {
            const GLubyte* p = &rgba[4 * (y * 320 + x)];
            // Alpha is left out of the sum, since the cleared background has an alpha of 255 as
            // well.
            if (p[0] + p[1] + p[2] == 0)
                continue;
            ++drawn.Count;
            drawn.X += x;
            drawn.Y += y;
        }
    if (drawn.Count)
    {
        drawn.X /= drawn.Count;
        drawn.Y /= drawn.Count;
    }
    return drawn;
}

// Judges the motion by differences between frames, so the test needs no exact screen position for
// the square.
TEST_F(MeshRender, PositionTrackMovesTheNodeAcrossTheScreen)
{
    writers::BdaeGeometry square;
    square.id = "square";
    const float h = 0.25f;
    square.sources.push_back(writers::floatSource({-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0}));
    square.buffers.emplace_back().indices = {0, 1, 2, 0, 2, 3};
    writers::BdaeScene scene =
        bdaetest::sceneOf({meshNode("mover", writers::BdaeInstanceKind::Geometry, "#square")});
    scene.effects.emplace_back().id = "fx";
    // The effect keeps its default colour, which must not be black or drawnPixels would miss the
    // square.
    scene.materials.push_back(unlitMaterial());
    scene.geometries.push_back(square);
    // Across the view from x = -1 to x = 1 in one second.
    writers::BdaeAnimation move;
    move.targetId = "mover";
    move.type = 1;
    // Two keys in milliseconds with three floats each: (-1, 0, 0) at 0 and (1, 0, 0) at 1000.
    move.times = {0, 1000};
    move.values = {-1, 0, 0, 1, 0, 0};
    scene.animation.animations.push_back(move);

    scene::ISceneManager* manager = Device->getSceneManager();
    manager->getMesh(write(scene).c_str());
    core::array<scene::ISceneNode*> meshes;
    manager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(MeshType), meshes);
    ASSERT_EQ(meshes.size(), 1u);
    meshes[0]->setMaterialFlag(video::EMF_LIGHTING, false);
    scene::ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -3), core::vector3df(0, 0, 0));
    camera->setAspectRatio(320.0f / 480.0f);
    video::IVideoDriver* driver = Device->getVideoDriver();

    // Frames at 0, 250, 500 and 750 ms of the scene's time.
    std::vector<Drawn> frames;
    for (int frame = 0; frame < 4; ++frame)
    {
        // update takes the time passed since the last frame, not a point in time. Steps of 0, 250,
        // 250 and 250 put the square at x = -1, -0.5, 0 and 0.5.
        manager->update(frame == 0 ? 0.0f : 250.0f, false);
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        manager->drawAll();
        driver->endScene();
        frames.push_back(drawnPixels());
    }
    ASSERT_GT(frames[0].Count, 100u) << "the square is drawn";
    // Both directions are measured because the view is turned on the framebuffer, so a move along
    // x need not run along the columns.
    const f64 dx = frames[1].X - frames[0].X;
    const f64 dy = frames[1].Y - frames[0].Y;
    const f64 step = std::sqrt(dx * dx + dy * dy);
    EXPECT_GT(step, 20.0) << "a quarter of the way moves it well across the screen";
    for (int frame = 1; frame < 4; ++frame)
    {
        SCOPED_TRACE(frame);
        // Moving parallel to the view, the square keeps its size and moves
        // in equal steps along one line.
        EXPECT_NEAR(f64(frames[frame].Count), f64(frames[0].Count), 0.05 * frames[0].Count);
        EXPECT_NEAR(frames[frame].X - frames[0].X, frame * dx, 2.0);
        EXPECT_NEAR(frames[frame].Y - frames[0].Y, frame * dy, 2.0);
    }
}

} // namespace
