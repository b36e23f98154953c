// A scene node that draws a mesh.
#pragma once

#include "ISceneNode.h"

namespace irr::scene
{

class IMesh;

class IMeshSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    // The engine's mesh nodes keep the mesh they were made with: setMesh does
    // nothing. getMesh returns it without a reference for the caller.
    virtual void setMesh(IMesh* mesh) = 0;
    virtual IMesh* getMesh() = 0;
    // While set, the node uses the mesh's materials instead of its own copies.
    virtual void setReadOnlyMaterials(bool readonly) = 0;
    virtual bool isReadOnlyMaterials() const = 0;
};

} // namespace irr::scene
