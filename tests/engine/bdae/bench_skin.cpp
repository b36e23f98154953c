// Skinning a 2,500-vertex mesh with normals over 30 joints, two influences a
// vertex, per draw (palette rebuild and vertex loop), against a plain loop
// over the same arrays computing the same weighted matrix sums: the floor.
#include "../../../engine/src/bdae/CColladaSkinnedMesh.h"
#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeWriter.h"
#include "IFileSystem.h"
#include "IMeshBuffer.h"
#include "IrrlichtDevice.h"
#include "OutputFile.h"
#include "TestSupport.h"
#include "os.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace irr;

namespace
{

constexpr u32 Vertices = 2500;
constexpr u32 Joints = 30;

// Writes a mesh, its joints and a skin to a scene file, loads that file on a device with the null
// driver and keeps the result for both benchmarks. Mesh stays null unless the scene loaded with
// exactly one skinned mesh, so each benchmark checks it before use.
struct SkinScene
{
    SkinScene()
    {
        writers::BdaeScene scene;
        writers::BdaeGeometry geometry;
        geometry.id = "body";
        std::vector<float> positions, normals;
        for (u32 v = 0; v < Vertices; ++v)
        {
            // A grid 50 vertices wide: vertex 123 lies at (23, 2, 0.5).
            positions.insert(positions.end(), {float(v % 50), float(v / 50), 0.5f});
            normals.insert(normals.end(), {0, 0, 1});
        }
        geometry.sources = {writers::floatSource(positions), writers::floatSource(normals)};
        writers::BdaeMeshBuffer buffer;
        buffer.sources = {0, 1, -1, -1, -1};
        buffer.indices = {0, 1, 2};
        geometry.buffers.push_back(buffer);
        scene.geometries.push_back(geometry);

        writers::BdaeController skin;
        skin.kind = 0;
        skin.id = "skin";
        skin.skin.source = "#body";
        writers::BdaeVisualScene visual{"vs", "v", {}};
        for (u32 j = 0; j < Joints; ++j)
        {
            writers::BdaeNode joint;
            joint.id = "joint" + std::to_string(j);
            joint.scopeId = "j" + std::to_string(j);
            joint.position = {float(j), 1, 0};
            joint.rotation = {0, 0, 0.1f * float(j % 7), 1};
            visual.nodes.push_back(joint);
            // The skin names its joints by scopeId, not by id, and influences refer to them by
            // their place in this list.
            skin.skin.joints.push_back(joint.scopeId);
            // The translation undoes the joint's position: joint 5 stands at (5, 1, 0) and gets
            // (-5, -1, 0). The rotation is not undone, so joints with a nonzero j % 7 still turn
            // their vertices.
            skin.skin.inverseBinds.push_back(
                {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -float(j), -1, 0, 1});
        }
        skin.skin.weights = {0.75f, 0.25f};
        for (u32 v = 0; v < Vertices; ++v)
        {
            skin.skin.influenceCounts.push_back(2);
            // Each pair is a joint and an index into weights, so the first joint gets 0.75 and the
            // second 0.25. Vertex 40 hangs on joints 10 and 13, as 283 % 30 is 13. The floor
            // benchmark repeats these formulas and must change with them.
            skin.skin.influences.push_back({static_cast<u16>(v % Joints), 0});
            skin.skin.influences.push_back({static_cast<u16>((v * 7 + 3) % Joints), 1});
        }
        scene.controllers.push_back(skin);
        writers::BdaeInstance instance;
        instance.kind = 2;
        instance.url = "#skin";
        writers::BdaeNode body;
        body.id = "body node";
        body.instances.push_back(instance);
        visual.nodes.push_back(body);
        scene.visualScenes.push_back(visual);
        scene.sceneInstances.push_back({6, "#vs"});
        std::string error;
        writers::writeOutputFile(Dir.file("skin.bdae"), writers::encodeBdae(scene), error);

        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        Device = createDeviceEx(params);
        os::Printer::setLogLevel(ELL_ERROR);
        // The scene is opened by its bare name below, so the working directory has to be set
        // first.
        Device->getFileSystem()->changeWorkingDirectoryTo(Dir.path().c_str());
        Root = collada::CColladaDatabase::constructScene("skin.bdae", false);
        Mesh = Root && collada::listsOf(Root)->SkinnedMeshes.getSize() == 1
                   ? static_cast<scene::CColladaSkinnedMesh*>(
                         *collada::listsOf(Root)->SkinnedMeshes.begin())
                   : nullptr;
        // Three position and three normal floats a vertex, 15,000 in all.
        Output.resize(Vertices * 6);
    }
    ~SkinScene()
    {
        // The scene is released before the device it was built on.
        if (Root)
            Root->drop();
        Device->drop();
    }

    // Members are destroyed after the destructor's body, so the directory outlasts the scene and
    // the device.
    testsupport::TempDir Dir;
    IrrlichtDevice* Device = nullptr;
    collada::CRootSceneNode* Root = nullptr;
    // Borrowed from Root's list and not dropped separately; valid only as long as Root is.
    scene::CColladaSkinnedMesh* Mesh = nullptr;
    std::vector<f32> Output;
};

SkinScene& skinScene()
{
    // Built on first use and shared, so its cost falls outside both timed loops.
    static SkinScene scene;
    return scene;
}

void BM_SkinPerDraw(benchmark::State& state)
{
    SkinScene& s = skinScene();
    if (!s.Mesh)
    {
        state.SkipWithError("the skin did not build");
        return;
    }
    video::S3DVertexComponentArrays& render = s.Mesh->getRenderArrays();
    for (auto _ : state)
    {
        // The time is 0 in each round, so every iteration skins the same pose.
        s.Mesh->OnAnimate(0);
        // Positions and normals interleave in Output: the stride of 24 bytes is six floats, and
        // normals start three floats in.
        render.Position = {video::EVCT_PLAIN_FLOAT, s.Output.data(), 24};
        render.Normal = {video::EVCT_PLAIN_FLOAT, s.Output.data() + 3, 24};
        s.Mesh->skin();
        // Makes the compiler treat the written vertices as read, so it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    // The mesh is shared and outlives this run, so it is not left pointing into Output.
    render.Position.Data = nullptr;
    render.Normal.Data = nullptr;
}
BENCHMARK(BM_SkinPerDraw)->Unit(benchmark::kMicrosecond);

void BM_WeightedSumsFloor(benchmark::State& state)
{
    SkinScene& s = skinScene();
    if (!s.Mesh)
    {
        state.SkipWithError("the skin did not build");
        return;
    }
    // The palette is built and copied once, before timing starts, so the floor covers the vertex
    // loop alone.
    s.Mesh->prepareSkeletonMtxCache();
    std::vector<core::matrix4> palette;
    for (const auto& entry : s.Mesh->getMatrixCache())
        palette.push_back(entry.Matrix);
    const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(
        s.Mesh->getMeshBuffer(0)->getVertices());
    // Read below as packed triples at 3 * v, without regard to a stride, so the source arrays must
    // have no gaps.
    const f32* positions = static_cast<const f32*>(arrays->Position.Data);
    const f32* normals = static_cast<const f32*>(arrays->Normal.Data);
    // Has to equal the weights given to the skin, or the two benchmarks would compute different
    // sums.
    const f32 weights[2] = {0.75f, 0.25f};
    for (auto _ : state)
    {
        f32* out = s.Output.data();
        for (u32 v = 0; v < Vertices; ++v, out += 6)
        {
            const f32* p = positions + 3 * v;
            const f32* n = normals + 3 * v;
            f32 sum[6] = {0, 0, 0, 0, 0, 0};
            const u32 joints[2] = {v % Joints, (v * 7 + 3) % Joints};
            for (u32 i = 0; i < 2; ++i)
            {
                const f32* m = palette[joints[i]].pointer();
                const f32 w = weights[i];
                for (u32 r = 0; r < 3; ++r)
                {
                    // The translation sits in elements 12 to 14: for r = 0 the sum takes m[0],
                    // m[4], m[8] and m[12].
                    sum[r] += w * (p[0] * m[r] + p[1] * m[4 + r] + p[2] * m[8 + r] + m[12 + r]);
                    // A normal is a direction, so the translation is left out; the blended result
                    // is not brought back to unit length.
                    sum[3 + r] += w * (n[0] * m[r] + n[1] * m[4 + r] + n[2] * m[8 + r]);
                }
            }
            for (u32 r = 0; r < 6; ++r)
                out[r] = sum[r];
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeightedSumsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
