// The node of a particle emitter. It carries the emitter's identity, its
// materials and its links to force nodes, and takes part in the transparent
// pass, but simulates and draws no particles.
#pragma once

#include "IObject.h"
#include "ISceneNode.h"
#include "irrArray.h"

namespace irr::collada
{

class CMaterial;
class IRootSceneNode;

namespace particle_system
{
class CForceSceneNode;
} // namespace particle_system

class CParticleSystemSceneNode : public scene::ISceneNode, public IObject
{
public:
    // Appends itself to the root's particle systems.
    CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& record,
                             const SStringList& forces, IRootSceneNode* root);
    ~CParticleSystemSceneNode() override;

    // Registers for the transparent pass, visible or not; children are
    // never registered.
    void OnRegisterSceneNode() override;
    // Leaves the driver's world transformation at the identity.
    void render() override;
    const core::aabbox3df& getBoundingBox() const override;
    const c8* getUID() const override { return Record.getId(); }
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    scene::ESCENE_NODE_TYPE getType() const override;
    ISceneNode* clone() override { return nullptr; }

    virtual void initParticleSystem() {}
    // Binds the force nodes that the force references name.
    virtual void attach(ISceneNode* root);

    // Finds or builds the material of each material record.
    void prepareMaterial();

    core::array<SMaterial> MaterialRecords;

private:
    SEmitter Record;
    SStringList ForceRefs;
    IRootSceneNode* Root;
    core::array<CMaterial*> Materials;
    core::array<particle_system::CForceSceneNode*> Forces;
};

namespace particle_system
{

// A force acting on emitters; it holds its record and acts on nothing.
class CForceSceneNode : public scene::ISceneNode, public IObject
{
public:
    CForceSceneNode(const CColladaDatabase& database, const SForce& record);
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override;
    scene::ESCENE_NODE_TYPE getType() const override;
    virtual void bind(CParticleSystemSceneNode* emitter) { (void)emitter; }

    const SForce& getRecord() const { return Record; }

private:
    SForce Record;
};

class CGravityForceSceneNode : public CForceSceneNode
{
public:
    using CForceSceneNode::CForceSceneNode;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override
    {
        ISceneNode::serializeAttributes(out, options);
    }
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override
    {
        ISceneNode::deserializeAttributes(in, options);
    }
    void bind(CParticleSystemSceneNode*) override {}
};

class CWindForceSceneNode : public CForceSceneNode
{
public:
    using CForceSceneNode::CForceSceneNode;
    void bind(CParticleSystemSceneNode*) override {}
};

class CDeflectorForceSceneNode : public CForceSceneNode
{
public:
    using CForceSceneNode::CForceSceneNode;
    void bind(CParticleSystemSceneNode*) override {}
};

} // namespace particle_system
} // namespace irr::collada
