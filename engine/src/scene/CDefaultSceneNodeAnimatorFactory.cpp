/*
 * Answers requests for an animator with null and a logged warning that carries the requested
 * type's name. Both creation overloads end in declineAnimator, and the enumeration methods report
 * nothing creatable whatever index or type they are given.
 */
#include "CDefaultSceneNodeAnimatorFactory.h"

#include "os.h"

namespace irr::scene
{

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(ISceneManager*,
                                                                   gui::ICursorControl*)
{
}

static ISceneNodeAnimator* declineAnimator(const c8* typeName)
{
    os::Printer::log("Stock scene node animators are not supported", typeName, ELL_WARNING);
    return nullptr;
}

ISceneNodeAnimator*
CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                          ISceneNode*)
{
    // A code of ESNAT_COUNT or above would index past the named kinds, so it is logged as
    // "unknown".
    return declineAnimator(type < ESNAT_COUNT ? SceneNodeAnimatorTypeNames[type] : "unknown");
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const c8* typeName,
                                                                              ISceneNode*)
{
    // A null name is replaced as well, so the log call gets a real string.
    return declineAnimator(typeName ? typeName : "unknown");
}

ESCENE_NODE_ANIMATOR_TYPE
CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(u32) const
{
    return ESNAT_UNKNOWN;
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(u32) const
{
    return nullptr;
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(
    ESCENE_NODE_ANIMATOR_TYPE) const
{
    return nullptr;
}

} // namespace irr::scene
