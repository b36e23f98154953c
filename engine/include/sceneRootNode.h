// A built scene's root as the scene node that heads its tree. The root's
// class stays inside the engine; code that builds a scene with
// CColladaDatabase::constructScene hangs the result in its own tree through
// this.
#pragma once

namespace irr
{
namespace scene
{
class ISceneNode;
} // namespace scene

namespace collada
{
class CRootSceneNode;

// The same object, with no change to its references; null stays null.
scene::ISceneNode* asSceneNode(CRootSceneNode* root);

} // namespace collada
} // namespace irr
