// One 480 x 320 frame of a few thousand triangles on the headless context:
// drawn directly (the floor), through the stroke's static radial blur, and
// through the cross-fade.
#include "match/Environment.h"
#include "match/PostProc.h"
#include "rules/CrossFade.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "S3DVertex.h"
#include "SIrrCreationParameters.h"
#include "SMaterial.h"

#include "HeadlessPhone.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace irr;
using core::vector3df;

namespace
{

// Each grid has 41 x 41 = 1,681 vertices, which fits the u16 indices; above 255 cells a side they
// would overflow. The vertex colours set a lower limit: x * 6 reaches 240 here and would pass 255
// from 43 cells on.
constexpr int kCells = 40; // 3,200 triangles

// A coloured grid in the z = 0 plane.
class GridNode : public scene::ISceneNode
{
public:
    // No parent is passed, so whoever creates the node has to attach it with addChild and then
    // drop the creating reference.
    GridNode() : ISceneNode(-1, vector3df(0, 0, 0), core::quaternion(), vector3df(1, 1, 1))
    {
        // Vertices are stored row by row, so corner (x, y) sits at index y * 41 + x. The index
        // loop below depends on that order. x runs from -6 to 6 and y from -8 to 8.
        for (int y = 0; y <= kCells; ++y)
            for (int x = 0; x <= kCells; ++x)
                vertices.push_back(video::S3DVertex(
                    -6.0f + 12.0f * x / kCells, -8.0f + 16.0f * y / kCells, 0, 0, 0, -1,
                    video::SColor(255, static_cast<u32>(x * 6), static_cast<u32>(y * 6), 128), 0,
                    0));
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x)
            {
                // The cell's corners are a and b on the lower row, c and d on the row above. Cell
                // (0, 0) gives 0, 1, 41 and 42, hence the triangles 0-1-42 and 0-42-41, which
                // share the diagonal a-d.
                const u16 a = static_cast<u16>(y * (kCells + 1) + x);
                const u16 b = static_cast<u16>(a + 1), c = static_cast<u16>(a + kCells + 1);
                const u16 d = static_cast<u16>(c + 1);
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        // The scene gets no light, so the grid shows its vertex colours; with culling off, the
        // winding seen from the camera does not matter.
        material.Lighting = false;
        material.BackfaceCulling = false;
        // The box must match the extent of the vertices above. It is flat because they all have z
        // = 0.
        box = core::aabbox3df(-6, -8, 0, 6, 8, 0);
    }
    void OnRegisterSceneNode() override
    {
        // A hidden node does not queue itself, but the base call still runs.
        if (isVisible())
            SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override
    {
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        // Both grids hold the same vertices, so it is this transformation alone that makes one of
        // them small and moves it.
        driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
        driver->setMaterial(material);
        driver->drawIndexedTriangleList(vertices.data(), static_cast<u32>(vertices.size()),
                                        indices.data(), static_cast<u32>(indices.size() / 3));
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }
    u32 getMaterialCount() const override { return 1; }
    video::SMaterial& getMaterial(u32) override { return material; }

private:
    std::vector<video::S3DVertex> vertices;
    std::vector<u16> indices;
    video::SMaterial material;
    core::aabbox3df box;
};

// The headless device with the grid as static scenery and a small
// dynamic part, seen by one camera.
struct Frame
{
    // An early return leaves device null, which is what ready() reports. The members set after
    // that point must not be used then.
    Frame()
    {
        phone = testsupport::HeadlessPhone::open();
        if (!phone || !phone->complete())
            return;
        device = createDeviceEx(testsupport::HeadlessPhone::deviceParameters(video::EDT_OGLES1));
        if (!device)
            return;
        global_device = device;
        PostProc::forgetTarget();
        manager = device->getSceneManager();
        driver = device->getVideoDriver();
        manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
        statics = manager->addEmptySceneNode();
        dynamics = manager->addEmptySceneNode();
        Environment::static_scene_node = statics;
        Environment::dynamic_scene_node = dynamics;
        auto* grid = new GridNode();
        statics->addChild(grid);
        // The parent now holds its own reference, so the one from new is given back and the grid
        // lives as long as its parent keeps it.
        grid->drop();
        auto* player = new GridNode();
        // The 12 x 16 grid shrinks to 1.2 x 1.6 and sits half a unit nearer to the camera at z =
        // -10 than the static one.
        player->setScale(vector3df(0.1f, 0.1f, 1));
        player->setPosition(vector3df(1, 2, -0.5f));
        dynamics->addChild(player);
        player->drop();
        // Animating the root brings the absolute transformations up to date, which
        // GridNode::render reads.
        manager->getRootSceneNode()->OnAnimate(0);
    }
    // Teardown runs from the users to what they use: effects first, then the global pointers, then
    // the device, and the phone last. It also runs after a failed setup, hence the test of device.
    ~Frame()
    {
        CrossFade::deleteCrossFadeInst();
        Game::getInstance().setPostProc(nullptr);
        PostProc::forgetTarget();
        Environment::static_scene_node = nullptr;
        Environment::dynamic_scene_node = nullptr;
        global_device = nullptr;
        if (device)
            device->drop();
        phone.reset();
    }
    bool ready() const { return device != nullptr; }

    // As the frame loop draws: through the current effect, else directly.
    void draw()
    {
        phone->screen().bind();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        // This path does not call drawAll itself: the effect is handed the manager in preRender
        // and postRender, and drawing the scene is left to it.
        if (PostProc* effect = Game::getInstance().getPostProc())
        {
            effect->preRender(driver, manager);
            effect->beginPost(driver);
            effect->render(driver);
            effect->endPost(driver);
            effect->postRender(driver, manager);
        }
        else
        {
            manager->drawAll();
        }
        driver->endScene();
        // GL may queue commands and return early. Waiting for them to finish puts the rendering
        // itself inside the measured time.
        glFinish();
    }

    std::unique_ptr<testsupport::HeadlessPhone> phone;
    // This is the one raw pointer that is dropped here. The manager, driver and nodes below belong
    // to the device and are not released separately.
    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* manager = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneNode* statics = nullptr;
    scene::ISceneNode* dynamics = nullptr;
};

void DirectFrame(benchmark::State& state)
{
    // Built outside the timed loop, so opening the device and filling the grids does not count.
    Frame frame;
    if (!frame.ready())
    {
        state.SkipWithError("no headless GL");
        return;
    }
    for (auto _ : state)
        frame.draw();
}
BENCHMARK(DirectFrame)->Unit(benchmark::kMillisecond);

void StaticRadialBlurFrame(benchmark::State& state)
{
    Frame frame;
    if (!frame.ready())
    {
        state.SkipWithError("no headless GL");
        return;
    }
    // Declared after frame, so it is destroyed before frame drops the device.
    StaticRadialBlur blur("GroundStrokeBlur");
    Game::getInstance().captureToPP(&blur);
    Game::getInstance().setPostProc(&blur);
    for (auto _ : state)
        frame.draw();
    // The blur lives on this stack frame, so the game must let go of its pointer before the
    // function returns.
    Game::getInstance().setPostProc(nullptr);
}
BENCHMARK(StaticRadialBlurFrame)->Unit(benchmark::kMillisecond);

void CrossFadeFrame(benchmark::State& state)
{
    Frame frame;
    if (!frame.ready())
    {
        state.SkipWithError("no headless GL");
        return;
    }
    // The match makes the stroke blur first: the target is 256 by 256.
    RadialBlur first("GroundStrokeBlur");
    // Not deleted here: the destructor of frame does that, while the device still exists.
    CrossFade* fade = CrossFade::createNewCrossFadeInst();
    fade->startAsync();
    for (auto _ : state)
        frame.draw();
}
BENCHMARK(CrossFadeFrame)->Unit(benchmark::kMillisecond);

} // namespace
