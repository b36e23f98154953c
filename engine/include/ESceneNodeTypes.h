// Scene node type codes: four ASCII letters, the first in the lowest byte.
#pragma once

#include "irrTypes.h"

namespace irr::scene
{

constexpr u32 makeSceneNodeTypeCode(c8 first, c8 second, c8 third, c8 fourth)
{
    return static_cast<u32>(static_cast<u8>(first)) |
           static_cast<u32>(static_cast<u8>(second)) << 8 |
           static_cast<u32>(static_cast<u8>(third)) << 16 |
           static_cast<u32>(static_cast<u8>(fourth)) << 24;
}

enum ESCENE_NODE_TYPE : u32
{
    ESNT_SCENE_MANAGER = makeSceneNodeTypeCode('s', 'm', 'g', 'r'),
    ESNT_EMPTY = makeSceneNodeTypeCode('e', 'm', 't', 'y'),
    ESNT_DUMMY_TRANSFORMATION = makeSceneNodeTypeCode('d', 'm', 'm', 'y'),
    ESNT_LIGHT = makeSceneNodeTypeCode('l', 'g', 'h', 't'),
    ESNT_SPHERE = makeSceneNodeTypeCode('s', 'p', 'h', 'r'),
    ESNT_BILLBOARD = makeSceneNodeTypeCode('b', 'i', 'l', 'l'),
    ESNT_CAMERA = makeSceneNodeTypeCode('c', 'a', 'm', '_'),
    ESNT_CAMERA_TARGET_TRACKER = makeSceneNodeTypeCode('c', 'a', 'm', 'T'),
    // Nodes built from binary scene files.
    ESNT_COLLADA_MESH = makeSceneNodeTypeCode('d', 'a', 'e', 'm'),
    ESNT_COLLADA_NODE = makeSceneNodeTypeCode('d', 'a', 'e', 'n'),
    ESNT_UNKNOWN = makeSceneNodeTypeCode('u', 'n', 'k', 'n'),
    // Matches every type in the searches.
    ESNT_ANY = makeSceneNodeTypeCode('a', 'n', 'y', '_')
};

} // namespace irr::scene
