// A node that draws a sphere mesh it builds itself from a radius and two
// polygon counts.
#pragma once

#include "IMeshSceneNode.h"

namespace irr::scene
{

class CSphereSceneNode : public IMeshSceneNode
{
public:
    // The rotation holds Euler angles in radians. Parent and manager are not
    // used: the caller attaches the node.
    CSphereSceneNode(f32 radius, u32 polyCountX, u32 polyCountY, ISceneNode* parent,
                     ISceneManager* manager, s32 id, const core::vector3df& position,
                     const core::vector3df& rotation, const core::vector3df& scale);

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    ~CSphereSceneNode() override;

    void OnRegisterSceneNode() override;
    void render() override;
    const core::aabbox3df& getBoundingBox() const override;
    // Index 0 is the material of the mesh's buffer itself.
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SPHERE; }

    // The mesh is only ever the node's own sphere.
    void setMesh(IMesh*) override {}
    IMesh* getMesh() override { return Mesh; }
    void setReadOnlyMaterials(bool) override {}
    bool isReadOnlyMaterials() const override { return false; }

    using ISceneNode::clone;
    // Unattached, holding one reference for the caller; the arguments are not used.
    virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);

    f32 getRadius() const { return Radius; }
    u32 getPolyCountX() const { return PolyCountX; }
    u32 getPolyCountY() const { return PolyCountY; }

private:
    void rebuildMesh();

    IMesh* Mesh = nullptr;
    core::aabbox3df Box{-1, -1, -1, 1, 1, 1};
    f32 Radius;
    u32 PolyCountX;
    u32 PolyCountY;
};

} // namespace irr::scene
