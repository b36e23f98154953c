#include "CharacterLoadSteps.h"

#include "DataFileList.h"
#include "EAGLView.h"
#include "MyCLibraryAnimationClips.h"

#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ITimelineController.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include "match/CCharacterAnimator.h"
#include "match/Environment.h"

#include <vector>

static constexpr int AnimClipAsset = 86;

bool loadAnimationClipsFrom(irr::io::IFileSystem* fileSystem)
{
    const char* name = DATA_H_FILE_LIST[AnimClipAsset];
    if (fileSystem == nullptr && global_device != nullptr)
        fileSystem = global_device->getFileSystem();
    irr::io::IReadFile* file =
        fileSystem != nullptr ? fileSystem->createAndOpenFile(name) : irr::io::createReadFile(name);
    if (file == nullptr)
    {
        irr::os::Printer::log("Cannot open the clip table", name, irr::ELL_ERROR);
        return false;
    }
    const irr::s32 size = file->getSize();
    std::vector<irr::u8> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const irr::s32 got = bytes.empty() ? 0 : file->read(bytes.data(), static_cast<irr::u32>(size));
    file->drop();
    if (got != static_cast<irr::s32>(bytes.size()))
    {
        irr::os::Printer::log("Cannot read the clip table", name, irr::ELL_ERROR);
        return false;
    }
    auto* library = new MyCLibraryAnimationClips();
    const bool ok = library->read(bytes.data(), bytes.size());
    if (ok)
        Environment::setPlayerAnimClipLibrary(library);
    library->drop();
    return ok;
}

bool LoadAnimationClips(void*)
{
    return loadAnimationClipsFrom(nullptr);
}

CCharacterAnimator* loadCharacterAnimationFrom(const char* sceneFile)
{
    irr::collada::CColladaDatabase database(sceneFile);
    if (database.getResFile() == nullptr)
    {
        irr::os::Printer::log("Cannot read the players' animation", sceneFile, irr::ELL_ERROR);
        return nullptr;
    }
    auto* set = new irr::collada::CAnimationSet();
    set->addAnimationLibrary(database);
    set->compile();

    auto* animator = new CCharacterAnimator();
    for (int layer = 0; layer < 2; ++layer)
    {
        auto* layerSet = new irr::collada::CSceneNodeAnimatorSet(set);
        animator->addAnimator(layerSet);
        layerSet->drop();
    }
    irr::collada::CSceneNodeAnimatorBlender* blender = animator->getBlender();
    blender->compile(nullptr);
    blender->setWeight(0, 1.0f);
    for (int layer = 0; layer < animator->getLayerCount(); ++layer)
    {
        animator->getLayer(layer)->getTimelineCtrl()->jumpTo(0);
        if (layer > 0)
            blender->setWeight(static_cast<irr::u32>(layer), 0.0f);
    }
    animator->setWeight(0, 1.0f);
    animator->setWeight(1, 0.0f);
    set->drop();
    return animator;
}

CCharacterAnimator* LoadCharacterAnimation()
{
    return loadCharacterAnimationFrom(DATA_H_FILE_LIST[PLAYER_MODEL_ASSET[0]]);
}
