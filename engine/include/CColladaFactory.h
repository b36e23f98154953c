// Makes every object the scene database builds from a record. Each create
// operation returns a new object holding one reference for the caller, or
// null where this build has no class for the record yet.
#pragma once

#include "colladaRecords.h"

namespace irr
{
namespace scene
{
class ISceneNode;
class ISceneNodeAnimator;
class IColladaMesh;
} // namespace scene

namespace collada
{

class CAnimationTrack;
class CCameraSceneNode;
class CColladaDatabase;
class CLightSceneNode;
class CMaterial;
class CParticleSystemSceneNode;
class CRootSceneNode;
class CSceneNode;
class IRootSceneNode;

namespace particle_system
{
class CForceSceneNode;
} // namespace particle_system

class CColladaFactory
{
public:
    virtual ~CColladaFactory() = default;

    // Always null.
    virtual CAnimationTrack* createAnimation();
    virtual scene::ISceneNodeAnimator* createAnimator(const CColladaDatabase& database,
                                                      const SLibraryAnimationClips& clips);
    virtual CLightSceneNode* createLight(const CColladaDatabase& database, const SLight& light);
    virtual CMaterial* createMaterial(const CColladaDatabase& database, const SMaterial& material,
                                      IRootSceneNode* root);
    virtual scene::IColladaMesh* createGeometry(const CColladaDatabase& database,
                                                const SGeometry& geometry);
    virtual scene::IColladaMesh* createMorph(const CColladaDatabase& database,
                                             const SController& controller);
    virtual CSceneNode* createNode(const CColladaDatabase& database, const SNode& node);
    virtual CCameraSceneNode* createCameraNode(const CColladaDatabase& database,
                                               const SCamera& camera);
    // The last argument (the node record's user property) is not used.
    virtual scene::ISceneNode* createMeshNode(const CColladaDatabase& database,
                                              scene::IColladaMesh* mesh, IRootSceneNode* root,
                                              const void* userProperty);
    virtual scene::ISceneNode* createSkinNode(const CColladaDatabase& database,
                                              scene::IColladaMesh* mesh, IRootSceneNode* root,
                                              const void* userProperty);
    virtual CRootSceneNode* createScene(const CColladaDatabase& database);
    // The joint names are not used: the skin reads them from its controller.
    virtual scene::IColladaMesh* createSkin(const CColladaDatabase& database,
                                            const SController& controller, const SStringList* names,
                                            IRootSceneNode* root);
    virtual scene::IColladaMesh* createModularSkin(const CColladaDatabase& database,
                                                   const SController& controller,
                                                   IRootSceneNode* root);
    virtual CParticleSystemSceneNode* createParticleSystem(const CColladaDatabase& database,
                                                           const SEmitter& emitter,
                                                           const SStringList& forces,
                                                           IRootSceneNode* root);
    virtual particle_system::CForceSceneNode*
    createParticleSystemGravityForce(const CColladaDatabase& database, const SForce& force);
    virtual particle_system::CForceSceneNode*
    createParticleSystemWindForce(const CColladaDatabase& database, const SForce& force);
    virtual particle_system::CForceSceneNode*
    createParticleSystemDeflectorForce(const CColladaDatabase& database, const SForce& force);
};

} // namespace collada
} // namespace irr
