// The scene's collision and picking queries. One instance, main thread only:
// every query shares one triangle buffer.
#pragma once

#include "ISceneCollisionManager.h"
#include "irrArray.h"

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class ISceneManager;

// The working record of an ellipsoid's movement, in ellipsoid space unless
// marked as world units.
struct SCollisionData
{
    // World units. The divisor that turns world coordinates into ellipsoid space.
    core::vector3df eRadius;
    // World units, like R3Position. The two serve only to build the box with which the selector is
    // asked for triangles.
    core::vector3df R3Velocity;
    core::vector3df R3Position;
    core::vector3df velocity;
    core::vector3df normalizedVelocity;
    // The sphere's centre at the start of the current pass.
    core::vector3df basePoint;
    bool foundCollision = false;
    // Distance the centre travels before contact, in ellipsoid space. It means something only
    // while foundCollision is true.
    f32 nearestDistance = 0.0f;
    core::vector3df intersectionPoint;
    // A copy, because the shared buffer is filled again by the next pass.
    core::triangle3df intersectionTriangle;
    // Adds up over the slides of one run and is set back to zero before the gravity run.
    s32 triangleHits = 0;
    // The gap kept to surfaces, and also the length below which a remaining slide is dropped. It
    // is measured in ellipsoid space.
    f32 slidingSpeed = 0.0f;
    ITriangleSelector* selector = nullptr;
};

// Holds no results between queries; only the buffer's storage is kept, to spare an allocation for
// each query.
class CSceneCollisionManager : public ISceneCollisionManager
{
public:
    // The manager is not counted; the driver is.
    CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver);
    ~CSceneCollisionManager() override;

    // False for a null selector or when nothing lies between the ray's two ends.
    bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                           core::vector3df& outCollisionPoint,
                           core::triangle3df& outTriangle) override;
    // The default gravity of zero leaves out the fall, and outFalling is then false for a move
    // that was carried out. A null selector or a radius with a zero component returns the position
    // unchanged.
    core::vector3df getCollisionResultPosition(
        ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
        const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
        core::triangle3df& triout, bool& outFalling, f32 slidingSpeed = 0.0005f,
        const core::vector3df& gravityDirectionAndSpeed = core::vector3df(0.0f, 0.0f,
                                                                          0.0f)) override;
    // A null camera stands for the active one, here and in the reverse method below.
    core::line3df getRayFromScreenCoordinates(core::position2d<s32> position,
                                              ICameraSceneNode* camera = nullptr) override;
    core::position2d<s32>
    getScreenCoordinatesFrom3DPosition(core::vector3df position,
                                       ICameraSceneNode* camera = nullptr) override;
    ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> position,
                                                    s32 idBitMask = 0,
                                                    bool noDebugObjects = false) override;
    // An idBitMask of 0 accepts each ID. The root limits the search to the nodes below it.
    ISceneNode* getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask = 0,
                                      bool noDebugObjects = false,
                                      ISceneNode* root = nullptr) override;
    ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, s32 idBitMask = 0,
                                         bool noDebugObjects = false) override;

    // Runs at most six passes (depths 0 to 5); returns the position reached.
    core::vector3df collideWithWorld(s32 recursionDepth, SCollisionData& data,
                                     const core::vector3df& position,
                                     const core::vector3df& velocity);

private:
    // Makes the triangle buffer hold count triangles; grows, never shrinks.
    core::triangle3df* prepareTriangles(s32 count);
    core::vector3df collideEllipsoidWithWorld(ITriangleSelector* selector,
                                              const core::vector3df& position,
                                              const core::vector3df& radius,
                                              const core::vector3df& velocity, f32 slidingSpeed,
                                              const core::vector3df& gravity,
                                              core::triangle3df& triout, bool& outFalling);
    // bestDistance must start at a value larger than any real one, and bestNode at null, which
    // remains the answer when nothing is hit.
    void getPickedNodeBB(ISceneNode* root, const core::line3df& ray, s32 idBitMask,
                         bool noDebugObjects, f32& bestDistance, ISceneNode*& bestNode) const;

    // CSceneManager creates this object and drops it in its destructor; a reference back would
    // keep both alive.
    ISceneManager* SceneManager;
    video::IVideoDriver* Driver;
    // Filled anew by each triangle query; only the first entries, as many as the selector
    // reported, belong to the current one.
    core::array<core::triangle3df> Triangles;
};

} // namespace scene
} // namespace irr
