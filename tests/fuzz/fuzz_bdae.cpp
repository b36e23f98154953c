// links: engine
// Any bytes as a binary scene file: the cache's whole-file load, its post-load
// steps, scene construction and one frame of the scene, then the same bytes
// relocated in place.
#include "CColladaDatabase.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "IFileSystem.h"
#include "IReadFile.h"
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
            // Meshes, morphs and skins register, animate and draw as in a frame.
            scene::ISceneNode* node = collada::sceneNodeOf(root);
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
