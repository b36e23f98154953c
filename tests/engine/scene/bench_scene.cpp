// One frame of a 10,000-node tree of depth 5 (animate, cull, sort, register,
// draw through a driver that draws nothing) against a flat loop doing the
// same matrix and box work over plain arrays. The 2,000-node runs show the
// same work on a tree whose nodes all stay in the core's cache.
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

// The first 1,110 nodes form the three full levels below the root.
constexpr u32 InnerNodeCount = 1110;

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
void addSubtree(ISceneNode* parent, u32 depth, u32 leafStart, u32 leafCount,
                std::vector<ISceneNode*>& nodes)
{
    BenchNode* node = new BenchNode(spread(static_cast<u32>(nodes.size())));
    parent->addChild(node);
    node->drop();
    nodes.push_back(node);
    if (depth == 3)
    {
        // Leaf i goes to third-level node i mod 1000.
        for (u32 leaf = leafStart; leaf < leafCount; leaf += 1000)
        {
            BenchNode* child = new BenchNode(spread(static_cast<u32>(nodes.size())));
            node->addChild(child);
            child->drop();
            nodes.push_back(child);
        }
        return;
    }
    for (u32 i = 0; i < 10; ++i)
        addSubtree(node, depth + 1, leafStart * 10 + i, leafCount, nodes);
}

std::vector<ISceneNode*> buildTree(ISceneNode* root, u32 nodeCount)
{
    std::vector<ISceneNode*> nodes;
    for (u32 i = 0; i < 10; ++i)
        addSubtree(root, 1, i, nodeCount - InnerNodeCount, nodes);
    return nodes;
}

void BM_SceneFrame(benchmark::State& state)
{
    const u32 nodeCount = static_cast<u32>(state.range(0));
    video::IVideoDriver* driver =
        video::createNullDriver(nullptr, core::dimension2d<s32>(320, 480));
    CSceneManager* manager = new CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
    std::vector<ISceneNode*> nodes = buildTree(manager, nodeCount);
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
    state.SetItemsProcessed(state.iterations() * nodeCount);
    manager->drop();
    driver->drop();
}
BENCHMARK(BM_SceneFrame)->Arg(10000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same matrices, boxes and frustum-box test over plain arrays.
void BM_FlatFloor(benchmark::State& state)
{
    const u32 nodeCount = static_cast<u32>(state.range(0));
    std::vector<core::matrix4> relative(nodeCount);
    std::vector<core::matrix4> absolute(nodeCount);
    std::vector<u32> parent(nodeCount);
    for (u32 i = 0; i < nodeCount; ++i)
    {
        relative[i].setTranslation(spread(i));
        parent[i] =
            i < 10 ? i : (i < 110 ? i % 10 : (i < InnerNodeCount ? 10 + i % 100 : 110 + i % 1000));
    }
    const core::aabbox3df frustumBox(-3000, -3000, -80, 3000, 3000, 3000);
    const core::aabbox3df box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    std::vector<const core::matrix4*> visible;
    visible.reserve(nodeCount);
    f32 angle = 0.0f;
    for (auto _ : state)
    {
        angle += 0.01f;
        visible.clear();
        for (u32 i = 0; i < nodeCount; ++i)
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
    state.SetItemsProcessed(state.iterations() * nodeCount);
}
BENCHMARK(BM_FlatFloor)->Arg(10000)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
