// One frame of the scene manager through the real OpenGL ES driver: the
// passes run in their order with each node's own world transform, a culled
// node draws nothing, and the pixels read back show it.
#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/video/COGLESDriver.h"
#include "HeadlessPhone.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "IVideoDriver.h"
#include "S3DVertex.h"
#include "SMaterial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

constexpr s32 ScreenWidth = 320;
constexpr s32 ScreenHeight = 480;

// A square in its own x-y plane, drawn with the driver after setting its
// world transform and material; automatic pass, so the material decides.
class QuadNode : public ISceneNode
{
public:
    QuadNode(const c8* name, video::SColor color, video::E_MATERIAL_TYPE type, f32 halfSize,
             std::vector<std::string>* log)
        : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
          Color(color), HalfSize(halfSize), Log(log)
    {
        setName(name);
        Box = core::aabbox3df(-halfSize, -halfSize, 0, halfSize, halfSize, 0);
        Material.Type = type;
        Material.Lighting = false;
        Material.BackfaceCulling = false;
    }

    void OnRegisterSceneNode() override
    {
        if (isVisible())
            Registered = SceneManager->registerNodeForRendering(this, ESNRP_AUTOMATIC);
        ISceneNode::OnRegisterSceneNode();
    }

    void render() override
    {
        Log->push_back(getName());
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        driver->setTransform(video::ETS_WORLD, drawTransform());
        driver->setMaterial(Material);
        const f32 h = HalfSize;
        const video::S3DVertex vertices[4] = {
            video::S3DVertex(-h, -h, 0, 0, 0, -1, Color, 0, 0),
            video::S3DVertex(h, -h, 0, 0, 0, -1, Color, 1, 0),
            video::S3DVertex(h, h, 0, 0, 0, -1, Color, 1, 1),
            video::S3DVertex(-h, h, 0, 0, 0, -1, Color, 0, 1),
        };
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawIndexedTriangleList(vertices, 4, indices, 2);
    }

    const core::aabbox3df& getBoundingBox() const override { return Box; }
    u32 getMaterialCount() const override { return 1; }
    video::SMaterial& getMaterial(u32) override { return Material; }

    u32 Registered = 0;

protected:
    virtual core::matrix4 drawTransform() const { return getAbsoluteTransformation(); }

private:
    video::SColor Color;
    f32 HalfSize;
    std::vector<std::string>* Log;
    core::aabbox3df Box;
    video::SMaterial Material;
};

// Its box lies behind the camera, but it draws over the whole view at the
// origin: only culling keeps it off the screen.
class DecoyNode : public QuadNode
{
public:
    using QuadNode::QuadNode;

protected:
    core::matrix4 drawTransform() const override { return core::matrix4(); }
};

struct RGB
{
    int Red, Green, Blue;
};

class SceneGLFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gl = testsupport::HeadlessPhone::open();
        if (!gl)
            GTEST_SKIP() << "no headless OpenGL ES";
        driver = video::createOpenGLDriver({ScreenWidth, ScreenHeight}, false, nullptr, nullptr);
        manager = new CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
        camera = manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10),
                                             core::vector3df(0, 0, 0));
    }

    void TearDown() override
    {
        if (manager)
            manager->drop();
        if (driver)
            driver->drop();
        gl.reset();
    }

    template <class Node = QuadNode>
    Node* addQuad(ISceneNode* parent, const c8* name, video::SColor color,
                  video::E_MATERIAL_TYPE type, const core::vector3df& position, f32 halfSize = 2)
    {
        Node* node = new Node(name, color, type, halfSize, &log);
        node->setPosition(position);
        (parent ? parent : manager->getRootSceneNode())->addChild(node);
        node->drop();
        return node;
    }

    void drawFrame()
    {
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        manager->update(16.0f, false);
        manager->drawAll();
        driver->endScene();
        glFinish();
    }

    // The colour under a world point, through the camera's own matrices.
    RGB colorAt(const core::vector3df& world) const
    {
        core::vector3df view;
        camera->getViewMatrix().transformVect(view, world);
        f32 clip[4];
        camera->getProjectionMatrix().transformVect(clip, view);
        const int x = static_cast<int>((clip[0] / clip[3] + 1.0f) * 0.5f * ScreenWidth);
        const int y = static_cast<int>((clip[1] / clip[3] + 1.0f) * 0.5f * ScreenHeight);
        EXPECT_TRUE(x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
            << "(" << world.X << ", " << world.Y << ", " << world.Z << ") is off the screen";
        const std::uint32_t rgba = gl->pixel(x, y);
        return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
                static_cast<int>((rgba >> 8) & 0xFF)};
    }

    std::unique_ptr<testsupport::HeadlessPhone> gl;
    video::IVideoDriver* driver = nullptr;
    CSceneManager* manager = nullptr;
    ICameraSceneNode* camera = nullptr;
    std::vector<std::string> log;
};

void expectColor(const RGB& actual, const RGB& expected, const char* where)
{
    constexpr int Tolerance = 3;
    const bool close = std::abs(actual.Red - expected.Red) <= Tolerance &&
                       std::abs(actual.Green - expected.Green) <= Tolerance &&
                       std::abs(actual.Blue - expected.Blue) <= Tolerance;
    EXPECT_TRUE(close) << where << ": got " << actual.Red << ", " << actual.Green << ", "
                       << actual.Blue << "; expected " << expected.Red << ", " << expected.Green
                       << ", " << expected.Blue;
}

// The transparent materials blend premultiplied colours: a half-transparent
// quad carries half its colour and adds it to half of what lies below.
constexpr int HalfOf255 = 128;

TEST_F(SceneGLFrameTest, OpaqueThenTransparentWithTransformsAndCulling)
{
    // The tree lists the transparent quad first and nests the opaque one
    // under a moved parent: the passes, not the tree, give the order, and
    // the world transform is the product of both positions.
    QuadNode* green = addQuad(nullptr, "green", video::SColor(HalfOf255, 0, HalfOf255, 0),
                              video::EMT_TRANSPARENT_VERTEX_ALPHA, core::vector3df(1, 0, -1));
    DecoyNode* decoy = addQuad<DecoyNode>(nullptr, "decoy", video::SColor(255, 0, 0, 255),
                                          video::EMT_SOLID, core::vector3df(0, 0, -100), 50);
    ISceneNode* group = manager->addEmptySceneNode();
    group->setPosition(core::vector3df(-3, 0, 0));
    QuadNode* red = addQuad(group, "red", video::SColor(255, 255, 0, 0), video::EMT_SOLID,
                            core::vector3df(2, 0, 0));

    drawFrame();

    EXPECT_EQ(log, (std::vector<std::string>{"red", "green"}));
    EXPECT_EQ(red->Registered, 1u);
    EXPECT_EQ(green->Registered, 1u);
    EXPECT_EQ(decoy->Registered, 0u);
    EXPECT_EQ(manager->getParameters()->getAttributeAsInt("drawn"), 1);

    // Red covers x from -3 to 1, green x from -1 to 3 in front of it.
    expectColor(colorAt(core::vector3df(-2.5f, 0, 0)), {255, 0, 0}, "red alone");
    expectColor(colorAt(core::vector3df(0, 0, -1)), {255 - HalfOf255, HalfOf255, 0},
                "green over red");
    expectColor(colorAt(core::vector3df(2.5f, 0, -1)), {0, HalfOf255, 0}, "green alone");
    expectColor(colorAt(core::vector3df(0, 3.5f, 0)), {0, 0, 0}, "background");
}

TEST_F(SceneGLFrameTest, TransparentQuadsBlendFromTheFarthest)
{
    // Registered nearest first; drawn farthest first, so the near quad's
    // colour dominates where they overlap.
    addQuad(nullptr, "near", video::SColor(HalfOf255, 0, HalfOf255, 0),
            video::EMT_TRANSPARENT_VERTEX_ALPHA, core::vector3df(0.5f, 0, -2));
    addQuad(nullptr, "far", video::SColor(HalfOf255, 0, 0, HalfOf255),
            video::EMT_TRANSPARENT_VERTEX_ALPHA, core::vector3df(-0.5f, 0, 2));

    drawFrame();

    EXPECT_EQ(log, (std::vector<std::string>{"far", "near"}));
    const int quarter = HalfOf255 * (255 - HalfOf255) / 255;
    expectColor(colorAt(core::vector3df(0, 0, -2)), {0, HalfOf255, quarter}, "near over far");
}

} // namespace
