// Four skeletons of 60 bones, each bone with a position, a rotation and a
// scale channel, sampled once a frame through animation-set animators with
// their key caches, against a flat loop that does the same key steps, lerps
// and slerps over plain arrays: the floor any sampling stands on. A second
// floor shares one key step among a bone's channels, a shortcut only a
// sampler that knows its channels share keys could take.
#include "BdaeWriter.h"
#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "IFileSystem.h"
#include "ITimelineController.h"
#include "IrrlichtDevice.h"
#include "OutputFile.h"
#include "TestSupport.h"
#include "os.h"
#include "quaternion.h"
#include "vector3d.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace irr;

namespace
{

constexpr int Skeletons = 4;
constexpr int Bones = 60;
constexpr int Keys = 31;
constexpr int KeyStep = 33; // ms
constexpr u32 FrameMs = 16;

struct Bone
{
    std::vector<s32> Times;
    std::vector<f32> Positions, Rotations, Scales;
};

// Key values of bone b: a sway and a turn about y.
Bone boneKeys(int b)
{
    Bone bone;
    for (int k = 0; k < Keys; ++k)
    {
        const f32 phase = 0.2f * static_cast<f32>(k) + 0.1f * static_cast<f32>(b);
        bone.Times.push_back(k * KeyStep);
        for (f32 v : {std::sin(phase), 1.0f, std::cos(phase)})
            bone.Positions.push_back(v);
        for (f32 v : {0.0f, std::sin(phase / 2), 0.0f, std::cos(phase / 2)})
            bone.Rotations.push_back(v);
        for (f32 v : {1.0f, 1.0f + 0.1f * std::sin(phase), 1.0f})
            bone.Scales.push_back(v);
    }
    return bone;
}

struct Skeletons4
{
    Skeletons4()
    {
        writers::BdaeScene scene;
        writers::BdaeVisualScene visual{"vs", "Skeleton", {}};
        for (int b = 0; b < Bones; ++b)
        {
            const std::string id = "bone" + std::to_string(b);
            writers::BdaeNode node;
            node.id = node.name = id;
            visual.nodes.push_back(node);
            BoneKeys.push_back(boneKeys(b));
            const Bone& bone = BoneKeys.back();
            auto channel = [&](s32 type, const std::vector<f32>& values)
            {
                writers::BdaeAnimation animation;
                animation.targetId = id;
                animation.type = type;
                animation.times = bone.Times;
                animation.values = values;
                scene.animation.animations.push_back(animation);
            };
            channel(1, bone.Positions);
            channel(5, bone.Rotations);
            channel(10, bone.Scales);
        }
        scene.visualScenes.push_back(visual);
        scene.sceneInstances.push_back({6, "#vs"});
        std::string error;
        writers::writeOutputFile(Dir.file("skeleton.bdae"), writers::encodeBdae(scene), error);

        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        Device = createDeviceEx(params);
        os::Printer::setLogLevel(ELL_ERROR);
        Device->getFileSystem()->changeWorkingDirectoryTo(Dir.path().c_str());
        Library = collada::CColladaDatabase("skeleton.bdae");
        Set = new collada::CAnimationSet();
        Set->addAnimationLibrary(Library);
        Set->compile();
        Targets.resize(Skeletons * Set->getChannelCount());
        for (int s = 0; s < Skeletons; ++s)
        {
            collada::CSceneNodeAnimatorSet* animator = new collada::CSceneNodeAnimatorSet(Set);
            for (u32 c = 0; c < Set->getChannelCount(); ++c)
                animator->setTarget(static_cast<s32>(c),
                                    Targets[s * Set->getChannelCount() + c].Bytes);
            animator->getTimelineCtrl()->setLoop(true);
            Animators.push_back(animator);
        }
    }
    ~Skeletons4()
    {
        for (collada::CSceneNodeAnimatorSet* animator : Animators)
            animator->drop();
        Set->drop();
        Library = collada::CColladaDatabase();
        Device->drop();
    }

    struct alignas(16) Target
    {
        u8 Bytes[16];
    };
    testsupport::TempDir Dir;
    IrrlichtDevice* Device = nullptr;
    collada::CColladaDatabase Library;
    collada::CAnimationSet* Set = nullptr;
    std::vector<collada::CSceneNodeAnimatorSet*> Animators;
    std::vector<Target> Targets;
    std::vector<Bone> BoneKeys;
};

Skeletons4& skeletons()
{
    static Skeletons4 shared;
    return shared;
}

void BM_SetAnimators(benchmark::State& state)
{
    Skeletons4& fixture = skeletons();
    if (fixture.Set->getChannelCount() != 3 * Bones)
        state.SkipWithError("the set did not compile");
    u32 time = 0;
    for (auto _ : state)
    {
        time += FrameMs;
        for (collada::CSceneNodeAnimatorSet* animator : fixture.Animators)
            animator->animateNode(nullptr, time);
        benchmark::ClobberMemory();
    }
    state.counters["channels"] = Skeletons * 3 * Bones;
}
BENCHMARK(BM_SetAnimators)->Unit(benchmark::kMicrosecond);

// The key step of one channel over plain arrays: the cached key, the next
// key and the fraction between them.
struct FlatKey
{
    int K, N;
    f32 U;
};

inline FlatKey flatStep(const std::vector<s32>& times, s32& k, s32 t)
{
    if (t < times[k])
        k = 0;
    while (k + 1 < Keys && times[k + 1] <= t)
        ++k;
    const int n = k + 1 < Keys ? k + 1 : k;
    const f32 u =
        n == k ? 0.0f : static_cast<f32>(t - times[k]) / static_cast<f32>(times[n] - times[k]);
    return {k, n, u};
}

// The same work with everything known ahead: a cached key step per
// channel (every channel has keys of its own), one lerp or slerp per
// channel, written into plain arrays. With SharedStep, one key step serves
// the three channels of a bone, which only keys known to be shared allow.
template <bool SharedStep> void flatFloor(benchmark::State& state)
{
    Skeletons4& fixture = skeletons();
    std::vector<core::vector3df> positions(Skeletons * Bones), scales(Skeletons * Bones);
    std::vector<core::quaternion> rotations(Skeletons * Bones);
    std::vector<s32> caches(3 * Skeletons * Bones, 0);
    const s32 length = (Keys - 1) * KeyStep;
    u32 time = 0;
    for (auto _ : state)
    {
        time += FrameMs;
        const s32 t = static_cast<s32>(time % static_cast<u32>(length));
        for (int s = 0; s < Skeletons; ++s)
        {
            for (int b = 0; b < Bones; ++b)
            {
                const Bone& bone = fixture.BoneKeys[b];
                s32* cache = &caches[3 * (s * Bones + b)];
                const FlatKey p = flatStep(bone.Times, cache[0], t);
                const FlatKey r = SharedStep ? p : flatStep(bone.Times, cache[1], t);
                const FlatKey c = SharedStep ? p : flatStep(bone.Times, cache[2], t);
                const f32* pa = &bone.Positions[3 * p.K];
                const f32* pb = &bone.Positions[3 * p.N];
                positions[s * Bones + b].set(pa[0] + p.U * (pb[0] - pa[0]),
                                             pa[1] + p.U * (pb[1] - pa[1]),
                                             pa[2] + p.U * (pb[2] - pa[2]));
                const f32* sa = &bone.Scales[3 * c.K];
                const f32* sb = &bone.Scales[3 * c.N];
                scales[s * Bones + b].set(sa[0] + c.U * (sb[0] - sa[0]),
                                          sa[1] + c.U * (sb[1] - sa[1]),
                                          sa[2] + c.U * (sb[2] - sa[2]));
                const f32* ra = &bone.Rotations[4 * r.K];
                const f32* rb = &bone.Rotations[4 * r.N];
                rotations[s * Bones + b].slerp(core::quaternion(ra[0], ra[1], ra[2], ra[3]),
                                               core::quaternion(rb[0], rb[1], rb[2], rb[3]), r.U);
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(scales.data());
        benchmark::ClobberMemory();
    }
    state.counters["channels"] = Skeletons * 3 * Bones;
}

void BM_FlatFloor(benchmark::State& state)
{
    flatFloor<false>(state);
}
BENCHMARK(BM_FlatFloor)->Unit(benchmark::kMicrosecond);

void BM_FlatFloorOneStepPerBone(benchmark::State& state)
{
    flatFloor<true>(state);
}
BENCHMARK(BM_FlatFloorOneStepPerBone)->Unit(benchmark::kMicrosecond);

} // namespace
