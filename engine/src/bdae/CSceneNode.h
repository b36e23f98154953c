// The group node built for a node record (or, without a record, for a
// visual scene): it answers the node's identifiers from the record.
#pragma once

#include "../scene/CEmptySceneNode.h"
#include "IObject.h"

namespace irr::collada
{

class CSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
    CSceneNode(const CColladaDatabase& database, const SNode& record);

    const c8* getUID() const override { return Record ? Record.getId() : ""; }
    const c8* getScopeID() const override { return Record ? Record.getScopeId() : ""; }
    const void* getUserProperty() const override
    {
        return Record ? Record.getUserProperty() : nullptr;
    }
    const c8* getUserPropertyStr() const override
    {
        return Record ? Record.getUserPropertyStr() : nullptr;
    }
    scene::ESCENE_NODE_TYPE getType() const override;

    const SNode& getRecord() const { return Record; }

protected:
    SNode Record;
};

} // namespace irr::collada
