/*
 * Creates the runtime objects for the records of a database: meshes, materials, lights, cameras,
 * scene nodes, animators and particle systems. Each object is allocated here and returned as a raw
 * pointer whose first reference belongs to the caller. Meshes pass through a common check that
 * logs and drops damaged ones, so callers must expect null. The functions for mesh and skin nodes
 * accept that null and pass it on, which lets a refused mesh end as a missing node.
 */
#include "CColladaFactory.h"

#include "CCameraSceneNode.h"
#include "CColladaMesh.h"
#include "CColladaMeshSceneNode.h"
#include "CColladaModularSkinnedMesh.h"
#include "CColladaMorphingMesh.h"
#include "CColladaSkinnedMesh.h"
#include "CLightSceneNode.h"
#include "CMaterial.h"
#include "CParticleSystemSceneNode.h"
#include "CRootSceneNode.h"
#include "CSceneNodeAnimator.h"
#include "CSkinnedMeshSceneNode.h"
#include "irrMemory.h"
#include "os.h"
#include "printableText.h"

namespace irr::collada
{

// Objects whose classes this build does not have yet answer null; scene
// construction then skips their instances.

CAnimationTrack* CColladaFactory::createAnimation()
{
    return nullptr;
}

scene::ISceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase& database,
                                                           const SLibraryAnimationClips& clips)
{
    // The root record decides whether the animator uses the shared key cache. The database itself
    // is handed over in a second step, because the constructor takes only the clips and that flag.
    CSceneNodeAnimator* animator =
        new (EMH_DEFAULT) CSceneNodeAnimator(clips, database.getRoot().hasSharedKeyCache());
    animator->setDatabase(database);
    return animator;
}

CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase& database, const SLight& light)
{
    return new (EMH_DEFAULT) CLightSceneNode(database, light);
}

CMaterial* CColladaFactory::createMaterial(const CColladaDatabase& database,
                                           const SMaterial& material, IRootSceneNode* root)
{
    CMaterial* made = new (EMH_DEFAULT) CMaterial(database, material);
    // Preparation needs the root node and runs before the material is returned, so callers need
    // not do it themselves.
    made->prepareMaterial(root);
    return made;
}

// The mesh, or null with a log line when its records are damaged.
template <class M> static scene::IColladaMesh* refuseDamaged(M* mesh, const c8* what, const c8* id)
{
    // M must offer isValid with a reason, drop, and a conversion to IColladaMesh. The mesh has
    // already examined its records by now, and this only asks for the outcome.
    std::string reason;
    if (mesh->isValid(&reason))
        return mesh;
    // The id comes from the file, so it is made printable before it reaches the log. A line reads
    // like "id: buffer 2: component not aligned (normals)".
    const std::string line = core::printableText(id) + ": " + reason;
    os::Printer::log(what, line.c_str(), ELL_ERROR);
    // The new mesh has only its creation reference, so this drop destroys it. The caller gets null
    // and has nothing to release.
    mesh->drop();
    return nullptr;
}

// A mesh whose records would make the driver or a reader of positions leave
// the file image is refused here, so no node ever draws it.
scene::IColladaMesh* CColladaFactory::createGeometry(const CColladaDatabase& database,
                                                     const SGeometry& geometry)
{
    // The constructor builds all buffers and records the first fault, so the mesh is complete or
    // known to be damaged before the check.
    scene::CColladaMesh* mesh = new (EMH_DEFAULT) scene::CColladaMesh(database, geometry);
    return refuseDamaged(mesh, "Geometry refused", geometry.getId());
}

scene::IColladaMesh* CColladaFactory::createMorph(const CColladaDatabase& database,
                                                  const SController& controller)
{
    // Morphs and skins are made from a controller record instead of a geometry, and the
    // controller's id names them in the log.
    CColladaMorphingMesh* mesh = new (EMH_DEFAULT) CColladaMorphingMesh(database, controller);
    return refuseDamaged(mesh, "Morph refused", controller.getId());
}

CSceneNode* CColladaFactory::createNode(const CColladaDatabase& database, const SNode& node)
{
    return new (EMH_DEFAULT) CSceneNode(database, node);
}

CCameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase& database,
                                                    const SCamera& camera)
{
    return new (EMH_DEFAULT) CCameraSceneNode(database, camera);
}

scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&,
                                                   scene::IColladaMesh* mesh, IRootSceneNode* root,
                                                   const void*)
{
    // A mesh refused by one of the create functions above arrives here as null, and no node is
    // made for it.
    if (!mesh)
        return nullptr;
    // The node starts with an empty node record, id -1, no translation, the identity rotation and
    // unit scale. Any placement has to be applied after this call. The database and the last
    // argument are not used.
    return new (EMH_DEFAULT)
        scene::CColladaMeshSceneNode(mesh, root, SNode(), -1, core::vector3df(0, 0, 0),
                                     core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
}

scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&,
                                                   scene::IColladaMesh* mesh, IRootSceneNode* root,
                                                   const void*)
{
    // Same contract as createMeshNode; only the node class differs, so a skinned mesh must come
    // through here to get the skinning node.
    if (!mesh)
        return nullptr;
    return new (EMH_DEFAULT)
        CSkinnedMeshSceneNode(mesh, root, SNode(), -1, core::vector3df(0, 0, 0),
                              core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1));
}

CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& database)
{
    CRootSceneNode* root = new (EMH_DEFAULT) CRootSceneNode(database);
    // Culling is set here and not by the constructor, so a root node made elsewhere does not get
    // frustum box culling from this step.
    root->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    return root;
}

scene::IColladaMesh* CColladaFactory::createSkin(const CColladaDatabase& database,
                                                 const SController& controller, const SStringList*,
                                                 IRootSceneNode* root)
{
    // The string list parameter is ignored. The root node goes to the mesh's constructor, so it
    // must exist before the skin is created.
    auto* mesh = new (EMH_DEFAULT) scene::CColladaSkinnedMesh(database, controller, root, true);
    return refuseDamaged(mesh, "Skin refused", controller.getId());
}

scene::IColladaMesh* CColladaFactory::createModularSkin(const CColladaDatabase& database,
                                                        const SController& controller,
                                                        IRootSceneNode* root)
{
    // Differs from createSkin in the mesh class and its extra constructor argument; the check and
    // the null result are the same.
    auto* mesh =
        new (EMH_DEFAULT) scene::CColladaModularSkinnedMesh(database, controller, root, -1, true);
    return refuseDamaged(mesh, "Modular skin refused", controller.getId());
}

CParticleSystemSceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase& database,
                                                                const SEmitter& emitter,
                                                                const SStringList& forces,
                                                                IRootSceneNode* root)
{
    CParticleSystemSceneNode* node =
        new (EMH_DEFAULT) CParticleSystemSceneNode(database, emitter, forces, root);
    // Initialisation is a separate step after construction. Code that constructs the node directly
    // has to make this call as well.
    node->initParticleSystem();
    return node;
}

particle_system::CForceSceneNode*
CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase& database,
                                                  const SForce& force)
{
    // The caller chooses the kind of force: this function and the two after it do not inspect the
    // record, they only fix the class behind the common base pointer.
    return new (EMH_DEFAULT) particle_system::CGravityForceSceneNode(database, force);
}

particle_system::CForceSceneNode*
CColladaFactory::createParticleSystemWindForce(const CColladaDatabase& database,
                                               const SForce& force)
{
    return new (EMH_DEFAULT) particle_system::CWindForceSceneNode(database, force);
}

particle_system::CForceSceneNode*
CColladaFactory::createParticleSystemDeflectorForce(const CColladaDatabase& database,
                                                    const SForce& force)
{
    return new (EMH_DEFAULT) particle_system::CDeflectorForceSceneNode(database, force);
}

} // namespace irr::collada
