// Creates animators by kind or kind name.
#pragma once

#include "ESceneNodeAnimatorTypes.h"
#include "IReferenceCounted.h"

namespace irr::scene
{

class ISceneNode;
class ISceneNodeAnimator;

// Registered with the scene manager, which grabs it.
class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
    ~ISceneNodeAnimatorFactory() override = default;

    // The animator is attached to target (when given) and returned; the
    // caller drops it. Null when the kind cannot be made.
    virtual ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                        ISceneNode* target) = 0;
    virtual ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) = 0;
    virtual u32 getCreatableSceneNodeAnimatorTypeCount() const = 0;
    virtual ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 index) const = 0;
    virtual const c8* getCreateableSceneNodeAnimatorTypeName(u32 index) const = 0;
    // Null when the factory cannot create that kind.
    virtual const c8*
    getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

} // namespace irr::scene
