/*
 * Applies a material or culling change to a scene node and its descendants, and logs the tree for
 * debugging. The walks recurse through getChildren and take a const node, which a single helper
 * makes writable at the point of change. The starting node must not be null, since it is used
 * unchecked.
 */
#include "nodeTreeUtils.h"

#include "ISceneNode.h"
#include "ITexture.h"
#include "SMaterial.h"
#include "os.h"

#include <cstring>
#include <string>

using irr::scene::ISceneNode;

// The walks change nodes they are handed as read-only views of the tree.
static ISceneNode* editable(const ISceneNode* node)
{
    // Writing through the result is defined only if the node object itself was not created const.
    return const_cast<ISceneNode*>(node);
}

void fnSetMaterialFlag(const ISceneNode* node, irr::video::E_MATERIAL_FLAG flag, bool value)
{
    // Children are changed before their parent, and the node passed in is changed last.
    for (ISceneNode* child : node->getChildren())
        fnSetMaterialFlag(child, flag, value);
    editable(node)->setMaterialFlag(flag, value);
}

void fnSetEACFlag(const ISceneNode* node, irr::scene::E_CULLING_TYPE type)
{
    for (ISceneNode* child : node->getChildren())
        fnSetEACFlag(child, type);
    editable(node)->setAutomaticCulling(type);
}

template <typename T> static T readValue(const void* value)
{
    T result;
    // Copying the bytes lets the caller's pointer have any alignment or type, but it must point to
    // at least sizeof(T) readable bytes.
    std::memcpy(&result, value, sizeof(T));
    return result;
}

// What value means depends on the property: for colours, type, shininess and wireframe it points
// to the data, while for the two textures it is the texture pointer itself. Passing the address of
// a texture pointer would store the wrong address. An unknown property changes nothing.
static void setProperty(irr::video::SMaterial& material, int what, void* value)
{
    using irr::video::SColor;
    switch (what)
    {
    case MATERIAL_EMISSIVE:
        material.Emissive = SColor(readValue<irr::u32>(value));
        break;
    case MATERIAL_DIFFUSE:
        material.Diffuse = SColor(readValue<irr::u32>(value));
        break;
    case MATERIAL_TYPE:
    case MATERIAL_TYPE_TOO:
        material.Type = static_cast<irr::u32>(readValue<irr::s32>(value));
        break;
    case MATERIAL_SPECULAR:
        material.Specular = SColor(readValue<irr::u32>(value));
        break;
    case MATERIAL_SHININESS:
        material.Shininess = readValue<irr::f32>(value);
        break;
    case MATERIAL_AMBIENT:
        material.Ambient = SColor(readValue<irr::u32>(value));
        break;
    case MATERIAL_TEXTURE0:
        material.Layers[0].Texture = static_cast<irr::video::ITexture*>(value);
        break;
    case MATERIAL_TEXTURE1:
        material.Layers[1].Texture = static_cast<irr::video::ITexture*>(value);
        break;
    case MATERIAL_WIREFRAME:
        // Reads a single byte, so a caller should pass the address of a one-byte flag.
        material.Wireframe = readValue<irr::u8>(value) != 0;
        break;
    default:
        break;
    }
}

void fnSetMaterial(const ISceneNode* node, int what, void* value, int materialIndex, bool recursive)
{
    // The sign is tested before the cast, as -1 would become a huge unsigned index. A node without
    // that material is skipped, yet its children are still visited with the same index.
    if (materialIndex >= 0 && static_cast<irr::u32>(materialIndex) < node->getMaterialCount())
        setProperty(editable(node)->getMaterial(static_cast<irr::u32>(materialIndex)), what, value);
    if (!recursive)
        return;
    for (ISceneNode* child : node->getChildren())
        fnSetMaterial(child, what, value, materialIndex, true);
}

std::string displayTabs(int depth)
{
    // A negative depth is raised to 0, because cast to size_t it would ask for an enormous string.
    return std::string(static_cast<std::size_t>(depth > 0 ? depth : 0), ' ');
}

// Written to standard output, the bare spaces of the walk ran into the log
// line after them (59 spaces before a texture's "Loaded texture"): the tree
// is a debug line per node, its indent after the line's own words.
void fnDisplaySceneStructure(const ISceneNode* node, int depth)
{
    // Checked before the walk, so at other log levels no strings are built and no children
    // visited.
    if (irr::os::Printer::getLogLevel() != irr::ELL_DEBUG)
        return;
    // The extra 1 keeps a space before the name at the top level: depth 0 indents by one space,
    // depth 2 by three.
    const std::string line = "Scene tree:" + displayTabs(depth + 1) + node->getName();
    irr::os::Printer::log(line.c_str(), irr::ELL_DEBUG);
    for (ISceneNode* child : node->getChildren())
        fnDisplaySceneStructure(child, depth + 1);
}
