/*
 * Keeps the scene tree: links between nodes, their transformations, animators and attributes. A
 * parent holds a counted reference to each child, while the child points back without one, so
 * removing a node can destroy it. Setters store values and mark them as changed; matrices are
 * rebuilt later from those marks. In a frame, a visible node runs its animators, then updates its
 * absolute matrix, then visits its children, which build on that matrix. Rarely used members sit
 * in a separate block that is allocated on demand.
 */
#include "ISceneNode.h"

#include "IAttributes.h"
#include "ISceneNodeAnimator.h"
#include "ITriangleSelector.h"
#include "SAttributeReadWriteOptions.h"
#include "SMaterial.h"

#include <cmath>
#include <cwchar>
#include <strings.h>

namespace irr::scene
{

// A unit scale within this tolerance is not applied to the relative matrix.
constexpr f32 ScaleTolerance = 0.000001f;

ISceneNode::ISceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : RelativeTranslation(position), RelativeRotation(rotation), RelativeScale(scale), ID(id)
{
    // Gives the node a valid absolute matrix before its first animation step. The qualified name
    // shows that no override is meant; derived parts do not exist yet at this point.
    ISceneNode::updateAbsolutePosition(false);
}

ISceneNode::ISceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                       const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : SceneManager(manager), RelativeTranslation(position), RelativeRotation(rotation),
      RelativeScale(scale), ID(id)
{
    ISceneNode::updateAbsolutePosition(false);
    // The parent takes its own reference, so the creator still holds the first one and must drop
    // it. If the parent's manager differs from the one given, the parent's replaces it.
    if (parent)
        parent->addChild(this);
}

ISceneNode::~ISceneNode()
{
    // Children go first, while the rest of this node is still intact. They survive if someone else
    // holds a reference.
    removeAll();
    if (Seldom && Seldom->TriangleSelector)
        Seldom->TriangleSelector->drop();
    delete Seldom;
}

// Allocates the block on first use, so plain nodes pay for just a pointer. Code that merely reads
// should test Seldom instead of calling this.
ISceneNode::SSeldomUsed& ISceneNode::seldomUsed()
{
    if (!Seldom)
        Seldom = new (EMH_DEFAULT) SSeldomUsed;
    return *Seldom;
}

// Both animator lists are unbound and released here; the destructor's own body does not touch
// them.
void ISceneNode::onDelete()
{
    removeBindedAnimators();
    removeAnimators();
}

static bool isUnitScale(f32 scale)
{
    // A scale of 1.0000005 counts as one, 1.01 does not.
    return scale - ScaleTolerance <= 1.0f && 1.0f <= scale + ScaleTolerance;
}

// By index, the count read again after each visit: a visit may add
// children to the list (which may move its block) or remove some. The
// nodes of a tree built depth first lie one after another, and the
// processor's own prefetching reads them ahead better than hints do.
template <class Visit>
[[gnu::noinline]] static void visitChildren(const ISceneNodeList& children, Visit visit)
{
    for (u32 i = 0; i < children.size(); ++i)
        visit(children[i]);
}

// Most nodes of a tree are leaves: they skip the loop and its set-up.
template <class Visit>
[[gnu::always_inline]] static inline void forEachChild(const ISceneNodeList& children, Visit visit)
{
    if (!children.empty())
        visitChildren(children, visit);
}

// Brings the relative matrix up to date in place, although the method is const: matrix and flags
// serve as a cache of the separate values.
const core::matrix4& ISceneNode::rebuildRelativeTransformation() const
{
    f32* m = RelativeTransformation.pointer();
    // After a pure move the upper 3x3 part is still right, and just the three translation elements
    // are written.
    if ((StateFlags & ESNAF_ROTATION_OR_SCALE_DIRTY) != 0)
    {
        // The rotation is written afresh before scaling, so that a scale is not multiplied on top
        // of the previous one.
        RelativeRotation.getMatrix(RelativeTransformation);
        if (!isUnitScale(RelativeScale.X) || !isUnitScale(RelativeScale.Y) ||
            !isUnitScale(RelativeScale.Z))
        {
            const f32 scale[3] = {RelativeScale.X, RelativeScale.Y, RelativeScale.Z};
            // Each row is scaled by one axis: a scale of (2, 1, 1) doubles m[0], m[1] and m[2] and
            // leaves the others.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    m[row * 4 + column] *= scale[row];
        }
    }
    m[12] = RelativeTranslation.X;
    m[13] = RelativeTranslation.Y;
    m[14] = RelativeTranslation.Z;
    StateFlags &=
        ~static_cast<u32>(ESNAF_SCALE_CHANGED | ESNAF_ROTATION_CHANGED | ESNAF_POSITION_CHANGED);
    return RelativeTransformation;
}

void ISceneNode::setRelativeTransformation(const core::matrix4& matrix)
{
    const f32* m = matrix.pointer();
    setPosition(core::vector3df(m[12], m[13], m[14]));
    setRotation(core::quaternion(matrix));
    setScale(matrix.getScale());
    // The given matrix is kept as it is, after the setters have taken it apart. Clearing the flags
    // they raised stops a rebuild from replacing it with a recomposed matrix, which would lose a
    // shear.
    RelativeTransformation = matrix;
    StateFlags &=
        ~static_cast<u32>(ESNAF_SCALE_CHANGED | ESNAF_ROTATION_CHANGED | ESNAF_POSITION_CHANGED);
}

void ISceneNode::setAbsoluteTransformation(const core::matrix4& matrix)
{
    AbsoluteTransformation = matrix;
    // The mark stays until OnAnimate has passed through the children.
    StateFlags |= ESNAF_ABSOLUTE_CHANGED;
}

void ISceneNode::updateChildrenAbsolutePositions()
{
    // Works on the direct children; passing true asks each of them to carry the update on down.
    forEachChild(Children, [](ISceneNode* child) { child->updateAbsolutePosition(true); });
}

void ISceneNode::setIsAnimated(ESCENE_NODE_ANIMATION_FLAG flags, bool value)
{
    // Sets or clears the given bits and leaves the other state bits as they are.
    if (value)
        StateFlags |= flags;
    else
        StateFlags &= ~static_cast<u32>(flags);
}

void ISceneNode::setScale(const core::vector3df& scale)
{
    RelativeScale = scale;
    // The matrix is not touched here; several changes in a row thus cost one rebuild.
    StateFlags |= ESNAF_SCALE_CHANGED;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
    RelativeRotation = rotation;
    StateFlags |= ESNAF_ROTATION_CHANGED;
}

void ISceneNode::setPosition(const core::vector3df& position)
{
    RelativeTranslation = position;
    StateFlags |= ESNAF_POSITION_CHANGED;
}

void ISceneNode::addChild(ISceneNode* child)
{
    // A node cannot be its own child. Deeper cycles are not tested for, so callers must not add an
    // ancestor.
    if (!child || child == this)
        return;
    // The old parent's reference may be the last one, so the node is held before it is removed.
    // That same reference then becomes the new parent's.
    child->grab();
    child->remove();
    Children.push_back(child);
    child->setParent(this);
}

// Sets the upward link and the manager. The entry in the parent's list and its reference come from
// addChild, which has already detached the node when it calls this.
void ISceneNode::setParent(ISceneNode* newParent)
{
    // Holds the node through the removal, which could otherwise destroy it in the middle of this
    // method. The drop at the end balances it.
    grab();
    remove();
    StateFlags |= ESNAF_PARENT_CHANGED;
    Parent = newParent;
    // The subtree is walked only if the manager really changes, so moving a branch within one
    // scene stays cheap.
    if (newParent && SceneManager != newParent->SceneManager)
    {
        SceneManager = newParent->SceneManager;
        // This node's manager must be set before the walk, because the children read it from their
        // parent. They are told of the change before this node is.
        forEachChild(Children, [this](ISceneNode* child) { child->setSceneManager(SceneManager); });
        onChangedSceneManager();
    }
    drop();
}

void ISceneNode::setSceneManager(ISceneManager* /*manager*/)
{
    // The argument is ignored in favour of the parent's manager, so a parent must be set and
    // already up to date.
    SceneManager = Parent->SceneManager;
    forEachChild(Children, [this](ISceneNode* child) { child->setSceneManager(SceneManager); });
    onChangedSceneManager();
}

bool ISceneNode::removeChild(ISceneNode* child)
{
    const s32 index = Children.indexOf(child);
    // A node that is not a direct child is left alone, and the caller learns it from the result.
    if (index < 0)
        return false;
    child->Parent = nullptr;
    child->SceneManager = nullptr;
    // Unlinked before the drop: the child's end must not find itself in this list.
    Children.erase(static_cast<u32>(index));
    // May destroy the child, so nothing may use it afterwards.
    child->drop();
    return true;
}

void ISceneNode::removeAll()
{
    ISceneNodeList children;
    // The children are moved to a local list first, so a child's destruction that reaches back to
    // this node finds an empty list instead of one being walked.
    children.swap(Children);
    for (ISceneNode* child : children)
    {
        child->Parent = nullptr;
        child->SceneManager = nullptr;
        child->drop();
    }
}

// The parent's reference may be the last one, in which case the node is gone on return. Callers
// that need it further must hold a reference, as addChild does.
void ISceneNode::remove()
{
    if (Parent)
        Parent->removeChild(this);
}

void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
    if (!animator)
        return;
    Animators.push_back(animator);
    // The list's reference is taken before onBind runs, so the animator is already held when it is
    // told. Adding one twice makes two entries.
    animator->grab();
    animator->onBind(this);
}

// Unbinds and releases the first entry equal to the animator.
static void removeFirst(ISceneNode* node, ISceneNodeAnimatorList& animators,
                        ISceneNodeAnimator* animator)
{
    for (ISceneNodeAnimatorList::Iterator it = animators.begin(); it != animators.end(); ++it)
    {
        if (*it != animator)
            continue;
        // Unbinding comes before the drop, which may destroy the animator. The return is needed
        // because erasing invalidates the iterator.
        animator->onUnbind(node);
        animators.erase(it);
        animator->drop();
        return;
    }
}

void ISceneNode::unbindAll(ISceneNode* node, ISceneNodeAnimatorList& animators)
{
    ISceneNodeAnimatorList taken;
    // As in removeAll, the list is emptied before the callbacks run, so an onUnbind that changes
    // the node's animators does not disturb the loop.
    taken.swap(animators);
    for (ISceneNodeAnimator* animator : taken)
    {
        animator->onUnbind(node);
        animator->drop();
    }
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator)
{
    removeFirst(this, Animators, animator);
}

void ISceneNode::removeAnimators()
{
    unbindAll(this, Animators);
}

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
    if (!animator)
        return;
    ISceneNodeAnimatorList& bound = seldomUsed().BindedAnimators;
    // An animator is held once here, however often it is added. Unlike addAnimator, this does not
    // call onBind.
    for (ISceneNodeAnimator* entry : bound)
        if (entry == animator)
            return;
    animator->grab();
    bound.push_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator)
{
    // Without the block there is nothing bound, and none is allocated just to find that out.
    if (Seldom)
        removeFirst(this, Seldom->BindedAnimators, animator);
}

void ISceneNode::removeBindedAnimators()
{
    if (Seldom)
        unbindAll(this, Seldom->BindedAnimators);
}

void ISceneNode::OnUpdateTime(u32 timeMs)
{
    // A hidden node stops the walk, so the animators below it get no time either.
    if (!IsVisible)
        return;
    for (ISceneNodeAnimator* animator : Animators)
        animator->updateTime(timeMs);
    forEachChild(Children, [timeMs](ISceneNode* child) { child->OnUpdateTime(timeMs); });
}

void ISceneNode::OnAnimate(u32 timeMs)
{
    if (!IsVisible)
        return;
    // The order matters: animators move the node, then its absolute matrix follows, then the
    // children use that matrix. Visiting children sooner would leave them a frame behind.
    for (ISceneNodeAnimator* animator : Animators)
        animator->animateNode(this, timeMs);
    updateAbsolutePosition(false);
    forEachChild(Children, [timeMs](ISceneNode* child) { child->OnAnimate(timeMs); });
    // Cleared last, so that children visited above can still see that their parent moved.
    StateFlags &= ~static_cast<u32>(ESNAF_ABSOLUTE_CHANGED);
}

void ISceneNode::registerChildren()
{
    visitChildren(Children, [](ISceneNode* child) { child->OnRegisterSceneNode(); });
}

// Text getters of derived nodes may answer null: such a node matches nothing.
static bool sameText(const c8* nodeText, const c8* text)
{
    // Upper and lower case are treated alike, so "Door" finds "DOOR". The text searched for must
    // not be null.
    return nodeText && strcasecmp(nodeText, text) == 0;
}

template <class Getter>
static ISceneNode* findInSubtree(ISceneNode* node, const c8* text, Getter getter)
{
    // The starting node is tested first, then each child's whole subtree in list order, so with
    // duplicate texts the first in that order is returned.
    if (sameText(getter(node), text))
        return node;
    for (ISceneNode* child : node->getChildren())
        if (ISceneNode* found = findInSubtree(child, text, getter))
            return found;
    return nullptr;
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const c8* uid)
{
    return findInSubtree(this, uid, [](const ISceneNode* node) { return node->getUID(); });
}

ISceneNode* ISceneNode::getSceneNodeFromName(const c8* name)
{
    return findInSubtree(this, name, [](const ISceneNode* node) { return node->getName(); });
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const c8* scopeId)
{
    return findInSubtree(this, scopeId, [](const ISceneNode* node) { return node->getScopeID(); });
}

void ISceneNode::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out)
{
    // Matches are appended, parents before their children. The array is not cleared, so results of
    // several searches can be gathered in it.
    if (type == ESNT_ANY || getType() == type)
        out.push_back(this);
    for (ISceneNode* child : Children)
        child->getSceneNodesFromType(type, out);
}

video::SMaterial& ISceneNode::getMaterial(u32 /*index*/)
{
    // Nodes without materials hand out a scratch material nobody draws with.
    static video::SMaterial placeholder;
    // Resetting at each call keeps one caller's changes from showing up for the next. The object
    // is shared, so a reference kept from an earlier call is reset as well.
    placeholder = video::SMaterial();
    return placeholder;
}

void ISceneNode::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value)
{
    for (u32 i = 0; i < getMaterialCount(); ++i)
        getMaterial(i).setFlag(flag, value);
}

void ISceneNode::setMaterialTexture(u32 layer, video::ITexture* texture)
{
    // Layers beyond the material's texture slots are ignored.
    if (layer >= video::MATERIAL_MAX_TEXTURES)
        return;
    for (u32 i = 0; i < getMaterialCount(); ++i)
        getMaterial(i).setTexture(layer, texture);
}

void ISceneNode::setMaterialType(video::E_MATERIAL_TYPE type)
{
    for (u32 i = 0; i < getMaterialCount(); ++i)
        getMaterial(i).Type = type;
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
    // The new selector is grabbed before the old one is dropped, so setting the same one again
    // cannot destroy it.
    if (selector)
        selector->grab();
    // Clearing a selector that was never set does not allocate the block.
    if (!selector && !Seldom)
        return;
    ITriangleSelector*& held = seldomUsed().TriangleSelector;
    if (held)
        held->drop();
    held = selector;
}

static bool exchangesEditorSettings(const io::SAttributeReadWriteOptions* options)
{
    // The flags must equal the editor value exactly; a combination with other bits does not count.
    return options && options->Flags == io::EARWF_FOR_EDITOR;
}

void ISceneNode::serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    // The qualified call writes the stored name even where a derived node answers getName
    // differently.
    out->addString("Name", ISceneNode::getName());
    out->addInt("Id", ID);
    out->addVector3d("Position", getPosition());
    out->addQuaternion("Rotation", getRotation());
    out->addVector3d("Scale", getScale());
    out->addBool("Visible", isVisible());
    out->addEnum("AutomaticCulling", AutomaticCullingState, AutomaticCullingNames);
    out->addInt("DebugDataVisible", DebugDataVisible);
    out->addBool("IsDebugObject", isDebugObject());
    // The two values below are written for the editor alone, and reading uses the same test.
    if (!exchangesEditorSettings(options))
        return;
    out->addFloat("Camera Offset", getCameraOffset());
    out->addInt("Rendering Layer", getRenderingLayer());
}

// Degrees to radians as the attribute form of a rotation has always used it.
constexpr f32 AttributeDegreesToRadians = 0.017453294f;

static core::quaternion readRotation(io::IAttributes* in)
{
    const wchar_t* kind = in->getAttributeTypeString("Rotation");
    // A rotation may be stored as a vector of Euler angles in degrees or as a quaternion. The
    // vector (0, 180, 0) becomes about (0, 3.14159, 0) radians before conversion.
    if (kind && std::wcscmp(kind, L"vector3d") == 0)
    {
        const core::vector3df degrees = in->getAttributeAsVector3d("Rotation");
        return core::quaternion(degrees * AttributeDegreesToRadians);
    }
    return in->getAttributeAsQuaternion("Rotation");
}

// A layer read from a file may be no number or out of range, where a plain
// conversion to int has no defined result.
static s32 truncateToLayer(f32 value)
{
    if (std::isnan(value))
        return 0;
    // The limit is the largest f32 below 2 to the power 31, so values from there on give the
    // largest s32.
    if (value >= 2147483520.0f)
        return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written as an int literal.
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<s32>(value);
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    // Reading attributes allocates the block even when the name is empty.
    seldomUsed().Name = in->getAttributeAsString("Name");
    ID = in->getAttributeAsInt("Id");
    setPosition(in->getAttributeAsVector3d("Position"));
    setRotation(readRotation(in));
    setScale(in->getAttributeAsVector3d("Scale"));
    IsVisible = in->getAttributeAsBool("Visible") ? 1 : 0;
    AutomaticCullingState = static_cast<E_CULLING_TYPE>(
        in->getAttributeAsEnumeration("AutomaticCulling", AutomaticCullingNames));
    DebugDataVisible = in->getAttributeAsInt("DebugDataVisible");
    setIsAnimated(ESNAF_DEBUG_OBJECT, in->getAttributeAsBool("IsDebugObject"));
    if (exchangesEditorSettings(options))
    {
        setCameraOffset(in->getAttributeAsFloat("Camera Offset"));
        setRenderingLayer(truncateToLayer(in->getAttributeAsFloat("Rendering Layer")));
    }
    // Done last, so that the absolute matrix takes in the position, rotation and scale just read.
    updateAbsolutePosition(false);
}

void ISceneNode::cloneMembers(ISceneNode* source)
{
    // A name is also copied when only this node has the block, so an unnamed source clears an old
    // name.
    if (Seldom || source->Seldom)
        seldomUsed().Name = source->ISceneNode::getName();
    AbsoluteTransformation = source->AbsoluteTransformation;
    RelativeTransformation = source->RelativeTransformation;
    RelativeTranslation = source->RelativeTranslation;
    RelativeRotation = source->RelativeRotation;
    RelativeScale = source->RelativeScale;
    ID = source->ID;
    // The selector is shared, not cloned; this node takes its own reference.
    setTriangleSelector(source->ISceneNode::getTriangleSelector());
    AutomaticCullingState = source->AutomaticCullingState;
    DebugDataVisible = source->DebugDataVisible;
    // Changes not yet worked into the matrices are still marked in the copied flags, so the copy
    // rebuilds them as the source would.
    StateFlags = source->StateFlags;
    IsVisible = source->IsVisible;
    // The copy belongs to no scene until it is attached. This comes before the children are added,
    // since they take their manager from this node.
    SceneManager = nullptr;
    for (ISceneNode* child : source->Children)
    {
        ISceneNode* copy = child->clone();
        // A child that cannot be cloned is left out together with its subtree.
        if (!copy)
            continue;
        addChild(copy);
        // addChild took the parent's reference, so the one from cloning is given up and the parent
        // alone keeps the copy alive.
        copy->drop();
    }
    // Animators are cloned so that the two nodes do not share their state. The list of bound
    // animators is not copied.
    for (ISceneNodeAnimator* animator : source->Animators)
    {
        ISceneNodeAnimator* copy = animator->createClone();
        if (!copy)
            continue;
        addAnimator(copy);
        copy->drop();
    }
}

} // namespace irr::scene
