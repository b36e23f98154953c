// Geometric queries of the scene: segment against triangles, world point to
// screen pixel, screen pixel to ray, picking by bounding boxes, and an
// ellipsoid sliding through triangles.
#pragma once

#include "IReferenceCounted.h"
#include "line3d.h"
#include "position2d.h"
#include "triangle3d.h"
#include "vector3d.h"

namespace irr::scene
{

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

class ISceneCollisionManager : public virtual IReferenceCounted
{
public:
    ~ISceneCollisionManager() override = default;

    // The hit nearest to the ray's start, strictly inside the segment; false
    // (and nothing written) when there is none.
    virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                   core::vector3df& outCollisionPoint,
                                   core::triangle3df& outTriangle) = 0;
    // Where an ellipsoid moving by velocity, then by gravity, comes to rest.
    virtual core::vector3df getCollisionResultPosition(
        ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
        const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
        core::triangle3df& triout, bool& outFalling, f32 slidingSpeed = 0.0005f,
        const core::vector3df& gravityDirectionAndSpeed = core::vector3df(0.0f, 0.0f, 0.0f)) = 0;
    // A null camera means the active camera.
    virtual core::line3df getRayFromScreenCoordinates(core::position2d<s32> position,
                                                      ICameraSceneNode* camera = nullptr) = 0;
    // Pixels of the viewport, origin top left; (-10000, -10000) behind the
    // camera, (-1000, -1000) without a camera.
    virtual core::position2d<s32>
    getScreenCoordinatesFrom3DPosition(core::vector3df position,
                                       ICameraSceneNode* camera = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> position,
                                                            s32 idBitMask = 0,
                                                            bool noDebugObjects = false) = 0;
    // A null root means the scene manager's root.
    virtual ISceneNode* getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask = 0,
                                              bool noDebugObjects = false,
                                              ISceneNode* root = nullptr) = 0;
    virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
                                                 bool noDebugObjects = false) = 0;
};

} // namespace irr::scene
