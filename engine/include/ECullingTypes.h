// How the scene manager decides that a node is outside the camera's view.
#pragma once

#include "irrTypes.h"

namespace irr::scene
{

enum E_CULLING_TYPE : s32
{
    EAC_OFF = 0,
    // The node's world box against the frustum's bounding box.
    EAC_BOX = 1,
    // The node's world box corners against the frustum planes.
    EAC_FRUSTUM_BOX = 2,
    // Never culls.
    EAC_FRUSTUM_SPHERE = 3
};

// Null-terminated, in value order.
inline constexpr const c8* AutomaticCullingNames[] = {"false", "box", "frustum_box",
                                                      "frustum_sphere", nullptr};

} // namespace irr::scene
