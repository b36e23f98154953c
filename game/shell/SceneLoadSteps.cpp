/*
 * Builds the parts of a match scene that do not depend on its mode: queued loader steps, the root
 * groups, the shadow textures and the cameras. addCommonLoaderSteps clears the failure flag and
 * only queues functions; the work happens when the loader runs them. Steps reach the scene through
 * the global device and leave their results in Environment and CameraManager. A failing step
 * reports through failMatchLoad, whose flag stays set until the next load clears it.
 */
#include "SceneLoadSteps.h"

#include "CharacterLoadSteps.h"
#include "CourtLoadSteps.h"
#include "EAGLView.h"
#include "SpriteLoadSteps.h"
#include "base/TextureLoad.h"
#include "screens/Loader.h"

#include "match/CameraManager.h"
#include "match/Environment.h"
#include "match/Player.h"

#include "IDummyTransformationSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IrrlichtDevice.h"
#include "os.h"

#include <cstdint>

namespace
{

// Shared by the load steps of a match; raised by failMatchLoad and lowered only by
// clearMatchLoadFailure.
bool s_loadFailed = false;

// Gives null when there is no device yet, so callers must check the result before using it.
irr::scene::ISceneManager* sceneManager()
{
    return global_device != nullptr ? global_device->getSceneManager() : nullptr;
}

bool loadShadowTexture(const char* fileName)
{
    // The result is ignored and the step still succeeds, so a shadow texture that fails to load
    // does not raise the match failure flag.
    loadTextureFromFile(fileName);
    return true;
}

// A named point whose position is relative to the node it is hung under.
struct FeaturedPoint
{
    const char* name;
    irr::core::vector3df position;
};

// Close-up points in the player's own frame: x across, y along the court, z up.
constexpr FeaturedPoint kFeaturedPoints[] = {
    {"F1", {0.0f, 5.0f, 2.5f}},
    {"F2", {-5.0f, 1.0f, 2.5f}},
    {"F3", {5.0f, 1.0f, 2.5f}},
};

// The camera trace every player starts with, in world points.
const irr::core::vector3df kTraceEye(0.02f, -27.54f, 8.98f);
const irr::core::vector3df kTraceTarget(0.02f, -3.5f, 0.0f);
const irr::core::vector3df kTraceMainEye(0.02f, -22.732f, 7.184f);
constexpr irr::f32 kTraceFov = 0.42f;

// The order the cameras are made in; the main camera last, and active.
constexpr CameraManager::CAM_TYPE kCameraOrder[] = {
    CameraManager::CAM_SPARE5, CameraManager::CAM_INTRO, CameraManager::CAM_REPLAY,
    CameraManager::CAM_SPARE6, CameraManager::CAM_ZOOM,  CameraManager::CAM_LOOKAT,
    CameraManager::CAM_MAIN};

} // namespace

void addCommonLoaderSteps(Loader& loader)
{
    // Cleared while the steps are queued, before one of them can run, so a failure from an earlier
    // match cannot end this one.
    clearMatchLoadFailure();
    loader.append("UnloadSpritesInMenu", UnloadSpritesInMenu, nullptr);
    loader.append("LoadSpritesInGame", LoadSpritesInGame, nullptr);
    loader.append("LoadShadow 1", LoadShadow1, nullptr);
    loader.append("LoadShadow 2", LoadShadow2, nullptr);
    loader.append("LoadShadow 3", LoadShadow3, nullptr);
    loader.append("LoadShadow 4", LoadShadow4, nullptr);
    loader.append("LoadShadow 5", LoadShadow5, nullptr);
    // Queued ahead of LoadCourt because this step empties the scene: run later, it would remove
    // whatever nodes had been added by then.
    loader.append("InitializeScene", initializeSceneManager, nullptr);
    loader.append("VisualKeyboard", LoadVisualKeyboard, nullptr);
    // The court number itself travels in the pointer argument, widened to intptr_t first so that
    // the cast keeps its value. It is read now, so a later change of Environment::Court does not
    // reach this step.
    loader.append("LoadCourt", LoadCourt,
                  reinterpret_cast<void*>(static_cast<std::intptr_t>(Environment::Court)));
    loader.append("LoadAnimClips", LoadAnimationClips, nullptr);
}

bool initializeSceneManager(void*)
{
    irr::scene::ISceneManager* scene = sceneManager();
    if (scene == nullptr)
    {
        failMatchLoad("The match scene needs the engine device", "InitializeScene");
        return false;
    }
    // Must come before the groups are made: a null parent places them under the root, so emptying
    // it afterwards would remove them too. Pointers to the previous groups must not be used after
    // this call.
    scene->getRootSceneNode()->removeAll();
    Environment::static_scene_node = scene->addDummyTransformationSceneNode(nullptr, -1);
    Environment::dynamic_scene_node = scene->addDummyTransformationSceneNode(nullptr, -1);
    Environment::debug_scene_node = scene->addDummyTransformationSceneNode(nullptr, -1);
    return true;
}

bool LoadShadow1(void*)
{
    return loadShadowTexture("Shadow0.png");
}

bool LoadShadow2(void*)
{
    return loadShadowTexture("Shadow1.png");
}

bool LoadShadow3(void*)
{
    return loadShadowTexture("Shadow2.png");
}

bool LoadShadow4(void*)
{
    return loadShadowTexture("Shadow3.png");
}

bool LoadShadow5(void*)
{
    return loadShadowTexture("Shadow4.png");
}

irr::scene::ISceneNode* setupFeaturedCameraNodes(irr::scene::ISceneNode* playerNode)
{
    irr::scene::ISceneManager* scene = sceneManager();
    if (scene == nullptr || playerNode == nullptr)
        return nullptr;
    // The points hang under this node and this node under the player, so they move and turn with
    // the player. With the player's node at (10, 0, 0), unrotated and unscaled, "F1" lies at (10,
    // 5, 2.5).
    irr::scene::ISceneNode* featured = scene->addDummyTransformationSceneNode(playerNode, -1);
    featured->setName("FEATURED");
    for (const FeaturedPoint& point : kFeaturedPoints)
    {
        irr::scene::ISceneNode* node = scene->addDummyTransformationSceneNode(featured, -1);
        node->setName(point.name);
        node->setPosition(point.position);
    }
    return featured;
}

bool LoadCameras()
{
    // The traces are set first because the cameras below are built from the values read back from
    // the local player. Empty slots are skipped.
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
        if (Player* player = Environment::getPlayer(slot))
            player->setCameraTraceRelativePos(kTraceEye, kTraceTarget, kTraceFov, kTraceMainEye);
    Player* local = Environment::getLocalPlayer();
    // Having no local player is not a failure, but no camera is added then.
    if (local == nullptr)
        return true;
    const irr::core::vector3df eye = local->getCameraTraceEye();
    const irr::core::vector3df target = local->getCameraTraceTarget();
    const irr::f32 fov = local->getCameraTraceFov();
    CameraManager& cameras = CameraManager::getInstance();
    // Each camera starts with the same eye, target and field of view; only CAM_MAIN is passed as
    // active.
    for (const CameraManager::CAM_TYPE type : kCameraOrder)
        cameras.addCamera(type, eye, target, type == CameraManager::CAM_MAIN, fov);
    cameras.setFollowing(local);
    return true;
}

bool LoadBehaviorSystem(void*)
{
    // The players must already be in their slots: an empty slot is passed over and nothing here
    // returns to it.
    for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
        if (Player* player = Environment::getPlayer(slot))
            player->initializeBehavior();
    return true;
}

bool matchLoadFailed()
{
    return s_loadFailed;
}

void clearMatchLoadFailure()
{
    s_loadFailed = false;
}

void failMatchLoad(const char* what, const char* name)
{
    // The logger gets a readable word in place of a null name.
    irr::os::Printer::log(what, name != nullptr ? name : "(none)", irr::ELL_ERROR);
    s_loadFailed = true;
}
