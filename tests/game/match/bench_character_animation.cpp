// Four characters of 30 bones (a position and a rotation channel each):
// two layers blended every frame through the character animator, against
// one layer sampled straight into the bones, the floor blending stands on.
#include "match/CCharacterAnimator.h"
#include "match/TrivialTimelineCtrl.h"

#include "shell/CharacterLoadSteps.h"

#include "../../../engine/src/bdae/CRootSceneNode.h"
#include "BdaeWriter.h"
#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "IFileSystem.h"
#include "ITimelineController.h"
#include "IrrlichtDevice.h"
#include "OutputFile.h"
#include "TestSupport.h"
#include "os.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace irr;

namespace
{

constexpr int Characters = 4;
constexpr int Bones = 30;
constexpr int KeyStep = 33;  // ms
// 31 keys span 30 steps of 33 ms, which makes 990 ms. The second clip starts at key 31, at 1023
// ms.
constexpr int ClipKeys = 31; // two clips of 990 ms, back to back
constexpr u32 FrameMs = 16;

// A chain of bones, each swaying and turning about y along two clips.
writers::BdaeScene skeletonScene()
{
    writers::BdaeScene scene;
    std::vector<writers::BdaeNode> chain(Bones);
    for (int b = 0; b < Bones; ++b)
    {
        const std::string id = "bone" + std::to_string(b);
        chain[static_cast<std::size_t>(b)].id = chain[static_cast<std::size_t>(b)].name = id;
        writers::BdaeAnimation position, rotation;
        // Both channels name the node by its id, which ties the animation to the bone.
        position.targetId = rotation.targetId = id;
        position.type = 1;
        rotation.type = 5;
        for (int k = 0; k < 2 * ClipKeys; ++k)
        {
            // Each key advances the phase by 0.2 and each bone by another 0.1, so neighbouring
            // bones do not hold identical values.
            const f32 phase = 0.2f * static_cast<f32>(k) + 0.1f * static_cast<f32>(b);
            position.times.push_back(k * KeyStep);
            rotation.times.push_back(k * KeyStep);
            for (f32 v : {std::sin(phase), 0.1f, std::cos(phase)})
                position.values.push_back(v);
            // A unit quaternion in x, y, z, w order for a turn by phase about y, hence the half
            // angles.
            for (f32 v : {0.0f, std::sin(phase / 2), 0.0f, std::cos(phase / 2)})
                rotation.values.push_back(v);
        }
        scene.animation.animations.push_back(position);
        scene.animation.animations.push_back(rotation);
    }
    // Nest the chain: bone0 holds bone1, which holds bone2, ...
    for (int b = Bones - 1; b > 0; --b)
        chain[static_cast<std::size_t>(b - 1)].children.push_back(
            chain[static_cast<std::size_t>(b)]);
    // The nesting copies nodes, so it has to run from the tail: each bone already holds its
    // children when it is copied into its parent. By now chain[0] contains the whole skeleton.
    scene.visualScenes.push_back({"vs", "Skeleton", {chain[0]}});
    scene.sceneInstances.push_back({6, "#vs"});
    return scene;
}

// Builds two sets of characters from one file, so that both benchmarks animate the same skeleton
// and keys. The blended set uses the character animator, the other a plain animator for each root
// over one shared animation set.
struct Characters4
{
    Characters4()
    {
        std::string error;
        writers::writeOutputFile(Dir.file("character.bdae"), writers::encodeBdae(skeletonScene()),
                                 error);
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        Device = createDeviceEx(params);
        os::Printer::setLogLevel(ELL_ERROR);
        // The file names below are relative, so this has to come before the first load.
        Device->getFileSystem()->changeWorkingDirectoryTo(Dir.path().c_str());
        collada::CColladaDatabase library("character.bdae");
        Set = new collada::CAnimationSet();
        Set->addAnimationLibrary(library);
        // Compiled after the library is added and before the plain animators are built on the set.
        Set->compile();
        for (int c = 0; c < Characters; ++c)
        {
            BlendedRoots.push_back(
                collada::CColladaDatabase::constructScene("character.bdae", false));
            // The returned reference is kept in Blended and dropped by the destructor, separately
            // from the root that the animator is added to.
            CCharacterAnimator* animator = loadCharacterAnimationFrom("character.bdae");
            BlendedRoots.back()->addAnimator(animator);
            Blended.push_back(animator);

            FloorRoots.push_back(
                collada::CColladaDatabase::constructScene("character.bdae", false));
            auto* straight = new collada::CSceneNodeAnimatorSet(Set);
            auto* controller = new TrivialTimelineCtrl();
            straight->setTimelineCtrl(controller);
            // Gives up the creator's reference. The animator keeps the controller alive, and the
            // benchmark reaches it through getTimelineCtrl.
            controller->drop();
            FloorRoots.back()->addAnimator(straight);
            Floor.push_back(straight);
        }
    }
    // Releases the animators and roots first, then the set the plain animators were built on, and
    // the device last. The temporary folder goes after this body, as a member.
    ~Characters4()
    {
        for (CCharacterAnimator* animator : Blended)
            animator->drop();
        for (collada::CSceneNodeAnimatorSet* animator : Floor)
            animator->drop();
        for (collada::CRootSceneNode* root : BlendedRoots)
            root->drop();
        for (collada::CRootSceneNode* root : FloorRoots)
            root->drop();
        Set->drop();
        Device->drop();
    }

    testsupport::TempDir Dir;
    IrrlichtDevice* Device = nullptr;
    collada::CAnimationSet* Set = nullptr;
    std::vector<collada::CRootSceneNode*> BlendedRoots, FloorRoots;
    std::vector<CCharacterAnimator*> Blended;
    std::vector<collada::CSceneNodeAnimatorSet*> Floor;
};

Characters4& characters()
{
    // Built on the first call and shared by both benchmarks, so loading stays outside the timed
    // loops.
    static Characters4 shared;
    return shared;
}

// (31 - 1) * 33 = 990 ms, the time from the first to the last key of a clip.
constexpr s32 ClipLength = (ClipKeys - 1) * KeyStep;

void BM_TwoLayersBlended(benchmark::State& state)
{
    Characters4& fixture = characters();
    // Each of the 30 bones should have a position and a rotation target, 60 in all. With fewer the
    // loop would time work that is not done, so the run is reported as an error instead.
    if (fixture.Blended[0]->getBlender()->getTargetCount() != 2 * Bones)
        state.SkipWithError("the character did not bind");
    u32 time = 0;
    for (auto _ : state)
    {
        time += FrameMs;
        // Wraps the running time into the clip, so 992 ms becomes 2 ms.
        const s32 t = static_cast<s32>(time % static_cast<u32>(ClipLength));
        for (int c = 0; c < Characters; ++c)
        {
            CCharacterAnimator* animator = fixture.Blended[static_cast<std::size_t>(c)];
            animator->jumpTo(0, t);
            // 990 + 33 = 1023 ms is the first key of the second clip, so both layers stand at the
            // same offset within their own clips.
            animator->jumpTo(1, ClipLength + KeyStep + t);
            // The two weights add up to 1 and neither is zero, so both layers contribute to the
            // pose.
            animator->setWeight(0, 0.7f);
            animator->setWeight(1, 0.3f);
            animator->animateNode(fixture.BlendedRoots[static_cast<std::size_t>(c)], time);
        }
        // Makes the compiler treat the bone writes as observable, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.counters["bones"] = Characters * Bones;
}
BENCHMARK(BM_TwoLayersBlended)->Unit(benchmark::kMicrosecond);

// Follows the same time path over the same number of bones but samples only the first clip, with
// no weights. The gap to the blended benchmark is therefore the cost of the second layer and the
// blending.
void BM_OneLayerStraight(benchmark::State& state)
{
    Characters4& fixture = characters();
    u32 time = 0;
    for (auto _ : state)
    {
        time += FrameMs;
        const s32 t = static_cast<s32>(time % static_cast<u32>(ClipLength));
        for (int c = 0; c < Characters; ++c)
        {
            collada::CSceneNodeAnimatorSet* animator = fixture.Floor[static_cast<std::size_t>(c)];
            // Sets the position directly on the controller, since a plain animator has one
            // timeline instead of numbered layers.
            animator->getTimelineCtrl()->jumpTo(t);
            animator->animateNode(fixture.FloorRoots[static_cast<std::size_t>(c)], time);
        }
        benchmark::ClobberMemory();
    }
    state.counters["bones"] = Characters * Bones;
}
BENCHMARK(BM_OneLayerStraight)->Unit(benchmark::kMicrosecond);

} // namespace
