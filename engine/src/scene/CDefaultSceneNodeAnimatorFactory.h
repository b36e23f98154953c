// Stands in for the stock animator factory: the stock animator kinds are not
// part of this engine, so it declines every request with a log line.
#pragma once

#include "ISceneNodeAnimatorFactory.h"

namespace irr
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class ISceneManager;

class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory
{
public:
    CDefaultSceneNodeAnimatorFactory(ISceneManager* manager, gui::ICursorControl* cursorControl);

    ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                ISceneNode* target) override;
    ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) override;
    u32 getCreatableSceneNodeAnimatorTypeCount() const override { return 0; }
    ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 index) const override;
    const c8* getCreateableSceneNodeAnimatorTypeName(u32 index) const override;
    const c8* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const override;
};

} // namespace scene
} // namespace irr
