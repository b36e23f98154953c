// A camera built from a camera record: its projection from the record, and
// a target node that it looks at every frame when the record names one.
#pragma once

#include "../scene/CCameraSceneNode.h"
#include "IObject.h"

namespace irr::collada
{

class CCameraSceneNode : public scene::CCameraSceneNode, public IObject
{
public:
    CCameraSceneNode(const CColladaDatabase& database, const SCamera& record);
    ~CCameraSceneNode() override;

    // Looks at the target node (or 100 units along its own -Z axis), then
    // registers as the engine camera does.
    void OnRegisterSceneNode() override;
    const c8* getUID() const override { return Record.getId(); }
    scene::ESCENE_NODE_TYPE getType() const override;
    const ISceneNode* getTargetNode() const override { return TargetNode; }
    ISceneNode* getTargetNode() override { return TargetNode; }

    // Holds one reference on the new target, unless the target is the camera
    // or a node above it; null leaves none.
    void setTargetNode(ISceneNode* target);
    const SCamera& getRecord() const { return Record; }

private:
    ISceneNode* TargetNode = nullptr;
    bool TargetCounted = false;
    SCamera Record;
};

} // namespace irr::collada
