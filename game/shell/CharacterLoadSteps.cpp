/*
 * Builds the animated players of a match and loads the clip table they need. LoadCharacter turns a
 * packed model and slot into a scene under Environment::dynamic_scene_node, gives it an animator
 * and a shadow, and registers the resulting Player with Environment. The kind from
 * playerKindForSlot settles the input source, the reach, and whether Brain or MPwrapper is told
 * about the player. Objects made here are reference counted: code that hands one on drops its own
 * reference afterwards, except for the animator returned to its caller.
 */
#include "CharacterLoadSteps.h"

#include "EAGLView.h"
#include "base/DataFileList.h"
#include "base/MyCLibraryAnimationClips.h"

#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ITimelineController.h"
#include "IrrlichtDevice.h"
#include "os.h"
#include "sceneRootNode.h"

#include "SceneLoadSteps.h"
#include "base/TextureLoad.h"
#include "nodeTreeUtils.h"

#include "match/BladeNode.h"
#include "match/Brain.h"
#include "match/BrainInput.h"
#include "match/CCharacterAnimator.h"
#include "match/Environment.h"
#include "match/Player.h"
#include "match/ShadowNode.h"
#include "match/TrivialTimelineCtrl.h"
#include "net/MPwrapper.h"
#include "ui/VisualKeyboard.h"

#include "ISceneManager.h"

#include <cstdint>
#include <iterator>
#include <string>

#include <vector>

static constexpr int AnimClipAsset = 86;

bool loadAnimationClipsFrom(irr::io::IFileSystem* fileSystem)
{
    const char* name = DATA_H_FILE_LIST[AnimClipAsset];
    // A null argument falls back to the device's file system and, without a device, to the plain
    // createReadFile, so the table can also be read before a device exists.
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
    // A size of zero or less gives an empty buffer and a count of 0, which passes the comparison
    // below; refusing such a table is left to the library's read and the clip count.
    std::vector<irr::u8> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const irr::s32 got = bytes.empty() ? 0 : file->read(bytes.data(), static_cast<irr::u32>(size));
    file->drop();
    if (got != static_cast<irr::s32>(bytes.size()))
    {
        irr::os::Printer::log("Cannot read the clip table", name, irr::ELL_ERROR);
        return false;
    }
    auto* library = new MyCLibraryAnimationClips();
    bool ok = library->read(bytes.data(), bytes.size());
    // The players' behaviours name clips up to the table's last one: a short
    // table would send them reading past the library.
    if (ok && library->getClipCount() < ANIM_CLIP_COUNT)
    {
        irr::os::Printer::log("The clip table holds fewer clips than the players need", name,
                              irr::ELL_ERROR);
        ok = false;
    }
    if (ok)
        Environment::setPlayerAnimClipLibrary(library);
    // Gives up the reference from new on both paths: after the handover on success, without one on
    // refusal.
    library->drop();
    return ok;
}

bool LoadAnimationClips(void*)
{
    if (loadAnimationClipsFrom(nullptr))
        return true;
    failMatchLoad("The players cannot move without their clip table",
                  DATA_H_FILE_LIST[AnimClipAsset]);
    return false;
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
    // Both layers play from the same compiled set, each through an animator set of its own, so
    // each keeps its own timeline.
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

namespace
{

// The facing is a unit vector towards the other half of the court: slot 0 starts at y = -12 and
// faces +y, slot 1 at y = 12 and faces -y.
struct PlayerSlot
{
    irr::core::vector3df position;
    irr::core::vector3df facing;
    int side;
};

// Start position, facing and court side (0 HOME, 1 AWAY) of slots 0 to 3.
const PlayerSlot kPlayerSlots[Environment::kPlayerSlots] = {
    {{1.25f, -12.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0},
    {{-1.8f, 12.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1},
    {{2.0f, -5.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0},
    {{-2.0f, 5.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1},
};

constexpr irr::f32 kNearReach = 2.0f;
constexpr irr::f32 kComputerReach = 40.0f;
constexpr irr::f32 kShadowSize = 1.5f;
constexpr irr::f32 kShadowIntensity = 0.2f;
constexpr const char* kShadowAtlases[] = {"Shadow0.png", "Shadow1.png", "Shadow2.png",
                                          "Shadow3.png", "Shadow4.png", "Shadow5.png"};

bool s_computerPlaysLocalSlot = false;

bool isNetworkMatch()
{
    return Environment::GameMode == 1;
}

// The result can be null for a network player when there is no MPwrapper instance.
Input* inputForSlot(int slot, int kind)
{
    if (kind == Player::PT_LOCAL)
        return &VisualKeyboard::getInstance();
    if (kind == Player::PT_NETWORK)
        return MPwrapper::GetInstance() != nullptr ? MPwrapper::GetInstance()->m_remoteInput
                                                   : nullptr;
    return Brain::getInstance().getInputForPlayer(slot);
}

// The shadow is given the "Bip01" bone to work from but hangs under the scene's root node, so it
// does not inherit the bone's own transformation through the tree.
void addShadow(irr::scene::ISceneNode* scene, irr::scene::ITimelineController* clock)
{
    irr::scene::ISceneNode* bone =
        global_device->getSceneManager()->getSceneNodeFromName("Bip01", scene);
    auto* shadow =
        new ShadowNode(bone, kShadowSize, nullptr, Player::shadowIFL, Player::shadowIFLSize, clock);
    shadow->setShadowIntensity(kShadowIntensity);
    for (const char* atlas : kShadowAtlases)
        shadow->addTexture(loadTextureFromFile(atlas));
    scene->addChild(shadow);
    shadow->drop();
}

} // namespace

// Takes effect only for players loaded afterwards, because the kind is worked out in LoadCharacter
// and passed to the Player constructor.
void setComputerPlaysLocalSlot(bool computer)
{
    s_computerPlaysLocalSlot = computer;
}

int localPlayerSlot()
{
    const MPwrapper* facade = MPwrapper::GetInstance();
    return isNetworkMatch() && facade != nullptr && !facade->mpIsMaster() ? 1 : 0;
}

// On the joining device of a network match the local slot is 1, so slot 1 is local, slot 0 is
// network, and slots 2 and 3 are computer players. Outside a network match slot 0 is local, or
// computer when the switch is set, and the others are computer players.
int playerKindForSlot(int slot)
{
    const int local = localPlayerSlot();
    if (slot == local)
        return s_computerPlaysLocalSlot && !isNetworkMatch() ? Player::PT_COMPUTER
                                                             : Player::PT_LOCAL;
    if (isNetworkMatch() && slot < 2)
        return Player::PT_NETWORK;
    return Player::PT_COMPUTER;
}

bool LoadCharacter(void* argument)
{
    // The argument is a number carried in a pointer: 0x0203 means model 3 in slot 2. The masks
    // keep both values between 0 and 255, so only the upper bounds need a check.
    const auto packed = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(argument));
    const int model = static_cast<int>(packed & 0xFF);
    const int slot = static_cast<int>((packed >> 8) & 0xFF);
    if (slot >= Environment::kPlayerSlots ||
        model >= static_cast<int>(std::size(PLAYER_MODEL_ASSET)))
    {
        failMatchLoad("No such player slot or model", std::to_string(packed).c_str());
        return false;
    }
    // Comes before addShadow, which passes Player::shadowIFL and its size to the shadow node.
    Player::initializeShadow();
    const char* sceneFile = DATA_H_FILE_LIST[PLAYER_MODEL_ASSET[model]];
    irr::scene::ISceneNode* scene =
        irr::collada::asSceneNode(irr::collada::CColladaDatabase::constructScene(sceneFile, false));
    // A player that cannot be built ends the load instead of the program.
    if (scene == nullptr || Environment::dynamic_scene_node == nullptr)
    {
        if (scene != nullptr)
            scene->drop();
        failMatchLoad("Cannot build the player scene", sceneFile);
        return false;
    }
    irr::scene::ISceneManager* manager = global_device->getSceneManager();
    Environment::dynamic_scene_node->addChild(scene);

    // A model without a "racket_center" node is accepted: the blade stays null and the player is
    // told so by setBladeNode. Otherwise the local reference is held until that call is done.
    BladeNode* blade = nullptr;
    if (irr::scene::ISceneNode* racket = manager->getSceneNodeFromName("racket_center", scene))
    {
        blade = new BladeNode(racket);
        racket->addChild(blade);
    }
    setupFeaturedCameraNodes(scene);

    // One timeline drives both the animator and the shadow, which keeps the two in step. It is
    // made outside the condition because the shadow needs it even when the animation cannot be
    // loaded.
    auto* timeline = new TrivialTimelineCtrl();
    if (CCharacterAnimator* animator = LoadCharacterAnimation())
    {
        scene->addAnimator(animator);
        animator->setTimelineCtrl(timeline);
        animator->setWeight(0, 1.0f);
        animator->setWeight(1, 0.0f);
        animator->drop();
    }

    const int kind = playerKindForSlot(slot);
    const PlayerSlot& place = kPlayerSlots[slot];
    auto* player = new Player(slot, place.position, place.facing, kind);
    player->setSide(place.side);
    player->initializeWithObject(scene);
    // The node would stand at the court's centre until the rules first move the player.
    player->adjustPosition(place.position);
    // The start places of slots 0 and 1 lie 24 apart along y, so the computer's reach of 40 spans
    // more than that distance. In a network match all slots get the near reach, computer players
    // included.
    player->setReachDistance(kind == Player::PT_LOCAL || isNetworkMatch() ? kNearReach
                                                                          : kComputerReach);
    // The player is made known to Brain or MPwrapper first, since inputForSlot asks the same
    // object for the slot's input in the setPlayer call below.
    if (kind == Player::PT_COMPUTER)
        Brain::getInstance().initializePlayerWith(slot, player);
    else if (kind == Player::PT_NETWORK && MPwrapper::GetInstance() != nullptr)
        MPwrapper::GetInstance()->initializePlayerWith(slot, player);
    player->setModelId(kFirstPlayerNameText + model);
    Environment::setPlayer(slot, player, inputForSlot(slot, kind), kind == Player::PT_NETWORK);

    addShadow(scene, timeline);
    fnSetMaterialFlag(scene, irr::video::EMF_LIGHTING, false);
    // The scene stays alive through its parent, dynamic_scene_node, so only the construction
    // reference ends here.
    scene->drop();
    player->setBladeNode(blade);
    if (blade != nullptr)
        blade->drop();

    player->initIncreaseAttribute();
    // The index is the model and not the slot, so two slots with the same model are given the same
    // values.
    player->setServePowerByIndex(model);
    player->setStrikePowerByIndex(model);
    player->setStrikePrecisionByIndex(model);
    player->setBaseSpeedByIndex(model);
    player->setRuningSpeedByAbility();
    timeline->drop();
    player->drop();
    return true;
}
