/*
 * Draws a mesh with one material per buffer, in stages that depend on each other. prepareMaterial
 * binds a material to each buffer, onMaterialChanged flags the buffers in Transparency and counts
 * them, and render draws in each pass only the buffers whose flag matches it. The flags are
 * refreshed lazily: a material change sets MaterialsChanged, and the next registration of the
 * visible node sorts again. Index i means the same buffer in the mesh, in Materials and in
 * Transparency, and the code relies on that alignment.
 */
#include "CColladaMeshSceneNode.h"

#include "CMaterial.h"
#include "IMaterialRenderer.h"
#include "IMeshBuffer.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "nodeTypes.h"
#include "os.h"

namespace irr::scene
{

static constexpr u8 NotDrawn = 2;

CColladaMeshSceneNode::CColladaMeshSceneNode(IColladaMesh* mesh, collada::IRootSceneNode* root,
                                             const collada::SNode& record, s32 id,
                                             const core::vector3df& position,
                                             const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), Record(record), Mesh(mesh), Root(root)
{
    if (Mesh)
        Mesh->grab();
}

CColladaMeshSceneNode::~CColladaMeshSceneNode()
{
    // Entries are null where no material was bound; each of the others holds a reference that is
    // given back here.
    for (u32 i = 0; i < Materials.size(); ++i)
        if (Materials[i])
            Materials[i]->drop();
    if (Mesh)
        Mesh->drop();
}

void CColladaMeshSceneNode::prepareMaterial()
{
    if (!Mesh)
        return;
    const u32 count = Mesh->getMeshBufferCount();
    for (u32 i = 0; i < count; ++i)
    {
        collada::CMaterial* material = nullptr;
        // A buffer beyond the binding count still gets a null entry, so that Materials stays
        // aligned with the buffer indices.
        if (i < Mesh->getMaterialBindingCount())
            material = collada::acquireMaterial(Mesh->getMaterialOwner(i),
                                                Mesh->getMaterialBinding(i), Root);
        Materials.push_back(material);
    }
    MaterialsChanged = true;
}

bool CColladaMeshSceneNode::isTransparent(video::IVideoDriver* driver,
                                          const video::SMaterial& material) const
{
    // Without a driver, or without a renderer for the type, the material counts as solid.
    video::IMaterialRenderer* renderer =
        driver ? driver->getMaterialRenderer(material.Type) : nullptr;
    return renderer && renderer->isTransparent();
}

void CColladaMeshSceneNode::onMaterialChanged()
{
    TransparentCount = 0;
    SolidCount = 0;
    const u32 count = Mesh ? Mesh->getMeshBufferCount() : 0;
    Transparency.set_used(count);
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    for (u32 i = 0; i < count; ++i)
    {
        u8 flag = 0;
        if (!ReadOnlyMaterials)
        {
            collada::CMaterial* material = i < Materials.size() ? Materials[i] : nullptr;
            if (!material)
            {
                // Limits the warning to one per node, however many buffers lack a material and
                // however often they are sorted again.
                if (!ReportedUnbound)
                    os::Printer::log("Mesh buffer without a material not drawn", getUID(),
                                     ELL_WARNING);
                ReportedUnbound = true;
                flag = NotDrawn;
            }
            else
            {
                material->updateTexture();
                flag = isTransparent(driver, material->getMaterial()) ? 1 : 0;
            }
        }
        else if (IMeshBuffer* buffer = Mesh->getMeshBuffer(i))
            flag = isTransparent(driver, buffer->getMaterial()) ? 1 : 0;
        // Flags 0, 1, 2, 0 give SolidCount 2 and TransparentCount 1. A 2 enters neither count, so
        // it cannot cause a registration.
        Transparency[i] = flag;
        if (flag == 1)
            ++TransparentCount;
        else if (flag == 0)
            ++SolidCount;
    }
}

void CColladaMeshSceneNode::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    // Sorting has to come first, because the counts decide below which passes the node registers
    // for.
    if (MaterialsChanged)
    {
        onMaterialChanged();
        MaterialsChanged = false;
    }
    bool taken = false;
    if (SceneManager && SolidCount > 0)
        taken = SceneManager->registerNodeForRendering(this, ESNRP_SOLID) != 0;
    // The call stands to the left of ||, so it runs even when the solid pass has already taken the
    // node; a node with both kinds of buffer registers for both passes.
    if (SceneManager && TransparentCount > 0)
        taken = SceneManager->registerNodeForRendering(this, ESNRP_TRANSPARENT) != 0 || taken;
    // Prepared once, however many passes took the node, and not at all if none did.
    if (taken && Mesh)
        Mesh->onPrepareBuffersForRendering(IColladaMesh::EPBS_REGISTERED);
    ISceneNode::OnRegisterSceneNode();
}

void CColladaMeshSceneNode::OnAnimate(u32 timeMs)
{
    // A hidden node stops here, so it does not advance its mesh while invisible.
    if (!isVisible())
        return;
    ISceneNode::OnAnimate(timeMs);
    if (Mesh)
        Mesh->OnAnimate(timeMs);
}

video::SMaterial* CColladaMeshSceneNode::drawingMaterial(u32 i, IMeshBuffer* buffer)
{
    if (ReadOnlyMaterials)
        return &buffer->getMaterial();
    collada::CMaterial* material = i < Materials.size() ? Materials[i] : nullptr;
    if (!material)
        return nullptr;
    material->updateTexture();
    return &material->getMaterial();
}

void CColladaMeshSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || !Mesh)
        return;
    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    Mesh->onPrepareBuffersForRendering(IColladaMesh::EPBS_RENDER);
    const u32 count = Mesh->getMeshBufferCount();
    // Transparency dates from the last sorting; the second bound keeps the loop inside it if the
    // mesh has more buffers by now.
    for (u32 i = 0; i < count && i < Transparency.size(); ++i)
    {
        if (Transparency[i] != (transparentPass ? 1 : 0))
            continue;
        IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        video::SMaterial* material = drawingMaterial(i, buffer);
        if (!material)
            continue;
        driver->setMaterial(*material);
        driver->drawMeshBuffer(buffer);
    }
}

const core::aabbox3df& CColladaMeshSceneNode::getBoundingBox() const
{
    // Static because the method returns a reference, which needs an object that outlives the call.
    static const core::aabbox3df none;
    return Mesh ? Mesh->getBoundingBox() : none;
}

const c8* CColladaMeshSceneNode::getUID() const
{
    if (Record)
        return Record.getId();
    return Mesh ? Mesh->getId() : "";
}

video::SMaterial& CColladaMeshSceneNode::getMaterial(u32 index)
{
    collada::CMaterial* material = index < Materials.size() ? Materials[index] : nullptr;
    // An index without a bound material falls back to the base class, since a reference must be
    // returned.
    if (!material)
        return ISceneNode::getMaterial(index);
    material->updateTexture();
    return material->getMaterial();
}

ESCENE_NODE_TYPE CColladaMeshSceneNode::getType() const
{
    return collada::ESNT_COLLADA_MESH;
}

} // namespace irr::scene
