/*
 * Resolves an animator's tracks to the memory they write in the scene graph. Binding a new node
 * passes every channel except type 14 through findTarget, which turns its id and type into a raw
 * pointer, and stores the result with setTarget. Unbinding puts null back into the tracks whose id
 * matches. Transforms and visibility are looked up from BoundNode itself, while materials, morph
 * weights, images and lights need BoundNode to be a CRootSceneNode, because they are found through
 * that root's collections.
 */
#include "IColladaSceneNodeAnimator.h"

#include "CColladaImage.h"
#include "CColladaMorphingMesh.h"
#include "CLightSceneNode.h"
#include "CMaterial.h"
#include "CRootSceneNode.h"

#include <cstring>

namespace irr::collada
{

// Binding the node that is already bound does nothing, so a caller that wants the targets resolved
// again must use forceBind. BoundNode has to be stored first, since forceBind and findTarget both
// read it.
void ISceneNodeAnimator::onBind(scene::ISceneNode* node)
{
    if (node == BoundNode)
        return;
    BoundNode = node;
    if (getTargetCount() != 0)
        forceBind();
}

// Clears just the tracks whose bind URI equals this node's UID; tracks aimed at other ids keep
// their pointers.
void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node)
{
    if (node)
        forceUnbind(node->getUID());
}

bool ISceneNodeAnimator::hasCompatibleTarget(const SChannel& channel) const
{
    for (s32 i = 0; i < getTargetCount(); ++i)
    {
        const SChannel own = getAnimationTrack(i);
        if (std::strcmp(getBindURI(i), channel.getTargetId()) != 0)
            continue;
        // One mesh can have many weights under the same id, so type 17 is matched by target index:
        // a track for weight 2 does not accept a channel for weight 0. Other types are matched by
        // type.
        if (channel.getType() == 17 ? own.getTargetIndex() == channel.getTargetIndex()
                                    : own.getType() == channel.getType())
            return true;
    }
    return false;
}

// Uses the same test as hasCompatibleTarget, and the two must stay in step. The first matching
// track takes the target; with no match nothing is written and the result is false.
bool ISceneNodeAnimator::setCompatibleTarget(const SChannel& channel, void* target)
{
    for (s32 i = 0; i < getTargetCount(); ++i)
    {
        const SChannel own = getAnimationTrack(i);
        if (std::strcmp(getBindURI(i), channel.getTargetId()) != 0)
            continue;
        if (channel.getType() == 17 ? own.getTargetIndex() == channel.getTargetIndex()
                                    : own.getType() == channel.getType())
        {
            setTarget(i, target);
            return true;
        }
    }
    return false;
}

// Stops at the first track with this id, unlike forceUnbind, which goes through them all. A null
// id ends the loop before any comparison.
void ISceneNodeAnimator::setTarget(const c8* id, void* target)
{
    for (s32 i = 0; id && i < getTargetCount(); ++i)
        if (std::strcmp(getBindURI(i), id) == 0)
            return setTarget(i, target);
}

void ISceneNodeAnimator::forceBind()
{
    if (!BoundNode)
        return;
    for (s32 i = 0; i < getTargetCount(); ++i)
    {
        const SChannel channel = getAnimationTrack(i);
        // A failed lookup stores null over whatever the track had before. Type 14 is passed over
        // and keeps its current target.
        if (channel.getType() != 14)
            setTarget(i, findTarget(channel));
    }
}

// Several tracks may share one id, such as the position and the rotation of a node, so the loop
// does not stop at the first match.
void ISceneNodeAnimator::forceUnbind(const c8* id)
{
    for (s32 i = 0; id && i < getTargetCount(); ++i)
        if (std::strcmp(getBindURI(i), id) == 0)
            setTarget(i, nullptr);
}

u32 ISceneNodeAnimator::wrapTime(u32 timeMs) const
{
    // A length of 0 has nothing to wrap by: such an animator samples time 0.
    return Length == 0 ? 0 : timeMs % static_cast<u32>(Length);
}

// The material of the root whose shading record has that id.
static CMaterial* findMaterialByEffect(const IRootSceneNode& root, const c8* id)
{
    for (CMaterial* material : root.Materials)
        if (std::strcmp(material->getRecord().ref<SEffect>(24).getId(), id) == 0)
            return material;
    return nullptr;
}

// Records on the node that this animator drives it and which part of the transform is animated. A
// flag of zero skips the second step.
static void bindNode(scene::ISceneNode* node, ISceneNodeAnimator* animator,
                     scene::ESCENE_NODE_ANIMATION_FLAG flag)
{
    node->addBindedAnimator(animator);
    if (flag)
        node->setIsAnimated(flag, true);
}

// The result points into a live object, and its real type depends on the channel type, so it must
// agree with what the track for that type writes. BoundNode must not be null here; forceBind
// checks it.
void* ISceneNodeAnimator::findTarget(const SChannel& channel)
{
    const c8* id = channel.getTargetId();
    const s32 type = channel.getType();
    CRootSceneNode* root = dynamic_cast<CRootSceneNode*>(BoundNode);
    // Node transforms: 1 to 4 are position, 5 and 9 rotation, 10 to 13 scale. Type 11, for
    // example, fails both inner tests and ends at the scale. Types for one component still receive
    // the address of the whole vector or quaternion.
    if (type >= 1 && type <= 13 && type != 6 && type != 7 && type != 8)
    {
        scene::ISceneNode* node = BoundNode->getSceneNodeFromUID(id);
        if (!node)
            return nullptr;
        if (type <= 4)
        {
            bindNode(node, this, scene::ESNAF_POSITION);
            return const_cast<core::vector3df*>(&node->getPosition());
        }
        if (type == 5 || type == 9)
        {
            bindNode(node, this, scene::ESNAF_ROTATION);
            return const_cast<core::quaternion*>(&node->getRotation());
        }
        bindNode(node, this, scene::ESNAF_SCALE);
        return const_cast<core::vector3df*>(&node->getScale());
    }
    if (type == 23)
    {
        scene::ISceneNode* node = BoundNode->getSceneNodeFromUID(id);
        if (!node)
            return nullptr;
        node->addBindedAnimator(this);
        return node->getVisibility();
    }
    // The remaining types search collections that only the root has.
    if (!root)
        return nullptr;
    switch (type)
    {
    case 15:
    case 16:
    {
        CMaterial* material = findMaterialByEffect(*root, id);
        // Types 15 and 16 share the matrix of the first layer.
        return material ? &material->getMaterial().Layers[0].getTextureMatrix() : nullptr;
    }
    case 24:
    case 25:
    case 46:
    {
        CMaterial* material = findMaterialByEffect(*root, id);
        if (!material)
            return nullptr;
        material->updateTexture();
        video::SMaterial& engine = material->getMaterial();
        // Type 24 gets the diffuse colour and 46 the ambient one, while 25 gets the whole
        // material. The casts give the branches a common pointer type.
        return type == 24 ? static_cast<void*>(&engine.Diffuse)
                          : (type == 46 ? static_cast<void*>(&engine.Ambient) : &engine);
    }
    case 17:
        for (scene::IColladaMesh* mesh : root->MorphingMeshes)
        {
            // The type test must come before the static_cast below, as the list is typed by the
            // general mesh interface.
            if (mesh->getType() != scene::IColladaMesh::EK_MORPHING ||
                std::strcmp(mesh->getId(), id) != 0)
                continue;
            auto* morph = static_cast<CColladaMorphingMesh*>(mesh);
            // An index beyond the mesh's targets would write past its weights.
            const u32 target = channel.getTargetIndex();
            return target < morph->getTargetCount() ? morph->getTargetWeight(target) : nullptr;
        }
        return nullptr;
    case 18:
    {
        CImage* image = root->findImage(id);
        if (!image)
        {
            // An image the root does not hold yet is constructed on demand and added to its list
            // before its slot is handed out.
            image = static_cast<IRootSceneNode*>(root)->getDatabase().constructImage(id, nullptr);
            if (!image)
                return nullptr;
            root->Images.push_back(image);
        }
        // CImageFileList writes a texture pointer into this slot.
        return image->getTextureSlot();
    }
    case 19:
        for (CLightSceneNode* light : root->Lights)
            if (std::strcmp(light->getLightID().getId(), id) == 0)
                return &light->getLightData().DiffuseColor;
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace irr::collada
