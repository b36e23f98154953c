#include "CColladaFactory.h"

#include "CCameraSceneNode.h"
#include "CLightSceneNode.h"
#include "CParticleSystemSceneNode.h"
#include "CRootSceneNode.h"
#include "irrMemory.h"

namespace irr::collada
{

// Objects whose classes this build does not have yet answer null; scene
// construction then skips their instances.

CAnimationTrack* CColladaFactory::createAnimation()
{
    return nullptr;
}

scene::ISceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase&,
                                                           const SLibraryAnimationClips&)
{
    return nullptr;
}

CLightSceneNode* CColladaFactory::createLight(const CColladaDatabase& database, const SLight& light)
{
    return new (EMH_DEFAULT) CLightSceneNode(database, light);
}

CMaterial* CColladaFactory::createMaterial(const CColladaDatabase&, const SMaterial&,
                                           IRootSceneNode*)
{
    return nullptr;
}

scene::IColladaMesh* CColladaFactory::createGeometry(const CColladaDatabase&, const SGeometry&)
{
    return nullptr;
}

scene::IColladaMesh* CColladaFactory::createMorph(const CColladaDatabase&, const SController&)
{
    return nullptr;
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

scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&, scene::IColladaMesh*,
                                                   IRootSceneNode*, const void*)
{
    return nullptr;
}

scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&, scene::IColladaMesh*,
                                                   IRootSceneNode*, const void*)
{
    return nullptr;
}

CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& database)
{
    CRootSceneNode* root = new (EMH_DEFAULT) CRootSceneNode(database);
    root->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    return root;
}

scene::IColladaMesh* CColladaFactory::createSkin(const CColladaDatabase&, const SController&,
                                                 const SStringList*, IRootSceneNode*)
{
    return nullptr;
}

scene::IColladaMesh* CColladaFactory::createModularSkin(const CColladaDatabase&, const SController&,
                                                        IRootSceneNode*)
{
    return nullptr;
}

CParticleSystemSceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase& database,
                                                                const SEmitter& emitter,
                                                                const SStringList& forces,
                                                                IRootSceneNode* root)
{
    CParticleSystemSceneNode* node =
        new (EMH_DEFAULT) CParticleSystemSceneNode(database, emitter, forces, root);
    node->initParticleSystem();
    return node;
}

particle_system::CForceSceneNode*
CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase& database,
                                                  const SForce& force)
{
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
