// One frame of a 10,000-node tree of depth 5 (animate, cull, sort, register,
// draw through a driver that draws nothing) against a flat loop doing the
// same matrix and box work over plain arrays. The 2,000-node runs show the
// same work on a tree whose nodes all stay in the core's cache.
#include "../../../engine/src/scene/CSceneManager.h"
#include "../../../engine/src/video/CNullDriver.h"
#include "ICameraSceneNode.h"
#include "ISceneNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

void buildTree(ISceneNode* root, u32 nodeCount)
{
    std::vector<ISceneNode*> nodes;
    for (u32 i = 0; i < 10; ++i)
        addSubtree(root, 1, i, nodeCount - InnerNodeCount, nodes);
}

// The scene manager over the benchmark's tree, with a camera, turned and
// drawn one frame at a time.
class SceneFrame
{
public:
    explicit SceneFrame(u32 nodeCount)
        : Driver(video::createNullDriver(nullptr, core::dimension2d<s32>(320, 480))),
          Manager(new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr))
    {
        buildTree(Manager, nodeCount);
        Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -80), core::vector3df(0, 0, 0));
    }
    ~SceneFrame()
    {
        Manager->drop();
        Driver->drop();
    }
    SceneFrame(const SceneFrame&) = delete;
    SceneFrame& operator=(const SceneFrame&) = delete;

    void run()
    {
        Angle += 0.01f;
        // Turning the top level moves every node of the tree.
        for (ISceneNode* top : Manager->getChildren())
            top->setRotation(core::quaternion(0.0f, Angle, 0.0f));
        Manager->update(16.0f, false);
        Manager->drawAll();
    }

private:
    video::IVideoDriver* Driver;
    CSceneManager* Manager;
    f32 Angle = 0.0f;
};

// The same matrices, boxes and frustum-box test over plain arrays.
class FlatFloor
{
public:
    explicit FlatFloor(u32 nodeCount) : Relative(nodeCount), Absolute(nodeCount), Parent(nodeCount)
    {
        for (u32 i = 0; i < nodeCount; ++i)
        {
            Relative[i].setTranslation(spread(i));
            Parent[i] =
                i < 10 ? i
                       : (i < 110 ? i % 10 : (i < InnerNodeCount ? 10 + i % 100 : 110 + i % 1000));
        }
        Visible.reserve(nodeCount);
    }

    void run()
    {
        Angle += 0.01f;
        Visible.clear();
        const u32 nodeCount = static_cast<u32>(Relative.size());
        for (u32 i = 0; i < nodeCount; ++i)
        {
            if (i < 10)
            {
                core::quaternion(0.0f, Angle, 0.0f).getMatrix(Relative[i]);
                Relative[i].setTranslation(spread(i));
                Absolute[i] = Relative[i];
            }
            else
            {
                Absolute[Parent[i]].mult34(Relative[i], Absolute[i]);
            }
            core::aabbox3df world = Box;
            Absolute[i].transformBoxEx(world);
            if (world.intersectsWithBox(FrustumBox))
                Visible.push_back(&Absolute[i]);
        }
        benchmark::DoNotOptimize(Visible.data());
    }

private:
    std::vector<core::matrix4> Relative;
    std::vector<core::matrix4> Absolute;
    std::vector<u32> Parent;
    std::vector<const core::matrix4*> Visible;
    const core::aabbox3df FrustumBox{-3000, -3000, -80, 3000, 3000, 3000};
    const core::aabbox3df Box{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    f32 Angle = 0.0f;
};

template <class Frame> void runFrames(benchmark::State& state)
{
    const u32 nodeCount = static_cast<u32>(state.range(0));
    Frame frame(nodeCount);
    for (auto _ : state)
        frame.run();
    state.SetItemsProcessed(state.iterations() * nodeCount);
}

void BM_SceneFrame(benchmark::State& state)
{
    runFrames<SceneFrame>(state);
}
BENCHMARK(BM_SceneFrame)->Arg(10000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FlatFloor(benchmark::State& state)
{
    runFrames<FlatFloor>(state);
}
BENCHMARK(BM_FlatFloor)->Arg(10000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Frames taken in turns, a run of scene frames and then a run of floor
// frames, so that a clock that speeds up or slows down mid-run (other work
// on the machine, the core's boost) weighs on both alike. The first frame
// of a run is not counted: it finds the caches full of the other's data.
constexpr int FramesPerTurn = 16;

template <class Frame> double secondsOfTurn(Frame& frame)
{
    frame.run();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i < FramesPerTurn; ++i)
        frame.run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ratio is the figure to read.
void BM_SceneAgainstFloor(benchmark::State& state)
{
    const u32 nodeCount = static_cast<u32>(state.range(0));
    SceneFrame scene(nodeCount);
    FlatFloor floor(nodeCount);
    double sceneSeconds = 0.0, floorSeconds = 0.0;
    for (auto _ : state)
    {
        sceneSeconds += secondsOfTurn(scene);
        floorSeconds += secondsOfTurn(floor);
    }
    const double frames = static_cast<double>(state.iterations()) * (FramesPerTurn - 1);
    state.counters["scene_us"] = 1e6 * sceneSeconds / frames;
    state.counters["floor_us"] = 1e6 * floorSeconds / frames;
    state.counters["scene_per_floor"] = floorSeconds > 0.0 ? sceneSeconds / floorSeconds : 0.0;
}
BENCHMARK(BM_SceneAgainstFloor)->Arg(10000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
