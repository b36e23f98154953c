// The owner of the node tree, the active camera, the render passes, the mesh
// loaders and cache, the node and animator factories and the named parameters.
#pragma once

#include "ECullingTypes.h"
#include "ESceneNodeAnimatorTypes.h"
#include "ESceneNodeTypes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "dimension2d.h"
#include "irrArray.h"
#include "quaternion.h"
#include "vector3d.h"

namespace irr
{
struct SEvent;

namespace gui
{
class ICursorControl;
class IGUIEnvironment;
class IGUIFont;
} // namespace gui

namespace io
{
class IAttributes;
class IFileSystem;
class IReadFile;
class IWriteFile;
} // namespace io

namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video

namespace scene
{

class IAnimatedMesh;
class IBillboardSceneNode;
class ICameraSceneNode;
class IDummyTransformationSceneNode;
class ILightSceneNode;
class IMesh;
class IMeshCache;
class IMeshLoader;
class IMeshManipulator;
class IMeshWriter;
class IMetaTriangleSelector;
class ISceneCollisionManager;
class ISceneNode;
class ISceneNodeAnimator;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ISceneUserDataSerializer;
class ITriangleSelector;

// Passes are drawn in the order camera, light, sky box, solid, shadow,
// transparent; automatic nodes land in solid or transparent.
enum E_SCENE_NODE_RENDER_PASS : u32
{
    ESNRP_CAMERA = 0,
    ESNRP_LIGHT = 1,
    ESNRP_SKY_BOX = 2,
    ESNRP_AUTOMATIC = 3,
    ESNRP_SOLID = 4,
    ESNRP_SHADOW = 5,
    ESNRP_TRANSPARENT = 6,
    ESNRP_NONE = 7
};

// Names of the manager's parameters.
inline constexpr const c8* ALLOW_ZWRITE_ON_TRANSPARENT = "Allow_ZWrite_On_Transparent";
inline constexpr const c8* COLLADA_CREATE_SCENE_INSTANCES = "COLLADA_CreateSceneInstances";
inline constexpr const c8* IRR_SCENE_MANAGER_IS_EDITOR = "IRR_Editor";

// Mesh writer kinds.
enum EMESH_WRITER_TYPE : u32
{
    EMWT_IRR_MESH = makeSceneNodeTypeCode('i', 'r', 'r', 'm'),
    EMWT_COLLADA = makeSceneNodeTypeCode('c', 'o', 'l', 'l'),
    EMWT_STL = makeSceneNodeTypeCode('s', 't', 'l', 0)
};

// The device owns its scene manager; getSceneManager() hands it out without a
// reference. Node kinds, animators and writers this engine does not carry are
// declined: the call logs a warning and returns null (or false).
class ISceneManager : public virtual IReferenceCounted
{
public:
    ~ISceneManager() override = default;

    // Meshes and scenes. Meshes belong to the mesh cache; a scene root has one
    // reference for the caller and is not attached. Null when the file cannot
    // be opened or no loader takes it.
    virtual IAnimatedMesh* getMesh(const c8* fileName) = 0;
    virtual IAnimatedMesh* getMesh(io::IReadFile* file) = 0;
    virtual ISceneNode* loadColladaScene(const c8* fileName) = 0;
    virtual ISceneNode* loadColladaScene(io::IReadFile* file) = 0;
    virtual IMeshCache* getMeshCache() = 0;
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;

    // Node creation: a null parent means the root; the parent holds the only
    // reference on the returned node. Rotations given as vectors are Euler
    // angles in radians. Declined (null): volume light, cube, animated mesh,
    // mesh, water surface, octree, sky box and dome, particle system, terrain,
    // Quake 3, text and billboard text nodes.
    virtual ISceneNode* addVolumeLightSceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode*
    addCubeSceneNode(f32 size = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
                     const core::vector3df& position = core::vector3df(0, 0, 0),
                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                     const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    virtual ISceneNode*
    addSphereSceneNode(f32 radius = 5.0f, s32 polyCount = 16, ISceneNode* parent = nullptr,
                       s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
                       const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    virtual ISceneNode*
    addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                             const core::vector3df& scale = core::vector3df(1, 1, 1),
                             bool alsoAddIfMeshPointerZero = false) = 0;
    virtual ISceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                         const core::vector3df& position = core::vector3df(0, 0, 0),
                                         const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                         const core::vector3df& scale = core::vector3df(1, 1, 1),
                                         bool alsoAddIfMeshPointerZero = false) = 0;
    virtual ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, ISceneNode* parent = nullptr,
                                                 s32 id = -1) = 0;
    virtual ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr,
                                            s32 id = -1, s32 minimalPolysPerNode = 256,
                                            bool alsoAddIfMeshPointerZero = false) = 0;
    virtual ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                            s32 minimalPolysPerNode = 256,
                                            bool alsoAddIfMeshPointerZero = false) = 0;
    // Becomes the active camera.
    virtual ICameraSceneNode*
    addCameraSceneNode(ISceneNode* parent = nullptr,
                       const core::vector3df& position = core::vector3df(0, 0, 0),
                       const core::vector3df& lookAt = core::vector3df(0, 0, 100), s32 id = -1) = 0;
    // A camera that looks at the target node; becomes the active camera.
    virtual ICameraSceneNode*
    addCameraSceneNodeTargetTraker(ISceneNode* parent = nullptr,
                                   const core::vector3df& position = core::vector3df(0, 0, 0),
                                   const ISceneNode* target = nullptr, s32 id = -1) = 0;
    // Both make a plain camera, with a warning: the stock steering animators
    // are not carried.
    virtual ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ILightSceneNode*
    addLightSceneNode(ISceneNode* parent = nullptr,
                      const core::vector3df& position = core::vector3df(0, 0, 0),
                      video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f), f32 radius = 100.0f,
                      s32 id = -1) = 0;
    virtual IBillboardSceneNode*
    addBillboardSceneNode(ISceneNode* parent = nullptr,
                          const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                          const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
                          video::SColor colorTop = 0xFFFFFFFF,
                          video::SColor colorBottom = 0xFFFFFFFF) = 0;
    virtual ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                           video::ITexture* left, video::ITexture* right,
                                           video::ITexture* front, video::ITexture* back,
                                           ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, ISceneNode* parent = nullptr,
                                            s32 id = -1) = 0;
    virtual ISceneNode* addParticleSystemSceneNode(bool withDefaultEmitter = true,
                                                   ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addTerrainSceneNode(const c8* heightMapFileName,
                                            ISceneNode* parent = nullptr, s32 id = -1,
                                            bool addAlsoIfHeightmapEmpty = false) = 0;
    virtual ISceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile,
                                            ISceneNode* parent = nullptr, s32 id = -1,
                                            bool addAlsoIfHeightmapEmpty = false) = 0;
    virtual ISceneNode* addQuake3SceneNode(IMesh* meshBuffer, const void* shader,
                                           ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual IDummyTransformationSceneNode*
    addDummyTransformationSceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                         ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                                  ISceneNode* parent = nullptr, s32 id = -1) = 0;

    // Named meshes, cached under the name and owned by the cache. Only the
    // sphere is built; the others return what is cached under the name, or
    // null with a warning.
    virtual IAnimatedMesh* addHillPlaneMesh(const c8* name) = 0;
    virtual IAnimatedMesh* addTerrainMesh(const c8* name) = 0;
    virtual IAnimatedMesh* addArrowMesh(const c8* name) = 0;
    virtual IAnimatedMesh* addSphereMesh(const c8* name, f32 radius = 5.0f, u32 polyCountX = 16,
                                         u32 polyCountY = 16) = 0;

    // The tree and its searches, depth first in pre-order from start (null:
    // the root); names are compared without regard to letter case.
    virtual ISceneNode* getRootSceneNode() = 0;
    virtual ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromUID(const c8* uid, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type,
                                             ISceneNode* start = nullptr) = 0;
    // Appends every match without clearing out.
    virtual void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out,
                                       ISceneNode* start = nullptr) = 0;

    // Camera and drawing.
    virtual ICameraSceneNode* getActiveCamera() const = 0;
    virtual void setActiveCamera(ICameraSceneNode* camera) = 0;
    virtual void setShadowColor(video::SColor color = 0x96000000) = 0;
    virtual video::SColor getShadowColor() const = 0;
    // 1 when the node was taken into a list of this frame, else 0.
    virtual u32 registerNodeForRendering(ISceneNode* node,
                                         E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC) = 0;
    virtual void drawAll() = 0;
    // Advances the accumulated time by timeMs milliseconds (-123456.0 takes
    // the engine clock's time instead) and passes it to every node: to its
    // time update with updateTime, else to its animation.
    virtual void update(f32 timeMs, bool updateTime) = 0;
    // Frustum culling of registered nodes against the active camera; on at start.
    virtual void EnableCull() = 0;
    virtual void DisableCull() = 0;

    // Animators of the stock kinds: none is carried, each returns null with a
    // warning.
    virtual ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationSpeed) = 0;
    virtual ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center, f32 radius,
                                                        f32 speed,
                                                        const core::vector3df& direction) = 0;
    virtual ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& start,
                                                          const core::vector3df& end,
                                                          u32 timeForWay, bool loop) = 0;
    virtual ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
                                                      s32 timePerFrame, bool loop) = 0;
    virtual ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) = 0;
    virtual ISceneNodeAnimator* createCollisionResponseAnimator(
        ITriangleSelector* world, ISceneNode* node, const core::vector3df& ellipsoidRadius,
        const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation,
        f32 slidingValue) = 0;
    virtual ISceneNodeAnimator*
    createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points, f32 speed,
                               f32 tightness) = 0;

    // Triangle selectors; the caller owns the result. Only the mesh selector
    // (null without a mesh or node) and the meta selector are carried; the
    // others return null.
    virtual ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) = 0;
    virtual ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) = 0;
    virtual ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                             s32 minimalPolysPerNode = 32) = 0;
    virtual IMetaTriangleSelector* createMetaTriangleSelector() = 0;
    virtual ITriangleSelector* createTerrainTriangleSelector(ISceneNode* node, s32 LOD = 0) = 0;

    // Services.
    // Asked before every loader added earlier; grabbed. Null is ignored.
    virtual void addExternalMeshLoader(IMeshLoader* loader) = 0;
    virtual ISceneCollisionManager* getSceneCollisionManager() = 0;
    virtual IMeshManipulator* getMeshManipulator() = 0;
    // Removed after the current frame's drawing.
    virtual void addToDeletionQueue(ISceneNode* node) = 0;
    // True when the active camera took the event.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    // Removes every node under the root; the root stays.
    virtual void clear() = 0;
    // The named settings above; owned by the manager.
    virtual io::IAttributes* getParameters() = 0;
    virtual E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const = 0;
    // Returns the previous pass.
    virtual E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) = 0;

    // Factories, owned by the manager; a registered factory is grabbed.
    // addSceneNode asks the last registered first and returns null when none
    // knows the type name.
    virtual ISceneNodeFactory* getDefaultSceneNodeFactory() = 0;
    virtual void registerSceneNodeFactory(ISceneNodeFactory* factory) = 0;
    virtual u32 getRegisteredSceneNodeFactoryCount() const = 0;
    virtual ISceneNodeFactory* getSceneNodeFactory(u32 index) = 0;
    virtual ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() = 0;
    virtual void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory) = 0;
    virtual u32 getRegisteredSceneNodeAnimatorFactoryCount() const = 0;
    virtual ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) = 0;
    virtual const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) = 0;
    virtual ISceneNode* addSceneNode(const c8* sceneNodeTypeName, ISceneNode* parent = nullptr) = 0;

    // The rest.
    // A new manager sharing this one's driver, file system and mesh cache;
    // with cloneContent the tree is copied into it. The caller owns it.
    virtual ISceneManager* createNewSceneManager(bool cloneContent = false) = 0;
    // XML scene files are not carried: these log a warning and return false.
    virtual bool saveScene(const c8* fileName,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    virtual bool saveScene(io::IWriteFile* file,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    virtual bool loadScene(const c8* fileName,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    virtual bool loadScene(io::IReadFile* file,
                           ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
    // Always null: no mesh writer is carried.
    virtual IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) = 0;
    virtual void setAmbientLight(const video::SColorf& ambientColor) = 0;
    virtual const video::SColorf& getAmbientLight() const = 0;
    // Whether the node's box lies outside the active camera's view by the
    // node's own culling type; false while culling is off or without a camera.
    virtual bool isCulled(const ISceneNode* node) = 0;
    // A world-space box against the active camera's view by the given test.
    virtual bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) = 0;
};

} // namespace scene
} // namespace irr
