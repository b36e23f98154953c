/*
 * Converts a root node to its base where the class is complete.
 */
#include "sceneRootNode.h"

#include "CRootSceneNode.h"

namespace irr::collada
{

scene::ISceneNode* asSceneNode(CRootSceneNode* root)
{
    return root;
}

} // namespace irr::collada
