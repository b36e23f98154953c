// One frame of a 10,000-node tree of depth 5 (animate, cull, sort, register,
// draw through a driver that draws nothing) against a flat loop doing the
// same matrix and box work over plain arrays.
#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/video/CNullDriver.h"
#include "ICameraSceneNode.h"
#include "ISceneNode.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

constexpr u32 NodeCount = 10000;

class BenchNode : public ISceneNode
{
public:
    explicit BenchNode(const core::vector3df& position)
        : ISceneNode(-1, position, core::quaternion(), core::vector3df(1, 1, 1))
    {
    }
    void OnRegisterSceneNode() override
    {
        if (isVisible())
            SceneManager->registerNodeForRendering(this, ESNRP_SOLID);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return Box; }

private:
    core::aabbox3df Box{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
};

core::vector3df spread(u32 index)
{
    return core::vector3df(static_cast<f32>(index % 7) * 3.0f - 9.0f,
                           static_cast<f32>(index % 5) * 2.0f - 4.0f,
                           static_cast<f32>(index % 11) * 4.0f + 1.0f);
}

// Ten children per node down to the third level below the root, the rest of
// the nodes spread over the third level: with the root, five levels deep.
// Built depth first, as a scene file builds its tree.
constexpr u32 LeafCount = NodeCount - 1110;

void addSubtree(ISceneNode* parent, u32 depth, u32 leafStart, std::vector<ISceneNode*>& nodes)
{
    BenchNode* node = new BenchNode(spread(static_cast<u32>(nodes.size())));
    parent->addChild(node);
    node->drop();
    nodes.push_back(node);
    if (depth == 3)
    {
        // Leaf i goes to third-level node i mod 1000.
        for (u32 leaf = leafStart; leaf < LeafCount; leaf += 1000)
        {
            BenchNode* child = new BenchNode(spread(static_cast<u32>(nodes.size())));
            node->addChild(child);
            child->drop();
            nodes.push_back(child);
        }
        return;
    }
    for (u32 i = 0; i < 10; ++i)
        addSubtree(node, depth + 1, leafStart * 10 + i, nodes);
}

std::vector<ISceneNode*> buildTree(ISceneNode* root)
{
    std::vector<ISceneNode*> nodes;
    for (u32 i = 0; i < 10; ++i)
        addSubtree(root, 1, i, nodes);
    return nodes;
}

void BM_SceneFrame(benchmark::State& state)
{
    video::IVideoDriver* driver =
        video::createNullDriver(nullptr, core::dimension2d<s32>(320, 480));
    CSceneManager* manager = new CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
    std::vector<ISceneNode*> nodes = buildTree(manager);
    ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -80), core::vector3df(0, 0, 0));
    (void)camera;
    f32 angle = 0.0f;
    for (auto _ : state)
    {
        angle += 0.01f;
        // Turning the top level moves every node of the tree.
        for (ISceneNode* top : manager->getChildren())
            top->setRotation(core::quaternion(0.0f, angle, 0.0f));
        manager->update(16.0f, false);
        manager->drawAll();
    }
    state.SetItemsProcessed(state.iterations() * NodeCount);
    manager->drop();
    driver->drop();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The same matrices, boxes and frustum-box test over plain arrays.
void BM_FlatFloor(benchmark::State& state)
{
    std::vector<core::matrix4> relative(NodeCount);
    std::vector<core::matrix4> absolute(NodeCount);
    std::vector<u32> parent(NodeCount);
    for (u32 i = 0; i < NodeCount; ++i)
    {
        relative[i].setTranslation(spread(i));
        parent[i] = i < 10 ? i : (i < 110 ? i % 10 : (i < 1110 ? 10 + i % 100 : 110 + i % 1000));
    }
    const core::aabbox3df frustumBox(-3000, -3000, -80, 3000, 3000, 3000);
    const core::aabbox3df box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    std::vector<const core::matrix4*> visible;
    visible.reserve(NodeCount);
    f32 angle = 0.0f;
    for (auto _ : state)
    {
        angle += 0.01f;
        visible.clear();
        for (u32 i = 0; i < NodeCount; ++i)
        {
            if (i < 10)
            {
                core::quaternion(0.0f, angle, 0.0f).getMatrix(relative[i]);
                relative[i].setTranslation(spread(i));
                absolute[i] = relative[i];
            }
            else
            {
                absolute[parent[i]].mult34(relative[i], absolute[i]);
            }
            core::aabbox3df world = box;
            absolute[i].transformBoxEx(world);
            if (world.intersectsWithBox(frustumBox))
                visible.push_back(&absolute[i]);
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * NodeCount);
}
BENCHMARK(BM_FlatFloor)->Unit(benchmark::kMicrosecond);

} // namespace
