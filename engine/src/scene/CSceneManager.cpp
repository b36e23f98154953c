/*
 * Serves as the root of the scene graph and makes the nodes, meshes and selectors that hang on it
 * or work with it. A new node goes through attachNew, which leaves its parent as the owner; a kind
 * the engine does not build ends in a log line and null. Shared objects are reference counted: the
 * constructor grabs what it is given and the destructor drops it, with the driver held until the
 * nodes are gone. Creation by type name is passed to the registered factories, and the active
 * camera is held by a reference of its own.
 */
#include "CSceneManager.h"

#include "CBillboardSceneNode.h"
#include "CCameraSceneNode.h"
#include "CCameraTargetTrackerSceneNode.h"
#include "CColladaBinaryFileLoader.h"
#include "CDefaultSceneNodeAnimatorFactory.h"
#include "CDefaultSceneNodeFactory.h"
#include "CDummyTransformationSceneNode.h"
#include "CEmptySceneNode.h"
#include "CGeometryCreator.h"
#include "CLightSceneNode.h"
#include "CMeshCache.h"
#include "CMeshManipulator.h"
#include "CMetaTriangleSelector.h"
#include "CSceneCollisionManager.h"
#include "CSphereSceneNode.h"
#include "CTriangleSelector.h"
#include "CUnsupportedMeshLoader.h"
#include "IAttributes.h"
#include "ICursorControl.h"
#include "IFileSystem.h"
#include "IGUIEnvironment.h"
#include "IMeshCache.h"
#include "IMeshLoader.h"
#include "IReadFile.h"
#include "ISceneNodeAnimator.h"
#include "ISceneNodeAnimatorFactory.h"
#include "ISceneNodeFactory.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "os.h"

// The attribute set class has no public factory yet; the parameter set is
// made in one place below.
#include "../io/CAttributes.h"

namespace irr::scene
{

// Made without a driver: the parameters hold no textures.
static io::IAttributes* createParameterSet()
{
    return new (EMH_DEFAULT) io::CAttributes(nullptr);
}

// Lets the constructor and setters accept null for optional parts without a test at each place.
// Each call needs a matching dropIfSet on the same pointer.
template <class Counted> static void grabIfSet(Counted* object)
{
    if (object)
        object->grab();
}

template <class Counted> static void dropIfSet(Counted* object)
{
    if (object)
        object->drop();
}

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                             gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                             gui::IGUIEnvironment* guiEnvironment)
    : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      Driver(driver), FileSystem(fileSystem), GUIEnvironment(guiEnvironment),
      CursorControl(cursorControl), Parameters(createParameterSet()), MeshCache(meshCache)
{
    // The manager is itself a node, the root, and so it is its own scene manager.
    ISceneNode::SceneManager = this;
    grabIfSet(Driver);
    grabIfSet(FileSystem);
    grabIfSet(CursorControl);
    grabIfSet(GUIEnvironment);
    // A cache handed in gets a reference of its own, while a new one already starts with one.
    // Either way this object owns exactly one, which the destructor's single drop gives back.
    if (MeshCache)
        MeshCache->grab();
    else
        MeshCache = new (EMH_DEFAULT) CMeshCache();
    // Takes its own reference to the driver, but none to this manager.
    CollisionManager = new (EMH_DEFAULT) CSceneCollisionManager(this, Driver);
    MeshManipulator = new (EMH_DEFAULT) CMeshManipulator();
    // The loaders and default factories receive this pointer while the constructor is still
    // running, so they are made last, when the cache, the collision manager and the mesh
    // manipulator exist.
    registerMeshLoaders();
    registerDefaultFactories();
}

// Fills the list in a fixed order, which is also the order of the indices in getMeshLoader. The
// list keeps the reference from each loader's creation, and the destructor drops it.
void CSceneManager::registerMeshLoaders()
{
    for (u32 i = 0; i < getUnsupportedMeshLoaderCount(); ++i)
    {
        // The binary scene loader is slipped in ahead of the loader with this index, so it and
        // those after it move up by one place. With a value of 2, the list would hold loaders 0
        // and 1, then the binary one, then loader 2.
        if (i == UnsupportedMeshLoadersBeforeBinaryScenes)
            MeshLoaderList.push_back(new (EMH_DEFAULT) CColladaBinaryFileLoader(this, FileSystem));
        MeshLoaderList.push_back(createUnsupportedMeshLoader(i));
    }
}

// Makes the factories that end up at index 0 of their lists, where the getDefault methods look for
// them. It therefore has to run before any other factory is registered.
void CSceneManager::registerDefaultFactories()
{
    ISceneNodeFactory* nodeFactory = new (EMH_DEFAULT) CDefaultSceneNodeFactory(this);
    registerSceneNodeFactory(nodeFactory);
    // Registering took a reference for the list; the one from new is given back here, or the
    // factory would outlive the manager.
    nodeFactory->drop();
    ISceneNodeAnimatorFactory* animatorFactory =
        new (EMH_DEFAULT) CDefaultSceneNodeAnimatorFactory(this, CursorControl);
    registerSceneNodeAnimatorFactory(animatorFactory);
    animatorFactory->drop();
}

CSceneManager::~CSceneManager()
{
    clearDeletionList();
    dropIfSet(FileSystem);
    dropIfSet(CursorControl);
    dropIfSet(CollisionManager);
    dropIfSet(GUIEnvironment);
    for (IMeshLoader* loader : MeshLoaderList)
        loader->drop();
    // The pointer is cleared at once because removeAll below calls setActiveCamera(nullptr), which
    // would otherwise drop the same camera a second time.
    dropIfSet(ActiveCamera);
    ActiveCamera = nullptr;
    MeshCache->drop();
    for (ISceneNodeFactory* factory : SceneNodeFactoryList)
        factory->drop();
    for (ISceneNodeAnimatorFactory* factory : SceneNodeAnimatorFactoryList)
        factory->drop();
    // Also clears ActiveFrustum, by way of setActiveCamera.
    removeAll();
    removeAnimators();
    MeshManipulator->drop();
    // Last: nodes may still reach the driver while they go.
    dropIfSet(Driver);
    Parameters->drop();
}

// Passes no mesh cache, so the new manager makes its own. The caller owns the reference returned.
ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                                  gui::ICursorControl* cursorControl,
                                  gui::IGUIEnvironment* guiEnvironment)
{
    return new (EMH_DEFAULT)
        CSceneManager(driver, fileSystem, cursorControl, nullptr, guiEnvironment);
}

// The active camera has a reference apart from the node tree, so taking out the children does not
// release it; it has to be let go separately.
void CSceneManager::removeAll()
{
    ISceneNode::removeAll();
    setActiveCamera(nullptr);
}

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
    // The new camera is grabbed before the old one is dropped. In the other order, setting the
    // same camera again could delete it when this was its last reference.
    grabIfSet(camera);
    dropIfSet(ActiveCamera);
    ActiveCamera = camera;
    // Points to data obtained from the camera, so it is replaced in the same step and is null
    // without a camera.
    ActiveFrustum = camera ? camera->getViewFrustum() : nullptr;
}

// Returns the pass that was set before, so that a caller can put it back afterwards.
E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass)
{
    const E_SCENE_NODE_RENDER_PASS previous = CurrentRenderPass;
    CurrentRenderPass = pass;
    return previous;
}

// The driver's own manipulator takes precedence; the one made in the constructor serves when there
// is no driver or the driver has none. The pointer is lent, not counted.
IMeshManipulator* CSceneManager::getMeshManipulator()
{
    IMeshManipulator* driverManipulator = Driver ? Driver->getMeshManipulator() : nullptr;
    return driverManipulator ? driverManipulator : MeshManipulator;
}

IMeshLoader* CSceneManager::getMeshLoader(u32 index) const
{
    return index < MeshLoaderList.size() ? MeshLoaderList[index] : nullptr;
}

// Adding the node gives its parent a reference, and the one from new is then dropped, so the
// parent alone keeps it alive. The pointer returned is lent: a caller who wants to hold it beyond
// the node's removal must grab it. A null parent means the scene's root.
template <class Node> Node* CSceneManager::attachNew(Node* node, ISceneNode* parent)
{
    (parent ? parent : this)->addChild(node);
    node->drop();
    return node;
}

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, s32 id)
{
    return attachNew(new (EMH_DEFAULT) CEmptySceneNode(id), parent);
}

IDummyTransformationSceneNode* CSceneManager::addDummyTransformationSceneNode(ISceneNode* parent,
                                                                              s32 id)
{
    return attachNew(new (EMH_DEFAULT) CDummyTransformationSceneNode(id), parent);
}

ICameraSceneNode* CSceneManager::addCameraSceneNode(ISceneNode* parent,
                                                    const core::vector3df& position,
                                                    const core::vector3df& lookAt, s32 id)
{
    ICameraSceneNode* camera =
        attachNew(new (EMH_DEFAULT) CCameraSceneNode(id, position, lookAt), parent);
    // Each new camera becomes the active one at once and replaces the one before it. A caller who
    // wants to keep the old view must set it again.
    setActiveCamera(camera);
    return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeTargetTraker(ISceneNode* parent,
                                                                const core::vector3df& position,
                                                                const ISceneNode* target, s32 id)
{
    // Takes a node to follow in place of the fixed point that addCameraSceneNode is given.
    ICameraSceneNode* camera =
        attachNew(new (EMH_DEFAULT) CCameraTargetTrackerSceneNode(id, position, target), parent);
    setActiveCamera(camera);
    return camera;
}

// The stock steering animators are not part of this engine: the camera comes
// without one.
static void logCameraWithoutAnimator(const c8* kind)
{
    os::Printer::log("Stock camera animators are not supported; plain camera made for", kind,
                     ELL_WARNING);
}

// Still returns a usable camera and makes it active: it stands at the origin and looks along the
// positive Z axis.
ICameraSceneNode* CSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, s32 id)
{
    logCameraWithoutAnimator("Maya camera");
    return addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
}

// Gives the same plain camera as addCameraSceneNodeMaya; only the log line tells them apart.
ICameraSceneNode* CSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, s32 id)
{
    logCameraWithoutAnimator("FPS camera");
    return addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
}

// Node kinds the engine does not carry: declined with a log line.
static std::nullptr_t declineNode(const c8* kind)
{
    os::Printer::log("This kind of scene node is not supported", kind, ELL_WARNING);
    return nullptr;
}

ISceneNode* CSceneManager::addVolumeLightSceneNode(ISceneNode*, s32)
{
    return declineNode("volume light");
}

ISceneNode* CSceneManager::addCubeSceneNode(f32, ISceneNode*, s32, const core::vector3df&,
                                            const core::vector3df&, const core::vector3df&)
{
    return declineNode("cube");
}

// The one count is used for both directions of the sphere's grid. The two null arguments pass
// nothing for those parts of the node's constructor.
ISceneNode* CSceneManager::addSphereSceneNode(f32 radius, s32 polyCount, ISceneNode* parent, s32 id,
                                              const core::vector3df& position,
                                              const core::vector3df& rotation,
                                              const core::vector3df& scale)
{
    // A negative count would wrap to a huge one; the creator raises it to 2.
    const u32 count = polyCount > 0 ? static_cast<u32>(polyCount) : 0;
    return attachNew(new (EMH_DEFAULT) CSphereSceneNode(radius, count, count, nullptr, nullptr, id,
                                                        position, rotation, scale),
                     parent);
}

ISceneNode* CSceneManager::addAnimatedMeshSceneNode(IAnimatedMesh*, ISceneNode*, s32,
                                                    const core::vector3df&, const core::vector3df&,
                                                    const core::vector3df&, bool)
{
    return declineNode("animated mesh");
}

ISceneNode* CSceneManager::addMeshSceneNode(IMesh*, ISceneNode*, s32, const core::vector3df&,
                                            const core::vector3df&, const core::vector3df&, bool)
{
    return declineNode("mesh");
}

ISceneNode* CSceneManager::addWaterSurfaceSceneNode(IMesh*, ISceneNode*, s32)
{
    return declineNode("water surface");
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IAnimatedMesh*, ISceneNode*, s32, s32, bool)
{
    return declineNode("octree");
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IMesh*, ISceneNode*, s32, s32, bool)
{
    return declineNode("octree");
}

// Unlike a new camera, a light changes nothing in the manager beyond being attached to its parent.
ILightSceneNode* CSceneManager::addLightSceneNode(ISceneNode* parent,
                                                  const core::vector3df& position,
                                                  video::SColorf color, f32 radius, s32 id)
{
    return attachNew(new (EMH_DEFAULT) CLightSceneNode(id, position, color, radius), parent);
}

IBillboardSceneNode* CSceneManager::addBillboardSceneNode(ISceneNode* parent,
                                                          const core::dimension2d<f32>& size,
                                                          const core::vector3df& position, s32 id,
                                                          video::SColor colorTop,
                                                          video::SColor colorBottom)
{
    return attachNew(
        new (EMH_DEFAULT) CBillboardSceneNode(id, position, size, colorTop, colorBottom), parent);
}

ISceneNode* CSceneManager::addSkyBoxSceneNode(video::ITexture*, video::ITexture*, video::ITexture*,
                                              video::ITexture*, video::ITexture*, video::ITexture*,
                                              ISceneNode*, s32)
{
    return declineNode("sky box");
}

ISceneNode* CSceneManager::addSkyDomeSceneNode(video::ITexture*, ISceneNode*, s32)
{
    return declineNode("sky dome");
}

ISceneNode* CSceneManager::addParticleSystemSceneNode(bool, ISceneNode*, s32)
{
    return declineNode("particle system");
}

// Opens the file and hands over to the overload that takes one. A null name or a missing file
// system counts as a file that could not be opened.
ISceneNode* CSceneManager::addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent,
                                               s32 id, bool addAlsoIfHeightmapEmpty)
{
    io::IReadFile* file = FileSystem && heightMapFileName
                              ? FileSystem->createAndOpenFile(heightMapFileName)
                              : nullptr;
    // Without a file, the call goes on only if the caller accepts an empty height map; the
    // overload must then cope with a null file.
    if (!file && !addAlsoIfHeightmapEmpty)
    {
        os::Printer::log("Could not load terrain, because file could not be opened.",
                         heightMapFileName ? heightMapFileName : "", ELL_ERROR);
        return nullptr;
    }
    ISceneNode* terrain = addTerrainSceneNode(file, parent, id, addAlsoIfHeightmapEmpty);
    // The reference from opening the file belongs to this method and is given back whatever the
    // overload returned.
    dropIfSet(file);
    return terrain;
}

ISceneNode* CSceneManager::addTerrainSceneNode(io::IReadFile*, ISceneNode*, s32, bool)
{
    return declineNode("terrain");
}

ISceneNode* CSceneManager::addQuake3SceneNode(IMesh*, const void*, ISceneNode*, s32)
{
    return declineNode("Quake 3");
}

ISceneNode* CSceneManager::addTextSceneNode(gui::IGUIFont*, const wchar_t*, ISceneNode*, s32)
{
    return declineNode("text");
}

ISceneNode* CSceneManager::addBillboardTextSceneNode(gui::IGUIFont*, const wchar_t*, ISceneNode*,
                                                     s32)
{
    return declineNode("billboard text");
}

// Named meshes come from the stock geometry creators, which this engine does
// not carry; one already cached under the name is still found.
static IAnimatedMesh* cachedNamedMesh(IMeshCache* cache, const c8* name, const c8* kind)
{
    if (!name)
        return nullptr;
    if (IAnimatedMesh* cached = cache->getMeshByFilename(name))
        return cached;
    return declineNode(kind);
}

// Succeeds only if a mesh was put into the cache under this name beforehand, as addSphereMesh does
// for its own.
IAnimatedMesh* CSceneManager::addHillPlaneMesh(const c8* name)
{
    return cachedNamedMesh(MeshCache, name, "hill plane mesh");
}

IAnimatedMesh* CSceneManager::addTerrainMesh(const c8* name)
{
    return cachedNamedMesh(MeshCache, name, "terrain mesh");
}

IAnimatedMesh* CSceneManager::addArrowMesh(const c8* name)
{
    return cachedNamedMesh(MeshCache, name, "arrow mesh");
}

// The name alone identifies the mesh. A second call with the same name returns the first sphere,
// even when it asks for another radius or other counts.
IAnimatedMesh* CSceneManager::addSphereMesh(const c8* name, f32 radius, u32 polyCountX,
                                            u32 polyCountY)
{
    if (!name)
        return nullptr;
    if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(name))
        return cached;
    IMesh* sphere = CGeometryCreator::createSphereMesh(radius, polyCountX, polyCountY);
    SAnimatedMesh* animated = new (EMH_DEFAULT) SAnimatedMesh(sphere);
    // The animated mesh holds its own reference to the sphere, so the one from its creation is no
    // longer needed.
    sphere->drop();
    MeshCache->addMesh(name, animated);
    // From here on the cache is the owner. The pointer returned stays good for as long as the mesh
    // is in the cache or the caller has grabbed it.
    animated->drop();
    return animated;
}

// Works like declineNode, with a message of its own; callers of the create methods must expect
// null.
static std::nullptr_t declineAnimator(const c8* kind)
{
    os::Printer::log("Stock scene node animators are not supported", kind, ELL_WARNING);
    return nullptr;
}

ISceneNodeAnimator* CSceneManager::createRotationAnimator(const core::vector3df&)
{
    return declineAnimator("rotation");
}

ISceneNodeAnimator* CSceneManager::createFlyCircleAnimator(const core::vector3df&, f32, f32,
                                                           const core::vector3df&)
{
    return declineAnimator("flyCircle");
}

ISceneNodeAnimator* CSceneManager::createFlyStraightAnimator(const core::vector3df&,
                                                             const core::vector3df&, u32, bool)
{
    return declineAnimator("flyStraight");
}

ISceneNodeAnimator* CSceneManager::createTextureAnimator(const core::array<video::ITexture*>&, s32,
                                                         bool)
{
    return declineAnimator("texture");
}

ISceneNodeAnimator* CSceneManager::createDeleteAnimator(u32)
{
    return declineAnimator("deletion");
}

ISceneNodeAnimator* CSceneManager::createCollisionResponseAnimator(ITriangleSelector*, ISceneNode*,
                                                                   const core::vector3df&,
                                                                   const core::vector3df&,
                                                                   const core::vector3df&, f32)
{
    return declineAnimator("collisionResponse");
}

ISceneNodeAnimator*
CSceneManager::createFollowSplineAnimator(s32, const core::array<core::vector3df>&, f32, f32)
{
    return declineAnimator("followSpline");
}

// The caller owns the selector returned and must drop it. Nothing is attached to the node here, so
// the selector has to be passed on to whoever should use it.
ITriangleSelector* CSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node)
{
    if (!mesh || !node)
        return nullptr;
    return new (EMH_DEFAULT) CTriangleSelector(mesh, node);
}

// Null, without a log line. The collision manager accepts a null selector: getCollisionPoint then
// finds nothing, and getCollisionResultPosition returns the position it was given.
ITriangleSelector* CSceneManager::createTriangleSelectorFromBoundingBox(ISceneNode*)
{
    return nullptr;
}

ITriangleSelector* CSceneManager::createOctTreeTriangleSelector(IMesh*, ISceneNode*, s32)
{
    return nullptr;
}

// Like createTriangleSelector, hands its one reference to the caller.
IMetaTriangleSelector* CSceneManager::createMetaTriangleSelector()
{
    return new (EMH_DEFAULT) CMetaTriangleSelector();
}

ITriangleSelector* CSceneManager::createTerrainTriangleSelector(ISceneNode*, s32)
{
    return nullptr;
}

// The result is null for each type; the types named here are logged as well, while others are
// turned down without a word.
IMeshWriter* CSceneManager::createMeshWriter(EMESH_WRITER_TYPE type)
{
    if (type == EMWT_COLLADA || type == EMWT_IRR_MESH || type == EMWT_STL)
        os::Printer::log("Stock mesh writers are not supported", ELL_WARNING);
    return nullptr;
}

// The list takes a reference, so the caller may drop its own right after. Null is ignored.
// Registering the same factory twice gives two entries, each with a reference that the destructor
// drops.
void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factory)
{
    if (!factory)
        return;
    factory->grab();
    SceneNodeFactoryList.push_back(factory);
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory)
{
    if (!factory)
        return;
    factory->grab();
    SceneNodeAnimatorFactoryList.push_back(factory);
}

// Index 0 holds the factory registered by the constructor, since entries are only added at the
// end.
ISceneNodeFactory* CSceneManager::getDefaultSceneNodeFactory()
{
    return getSceneNodeFactory(0);
}

ISceneNodeAnimatorFactory* CSceneManager::getDefaultSceneNodeAnimatorFactory()
{
    return getSceneNodeAnimatorFactory(0);
}

// An index past the end gives null, so a caller can count upwards until null to visit all
// factories.
ISceneNodeFactory* CSceneManager::getSceneNodeFactory(u32 index)
{
    return index < SceneNodeFactoryList.size() ? SceneNodeFactoryList[index] : nullptr;
}

ISceneNodeAnimatorFactory* CSceneManager::getSceneNodeAnimatorFactory(u32 index)
{
    return index < SceneNodeAnimatorFactoryList.size() ? SceneNodeAnimatorFactoryList[index]
                                                       : nullptr;
}

// The factory registered last is asked first, so an added one can take over a type name from the
// default factory. The first node returned ends the search; null means that no factory made one.
ISceneNode* CSceneManager::addSceneNode(const c8* sceneNodeTypeName, ISceneNode* parent)
{
    // Counts from size down to 1 and uses i - 1, because an unsigned index is never below zero and
    // a loop down to 0 inclusive would not end.
    for (u32 i = SceneNodeFactoryList.size(); i > 0; --i)
        if (ISceneNode* node = SceneNodeFactoryList[i - 1]->addSceneNode(sceneNodeTypeName, parent))
            return node;
    return nullptr;
}

const c8* CSceneManager::getSceneNodeTypeName(ESCENE_NODE_TYPE type)
{
    for (u32 i = SceneNodeFactoryList.size(); i > 0; --i)
        if (const c8* name = SceneNodeFactoryList[i - 1]->getCreateableSceneNodeTypeName(type))
            return name;
    return nullptr;
}

// Asks the factories in the order of registration, so here the default one answers first, unlike
// in getSceneNodeTypeName.
const c8* CSceneManager::getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type)
{
    for (ISceneNodeAnimatorFactory* factory : SceneNodeAnimatorFactoryList)
        if (const c8* name = factory->getCreateableSceneNodeAnimatorTypeName(type))
            return name;
    return nullptr;
}

// The new manager shares the driver, file system, cursor control, GUI environment and mesh cache,
// so meshes loaded through one are found by the other. It has its own nodes, parameters, loaders
// and factories. The caller owns it and must drop it.
ISceneManager* CSceneManager::createNewSceneManager(bool cloneContent)
{
    CSceneManager* manager = new (EMH_DEFAULT)
        CSceneManager(Driver, FileSystem, CursorControl, MeshCache, GUIEnvironment);
    if (cloneContent)
        manager->cloneMembers(this);
    return manager;
}

// The engine's XML scene format is not carried: nothing in the system reads
// or writes scene files other than binary scenes.
bool CSceneManager::saveScene(const c8* fileName, ISceneUserDataSerializer*)
{
    os::Printer::log("XML scene files are not supported", fileName ? fileName : "", ELL_WARNING);
    return false;
}

// Passes an empty name, so the log line does not tell which file was meant.
bool CSceneManager::saveScene(io::IWriteFile*, ISceneUserDataSerializer*)
{
    return saveScene("", nullptr);
}

bool CSceneManager::loadScene(const c8* fileName, ISceneUserDataSerializer*)
{
    const bool createInstances = Parameters->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES);
    Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, false);
    os::Printer::log("XML scene files are not supported", fileName ? fileName : "", ELL_WARNING);
    Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, createInstances);
    return false;
}

// Takes only the name from the file, for the log; the content is not read. A null file counts as
// an empty name.
bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer*)
{
    return loadScene(file ? file->getFileName() : "", nullptr);
}

// Writes just the three values that deserializeAttributes reads back under the same names. A key
// renamed here must be renamed there too.
void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addString("Name", ISceneNode::getName());
    out->addInt("Id", ID);
    out->addColorf("AmbientLight", AmbientLight);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    ISceneNode::setName(in->getAttributeAsString("Name"));
    ID = in->getAttributeAsInt("Id");
    AmbientLight = in->getAttributeAsColorf("AmbientLight");
    // The root's transformation is not among the stored values. It is reset so that a former
    // offset, turn or scale does not carry over to the nodes below.
    setPosition(core::vector3df(0, 0, 0));
    setRotation(core::quaternion());
    setScale(core::vector3df(1, 1, 1));
    IsVisible = 1;
    AutomaticCullingState = EAC_BOX;
    DebugDataVisible = 0;
    setIsAnimated(ESNAF_DEBUG_OBJECT, false);
    // Comes after the resets, because it works out the absolute transformation from the position,
    // rotation and scale just set. The argument false keeps the update to this node and leaves the
    // children out.
    updateAbsolutePosition(false);
}

} // namespace irr::scene
