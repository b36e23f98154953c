/*
 * Assembles a court in a fixed order: visible inner scene, outer scene or a dummy node in its
 * place, collision world, camera flashes, then seat and featured cameras. LoadCourt drives the
 * steps and publishes the nodes through Environment, while the collision triangles go to the
 * Physics singleton. A scene that cannot be built stops the sequence through failMatchLoad,
 * whereas a court without flash or camera nodes still loads. The table courtName, filled during
 * static initialisation, links a court index to its files.
 */
#include "CourtLoadSteps.h"

#include "EAGLView.h"
#include "SceneLoadSteps.h"
#include "base/DataFileList.h"
#include "base/TextureLoad.h"
#include "nodeTreeUtils.h"

#include "match/Environment.h"
#include "match/FlashLight.h"
#include "match/Physics.h"

#include "CColladaDatabase.h"
#include "IBillboardSceneNode.h"
#include "IDummyTransformationSceneNode.h"
#include "IMeshSceneNode.h"
#include "IMetaTriangleSelector.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"
#include "SMaterial.h"
#include "os.h"
#include "sceneRootNode.h"

#include <cstdint>
#include <cstring>
#include <string>

using irr::scene::ISceneManager;
using irr::scene::ISceneNode;

namespace
{

constexpr auto kMeshNode = static_cast<irr::scene::ESCENE_NODE_TYPE>(
    irr::scene::makeSceneNodeTypeCode('d', 'a', 'e', 'm'));
constexpr auto kGroupNode = static_cast<irr::scene::ESCENE_NODE_TYPE>(
    irr::scene::makeSceneNodeTypeCode('d', 'a', 'e', 'n'));
constexpr irr::f32 kAlphaReference = 0.1f;
const irr::core::dimension2d<irr::f32> kFlashSize(2.0f, 2.0f);

// Turns the -1 of COURT_SCENE_ASSET into null, which LoadCourt later reads as "this court has no
// outer scene".
const char* assetName(int asset)
{
    return asset >= 0 ? DATA_H_FILE_LIST[asset] : nullptr;
}

// Accepts a null text, so a node without a name simply does not match.
bool contains(const char* text, const char* part)
{
    return text != nullptr && std::strstr(text, part) != nullptr;
}

// A court scene as the match shows it: frustum-box culling and no lighting
// anywhere; the caller keeps the construction reference.
ISceneNode* buildCourtScene(const char* fileName)
{
    ISceneNode* scene =
        irr::collada::asSceneNode(irr::collada::CColladaDatabase::constructScene(fileName, false));
    if (scene == nullptr)
        return nullptr;
    fnSetEACFlag(scene, irr::scene::EAC_FRUSTUM_BOX);
    fnSetMaterialFlag(scene, irr::video::EMF_LIGHTING, false);
    return scene;
}

// Within one camera group the first child with "sit" in its name becomes the seat, and a later
// group with such a child replaces it. A group whose own name contains "sit" can supply the seat
// but is kept out of the featured cameras.
void findSeatAndFeaturedCameras(ISceneNode* inner)
{
    irr::core::array<ISceneNode*> groups;
    inner->getSceneNodesFromType(kGroupNode, groups);
    for (irr::u32 k = 0; k < groups.size(); ++k)
    {
        ISceneNode* camera = groups[k];
        if (!contains(camera->getName(), "Camera"))
            continue;
        for (ISceneNode* child : camera->getChildren())
            if (contains(child->getName(), "sit"))
            {
                Environment::playerSeat = child;
                break;
            }
        if (!contains(camera->getName(), "sit"))
            Environment::featuredCameraNodes.push_back(camera);
    }
}

} // namespace

const char* courtName[MAX_COURT][3] = {};

// Filled before the program's first screen, as the asset list is.
static const bool s_courtNamesFilled = []
{
    // Court 2 is {71, -1, 72} and so becomes "Grass1_All.bdae", null and "Grass1_reactor.bdae".
    // The last row, all -1, becomes three nulls; LoadCourt refuses its index.
    for (int court = 0; court < MAX_COURT; ++court)
    {
        courtName[court][0] = assetName(COURT_SCENE_ASSET[court].inner);
        courtName[court][1] = assetName(COURT_SCENE_ASSET[court].outer);
        courtName[court][2] = assetName(COURT_SCENE_ASSET[court].collision);
    }
    return true;
}();

bool LoadCourt(void* argument)
{
    const std::intptr_t court = reinterpret_cast<std::intptr_t>(argument);
    // The index also comes from a peer's match parameters: a bad one must
    // not stop the program or read past the table.
    if (court < 0 || court >= kPlayableCourts)
    {
        failMatchLoad("No such court", std::to_string(court).c_str());
        return false;
    }
    ISceneManager* scene = global_device != nullptr ? global_device->getSceneManager() : nullptr;
    if (scene == nullptr || Environment::static_scene_node == nullptr)
    {
        failMatchLoad("The court needs the match scene", courtName[court][0]);
        return false;
    }
    const char* const* names = courtName[court];
    ISceneNode* inner = buildCourtScene(names[0]);
    if (inner == nullptr)
    {
        failMatchLoad("Cannot build the court scene", names[0]);
        return false;
    }
    Environment::innerGround = inner;
    Environment::static_scene_node->addChild(inner);
    // The parent now holds the scene, so the construction reference can go;
    // Environment::innerGround remains a plain pointer into the tree.
    inner->drop();

    // Stays null when the dummy node is used. Only a constructed scene carries a reference that
    // must be dropped below; the dummy belongs to the scene graph from the start.
    ISceneNode* outer = nullptr;
    if (names[1] == nullptr)
        Environment::outterGround = scene->addDummyTransformationSceneNode(nullptr, -1);
    else
    {
        outer = buildCourtScene(names[1]);
        if (outer == nullptr)
        {
            failMatchLoad("Cannot build the court scene", names[1]);
            return false;
        }
        Environment::outterGround = outer;
    }
    Environment::static_scene_node->addChild(Environment::outterGround);
    fnChangeTransparentMaterial(inner);
    fnChangeTransparentMaterial(Environment::outterGround);
    if (outer != nullptr)
        outer->drop();

    if (!LoadPhysicsWorld(names[2]))
        return false;

    // Emptied before the loop below, in which collectFlashNode registers the billboards of this
    // court.
    flashlight::clearFlashLights();
    ISceneNode* flashCamera = scene->addEmptySceneNode(Environment::static_scene_node, -1);
    flashCamera->setName("FlashCamera");
    // Adding a flash node here moves it out of its ground scene, so the flashes of both scenes end
    // up under one named node.
    for (ISceneNode* ground : {Environment::innerGround, Environment::outterGround})
        if (ISceneNode* flash = collectFlashNode(ground))
            flashCamera->addChild(flash);

    fnDisplaySceneStructure(inner, 0);
    findSeatAndFeaturedCameras(inner);
    return true;
}

// Uses global_device and Environment::static_scene_node unchecked; LoadCourt tests both before it
// calls this.
bool LoadPhysicsWorld(const char* fileName)
{
    ISceneManager* scene = global_device->getSceneManager();
    ISceneNode* world =
        irr::collada::asSceneNode(irr::collada::CColladaDatabase::constructScene(fileName, false));
    if (world == nullptr)
    {
        failMatchLoad("Cannot build the court's collision world", fileName);
        return false;
    }
    Environment::static_scene_node->addChild(world);
    irr::core::array<ISceneNode*> meshes;
    scene->getSceneNodesFromType(kMeshNode, meshes, world);
    Physics& physics = Physics::getInstance();
    // Must precede the loop, which fills the meta selector obtained from the physics.
    physics.initialize(scene);
    for (irr::u32 k = 0; k < meshes.size(); ++k)
    {
        ISceneNode* parent = meshes[k]->getParent();
        // The selector is tied to the mesh node's parent, and this freshly built tree has not been
        // through a frame yet, so the parent's absolute transformation is brought up to date
        // first.
        if (parent != nullptr)
            parent->updateAbsolutePosition(false);
        auto* meshNode = static_cast<irr::scene::IMeshSceneNode*>(meshes[k]);
        irr::scene::ITriangleSelector* selector =
            scene->createTriangleSelector(meshNode->getMesh(), parent);
        if (selector == nullptr)
            continue;
        physics.getMetaSelector()->addTriangleSelector(selector);
        selector->drop();
    }
    physics.getPlayerGround().inititalizeWith("Field.json");
    // The collision world is hidden and not removed, because the selectors were created on its
    // nodes.
    world->setVisible(false);
    fnSetMaterialFlag(world, irr::video::EMF_LIGHTING, false);
    world->drop();
    return true;
}

void fnChangeTransparentMaterial(ISceneNode* node)
{
    if (node == nullptr)
        return;
    for (irr::u32 k = 0; k < node->getMaterialCount(); ++k)
    {
        irr::video::SMaterial& material = node->getMaterial(k);
        // Param1 is the alpha test reference for this material type: at 0.1 an 8-bit alpha of 25
        // is rejected and 26 is drawn, since 0.1 x 255 = 25.5. Other types give Param1 other
        // meanings and keep theirs.
        if (material.Type == irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL)
            material.Param1 = kAlphaReference;
    }
    for (ISceneNode* child : node->getChildren())
        fnChangeTransparentMaterial(child);
}

ISceneNode* collectFlashNode(ISceneNode* courtScene)
{
    if (courtScene == nullptr)
        return nullptr;
    ISceneManager* scene = global_device->getSceneManager();
    ISceneNode* flash = scene->getSceneNodeFromName("flash", courtScene);
    if (flash == nullptr)
        return nullptr;
    irr::video::ITexture* texture = loadTextureFromFile("Flash.tga");
    // Each billboard hangs at offset zero under its point and so takes over the point's place. The
    // list being walked is that of the flash node, which these additions do not change.
    for (ISceneNode* point : flash->getChildren())
    {
        irr::scene::IBillboardSceneNode* board = scene->addBillboardSceneNode(
            point, kFlashSize, irr::core::vector3df(0, 0, 0), -1, 0xFFFFFFFF, 0xFFFFFFFF);
        fnSetMaterial(board, MATERIAL_TEXTURE0, texture, 0, true);
        fnSetMaterialFlag(board, irr::video::EMF_LIGHTING, false);
        fnSetMaterialFlag(board, irr::video::EMF_BILINEAR_FILTER, true);
        // fnSetMaterial takes the value by address, so the enumerator needs a variable of its own.
        irr::s32 type = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        fnSetMaterial(board, MATERIAL_TYPE, &type, 0, true);
        flashlight::addFlashLight(board);
    }
    return flash;
}
