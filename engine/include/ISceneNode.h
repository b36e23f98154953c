// The base of every node of the scene tree: its place in the tree, its local
// transform (position, quaternion rotation, scale) with cached relative and
// absolute matrices, its animators and the settings the scene manager reads
// while it culls and sorts.
#pragma once

#include "ECullingTypes.h"
#include "EMaterialFlags.h"
#include "EMaterialTypes.h"
#include "ESceneNodeTypes.h"
#include "IAttributeExchangingObject.h"
#include "aabbox3d.h"
#include "irrArray.h"
#include "irrList.h"
#include "irrPointerArray.h"
#include "irrString.h"
#include "matrix4.h"
#include "quaternion.h"
#include "vector3d.h"

namespace irr
{
namespace video
{
class ITexture;
class SMaterial;
} // namespace video

namespace scene
{

class ISceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

// The bits of a node's state flags word.
enum ESCENE_NODE_ANIMATION_FLAG : u32
{
    // Members written by animation tracks; the relative matrix is rebuilt on every use.
    ESNAF_SCALE = 1,
    ESNAF_ROTATION = 2,
    ESNAF_POSITION = 4,
    ESNAF_SCALE_CHANGED = 8,
    ESNAF_ROTATION_CHANGED = 16,
    ESNAF_POSITION_CHANGED = 32,
    ESNAF_ABSOLUTE_CHANGED = 64,
    ESNAF_PARENT_CHANGED = 128,
    ESNAF_DEBUG_OBJECT = 256,
    ESNAF_BOX_OUTDATED = 512,

    ESNAF_RELATIVE_DIRTY = 63,
    ESNAF_ROTATION_OR_SCALE_DIRTY = 27,
    ESNAF_ABSOLUTE_DIRTY = 191
};

class ISceneNode;
// First child first.
using ISceneNodeList = core::pointerArray<ISceneNode*>;
using ISceneNodeAnimatorList = core::list<ISceneNodeAnimator*>;

// Counted: a parent holds one reference on each child, and removing a child
// drops it, so a node whose creator already dropped its own reference dies
// with its removal. Times are milliseconds; positions are in the parent's space.
class ISceneNode : public io::IAttributeExchangingObject
{
public:
    ISceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
               const core::vector3df& scale);
    // Attached to parent when one is given (the parent then holds a
    // reference besides the creator's).
    ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position,
               const core::quaternion& rotation, const core::vector3df& scale);

    ISceneNode(const ISceneNode&) = delete;
    ISceneNode& operator=(const ISceneNode&) = delete;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    ~ISceneNode() override;

    // Lets the visible children register; drawing nodes register themselves
    // first. Inline, so that a drawing node's call of it costs a leaf nothing.
    virtual void OnRegisterSceneNode()
    {
        if (IsVisible && !Children.empty())
            registerChildren();
    }
    // Visible nodes only: runs the animators at the scene time timeMs, brings
    // the absolute matrix up to date, then recurses into the children.
    virtual void OnAnimate(u32 timeMs);
    // Visible nodes only: advances the animators' time without animating.
    virtual void OnUpdateTime(u32 timeMs);
    // Draws the node alone, called by the scene manager in its pass.
    virtual void render() = 0;

    virtual const c8* getName() const { return Seldom ? Seldom->Name.c_str() : ""; }
    virtual void setName(const c8* name) { seldomUsed().Name = name; }
    virtual void setName(const core::stringc& name) { seldomUsed().Name = name; }

    // In the node's own space.
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    // In world space; refreshed once after each recomputation of the absolute matrix.
    virtual const core::aabbox3df& getTransformedBoundingBox() const
    {
        if ((StateFlags & ESNAF_BOX_OUTDATED) != 0)
        {
            AbsoluteTransformation.transformBoxEx(getBoundingBox(), TransformedBoundingBox);
            StateFlags &= ~static_cast<u32>(ESNAF_BOX_OUTDATED);
        }
        return TransformedBoundingBox;
    }

    virtual const core::matrix4& getAbsoluteTransformation() const
    {
        return AbsoluteTransformation;
    }
    // Overwrites the world matrix until the next recomputation from the parent.
    virtual void setAbsoluteTransformation(const core::matrix4& matrix);
    virtual const core::matrix4& getRelativeTransformation() const
    {
        if ((StateFlags & ESNAF_RELATIVE_DIRTY) == 0)
            return RelativeTransformation;
        return rebuildRelativeTransformation();
    }
    virtual void setRelativeTransformation(const core::matrix4& matrix);

    virtual bool isVisible() const { return IsVisible != 0; }
    // Bound visibility tracks write the whole word.
    virtual u32* getVisibility() { return &IsVisible; }
    virtual void setVisible(bool isVisible) { IsVisible = isVisible ? 1 : 0; }

    // True when any of the given bits is set.
    virtual bool isAnimated(ESCENE_NODE_ANIMATION_FLAG flags) const
    {
        return (StateFlags & flags) != 0;
    }
    virtual void setIsAnimated(ESCENE_NODE_ANIMATION_FLAG flags, bool value);

    virtual s32 getID() const { return ID; }
    virtual void setID(s32 id) { ID = id; }
    virtual const c8* getUID() const { return ""; }
    virtual const c8* getScopeID() const { return ""; }

    // Grabs the child and takes it from its old parent; null and the node
    // itself are ignored.
    virtual void addChild(ISceneNode* child);
    // Drops the child (which may destroy it); false when it is not a child.
    virtual bool removeChild(ISceneNode* child);
    virtual void removeAll();
    // Takes the node from its parent: the parent's reference is dropped.
    virtual void remove();

    // Grabbed and bound to the node; null is ignored. Removal unbinds and drops.
    virtual void addAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimators();
    // Animators attached elsewhere that write into this node's members;
    // grabbed once however often added.
    virtual void addBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimators();

    // Only for index < getMaterialCount().
    virtual video::SMaterial& getMaterial(u32 index);
    virtual u32 getMaterialCount() const { return 0; }
    virtual void notifyMaterialChanged() {}

    // The getters return the members themselves: bound animation tracks
    // write through them.
    virtual const core::vector3df& getScale() const { return RelativeScale; }
    virtual void setScale(const core::vector3df& scale);
    virtual const core::quaternion& getRotation() const { return RelativeRotation; }
    virtual void setRotation(const core::quaternion& rotation);
    virtual const core::vector3df& getPosition() const { return RelativeTranslation; }
    virtual void setPosition(const core::vector3df& position);
    virtual core::vector3df getAbsolutePosition() const
    {
        return AbsoluteTransformation.getTranslation();
    }

    virtual void setDebugDataVisible(s32 state) { DebugDataVisible = state; }

    virtual const void* getUserProperty() const { return nullptr; }
    virtual const c8* getUserPropertyStr() const { return nullptr; }

    // Not grabbed for the caller; null when none was set.
    virtual ITriangleSelector* getTriangleSelector() const
    {
        return Seldom ? Seldom->TriangleSelector : nullptr;
    }
    // Grabs the new selector and drops the old one.
    virtual void setTriangleSelector(ITriangleSelector* selector);

    // In the header, like the getters it calls, so that the animation pass
    // can inline it for the nodes that keep it.
    virtual void updateAbsolutePosition(bool updateChildren = false)
    {
        const bool dirty = (StateFlags & ESNAF_ABSOLUTE_DIRTY) != 0;
        bool recompute = false;
        if (Parent)
        {
            recompute = dirty || (Parent->StateFlags & ESNAF_ABSOLUTE_CHANGED) != 0;
            if (recompute)
                Parent->getAbsoluteTransformation().mult34(getRelativeTransformation(),
                                                           AbsoluteTransformation);
        }
        else if (dirty)
        {
            recompute = true;
            AbsoluteTransformation = getRelativeTransformation();
        }
        if (recompute)
            StateFlags = (StateFlags | ESNAF_ABSOLUTE_CHANGED | ESNAF_BOX_OUTDATED) &
                         ~static_cast<u32>(ESNAF_PARENT_CHANGED);
        if (updateChildren)
            updateChildrenAbsolutePositions();
    }

    virtual ESCENE_NODE_TYPE getType() const { return ESNT_UNKNOWN; }

    // A new unattached node holding one reference for the caller, or null.
    virtual ISceneNode* clone() { return nullptr; }

    // Kept for the node's user; never read by the engine.
    virtual void setGameData(void* data) { seldomUsed().GameData = data; }
    virtual void* getGameData() const { return Seldom ? Seldom->GameData : nullptr; }

    // Added to the squared camera distance in the transparent pass.
    virtual void setCameraOffset(f32 offset) { CameraOffset = offset; }
    virtual f32 getCameraOffset() const { return CameraOffset; }
    // The first sort key of the transparent pass.
    virtual void setRenderingLayer(s32 layer) { RenderingLayer = layer; }
    virtual s32 getRenderingLayer() const { return RenderingLayer; }

    virtual void onMaterialChanged() {}

    // Releases the bound and then the attached animators.
    void onDelete() override;

    virtual void notifyVisibilityChanged(bool isVisible) { (void)isVisible; }

    // Runs after the node received a new scene manager.
    virtual void onChangedSceneManager() {}

    ISceneNode* getParent() const { return Parent; }
    const ISceneNodeList& getChildren() const { return Children; }
    const ISceneNodeAnimatorList& getAnimators() const { return Animators; }
    ISceneManager* getSceneManager() const { return SceneManager; }

    void setAutomaticCulling(E_CULLING_TYPE state) { AutomaticCullingState = state; }
    E_CULLING_TYPE getAutomaticCulling() const { return AutomaticCullingState; }

    s32 getDebugDataVisible() const { return DebugDataVisible; }
    bool isDebugObject() const { return (StateFlags & ESNAF_DEBUG_OBJECT) != 0; }
    u32 getStateFlags() const { return StateFlags; }

    // The second half of addChild; it does not enter the new parent's list.
    void setParent(ISceneNode* newParent);
    // Takes the parent's scene manager for the whole subtree; the argument
    // is not used.
    void setSceneManager(ISceneManager* manager);

    // Depth-first pre-order from this node, letter case ignored.
    ISceneNode* getSceneNodeFromUID(const c8* uid);
    ISceneNode* getSceneNodeFromName(const c8* name);
    ISceneNode* getSceneNodeFromScopeID(const c8* scopeId);
    // Appends without clearing; ESNT_ANY matches every node.
    void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out);

    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value);
    void setMaterialTexture(u32 layer, video::ITexture* texture);
    void setMaterialType(video::E_MATERIAL_TYPE type);

    // Copies the base members of source, cloning its children and animators.
    void cloneMembers(ISceneNode* source);

protected:
    // The frame's walks (animation, registration, drawing) read these of
    // every node, so they come first and together: the tree's links and the
    // flags, the world box and matrix, then the local transform. What the
    // walks never read lives apart, in Seldom.
    u32 IsVisible = 1;
    mutable u32 StateFlags = ESNAF_SCALE_CHANGED | ESNAF_ROTATION_CHANGED | ESNAF_POSITION_CHANGED;
    ISceneNode* Parent = nullptr;
    ISceneNodeList Children;
    ISceneNodeAnimatorList Animators;
    ISceneManager* SceneManager = nullptr;
    E_CULLING_TYPE AutomaticCullingState = EAC_BOX;
    mutable core::aabbox3df TransformedBoundingBox;
    core::matrix4 AbsoluteTransformation;
    mutable core::matrix4 RelativeTransformation;
    core::vector3df RelativeTranslation;
    core::quaternion RelativeRotation;
    core::vector3df RelativeScale;
    f32 CameraOffset = 0.0f;
    s32 RenderingLayer = 0;
    s32 ID;
    s32 DebugDataVisible = 0;

private:
    // The members few nodes set and the frame never reads.
    struct SSeldomUsed
    {
        core::stringc Name;
        ISceneNodeAnimatorList BindedAnimators;
        ITriangleSelector* TriangleSelector = nullptr;
        void* GameData = nullptr;
    };
    // Made on first use; a node without one has an empty name, no bound
    // animators, no selector and no game data.
    SSeldomUsed& seldomUsed();

    SSeldomUsed* Seldom = nullptr;

    // The halves of the getters above that do the work; out of line so that
    // the getters stay small enough to inline where the frame calls them.
    const core::matrix4& rebuildRelativeTransformation() const;
    void updateChildrenAbsolutePositions();
    void registerChildren();
    static void unbindAll(ISceneNode* node, ISceneNodeAnimatorList& animators);
};

} // namespace scene
} // namespace irr
