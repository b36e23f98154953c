/*
 * Implements the node built from a node record and the root of a whole scene. The root joins two
 * bases: one carries the lists of materials, images and meshes, the other gives it its place in
 * the scene tree. Materials and images are looked up by id in those lists, and the root's
 * destructor gives up the references the lists hold.
 */
#include "CRootSceneNode.h"
#include "IColladaMesh.h"

#include "CColladaImage.h"
#include "CMaterial.h"
#include "CResFile.h"
#include "IAttributes.h"
#include "nodeTypes.h"

#include <cstring>

namespace irr::collada
{

CSceneNode::CSceneNode(const CColladaDatabase& database, const SNode& record)
    : CEmptySceneNode(-1), IObject(database, nullptr), Record(record)
{
}

scene::ESCENE_NODE_TYPE CSceneNode::getType() const
{
    return ESNT_COLLADA_NODE;
}

// Compares ids exactly, including case, and returns the first match without grabbing it. A null id
// finds nothing.
CMaterial* IRootSceneNode::findMaterial(const c8* id) const
{
    for (CMaterial* material : Materials)
        if (id && std::strcmp(material->getId(), id) == 0)
            return material;
    return nullptr;
}

CImage* IRootSceneNode::findImage(const c8* id) const
{
    for (CImage* image : Images)
        if (id && std::strcmp(image->getId(), id) == 0)
            return image;
    return nullptr;
}

// The root has no node record of its own; with the empty one, the record-based getters inherited
// from CSceneNode fall back to "" or null.
CRootSceneNode::CRootSceneNode(const CColladaDatabase& database)
    : IRootSceneNode(database, ""), CSceneNode(database, SNode())
{
}

CRootSceneNode::~CRootSceneNode()
{
    // One reference is dropped per list entry, so code that adds to these lists must leave the
    // root a reference for each entry.
    for (CMaterial* material : Materials)
        material->drop();
    for (CImage* image : Images)
        image->drop();
    for (scene::IColladaMesh* mesh : SkinnedMeshes)
        mesh->drop();
    for (scene::IColladaMesh* mesh : MorphingMeshes)
        mesh->drop();
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    out->addString("Source", getUID());
}

void CRootSceneNode::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
}

const c8* CRootSceneNode::getUID() const
{
    const CResFile* file = IRootSceneNode::getDatabase().getResFile();
    return file ? file->getFileName().c_str() : nullptr;
}

scene::ESCENE_NODE_TYPE CRootSceneNode::getType() const
{
    return ESNT_COLLADA_ROOT;
}

// The two bases sit at different addresses inside the root, so the conversion may shift the
// pointer and needs the full class definition, as here. A null root stays null.
scene::ISceneNode* sceneNodeOf(CRootSceneNode* root)
{
    return root;
}

IRootSceneNode* listsOf(CRootSceneNode* root)
{
    return root;
}

} // namespace irr::collada
