// Scene construction: node trees, instances and the objects built from
// records, all through the handle's factory.
#include "CAnimationTrack.h"
#include "CCameraSceneNode.h"
#include "CColladaDatabase.h"
#include "CColladaFactory.h"
#include "CColladaImage.h"
#include "CColladaMeshSceneNode.h"
#include "CLightSceneNode.h"
#include "CMaterial.h"
#include "CParticleSystemSceneNode.h"
#include "CResFile.h"
#include "CResFileManager.h"
#include "CRootSceneNode.h"
#include "CSceneNodeAnimator.h"
#include "IColladaMesh.h"
#include "IColladaSkinnedMesh.h"
#include "ISceneNodeAnimator.h"
#include "autoUnloadHold.h"
#include "irrMemory.h"
#include "os.h"
#include "sceneTreeLimits.h"

namespace irr::collada
{

// Shared tail of the two static constructScene overloads. A file that failed to load arrives as
// null and gives a null scene. The returned root carries one reference, which passes to the
// caller.
static CRootSceneNode* buildScene(CResFile* file, bool withAnimator, CColladaFactory* factory)
{
    if (!file)
        return nullptr;
    // Declared before the handle and so destroyed after it: the handle goes away while automatic
    // unloading is still off, and only then is the remembered setting put back.
    AutoUnloadHold hold(CResFileManager::s_Inst);
    const CColladaDatabase handle(file, factory);
    CRootSceneNode* root = handle.constructScene();
    if (root && withAnimator)
    {
        // A scene with nothing to animate gives a null animator and the root is returned without
        // one. Otherwise the root keeps its own reference, and the drop gives up the one held
        // since construction.
        if (scene::ISceneNodeAnimator* animator = handle.constructAnimator())
        {
            root->addAnimator(animator);
            animator->drop();
        }
    }
    return root;
}

CRootSceneNode* CColladaDatabase::constructScene(const c8* fileName, bool withAnimator,
                                                 CColladaFactory* factory)
{
    CResFileManager* cache = CResFileManager::s_Inst;
    return cache ? buildScene(cache->load(fileName), withAnimator, factory) : nullptr;
}

CRootSceneNode* CColladaDatabase::constructScene(io::IReadFile* file, bool withAnimator,
                                                 CColladaFactory* factory)
{
    CResFileManager* cache = CResFileManager::s_Inst;
    return cache ? buildScene(cache->load(file, false, nullptr, false), withAnimator, factory)
                 : nullptr;
}

// Builds in two phases. The first creates the node trees, and while doing so constructInstance and
// constructController fill the root's Cameras and SkinnedMeshes lists. The second walks such lists
// and connects objects to nodes, which works only when the whole tree already hangs below the
// root.
CRootSceneNode* CColladaDatabase::constructScene() const
{
    if (!File)
        return nullptr;
    const SCollada records = getRoot();
    CRootSceneNode* root = Factory->createScene(*this);
    if (!root)
        return nullptr;
    const u32 instances = records.count<SSceneInstance>();
    for (u32 i = 0; i < instances; ++i)
    {
        const SSceneInstance instance = records.get<SSceneInstance>(i);
        if (instance.getKind() != SSceneInstance::VisualScene)
            continue;
        // A URL that names no visual scene in this file is skipped, so the root may come back with
        // fewer children than there are instances, or with none at all.
        const SVisualScene visual = records.find<SVisualScene>(instance.getInstance().getUrl());
        if (!visual)
            continue;
        if (scene::ISceneNode* node = constructVisualScene(visual, root))
        {
            root->addChild(node);
            node->drop();
        }
    }
    // Comes after the last addChild, so that the positions cover the complete tree before cameras,
    // emitters and skins are connected to it.
    root->updateAbsolutePosition(true);
    for (CCameraSceneNode* camera : root->Cameras)
    {
        // The target is a reference whose first character is a marker, while the lookup wants the
        // bare id: "#box" is searched as "box". An empty target sets a null target node. A camera
        // may aim at a node built after it, hence the wait until now.
        const c8* target = camera->getRecord().getTarget();
        camera->setTargetNode(target[0] ? root->getSceneNodeFromUID(target + 1) : nullptr);
    }
    for (CParticleSystemSceneNode* emitter : root->ParticleSystems)
        emitter->attach(root);
    // The list holds plain mesh pointers, so the cast picks out the ones with a skin interface;
    // others are left as they are.
    for (scene::IColladaMesh* mesh : root->SkinnedMeshes)
        if (auto* skin = dynamic_cast<scene::IColladaSkinnedMesh*>(mesh))
            skin->attach(root);
    return root;
}

// Gathers the top nodes of one visual scene under a group node made from an empty record, so the
// factory's createNode has to cope with a record that is null. The group is not attached to root
// here; the caller does that and then drops its reference.
scene::ISceneNode* CColladaDatabase::constructVisualScene(const SVisualScene& visual,
                                                          CRootSceneNode* root) const
{
    if (!visual)
        return nullptr;
    CSceneNode* group = Factory->createNode(*this, SNode());
    if (!group)
        return nullptr;
    group->setName(visual.getName());
    for (u32 i = 0; i < visual.getNodeCount(); ++i)
    {
        // A record that yields no node is left out, so child positions in the group need not match
        // record indices in the file.
        if (scene::ISceneNode* child = constructNode(visual.getNode(i), root))
        {
            group->addChild(child);
            child->drop();
        }
    }
    return group;
}

// Top nodes count as depth 0, the same start that checkNodeTrees uses at load time, so both apply
// MaxNodeDepth to the same levels.
scene::ISceneNode* CColladaDatabase::constructNode(const SNode& record, CRootSceneNode* root) const
{
    return constructNode(record, root, 0);
}

// Builds the node for one record, then recurses into its children. The result carries one
// reference for the caller, who adds it to a parent and drops it. A null record or one at depth
// MaxNodeDepth gives null, which bounds the recursion.
scene::ISceneNode* CColladaDatabase::constructNode(const SNode& record, CRootSceneNode* root,
                                                   u32 depth) const
{
    if (!record || depth >= MaxNodeDepth)
        return nullptr;
    const u32 instances = record.getInstanceCount();
    // Folding saves a level: with OptimizeSceneNodes set, a record with exactly one instance is
    // represented by the instance's own object. With none or two instances it still gets a
    // separate node, because there is no single object to stand for it.
    const bool fold = OptimizeSceneNodes && instances == 1;
    scene::ISceneNode* node = fold ? nullptr : Factory->createNode(*this, record);
    if (!fold && !node)
        return nullptr;
    for (u32 i = 0; i < instances; ++i)
    {
        // When folded, the loop runs once and the object's reference becomes the one returned to
        // the caller, so it must not be dropped here. When not folded, the parent node takes its
        // own reference and ours is released.
        scene::ISceneNode* object = constructInstance(record.getInstance(i), record, root);
        if (fold)
            node = object;
        else if (object)
        {
            node->addChild(object);
            object->drop();
        }
    }
    // A folded node whose only instance built nothing yields nothing; its
    // parent skips it rather than adding a null child.
    if (!node)
        return nullptr;
    // Name and transform go on whichever node stands for the record. In the folded case that is
    // the camera, light or mesh object itself, so anything the factory had set for these values is
    // replaced.
    node->setName(record.getName());
    node->setPosition(record.getPosition());
    node->setRotation(record.getRotation());
    node->setScale(record.getScale());
    const u32 children = record.getChildCount();
    for (u32 i = 0; i < children; ++i)
    {
        if (scene::ISceneNode* child = constructNode(record.getChild(i), root, depth + 1))
        {
            node->addChild(child);
            child->drop();
        }
    }
    return node;
}

// Follows one instance to its target record and builds the matching object. The result carries a
// reference for the caller. An unknown kind, a URL that leads nowhere and a factory that makes
// nothing all end in null, which constructNode accepts. The root may be null; the object is then
// built but not listed.
scene::ISceneNode* CColladaDatabase::constructInstance(const SNodeInstance& instance,
                                                       const SNode& node,
                                                       CRootSceneNode* root) const
{
    const SCollada records = getRoot();
    const SInstance target = instance.getInstance();
    const c8* url = target.getUrl();
    switch (instance.getKind())
    {
    case SNodeInstance::Camera:
    {
        const SCamera camera = records.find<SCamera>(url);
        CCameraSceneNode* object = camera ? Factory->createCameraNode(*this, camera) : nullptr;
        // Listed so that constructScene() can set the target once all nodes exist.
        if (object && root)
            root->Cameras.push_back(object);
        return object;
    }
    case SNodeInstance::Controller:
    case SNodeInstance::Geometry:
    {
        const bool controller = instance.getKind() == SNodeInstance::Controller;
        // Material bindings are already applied to the mesh when either call returns, before a
        // scene node is made around it.
        scene::IColladaMesh* mesh =
            controller ? constructController(target, root) : constructGeometry(target, root);
        if (!mesh)
            return nullptr;
        const s32 type = mesh->getType();
        // Being a controller is not enough for a skin node: a controller whose mesh reports
        // neither skinned type is given the plain mesh node instead.
        const bool skinned = controller && (type == scene::IColladaMesh::EK_SKINNED ||
                                            type == scene::IColladaMesh::EK_MODULAR_SKIN);
        scene::ISceneNode* object =
            skinned ? Factory->createSkinNode(*this, mesh, root, node.getUserProperty())
                    : Factory->createMeshNode(*this, mesh, root, node.getUserProperty());
        // Gives up the reference from construction whether or not a node was made. The node has to
        // hold its own by now, and mesh must not be used below this point.
        mesh->drop();
        if (object)
        {
            object->setRenderingLayer(target.getRenderingLayer());
            // The factory may return some other kind of node, which has no material to prepare;
            // the cast leaves it alone.
            if (auto* meshNode = dynamic_cast<scene::CColladaMeshSceneNode*>(object))
                meshNode->prepareMaterial();
            if (controller)
                object->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
        }
        return object;
    }
    case SNodeInstance::Light:
    {
        const SLight light = records.find<SLight>(url);
        CLightSceneNode* object = light ? Factory->createLight(*this, light) : nullptr;
        if (object && root)
            root->Lights.push_back(object);
        return object;
    }
    case SNodeInstance::Emitter:
    {
        // constructEmitter has filled the node's MaterialRecords by the time it returns, so
        // prepareMaterial below runs with the list complete.
        CParticleSystemSceneNode* object = constructEmitter(target, root);
        if (object)
        {
            object->setRenderingLayer(target.getRenderingLayer());
            object->prepareMaterial();
        }
        return object;
    }
    case SNodeInstance::Force:
    {
        const SForce force = records.find<SForce>(url);
        if (!force)
            return nullptr;
        // The record's kind selects the force: 0 is gravity, 1 is wind, 2 is a deflector. Other
        // values build nothing.
        switch (force.getKind())
        {
        case 0:
            return Factory->createParticleSystemGravityForce(*this, force);
        case 1:
            return Factory->createParticleSystemWindForce(*this, force);
        case 2:
            return Factory->createParticleSystemDeflectorForce(*this, force);
        default:
            return nullptr;
        }
    }
    default:
        return nullptr;
    }
}

scene::IColladaMesh* CColladaDatabase::constructGeometry(const SGeometry& geometry,
                                                         IRootSceneNode*) const
{
    return geometry ? Factory->createGeometry(*this, geometry) : nullptr;
}

// findId takes the bare id, without the leading marker that the URLs given to find still have.
scene::IColladaMesh* CColladaDatabase::constructGeometry(const c8* id, IRootSceneNode* root) const
{
    return constructGeometry(getRoot().findId<SGeometry>(id), root);
}

// Builds a geometry that lives in another file. The records are read through a handle on that
// file, and DefaultFactory is used in place of this handle's own factory. Failures are logged and
// return null.
scene::IColladaMesh* CColladaDatabase::constructGeometry(const c8* fileName, const c8* id,
                                                         IRootSceneNode*) const
{
    CResFileManager* cache = CResFileManager::s_Inst;
    // A missing cache or a handle without a file skips the lookup and ends in the same "File not
    // found" report as a failed one.
    CResFile* other = cache && File ? cache->get(File, fileName, true) : nullptr;
    if (!other)
    {
        os::Printer::log("File not found", ELL_ERROR);
        os::Printer::log(fileName ? fileName : "", ELL_ERROR);
        return nullptr;
    }
    // Keeps automatic unloading off while the second handle exists; being declared first, it
    // outlives that handle.
    AutoUnloadHold hold(cache);
    const CColladaDatabase handle(other, &DefaultFactory);
    const SGeometry geometry = handle.getRoot().findId<SGeometry>(id);
    scene::IColladaMesh* mesh =
        geometry ? DefaultFactory.createGeometry(handle, geometry) : nullptr;
    if (!mesh)
    {
        os::Printer::log("Geometry not found", ELL_ERROR);
        os::Printer::log(fileName, ELL_ERROR);
        os::Printer::log(id ? id : "", ELL_ERROR);
    }
    return mesh;
}

// Resolves the geometry, here or in the file the instance names, then gives each material slot its
// binding. Slot j of the mesh always takes binding j, so the order of bindings in the file
// matters.
scene::IColladaMesh* CColladaDatabase::constructGeometry(const SInstanceGeometry& instance,
                                                         IRootSceneNode* root) const
{
    const c8* url = instance.getUrl();
    if (!instance || !url || !url[0])
        return nullptr;
    const SCollada records = getRoot();
    // The two branches want different forms of the same reference. For "#box", the other file is
    // searched by the id "box", while the local lookup takes the URL whole.
    scene::IColladaMesh* mesh = instance.getFile()
                                    ? constructGeometry(instance.getFile(), url + 1, root)
                                    : constructGeometry(records.find<SGeometry>(url), root);
    if (!mesh)
        return nullptr;
    CResFileManager* cache = CResFileManager::s_Inst;
    const u32 bindings = instance.getBindingCount();
    for (u32 j = 0; j < bindings; ++j)
    {
        const SMaterialBinding binding = instance.getBinding(j);
        if (!binding.getFile())
        {
            // Without a file name the binding is an index into this file's materials: 2 selects
            // the third one, and a negative index sets an empty material, so the slot is still
            // written.
            const s32 index = binding.getIndex();
            mesh->setMaterialBinding(
                j, index < 0 ? SMaterial() : records.get<SMaterial>(static_cast<u32>(index)),
                *this);
            continue;
        }
        CResFile* other = cache ? cache->get(File, binding.getFile(), true) : nullptr;
        // The mesh keeps this handle with the binding, so the material's
        // file stays loaded for as long as the mesh points into it.
        const CColladaDatabase owner(other, Factory);
        mesh->setMaterialBinding(j, owner.getRoot().find<SMaterial>(binding.getUrl()), owner);
    }
    return mesh;
}

// Chooses the factory call by controller kind. Skins and morphs are also entered in the root's
// lists when there is a root. A modular skin is handed the root through the factory call and
// nothing is listed here.
scene::IColladaMesh* CColladaDatabase::constructController(const SController& controller,
                                                           IRootSceneNode* root) const
{
    if (!controller)
        return nullptr;
    scene::IColladaMesh* mesh = nullptr;
    switch (controller.getKind())
    {
    case SController::Skin:
        mesh = Factory->createSkin(*this, controller, nullptr, root);
        if (mesh && root)
        {
            // The list needs a reference of its own. A new mesh has one and this makes two, so the
            // drop in constructInstance still leaves the listed pointer valid for the attach step
            // in constructScene().
            mesh->grab();
            root->SkinnedMeshes.push_back(mesh);
        }
        return mesh;
    case SController::Morph:
        mesh = Factory->createMorph(*this, controller);
        if (mesh && root)
        {
            mesh->grab();
            root->MorphingMeshes.push_back(mesh);
        }
        return mesh;
    case SController::ModularSkin:
        return Factory->createModularSkin(*this, controller, root);
    default:
        return nullptr;
    }
}

scene::IColladaMesh* CColladaDatabase::constructController(const c8* id, IRootSceneNode* root) const
{
    return constructController(getRoot().findId<SController>(id), root);
}

// Builds the controller's mesh, then binds materials slot by slot. Every binding is taken as an
// index into this file's materials, and a negative index writes an empty material to the slot.
scene::IColladaMesh* CColladaDatabase::constructController(const SInstanceController& instance,
                                                           IRootSceneNode* root) const
{
    const SCollada records = getRoot();
    scene::IColladaMesh* mesh =
        constructController(records.find<SController>(instance.getUrl()), root);
    if (!mesh)
        return nullptr;
    const u32 bindings = instance.getBindingCount();
    for (u32 j = 0; j < bindings; ++j)
    {
        const s32 index = instance.getBinding(j).getIndex();
        mesh->setMaterialBinding(
            j, index < 0 ? SMaterial() : records.get<SMaterial>(static_cast<u32>(index)), *this);
    }
    return mesh;
}

CMaterial* CColladaDatabase::constructMaterial(const c8* id, IRootSceneNode* root) const
{
    const SMaterial material = getRoot().findId<SMaterial>(id);
    return material ? Factory->createMaterial(*this, material, root) : nullptr;
}

// Wraps an image record together with a texture the file already holds; nothing is loaded here.
// The record's position in the image array is the texture's first index, and frame 0 is used. A
// record not found in that array still gives an image, with a null texture.
CImage* CColladaDatabase::constructImage(const SImage& image, IRootSceneNode*) const
{
    if (!image || !File)
        return nullptr;
    const s32 index = getRoot().indexOf(image);
    video::ITexture* texture = index < 0 ? nullptr : File->getTexture(static_cast<u32>(index), 0);
    return new (EMH_DEFAULT) CImage(*this, image, texture);
}

CImage* CColladaDatabase::constructImage(const c8* id, IRootSceneNode* root) const
{
    return constructImage(getRoot().findId<SImage>(id), root);
}

// Creates the particle system with the forces named by the instance, then collects its materials.
// An unknown emitter URL gives null.
CParticleSystemSceneNode* CColladaDatabase::constructEmitter(const SInstanceEmitter& instance,
                                                             IRootSceneNode* root) const
{
    const SCollada records = getRoot();
    const SEmitter emitter = records.find<SEmitter>(instance.getUrl());
    if (!emitter)
        return nullptr;
    CParticleSystemSceneNode* node =
        Factory->createParticleSystem(*this, emitter, instance.getForces(), root);
    if (!node)
        return nullptr;
    const u32 bindings = instance.getBindingCount();
    for (u32 j = 0; j < bindings; ++j)
    {
        const s32 index = instance.getBinding(j).getIndex();
        // Empty materials are left out, so the list is packed: bindings -1 and 3 leave one entry,
        // material 3, at position 0. A position in MaterialRecords is therefore not a binding
        // number.
        if (const SMaterial material =
                index < 0 ? SMaterial() : records.get<SMaterial>(static_cast<u32>(index)))
            node->MaterialRecords.push_back(material);
    }
    return node;
}

// Makes one animator for the whole file and fills it with tracks from animations, then the events,
// then tracks from image sequences. A file with no animations, images or events gets null, and
// buildScene then adds no animator.
scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator() const
{
    const SCollada records = getRoot();
    if (records.count<SAnimation>() == 0 && records.count<SImage>() == 0 &&
        !records.hasEventsTable())
        return nullptr;
    scene::ISceneNodeAnimator* made = Factory->createAnimator(*this, records.getClipLibrary());
    // Tracks and events can be added only to a CSceneNodeAnimator. A different type from the
    // factory, or null, is returned as it came.
    CSceneNodeAnimator* animator = dynamic_cast<CSceneNodeAnimator*>(made);
    if (!animator)
        return made;
    // An animation that produces no track is skipped. The animator keeps its own reference to each
    // added track, so the local one is dropped.
    auto add = [&](const SAnimation& animation)
    {
        if (CAnimationTrack* track = constructAnimation(animation))
        {
            animator->addAnimationTrack(track);
            track->drop();
        }
    };
    for (u32 i = 0; i < records.count<SAnimation>(); ++i)
        add(records.get<SAnimation>(i));
    u32 events;
    // This is the field that checkAnimations examined at load time, so the table's size, times and
    // names have been verified before the manager reads them.
    if (records.pointer(0x18, events))
        if (CEventsManager* manager = new (EMH_DEFAULT) CEventsManager(records.getFile(), events))
        {
            animator->setEventsManager(manager);
            manager->drop();
        }
    // Only images of kind 1 have their sequence played as a track; it goes through the same lambda
    // as the ordinary animations.
    for (u32 i = 0; i < records.count<SImage>(); ++i)
        if (const SImage image = records.get<SImage>(i); image.getKind() == 1)
            add(image.getSequence());
    return animator;
}

} // namespace irr::collada
