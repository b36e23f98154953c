// The per-scene lists of a built binary scene, which construction fills and
// animator binding reads.
#pragma once

#include "IObject.h"
#include "irrList.h"

namespace irr::scene
{
class IColladaMesh;
} // namespace irr::scene

namespace irr::collada
{

class CCameraSceneNode;
class CImage;
class CLightSceneNode;
class CMaterial;
class CParticleSystemSceneNode;

class IRootSceneNode : public IObject
{
public:
    using IObject::IObject;

    // The first entry whose id equals the text, or null.
    CMaterial* findMaterial(const c8* id) const;
    CImage* findImage(const c8* id) const;

    // The root holds one reference on each mesh: a mesh whose node was
    // never made would otherwise stay listed after it is gone.
    core::list<scene::IColladaMesh*> SkinnedMeshes;
    core::list<scene::IColladaMesh*> MorphingMeshes;
    // Not owned: the nodes belong to the tree.
    core::list<CParticleSystemSceneNode*> ParticleSystems;
    core::list<CCameraSceneNode*> Cameras;
    // The root holds one reference on each.
    core::list<CMaterial*> Materials;
    core::list<CImage*> Images;
    core::list<CLightSceneNode*> Lights;
};

} // namespace irr::collada
