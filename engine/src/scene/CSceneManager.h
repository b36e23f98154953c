// The engine's scene manager: at once the root of the node tree and the owner
// of everything the tree needs to be animated, culled, sorted and drawn.
#pragma once

#include "ISceneManager.h"
#include "ISceneNode.h"
#include "irrArray.h"

namespace irr
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

struct SViewFrustum;

class CSceneManager : public ISceneManager, public ISceneNode
{
public:
    // Null arguments are allowed; a null mesh cache makes the manager own a new one.
    CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                  gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                  gui::IGUIEnvironment* guiEnvironment);
    ~CSceneManager() override;

    // Meshes and scenes.
    IAnimatedMesh* getMesh(const c8* fileName) override;
    IAnimatedMesh* getMesh(io::IReadFile* file) override;
    ISceneNode* loadColladaScene(const c8* fileName) override;
    ISceneNode* loadColladaScene(io::IReadFile* file) override;
    IMeshCache* getMeshCache() override { return MeshCache; }
    video::IVideoDriver* getVideoDriver() const override { return Driver; }
    gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }

    // Node creation.
    ISceneNode* addVolumeLightSceneNode(ISceneNode* parent = nullptr, s32 id = -1) override;
    ISceneNode* addCubeSceneNode(f32 size = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
                                 const core::vector3df& position = core::vector3df(0, 0, 0),
                                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                 const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
    ISceneNode*
    addSphereSceneNode(f32 radius = 5.0f, s32 polyCount = 16, ISceneNode* parent = nullptr,
                       s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
                       const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
    ISceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr,
                                         s32 id = -1,
                                         const core::vector3df& position = core::vector3df(0, 0, 0),
                                         const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                         const core::vector3df& scale = core::vector3df(1, 1, 1),
                                         bool alsoAddIfMeshPointerZero = false) override;
    ISceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                 const core::vector3df& position = core::vector3df(0, 0, 0),
                                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                 const core::vector3df& scale = core::vector3df(1, 1, 1),
                                 bool alsoAddIfMeshPointerZero = false) override;
    ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, ISceneNode* parent = nullptr,
                                         s32 id = -1) override;
    ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                    s32 minimalPolysPerNode = 256,
                                    bool alsoAddIfMeshPointerZero = false) override;
    ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                    s32 minimalPolysPerNode = 256,
                                    bool alsoAddIfMeshPointerZero = false) override;
    ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
                                         const core::vector3df& position = core::vector3df(0, 0, 0),
                                         const core::vector3df& lookAt = core::vector3df(0, 0, 100),
                                         s32 id = -1) override;
    ICameraSceneNode*
    addCameraSceneNodeTargetTraker(ISceneNode* parent = nullptr,
                                   const core::vector3df& position = core::vector3df(0, 0, 0),
                                   const ISceneNode* target = nullptr, s32 id = -1) override;
    ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = nullptr, s32 id = -1) override;
    ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = nullptr, s32 id = -1) override;
    ILightSceneNode* addLightSceneNode(ISceneNode* parent = nullptr,
                                       const core::vector3df& position = core::vector3df(0, 0, 0),
                                       video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f),
                                       f32 radius = 100.0f, s32 id = -1) override;
    IBillboardSceneNode*
    addBillboardSceneNode(ISceneNode* parent = nullptr,
                          const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                          const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1,
                          video::SColor colorTop = 0xFFFFFFFF,
                          video::SColor colorBottom = 0xFFFFFFFF) override;
    ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom,
                                   video::ITexture* left, video::ITexture* right,
                                   video::ITexture* front, video::ITexture* back,
                                   ISceneNode* parent = nullptr, s32 id = -1) override;
    ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, ISceneNode* parent = nullptr,
                                    s32 id = -1) override;
    ISceneNode* addParticleSystemSceneNode(bool withDefaultEmitter = true,
                                           ISceneNode* parent = nullptr, s32 id = -1) override;
    ISceneNode* addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent = nullptr,
                                    s32 id = -1, bool addAlsoIfHeightmapEmpty = false) override;
    ISceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = nullptr,
                                    s32 id = -1, bool addAlsoIfHeightmapEmpty = false) override;
    ISceneNode* addQuake3SceneNode(IMesh* meshBuffer, const void* shader,
                                   ISceneNode* parent = nullptr, s32 id = -1) override;
    ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) override;
    IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent = nullptr,
                                                                   s32 id = -1) override;
    ISceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                 ISceneNode* parent = nullptr, s32 id = -1) override;
    ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                          ISceneNode* parent = nullptr, s32 id = -1) override;

    IAnimatedMesh* addHillPlaneMesh(const c8* name) override;
    IAnimatedMesh* addTerrainMesh(const c8* name) override;
    IAnimatedMesh* addArrowMesh(const c8* name) override;
    IAnimatedMesh* addSphereMesh(const c8* name, f32 radius = 5.0f, u32 polyCountX = 16,
                                 u32 polyCountY = 16) override;

    // The tree and its searches.
    ISceneNode* getRootSceneNode() override { return this; }
    ISceneNode* getSceneNodeFromId(s32 id, ISceneNode* start = nullptr) override;
    ISceneNode* getSceneNodeFromUID(const c8* uid, ISceneNode* start = nullptr) override;
    ISceneNode* getSceneNodeFromName(const c8* name, ISceneNode* start = nullptr) override;
    ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start = nullptr) override;
    void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out,
                               ISceneNode* start = nullptr) override;

    // Camera and drawing.
    ICameraSceneNode* getActiveCamera() const override { return ActiveCamera; }
    void setActiveCamera(ICameraSceneNode* camera) override;
    void setShadowColor(video::SColor color = 0x96000000) override { ShadowColor = color; }
    video::SColor getShadowColor() const override { return ShadowColor; }
    u32 registerNodeForRendering(ISceneNode* node,
                                 E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC) override;
    void drawAll() override;
    void update(f32 timeMs, bool updateTime) override;
    void EnableCull() override { CullingEnabled = true; }
    void DisableCull() override { CullingEnabled = false; }

    ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationSpeed) override;
    ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center, f32 radius,
                                                f32 speed,
                                                const core::vector3df& direction) override;
    ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& start,
                                                  const core::vector3df& end, u32 timeForWay,
                                                  bool loop) override;
    ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
                                              s32 timePerFrame, bool loop) override;
    ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) override;
    ISceneNodeAnimator* createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* node,
                                                        const core::vector3df& ellipsoidRadius,
                                                        const core::vector3df& gravityPerSecond,
                                                        const core::vector3df& ellipsoidTranslation,
                                                        f32 slidingValue) override;
    ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime,
                                                   const core::array<core::vector3df>& points,
                                                   f32 speed, f32 tightness) override;

    ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) override;
    ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) override;
    ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                     s32 minimalPolysPerNode = 32) override;
    IMetaTriangleSelector* createMetaTriangleSelector() override;
    ITriangleSelector* createTerrainTriangleSelector(ISceneNode* node, s32 LOD = 0) override;

    void addExternalMeshLoader(IMeshLoader* loader) override;
    ISceneCollisionManager* getSceneCollisionManager() override { return CollisionManager; }
    IMeshManipulator* getMeshManipulator() override;
    void addToDeletionQueue(ISceneNode* node) override;
    bool postEventFromUser(const SEvent& event) override;
    void clear() override { removeAll(); }
    io::IAttributes* getParameters() override { return Parameters; }
    E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const override { return CurrentRenderPass; }
    E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) override;

    ISceneNodeFactory* getDefaultSceneNodeFactory() override;
    void registerSceneNodeFactory(ISceneNodeFactory* factory) override;
    u32 getRegisteredSceneNodeFactoryCount() const override { return SceneNodeFactoryList.size(); }
    ISceneNodeFactory* getSceneNodeFactory(u32 index) override;
    ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() override;
    void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory) override;
    u32 getRegisteredSceneNodeAnimatorFactoryCount() const override
    {
        return SceneNodeAnimatorFactoryList.size();
    }
    ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(u32 index) override;
    const c8* getSceneNodeTypeName(ESCENE_NODE_TYPE type) override;
    ISceneNode* addSceneNode(const c8* sceneNodeTypeName, ISceneNode* parent = nullptr) override;

    ISceneManager* createNewSceneManager(bool cloneContent = false) override;
    bool saveScene(const c8* fileName,
                   ISceneUserDataSerializer* userDataSerializer = nullptr) override;
    bool saveScene(io::IWriteFile* file,
                   ISceneUserDataSerializer* userDataSerializer = nullptr) override;
    bool loadScene(const c8* fileName,
                   ISceneUserDataSerializer* userDataSerializer = nullptr) override;
    bool loadScene(io::IReadFile* file,
                   ISceneUserDataSerializer* userDataSerializer = nullptr) override;
    IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) override;
    void setAmbientLight(const video::SColorf& ambientColor) override
    {
        AmbientLight = ambientColor;
    }
    const video::SColorf& getAmbientLight() const override { return AmbientLight; }
    bool isCulled(const ISceneNode* node) override;
    bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) override;

    // As a node: the root, which draws nothing.
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return NoBox; }
    void OnRegisterSceneNode() override { ISceneNode::OnRegisterSceneNode(); }
    // Empties the tree and unsets the active camera.
    void removeAll() override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_SCENE_MANAGER; }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    // Reads name, id and ambient light, then resets the root's transform and flags.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void onDelete() override { ISceneNode::onDelete(); }
    const c8* getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type);

    // Removes and releases every queued node now.
    void clearDeletionList();

    // The mesh loaders in registration order (asked from the last).
    u32 getMeshLoaderCount() const { return MeshLoaderList.size(); }
    IMeshLoader* getMeshLoader(u32 index) const;

    // The milliseconds the tree was last animated with.
    f32 getAccumulatedTime() const { return AccumulatedTime; }

    struct DefaultNodeEntry
    {
        ISceneNode* Node;
        const video::SMaterial* Material;
        bool operator<(const DefaultNodeEntry& other) const;
    };

    struct TransparentNodeEntry
    {
        ISceneNode* Node;
        f32 Distance;
        s32 RenderingLayer;
        const video::SMaterial* Material;
        bool operator<(const TransparentNodeEntry& other) const;
    };

    struct DistanceNodeEntry
    {
        ISceneNode* Node;
        f64 Distance;
        bool operator<(const DistanceNodeEntry& other) const { return Distance < other.Distance; }
    };

private:
    void registerDefaultFactories();
    // Asks the loaders from the last registered; a mesh is cached under cacheName.
    IAnimatedMesh* loadMesh(io::IReadFile* file, const c8* cacheName);
    void registerMeshLoaders();
    void takeIntoSolidList(ISceneNode* node);
    bool isCulledByActiveCamera(const ISceneNode* node) const;
    u32 registerForOtherPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass);
    void takeIntoTransparentList(ISceneNode* node);
    void renderCameraPass();
    void renderLightPass();
    void renderSkyBoxPass();
    void renderSolidPass();
    void renderShadowPass();
    void renderTransparentPass();
    // Attaches a new node under parent (the root when null), leaving the
    // parent as its only holder.
    template <class Node> Node* attachNew(Node* node, ISceneNode* parent);

    video::IVideoDriver* Driver;
    io::IFileSystem* FileSystem;
    gui::IGUIEnvironment* GUIEnvironment;
    gui::ICursorControl* CursorControl;
    ISceneCollisionManager* CollisionManager = nullptr;
    // Answers getMeshManipulator when the driver has none of its own: the
    // manipulator lives in the scene library, above the driver's.
    IMeshManipulator* MeshManipulator = nullptr;

    core::array<ISceneNode*> CameraList;
    core::array<DistanceNodeEntry> LightList;
    core::array<ISceneNode*> ShadowNodeList;
    core::array<ISceneNode*> SkyBoxList;
    core::array<DefaultNodeEntry> SolidNodeList;
    // Whether the solid list holds two entries one of which is less than
    // the other, kept as entries are appended so that the pass need not
    // walk the list again to find out.
    struct SSolidOrder
    {
        const video::SMaterial* First = nullptr;
        bool TypesDiffer = false;
        bool TexturesDiffer = false;
    } SolidOrder;
    core::array<TransparentNodeEntry> TransparentNodeList;

    core::array<IMeshLoader*> MeshLoaderList;
    core::array<ISceneNode*> DeletionList;
    core::array<ISceneNodeFactory*> SceneNodeFactoryList;
    core::array<ISceneNodeAnimatorFactory*> SceneNodeAnimatorFactoryList;

    ICameraSceneNode* ActiveCamera = nullptr;
    // The active camera's frustum, looked up once per camera rather than
    // once per node that the frame culls.
    const SViewFrustum* ActiveFrustum = nullptr;
    core::vector3df CamWorldPos{0, 0, 0};
    video::SColor ShadowColor{0x96000000};
    video::SColorf AmbientLight{0.0f, 0.0f, 0.0f, 0.0f};
    io::IAttributes* Parameters;
    IMeshCache* MeshCache;
    E_SCENE_NODE_RENDER_PASS CurrentRenderPass = ESNRP_NONE;
    bool CullingEnabled = true;
    f32 AccumulatedTime = 0.0f;
    core::aabbox3df NoBox{0, 0, 0, 0, 0, 0};
};

// The device's one scene manager, with a mesh cache of its own.
ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                                  gui::ICursorControl* cursorControl,
                                  gui::IGUIEnvironment* guiEnvironment);

} // namespace scene
} // namespace irr
