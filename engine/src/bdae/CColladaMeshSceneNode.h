// The node that draws a mesh of the binary scene database. Each buffer is
// drawn with one material shared through the scene's root; buffers are
// sorted once into solid and transparent ones, and each pass draws its own.
// The mesh gets a hook when the node registers and before each draw.
#pragma once

#include "IColladaMesh.h"
#include "IMeshSceneNode.h"
#include "irrArray.h"

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{
class CMaterial;
class IRootSceneNode;
} // namespace collada

namespace scene
{

class CColladaMeshSceneNode : public IMeshSceneNode
{
public:
    CColladaMeshSceneNode(IColladaMesh* mesh, collada::IRootSceneNode* root,
                          const collada::SNode& record, s32 id, const core::vector3df& position,
                          const core::quaternion& rotation, const core::vector3df& scale);
    ~CColladaMeshSceneNode() override;

    // Binds the material of each buffer, found in or added to the root's list.
    void prepareMaterial();

    void OnRegisterSceneNode() override;
    void OnAnimate(u32 timeMs) override;
    void render() override;
    const core::aabbox3df& getBoundingBox() const override;
    const c8* getUID() const override;
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    void notifyMaterialChanged() override { MaterialsChanged = true; }
    ESCENE_NODE_TYPE getType() const override;
    void onMaterialChanged() override;

    void setMesh(IMesh*) override {}
    IMesh* getMesh() override { return Mesh; }
    // Turns read-only materials on; nothing turns them off.
    void setReadOnlyMaterials(bool) override { ReadOnlyMaterials = true; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
    virtual IMeshBuffer* getMeshBuffer(u32 index) { return Mesh->getMeshBuffer(index); }

    u32 getSolidCount() const { return SolidCount; }
    u32 getTransparentCount() const { return TransparentCount; }

protected:
    // The engine material that draws buffer i, or null when it has none.
    video::SMaterial* drawingMaterial(u32 i, IMeshBuffer* buffer);
    bool isTransparent(video::IVideoDriver* driver, const video::SMaterial& material) const;

    collada::SNode Record;
    IColladaMesh* Mesh;
    collada::IRootSceneNode* Root;
    bool ReadOnlyMaterials = false;
    bool MaterialsChanged = true;
    bool ReportedUnbound = false;
    u32 TransparentCount = 0;
    u32 SolidCount = 0;
    core::array<collada::CMaterial*> Materials;
    // 1 transparent, 0 solid, 2 drawn in no pass (no material).
    core::array<u8> Transparency;
};

} // namespace scene
} // namespace irr
