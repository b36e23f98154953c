// Walks over a scene node and its descendants that set one material
// setting or the automatic culling everywhere, and a debug walk of a tree.
#pragma once

#include "ECullingTypes.h"
#include "EMaterialFlags.h"

#include <string>

namespace irr::scene
{
class ISceneNode;
} // namespace irr::scene

// Children first, in child order, then the node itself.
void fnSetMaterialFlag(const irr::scene::ISceneNode* node, irr::video::E_MATERIAL_FLAG flag,
                       bool value);
void fnSetEACFlag(const irr::scene::ISceneNode* node, irr::scene::E_CULLING_TYPE type);

// What fnSetMaterial changes in the material, and what `value` points at.
enum MaterialProperty
{
    MATERIAL_EMISSIVE = 0,  // 32-bit colour
    MATERIAL_DIFFUSE = 1,   // 32-bit colour
    MATERIAL_TYPE = 2,      // 32-bit integer
    MATERIAL_SPECULAR = 3,  // 32-bit colour
    MATERIAL_SHININESS = 4, // 32-bit float
    MATERIAL_AMBIENT = 5,   // 32-bit colour
    MATERIAL_TEXTURE0 = 6,  // the texture itself, no reference taken
    MATERIAL_TEXTURE1 = 7,  // the texture itself, no reference taken
    MATERIAL_TYPE_TOO = 8,  // 32-bit integer
    MATERIAL_WIREFRAME = 9  // one byte
};

// The node first, then (when recursive) its children; a node without the
// material index is left unchanged but its children are still visited.
void fnSetMaterial(const irr::scene::ISceneNode* node, int what, void* value, int materialIndex,
                   bool recursive);

// Pre-order, at the debug log level: a line per node, its name indented by
// its depth after the line's own words.
void fnDisplaySceneStructure(const irr::scene::ISceneNode* node, int depth);
// The indent of a node `depth` levels down: one space a level.
std::string displayTabs(int depth);
