// The type codes of the nodes built from binary scene files.
#pragma once

#include "ESceneNodeTypes.h"

namespace irr::collada
{

// Packs four characters into one value through makeSceneNodeTypeCode and casts it to the engine's
// enum. Being constexpr, the results can serve as case labels.
inline constexpr auto typeCode(c8 a, c8 b, c8 c, c8 d)
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode(a, b, c, d));
}

inline constexpr scene::ESCENE_NODE_TYPE ESNT_COLLADA_NODE = typeCode('d', 'a', 'e', 'n');
inline constexpr scene::ESCENE_NODE_TYPE ESNT_COLLADA_ROOT = typeCode('d', 'a', 'e', 'r');
inline constexpr scene::ESCENE_NODE_TYPE ESNT_COLLADA_MESH = typeCode('d', 'a', 'e', 'm');
inline constexpr scene::ESCENE_NODE_TYPE ESNT_COLLADA_CAMERA = typeCode('d', 'a', 'e', 'c');
inline constexpr scene::ESCENE_NODE_TYPE ESNT_COLLADA_FORCE = typeCode('d', 'a', 'e', 'f');
// Unlike the others, this code does not begin with d, a, e, so a test for that prefix misses it.
inline constexpr scene::ESCENE_NODE_TYPE ESNT_COLLADA_EMITTER = typeCode('p', 't', 'c', 'l');

} // namespace irr::collada
