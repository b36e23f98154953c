// Animator kinds: the nine stock kinds by number, and the kind of every
// animator that is none of them.
#pragma once

#include "irrTypes.h"

namespace irr::scene
{

enum ESCENE_NODE_ANIMATOR_TYPE : u32
{
    ESNAT_FLY_CIRCLE = 0,
    ESNAT_FLY_STRAIGHT = 1,
    ESNAT_FOLLOW_SPLINE = 2,
    ESNAT_ROTATION = 3,
    ESNAT_TEXTURE = 4,
    ESNAT_DELETION = 5,
    ESNAT_COLLISION_RESPONSE = 6,
    ESNAT_CAMERA_FPS = 7,
    ESNAT_CAMERA_MAYA = 8,
    ESNAT_COUNT = 9,
    ESNAT_UNKNOWN = 10
};

// Null-terminated, in kind order.
inline constexpr const c8* SceneNodeAnimatorTypeNames[] = {
    "flyCircle", "flyStraight",       "followSpline", "rotation",   "texture",
    "deletion",  "collisionResponse", "cameraFPS",    "cameraMaya", nullptr};

} // namespace irr::scene
