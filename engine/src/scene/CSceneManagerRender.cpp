// The frame: time update, registration with culling, the render passes and
// the deletion queue.
#include "CSceneManager.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "IMaterialRenderer.h"
#include "IVideoDriver.h"
#include "SMaterial.h"
#include "os.h"

#include <cstdint>

namespace irr::scene
{

// Shared by every scene manager; the first drawAll of a frame publishes and
// zeroes the counts of all.
static struct
{
    u32 Calls = 0;
    // Counts registrations that returned 0, so a camera registered twice or a pass without a list
    // adds to it just as a node out of view does.
    u32 Culled = 0;
} Stats;

// The value update() takes as "use the engine clock".
constexpr f32 UseEngineClock = -123456.0f;
// A corner no further than this in front of a plane still counts as inside, so rounding does not
// cull a box that touches the plane.
constexpr f32 CornerTolerance = 0.000001f;

// Orders by the address of the texture object, not by its content. The integers are compared
// because C++ leaves the order of pointers to unrelated objects unspecified.
static bool isSmallerTexture(const video::SMaterial& a, const video::SMaterial& b)
{
    return reinterpret_cast<std::uintptr_t>(a.getTexture(0)) <
           reinterpret_cast<std::uintptr_t>(b.getTexture(0));
}

// Type 1 with a texture at address 0x100 is less than type 2 with one at 0x200. Against type 2
// with a texture at 0x80 neither entry is less.
bool CSceneManager::DefaultNodeEntry::operator<(const DefaultNodeEntry& other) const
{
    if (!Material || !other.Material)
        return false;
    return static_cast<s32>(Material->Type) < static_cast<s32>(other.Material->Type) &&
           isSmallerTexture(*Material, *other.Material);
}

// Being less means being drawn earlier. A higher layer goes first, then the greater distance, so
// that near surfaces blend over far ones, then the higher material type. In one layer a node at
// squared distance 900 is drawn before one at 100.
bool CSceneManager::TransparentNodeEntry::operator<(const TransparentNodeEntry& other) const
{
    if (RenderingLayer != other.RenderingLayer)
        return RenderingLayer > other.RenderingLayer;
    if (Distance != other.Distance)
        return Distance > other.Distance;
    return Material && other.Material &&
           static_cast<s32>(Material->Type) > static_cast<s32>(other.Material->Type);
}

// Advances the scene by timeMs, or sets it to the engine clock when the marker value is passed.
// 4294967040 is the largest f32 below 2 to the power 32, so the clamp keeps the conversion to u32
// defined.
void CSceneManager::update(f32 timeMs, bool updateTime)
{
    // The exact comparison works because callers pass the constant unchanged. The clock replaces
    // the accumulated time, and later steps add on to that value.
    if (timeMs == UseEngineClock)
        AccumulatedTime = static_cast<f32>(os::Timer::getTime());
    else
        AccumulatedTime += timeMs;
    // A negative or overflowing sum has no unsigned time to reach the nodes with.
    const u32 time = AccumulatedTime <= 0.0f            ? 0
                     : AccumulatedTime >= 4294967040.0f ? 4294967040u
                                                        : static_cast<u32>(AccumulatedTime);
    // One of the two walks runs per call, starting at the manager as root of the tree.
    if (updateTime)
        OnUpdateTime(time);
    else
        OnAnimate(time);
}

// Null for a node without materials, which the entry comparisons test for. The pointer is not
// owned and has to stay valid until the pass that sorts the list has run.
static const video::SMaterial* firstMaterial(ISceneNode* node)
{
    return node->getMaterialCount() ? &node->getMaterial(0) : nullptr;
}

// The square keeps the order of distances without a root: an offset of (3, 4, 0) gives 25.
static f32 squaredDistance(const ISceneNode* node, const core::vector3df& point)
{
    return (node->getAbsoluteTransformation().getTranslation() - point).getLengthSQ();
}

// An entry is less than another only when both have materials and both the
// material type and the texture are smaller; when all materials share one
// type or one texture, no entry is less than any other.
inline void CSceneManager::takeIntoSolidList(ISceneNode* node)
{
    const video::SMaterial* material = firstMaterial(node);
    SolidNodeList.push_back(DefaultNodeEntry{node, material});
    if (!material)
        return;
    // The first material of the frame becomes the one that later materials are compared with; the
    // flags then record whether any type or texture differs from it.
    if (!SolidOrder.First)
    {
        SolidOrder.First = material;
        return;
    }
    // Both flags set means that an ordered pair is possible, not certain, since they may come from
    // different entries. The solid pass then sorts, which is correct in either case.
    SolidOrder.TypesDiffer = SolidOrder.TypesDiffer || material->Type != SolidOrder.First->Type;
    SolidOrder.TexturesDiffer =
        SolidOrder.TexturesDiffer || material->getTexture(0) != SolidOrder.First->getTexture(0);
}

inline void CSceneManager::takeIntoTransparentList(ISceneNode* node)
{
    // CamWorldPos must already hold this frame's camera position. The offset is added to a squared
    // distance, so a node 10 units away with an offset of 50 is ranked by 150.
    TransparentNodeList.push_back(
        TransparentNodeEntry{node, squaredDistance(node, CamWorldPos) + node->getCameraOffset(),
                             node->getRenderingLayer(), firstMaterial(node)});
}

// True when some frustum plane has all eight corners strictly in front of it.
static bool isOutsideSomePlane(const SViewFrustum& frustum, const core::aabbox3df& box)
{
    core::vector3df corners[8];
    box.getEdges(corners);
    for (const core::plane3df& plane : frustum.planes)
    {
        bool allOutside = true;
        for (const core::vector3df& corner : corners)
        {
            // A single corner on or behind the plane settles that plane. With normal (1, 0, 0) and
            // D of -10, a corner at x = 12 gives 2 and is outside, while one at x = 10 gives 0 and
            // is not.
            if (plane.Normal.dotProduct(corner) + plane.D <= CornerTolerance)
            {
                allOutside = false;
                break;
            }
        }
        if (allOutside)
            return true;
    }
    // A box can miss the frustum and still get here when no single plane has it wholly in front.
    // Such a node is drawn needlessly, but a visible one is not lost.
    return false;
}

static inline bool isOutsideView(const SViewFrustum& frustum, const core::aabbox3df& box,
                                 E_CULLING_TYPE type)
{
    switch (type)
    {
    // Compares with the box around the frustum, which is coarser than the plane test because that
    // box also covers space beside the frustum.
    case EAC_BOX:
        return !box.intersectsWithBox(frustum.getBoundingBox());
    case EAC_FRUSTUM_BOX:
        return isOutsideSomePlane(frustum, box);
    // Any other culling type keeps the node in view.
    default:
        return false;
    }
}

inline bool CSceneManager::isCulledByActiveCamera(const ISceneNode* node) const
{
    // Without a camera there is no frustum to test against, so nothing is culled.
    if (!CullingEnabled || !ActiveCamera)
        return false;
    // The box is taken after the node's transformation because the frustum is not in the node's
    // local space.
    return isOutsideView(*ActiveFrustum, node->getTransformedBoundingBox(),
                         node->getAutomaticCulling());
}

bool CSceneManager::isCulled(const ISceneNode* node)
{
    return isCulledByActiveCamera(node);
}

// Tests a box the caller supplies. CullingEnabled is not consulted here, unlike in the overload
// for nodes.
bool CSceneManager::isCulled(const core::aabbox3df& box, E_CULLING_TYPE type)
{
    return ActiveCamera && isOutsideView(*ActiveFrustum, box, type);
}

// The solid pass is where nearly every drawing node registers, once a frame:
// it is kept apart from the other passes so that its path stays short.
u32 CSceneManager::registerNodeForRendering(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass)
{
    ++Stats.Calls;
    if (pass == ESNRP_SOLID) [[likely]]
    {
        if (isCulledByActiveCamera(node))
        {
            ++Stats.Culled;
            return 0;
        }
        takeIntoSolidList(node);
        return 1;
    }
    // The result is 1 for a node put in a list and 0 for a refused one. Refusals are counted here,
    // so the function called must not count them itself.
    const u32 taken = registerForOtherPass(node, pass);
    if (!taken)
        ++Stats.Culled;
    return taken;
}

u32 CSceneManager::registerForOtherPass(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass)
{
    switch (pass)
    {
    case ESNRP_CAMERA:
        // drawAll registers the active camera itself and then walks the tree, which may hold the
        // same camera. Without this search it would be rendered twice.
        if (CameraList.linear_search(node) >= 0)
            return 0;
        CameraList.push_back(node);
        return 1;
    case ESNRP_LIGHT:
    {
        const core::vector3df extent = node->getBoundingBox().getExtent();
        // Half the squared box diagonal is taken off, so large lights rank as nearer. At 10 units
        // with an extent of (6, 6, 6) the value is 100 - 54 = 46; it can be negative for a camera
        // inside the box.
        const f64 distance = static_cast<f64>(squaredDistance(node, CamWorldPos)) -
                             0.5 * static_cast<f64>(extent.getLengthSQ());
        LightList.push_back(DistanceNodeEntry{node, distance});
        return 1;
    }
    // Taken without a culling test, as cameras and lights are.
    case ESNRP_SKY_BOX:
        SkyBoxList.push_back(node);
        return 1;
    // The pass follows from the materials: one transparent material sends the whole node to the
    // transparent list, and it is listed once however many it has. Without a driver no renderer is
    // found and the node counts as solid.
    case ESNRP_AUTOMATIC:
        if (isCulledByActiveCamera(node))
            return 0;
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
        {
            const video::IMaterialRenderer* renderer =
                Driver ? Driver->getMaterialRenderer(node->getMaterial(i).Type) : nullptr;
            if (renderer && renderer->isTransparent())
            {
                takeIntoTransparentList(node);
                return 1;
            }
        }
        takeIntoSolidList(node);
        return 1;
    case ESNRP_SHADOW:
        if (isCulledByActiveCamera(node))
            return 0;
        ShadowNodeList.push_back(node);
        return 1;
    case ESNRP_TRANSPARENT:
        if (isCulledByActiveCamera(node))
            return 0;
        takeIntoTransparentList(node);
        return 1;
    // A pass without a list takes nothing, and the caller counts the node as culled.
    default:
        return 0;
    }
}

// Runs one frame: registration fills the lists, then the passes draw and empty them. Without a
// driver nothing is registered, so the lists do not grow.
void CSceneManager::drawAll()
{
    if (!Driver)
        return;
    Parameters->setAttribute("drawn", 0);
    Driver->setAllowZWriteOnTransparent(
        Parameters->getAttributeAsBool(ALLOW_ZWRITE_ON_TRANSPARENT));

    // The position must be set before the tree registers, because light and transparent entries
    // compute their distances at that moment. Without a camera they are measured from the origin.
    CamWorldPos.set(0, 0, 0);
    if (ActiveCamera)
    {
        ActiveCamera->OnRegisterSceneNode();
        CamWorldPos = ActiveCamera->getAbsolutePosition();
    }
    OnRegisterSceneNode();

    renderCameraPass();
    renderLightPass();
    renderSkyBoxPass();
    renderSolidPass();
    renderShadowPass();
    // Transparent nodes come after the solid and shadow passes so that they blend with what is
    // already in the picture.
    renderTransparentPass();

    // Queued nodes go after the passes, since the lists hold plain pointers that a removal during
    // drawing could leave dangling.
    clearDeletionList();
    CurrentRenderPass = ESNRP_NONE;
    Parameters->setAttribute("calls", static_cast<s32>(Stats.Calls));
    Parameters->setAttribute("culled", static_cast<s32>(Stats.Culled));
    Stats.Calls = 0;
    Stats.Culled = 0;
}

void CSceneManager::renderCameraPass()
{
    CurrentRenderPass = ESNRP_CAMERA;
    for (ISceneNode* node : CameraList)
        node->render();
    // Setting the used count to zero empties the list but keeps its memory for the next frame.
    CameraList.set_used(0);
}

void CSceneManager::renderLightPass()
{
    CurrentRenderPass = ESNRP_LIGHT;
    // The driver's lights from the last frame are cleared first; the light nodes rendered below
    // set this frame's lights anew.
    Driver->deleteAllDynamicLights();
    Driver->setAmbientLight(AmbientLight);
    LightList.sort();
    const u32 maximum = Driver->getMaximalDynamicLightAmount();
    // The sorted order decides who gets a light when there are too many: with 12 entries and a
    // maximum of 8, the first 8 render and the other 4 are left out for this frame.
    const u32 count = LightList.size() < maximum ? LightList.size() : maximum;
    for (u32 i = 0; i < count; ++i)
        LightList[i].Node->render();
    LightList.set_used(0);
}

void CSceneManager::renderSkyBoxPass()
{
    CurrentRenderPass = ESNRP_SKY_BOX;
    for (ISceneNode* node : SkyBoxList)
        node->render();
    SkyBoxList.set_used(0);
}

void CSceneManager::renderSolidPass()
{
    CurrentRenderPass = ESNRP_SOLID;
    const u32 count = SolidNodeList.size();
    const bool hasOrderedPair = SolidOrder.TypesDiffer && SolidOrder.TexturesDiffer;
    // Reset for the next frame's registrations, after the answer needed here has been taken from
    // it.
    SolidOrder = SSolidOrder();
    // The other branch needs at least two entries and no possible ordered pair, which makes its
    // access to entry 0 valid.
    if (SolidNodeList.isSorted() || count < 2 || hasOrderedPair)
    {
        SolidNodeList.sort();
        for (const DefaultNodeEntry& entry : SolidNodeList)
            entry.Node->render();
    }
    else
    {
        // The heap sort of entries none of which is less than another moves
        // the first entry to the end and keeps the rest in order: draw in
        // that order without moving the entries.
        for (u32 i = 1; i < count; ++i)
            SolidNodeList[i].Node->render();
        // Entries A, B, C, D are thus drawn as B, C, D, A.
        SolidNodeList[0].Node->render();
        SolidNodeList.set_sorted(true);
    }
    // The size has to be read before the list is emptied on the next line.
    Parameters->setAttribute("drawn", static_cast<s32>(SolidNodeList.size()));
    SolidNodeList.set_used(0);
}

void CSceneManager::renderShadowPass()
{
    CurrentRenderPass = ESNRP_SHADOW;
    for (ISceneNode* node : ShadowNodeList)
        node->render();
    // The shadow colour is laid over the picture once, after the shadow nodes have rendered. With
    // no shadow nodes the full-screen step is left out.
    if (!ShadowNodeList.empty())
        Driver->drawStencilShadow(true, ShadowColor, ShadowColor, ShadowColor, ShadowColor);
    ShadowNodeList.set_used(0);
}

void CSceneManager::renderTransparentPass()
{
    CurrentRenderPass = ESNRP_TRANSPARENT;
    TransparentNodeList.sort();
    for (const TransparentNodeEntry& entry : TransparentNodeList)
        entry.Node->render();
    TransparentNodeList.set_used(0);
}

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
    if (!node)
        return;
    // The queue's own reference keeps the node alive until the end of the frame, even if its
    // parent lets go of it sooner.
    node->grab();
    DeletionList.push_back(node);
}

void CSceneManager::clearDeletionList()
{
    if (DeletionList.empty())
        return;
    for (ISceneNode* node : DeletionList)
    {
        // Removal gives up the parent's reference and the drop gives up the queue's. A node queued
        // twice was grabbed twice, so its second turn is valid: it has no parent left and just
        // loses the second reference.
        node->remove();
        node->drop();
    }
    DeletionList.clear();
}

} // namespace irr::scene
