// links: engine
// Any bytes as a binary scene file: the cache's whole-file load, its post-load
// steps, scene construction with the file's animator run over a few times,
// every track sampled and one frame of the scene drawn, then the same bytes
// relocated in place.
#include "CAnimationTrack.h"
#include "CColladaDatabase.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "IAnimationTrackEx.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IRootSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

irr::IrrlichtDevice* device()
{
    static irr::IrrlichtDevice* shared = []
    {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        irr::IrrlichtDevice* created = irr::createDeviceEx(params);
        irr::os::Printer::setLogLevel(irr::ELL_NONE);
        return created;
    }();
    return shared;
}

// Every track of the file, classic and shared, sampled into a buffer larger
// than any value, at times around and beyond the keys.
void sampleTracks(const irr::collada::CColladaDatabase& database)
{
    using namespace irr;
    alignas(16) u8 target[512] = {};
    const collada::SCollada root = database.getRoot();
    for (u32 i = 0; i < root.count<collada::SAnimation>(); ++i)
    {
        const collada::SAnimation animation = root.get<collada::SAnimation>(i);
        collada::CAnimationTrack* track = database.constructAnimation(animation);
        const collada::IAnimationTrackEx* shared =
            collada::CColladaDatabase::getAnimationTrackEx(animation);
        s32 cache = 3;
        for (s32 time : {-1000, 0, 17, 500, 100000})
        {
            if (track)
            {
                track->getValue(time, target, cache, true);
                track->getValue(time, target, 0.5f, false);
            }
            if (shared)
            {
                shared->getValue(animation, time, target, cache, true);
                shared->getKeyBasedValue(animation, 1, 2, 0.5f, target);
            }
        }
        if (track)
            track->drop();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace irr;
    if (size == 0 || size > (1 << 20) || !device())
        return 0;
    collada::CResFileManager* cache = collada::CResFileManager::s_Inst;
    io::IFileSystem* fileSystem = device()->getFileSystem();
    for (bool withAnimator : {false, true})
    {
        collada::CColladaDatabase::OptimizeSceneNodes = withAnimator;
        io::IReadFile* file =
            fileSystem->createMemoryReadFile(data, static_cast<s32>(size), "fuzz.bdae", false);
        if (collada::CRootSceneNode* root =
                collada::CColladaDatabase::constructScene(file, withAnimator))
        {
            scene::ISceneNode* node = collada::sceneNodeOf(root);
            for (u32 time : {0u, 16u, 900u, 5000u})
            {
                node->OnUpdateTime(time);
                node->OnAnimate(time);
            }
            sampleTracks(collada::listsOf(root)->getDatabase());
            // Meshes, morphs and skins register, animate and draw as in a frame.
            scene::ISceneManager* manager = device()->getSceneManager();
            manager->getRootSceneNode()->addChild(node);
            node->drop();
            manager->getRootSceneNode()->OnAnimate(16);
            manager->drawAll();
            node->remove();
        }
        file->drop();
        if (cache->getFileCount() != 0)
            __builtin_trap(); // the scene's handles were its only holders
    }

    std::vector<std::uint8_t> copy(data, data + size);
    io::IReadFile* file = fileSystem->createMemoryReadFile(copy.data(), static_cast<s32>(size),
                                                           "in-place.bdae", false);
    if (collada::CResFile* loaded = cache->get(file, true, true))
    {
        const collada::CColladaDatabase handle(loaded);
        if (collada::CRootSceneNode* root = handle.constructScene())
            collada::sceneNodeOf(root)->drop();
    }
    cache->unload("in-place.bdae", true);
    file->drop();
    return 0;
}
