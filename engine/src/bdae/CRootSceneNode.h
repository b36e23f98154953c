// The root of one scene built from a binary scene file, with the lists that
// construction fills.
#pragma once

#include "CSceneNode.h"
#include "IRootSceneNode.h"

namespace irr::collada
{

class CRootSceneNode : public IRootSceneNode, public CSceneNode
{
public:
    explicit CRootSceneNode(const CColladaDatabase& database);
    // Also writes the "Source" attribute: the file the scene was built from.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    // Releases the materials and images of its lists.
    ~CRootSceneNode() override;
    // The path the file was loaded under, or null without a file.
    const c8* getUID() const override;
    scene::ESCENE_NODE_TYPE getType() const override;

    using IRootSceneNode::getDatabase;
    using IRootSceneNode::getId;
};

} // namespace irr::collada
