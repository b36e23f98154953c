/*
 * Places a particle emitter and its forces in the scene graph. The emitter enters itself in the
 * root's list on construction, takes shared materials through acquireMaterial(), and in attach()
 * looks up the nodes its force references name and binds the force nodes found beneath them to
 * itself. Emitter and force nodes both report a fixed box.
 */
#include "CParticleSystemSceneNode.h"

#include "CMaterial.h"
#include "IRootSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "nodeTypes.h"

namespace irr::collada
{

// Kept at file scope because the getters return references, which need an object that outlives the
// call.
static const core::aabbox3df EmitterBox(-1, -1, -1, 1, 1, 1);
static const core::aabbox3df ForceBox(-1, -1, -1, 1, 1, 1);

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database,
                                                   const SEmitter& record,
                                                   const SStringList& forces, IRootSceneNode* root)
    : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      IObject(database, record.getId()), Record(record), ForceRefs(forces), Root(root)
{
    if (Root)
        Root->ParticleSystems.push_back(this);
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
    // Gives back the references that acquireMaterial() handed to this node.
    for (u32 i = 0; i < Materials.size(); ++i)
        Materials[i]->drop();
}

void CParticleSystemSceneNode::OnRegisterSceneNode()
{
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
}

void CParticleSystemSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (driver)
        driver->setTransform(video::ETS_WORLD, core::matrix4());
}

const core::aabbox3df& CParticleSystemSceneNode::getBoundingBox() const
{
    return EmitterBox;
}

video::SMaterial& CParticleSystemSceneNode::getMaterial(u32 index)
{
    CMaterial* material = Materials[index];
    // Refreshed at each request, so layer 0 follows the image's current texture.
    material->updateTexture();
    return material->getMaterial();
}

scene::ESCENE_NODE_TYPE CParticleSystemSceneNode::getType() const
{
    return ESNT_COLLADA_EMITTER;
}

void CParticleSystemSceneNode::prepareMaterial()
{
    // A record that yields no material is skipped, so Materials can be shorter than
    // MaterialRecords and its indices need not match. The call appends, so a second one would add
    // the materials again.
    Materials.reallocate(MaterialRecords.size());
    for (u32 i = 0; i < MaterialRecords.size(); ++i)
        if (CMaterial* material = acquireMaterial(Database, MaterialRecords[i], Root))
            Materials.push_back(material);
}

void CParticleSystemSceneNode::attach(ISceneNode* root)
{
    const u32 count = ForceRefs.size();
    Forces.set_used(count);
    for (u32 i = 0; i < count; ++i)
    {
        const c8* reference = ForceRefs[i];
        if (!reference || !reference[0] || !root)
            continue;
        // The first character of a reference is skipped; empty references were passed over above.
        ISceneNode* node = root->getSceneNodeFromUID(reference + 1);
        if (!node)
            continue;
        // Only direct children are searched. The cast confirms the class after the type number has
        // matched.
        for (ISceneNode* child : node->getChildren())
            if (child->getType() == ESNT_COLLADA_FORCE)
                if (auto* force = dynamic_cast<particle_system::CForceSceneNode*>(child))
                    force->bind(this);
    }
}

namespace particle_system
{

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, const SForce& record)
    : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      IObject(database, nullptr), Record(record)
{
}

const core::aabbox3df& CForceSceneNode::getBoundingBox() const
{
    return ForceBox;
}

scene::ESCENE_NODE_TYPE CForceSceneNode::getType() const
{
    return ESNT_COLLADA_FORCE;
}

} // namespace particle_system
} // namespace irr::collada
