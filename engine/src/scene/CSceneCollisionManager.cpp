/*
 * Answers where a line meets a set of triangles, which node's bounding box a ray hits, and where a
 * moving ellipsoid comes to rest. Screen picking turns a pixel into a ray, then walks the node
 * tree and tests boxes in each node's own space. An ellipsoid's move is divided by its radii, so
 * that a unit sphere can be swept against the candidate triangles; what is left of the move slides
 * on in a further pass, and gravity gets a run of its own. The triangle queries refill one shared
 * buffer, so its content lasts only until the next of them.
 */
#include "CSceneCollisionManager.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITriangleSelector.h"
#include "IVideoDriver.h"
#include "SViewFrustum.h"
#include "plane3d.h"
#include "rect.h"

#include <cmath>
#include <limits>

namespace irr::scene
{

static constexpr f32 LargestDistance = std::numeric_limits<f32>::max();
// Compared with the size of a dot product with a plane's unit normal. At or below it, the line or
// move counts as parallel to the plane, which keeps the divisions by that product from blowing up.
static constexpr f32 ParallelTolerance = 1e-6f;
// Bounds the recursion of collideWithWorld, which in a narrow corner could otherwise keep sliding
// from one face to the next.
static constexpr s32 DeepestSlide = 5;
static constexpr core::position2d<s32> NoCameraPosition(-1000, -1000);
// Differs from NoCameraPosition, so that a caller can tell a point behind the camera from a
// missing camera, driver or manager.
static constexpr core::position2d<s32> BehindCameraPosition(-10000, -10000);

CSceneCollisionManager::CSceneCollisionManager(ISceneManager* manager, video::IVideoDriver* driver)
    : SceneManager(manager), Driver(driver)
{
    // Pairs with the drop in the destructor. Both test the same pointer, so the count stays
    // balanced without a driver too.
    if (Driver)
        Driver->grab();
}

CSceneCollisionManager::~CSceneCollisionManager()
{
    if (Driver)
        Driver->drop();
}

// The pointer returned is good until the next call: growing the buffer can move it, and the next
// query overwrites what it holds.
core::triangle3df* CSceneCollisionManager::prepareTriangles(s32 count)
{
    // A negative count cast directly would become huge: -1 turns into 4294967295.
    const u32 wanted = count > 0 ? static_cast<u32>(count) : 0;
    if (Triangles.allocated_size() < wanted)
        Triangles.reallocate(wanted);
    // reallocate only reserves room; set_used makes the entries part of the array. The used size
    // is not lowered for a smaller query, so entries past that query's own count are leftovers.
    if (Triangles.size() < wanted)
        Triangles.set_used(wanted);
    return Triangles.pointer();
}

// True when, on some axis, all three corners lie beyond the same side of the box.
static bool isOutsideBox(const core::triangle3df& triangle, const core::aabbox3df& box)
{
    const core::vector3df& a = triangle.pointA;
    const core::vector3df& b = triangle.pointB;
    const core::vector3df& c = triangle.pointC;
    // Corners beyond different sides do not exclude a triangle, since its middle may still cross
    // the box. Some triangles that miss the box diagonally are therefore kept, and the exact test
    // has to refuse them.
    return (a.X < box.MinEdge.X && b.X < box.MinEdge.X && c.X < box.MinEdge.X) ||
           (a.Y < box.MinEdge.Y && b.Y < box.MinEdge.Y && c.Y < box.MinEdge.Y) ||
           (a.Z < box.MinEdge.Z && b.Z < box.MinEdge.Z && c.Z < box.MinEdge.Z) ||
           (a.X > box.MaxEdge.X && b.X > box.MaxEdge.X && c.X > box.MaxEdge.X) ||
           (a.Y > box.MaxEdge.Y && b.Y > box.MaxEdge.Y && c.Y > box.MaxEdge.Y) ||
           (a.Z > box.MaxEdge.Z && b.Z > box.MaxEdge.Z && c.Z > box.MaxEdge.Z);
}

// How far the value lies outside the range, and zero inside it. For the range 2 to 5, a value of 1
// gives 1, 3 gives 0 and 9 gives 4.
static f32 axisGap(f32 value, f32 low, f32 high)
{
    return value < low ? low - value : (value > high ? value - high : 0.0f);
}

// No point of the triangle lies nearer to the point than this (squared): the
// distance to the triangle's own bounding box. The distances to the corners
// are no such bound: a large triangle can pass close by with all three
// corners far away.
static f32 nearestPossibleSQ(const core::triangle3df& triangle, const core::vector3df& point)
{
    core::aabbox3df box(triangle.pointA);
    box.addInternalPoint(triangle.pointB);
    box.addInternalPoint(triangle.pointC);
    const f32 x = axisGap(point.X, box.MinEdge.X, box.MaxEdge.X);
    const f32 y = axisGap(point.Y, box.MinEdge.Y, box.MaxEdge.Y);
    const f32 z = axisGap(point.Z, box.MinEdge.Z, box.MaxEdge.Z);
    return x * x + y * y + z * z;
}

// Where the line from start along the unit direction meets the triangle's
// plane inside the triangle.
static bool hitTriangle(const core::triangle3df& triangle, const core::vector3df& start,
                        const core::vector3df& direction, core::vector3df& hit)
{
    core::vector3df normal =
        (triangle.pointB - triangle.pointA).crossProduct(triangle.pointC - triangle.pointA);
    // With both the normal and the direction at unit length, their dot product is the cosine of
    // the angle between them, so the tolerance below does not depend on the triangle's size.
    normal.normalize();
    const f32 along = normal.dotProduct(direction);
    if (std::fabs(along) <= ParallelTolerance)
        return false;
    // Solves for the distance at which the line reaches the plane. For a floor at height 0, a
    // start at height 6 and a direction straight down, along is -1 and t is 6. A negative t, a hit
    // behind the start, is not refused here; getCollisionPoint drops it by its distance from the
    // ray's end.
    const f32 t = -(normal.dotProduct(start) - normal.dotProduct(triangle.pointA)) / along;
    hit = start + direction * t;
    return triangle.isPointInside(hit);
}

// Looks for the accepted hit nearest to ray.start. The out parameters are written only for such a
// hit, so when the result is false they keep what the caller had in them.
bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray,
                                               ITriangleSelector* selector,
                                               core::vector3df& outCollisionPoint,
                                               core::triangle3df& outTriangle)
{
    if (!selector)
        return false;
    const s32 available = selector->getTriangleCount();
    core::triangle3df* triangles = prepareTriangles(available);
    s32 count = 0;
    // count receives the number of triangles filled in. The loop must stop there, because the
    // buffer may be longer and still hold triangles of an earlier query.
    selector->getTriangles(triangles, available > 0 ? available : 0, count, ray, nullptr);

    core::vector3df direction = ray.getVector();
    direction.normalize();
    const f32 lengthSQ = ray.getLengthSQ();
    core::aabbox3df rayBox(ray.start);
    rayBox.addInternalPoint(ray.end);

    f32 nearest = LargestDistance;
    bool found = false;
    for (s32 i = 0; i < count; ++i)
    {
        const core::triangle3df& triangle = triangles[i];
        // The cheap refusals come first. With a hit known at a squared distance of 25, a triangle
        // that cannot come nearer than 30 is skipped without the plane test.
        if (isOutsideBox(triangle, rayBox) || nearestPossibleSQ(triangle, ray.start) >= nearest)
            continue;
        core::vector3df hit;
        if (!hitTriangle(triangle, ray.start, direction, hit))
            continue;
        const f32 fromStart = hit.getDistanceFromSQ(ray.start);
        const f32 fromEnd = hit.getDistanceFromSQ(ray.end);
        // A point on the line lies between the ends when it is nearer to both of them than the
        // line is long. On a line of length 10, a point 4 behind the start is 14 from the end and
        // is refused. A hit exactly on either end is refused as well.
        if (fromStart < lengthSQ && fromEnd < lengthSQ && fromStart < nearest)
        {
            nearest = fromStart;
            outTriangle = triangle;
            outCollisionPoint = hit;
            found = true;
        }
    }
    return found;
}

// Rounds to the nearest pixel; values far off the screen stay far off
// instead of overflowing the integer.
static s32 roundToPixel(f32 value)
{
    // Fits an s32 with enough room left for the caller to add half a viewport without overflow.
    constexpr f32 limit = 1e9f;
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    const f32 rounded = std::floor(0.5f + value);
    // The test is negated so that NaN, for which the comparison is false, ends here too and does
    // not reach the cast at the bottom.
    if (!(rounded > -limit))
        return static_cast<s32>(-limit);
    if (rounded > limit)
        return static_cast<s32>(limit);
    return static_cast<s32>(rounded);
}

// The pixel is counted from the viewport's own upper left corner; the viewport's offset in the
// window is not added. Points outside the view still get coordinates, which then lie outside the
// viewport.
core::position2d<s32>
CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(core::vector3df position,
                                                           ICameraSceneNode* camera)
{
    if (!SceneManager || !Driver)
        return NoCameraPosition;
    if (!camera)
        camera = SceneManager->getActiveCamera();
    if (!camera)
        return NoCameraPosition;

    const core::rect<s32>& viewPort = Driver->getViewPort();
    const s32 halfWidth = (viewPort.LowerRightCorner.X - viewPort.UpperLeftCorner.X) / 2;
    const s32 halfHeight = (viewPort.LowerRightCorner.Y - viewPort.UpperLeftCorner.Y) / 2;

    const core::matrix4 transform = camera->getProjectionMatrix() * camera->getViewMatrix();
    f32 projected[4];
    transform.transformVect(projected, position);
    // A negative w marks a point behind the camera. Dividing by it would mirror the point into the
    // picture.
    if (projected[3] < 0.0f)
        return BehindCameraPosition;
    // A w of exactly 0 has no inverse, so the coordinates are then used undivided.
    const f32 inverseW = projected[3] == 0.0f ? 1.0f : 1.0f / projected[3];
    // After the division, -1 to 1 spans the viewport. In one of 800 by 600, a value of 0.5 on both
    // axes gives x = 400 + 200 = 600 and y = 300 - 150 = 150. The y part is subtracted because
    // pixels count downwards.
    s32 x = halfWidth + roundToPixel(inverseW * (projected[0] * halfWidth));
    s32 y = halfHeight - roundToPixel(halfHeight * (inverseW * projected[1]));
    Driver->Orientation3D_Internal2ScreenPos(x, y);
    return core::position2d<s32>(x, y);
}

// Runs from the camera to the point on the far plane under the pixel. Without a driver, manager or
// camera the line has no length, which getSceneNodeFromScreenCoordinatesBB takes as nothing to
// pick.
core::line3df CSceneCollisionManager::getRayFromScreenCoordinates(core::position2d<s32> position,
                                                                  ICameraSceneNode* camera)
{
    core::line3df ray(0, 0, 0, 0, 0, 0);
    if (!Driver || !SceneManager)
        return ray;
    // The reverse of the mapping at the end of getScreenCoordinatesFrom3DPosition. It has to come
    // before the position is divided by the viewport's size.
    Driver->Orientation3D_ScreenPos2Internal(position.X, position.Y);
    if (!camera)
        camera = SceneManager->getActiveCamera();
    if (!camera)
        return ray;

    const SViewFrustum* frustum = camera->getViewFrustum();
    const core::vector3df farLeftUp =
        frustum->getFarCorner(SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_LEFT_PLANE);
    const core::vector3df farRightUp =
        frustum->getFarCorner(SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_RIGHT_PLANE);
    const core::vector3df farLeftDown =
        frustum->getFarCorner(SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_LEFT_PLANE);
    // Two edges of the far rectangle are enough: each point on it is the upper left corner plus a
    // share of either edge.
    const core::vector3df right = farRightUp - farLeftUp;
    const core::vector3df down = farLeftDown - farLeftUp;

    const core::rect<s32>& viewPort = Driver->getViewPort();
    const s32 width = viewPort.getWidth();
    const s32 height = viewPort.getHeight();
    // An empty viewport has no pixels to aim through: aim at its corner.
    const f32 dx = width > 0 ? position.X / static_cast<f32>(width) : 0.0f;
    const f32 dy = height > 0 ? position.Y / static_cast<f32>(height) : 0.0f;

    ray.start = frustum->cameraPosition;
    // Rays of a parallel projection must not fan out from one point, so the start moves along with
    // the end. At x = 200 in a width of 800, dx is 0.25 and the start shifts left by a quarter of
    // the view's width.
    if (camera->isOrthogonal())
        ray.start += right * (dx - 0.5f) + down * (dy - 0.5f);
    ray.end = farLeftUp + right * dx + down * dy;
    return ray;
}

ISceneNode*
CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2d<s32> position,
                                                            s32 idBitMask, bool noDebugObjects)
{
    const core::line3df ray = getRayFromScreenCoordinates(position, nullptr);
    if (ray.start.equals(ray.end, 1e-6f))
        return nullptr;
    return getSceneNodeFromRayBB(ray, idBitMask, noDebugObjects, nullptr);
}

// Picks along the line from the camera to its target, as far as the far distance. A null camera
// gives null here; it is not replaced by the active one.
ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera,
                                                             s32 idBitMask, bool noDebugObjects)
{
    if (!camera)
        return nullptr;
    const core::vector3df start = camera->getAbsolutePosition();
    core::vector3df direction = camera->getTarget() - start;
    direction.normalize();
    const core::line3df ray(start, start + direction * camera->getFarValue());
    return getSceneNodeFromRayBB(ray, idBitMask, noDebugObjects, nullptr);
}

// A null root means the whole scene. The root itself is not tested, only the nodes below it.
ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(core::line3df ray, s32 idBitMask,
                                                          bool noDebugObjects, ISceneNode* root)
{
    f32 bestDistance = LargestDistance;
    ISceneNode* bestNode = nullptr;
    if (!root && SceneManager)
        root = SceneManager->getRootSceneNode();
    if (root)
        getPickedNodeBB(root, ray, idBitMask, noDebugObjects, bestDistance, bestNode);
    return bestNode;
}

// The inverse of the node's absolute transformation; false when it has none.
static bool getWorldToNode(const ISceneNode* node, core::matrix4& inverse)
{
    const core::matrix4& absolute = node->getAbsoluteTransformation();
    if (absolute.isIdentity())
    {
        inverse.makeIdentity();
        return true;
    }
    return absolute.getInverse(inverse);
}

// Ranking by the farthest corner favours a small box inside a large one: seen from the same point,
// the inner box's farthest corner is nearer than the outer one's, even when that point lies inside
// the outer box.
static f32 farthestCornerSQ(const core::aabbox3df& box, const core::vector3df& point)
{
    core::vector3df corners[8];
    box.getEdges(corners);
    f32 farthest = 0.0f;
    for (const core::vector3df& corner : corners)
        farthest = std::max(farthest, corner.getDistanceFromSQ(point));
    return farthest;
}

// The best distance and node are passed by reference through the recursion, so each branch
// competes with those walked before it. On a tie the earlier node stays.
void CSceneCollisionManager::getPickedNodeBB(ISceneNode* root, const core::line3df& ray,
                                             s32 idBitMask, bool noDebugObjects, f32& bestDistance,
                                             ISceneNode*& bestNode) const
{
    for (ISceneNode* child : root->getChildren())
    {
        // Leaves out everything below a hidden node as well.
        if (!child->isVisible())
            continue;
        // A node that fails these filters is passed over, but its children are still visited. One
        // shared bit is enough: ID 6 passes mask 2 and fails mask 1. An ID of -1 has every bit set
        // and passes each non-zero mask.
        const bool tested = !(noDebugObjects && child->isDebugObject()) &&
                            (idBitMask == 0 || (child->getID() & idBitMask) != 0);
        if (tested)
        {
            core::matrix4 worldToNode;
            // Without an inverse the ray cannot be brought into the node's space; the node is
            // skipped together with its children.
            if (!getWorldToNode(child, worldToNode))
                continue;
            core::line3df local;
            // The ray is moved to the box, not the box to the ray, because the box is aligned to
            // the axes only in the node's own space.
            worldToNode.transformVect(local.start, ray.start);
            worldToNode.transformVect(local.end, ray.end);
            const core::aabbox3df& box = child->getBoundingBox();
            if (box.intersectsWithLine(local))
            {
                const f32 distance = farthestCornerSQ(box, local.start);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    bestNode = child;
                }
            }
        }
        getPickedNodeBB(child, ray, idBitMask, noDebugObjects, bestDistance, bestNode);
    }
}

core::vector3df CSceneCollisionManager::getCollisionResultPosition(
    ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
    const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidDirectionAndSpeed,
    core::triangle3df& triout, bool& outFalling, f32 slidingSpeed,
    const core::vector3df& gravityDirectionAndSpeed)
{
    return collideEllipsoidWithWorld(selector, ellipsoidPosition, ellipsoidRadius,
                                     ellipsoidDirectionAndSpeed, slidingSpeed,
                                     gravityDirectionAndSpeed, triout, outFalling);
}

// The radii are used as divisors on each axis, so a single zero would already spoil the
// coordinates.
static bool hasZeroComponent(const core::vector3df& v)
{
    return v.X == 0.0f || v.Y == 0.0f || v.Z == 0.0f;
}

// Dividing each axis by its radius turns the ellipsoid into a unit sphere: with radii (2, 4, 2),
// the position (6, 8, 0) becomes (3, 2, 0). The move is run first and gravity after it, from the
// place reached, and the result is scaled back to world units.
core::vector3df CSceneCollisionManager::collideEllipsoidWithWorld(
    ITriangleSelector* selector, const core::vector3df& position, const core::vector3df& radius,
    const core::vector3df& velocity, f32 slidingSpeed, const core::vector3df& gravity,
    core::triangle3df& triout, bool& outFalling)
{
    if (!selector || hasZeroComponent(radius))
        return position;

    SCollisionData data;
    data.eRadius = radius;
    data.R3Position = position;
    data.R3Velocity = velocity;
    data.slidingSpeed = slidingSpeed;
    data.selector = selector;
    core::vector3df reached = collideWithWorld(0, data, position / radius, velocity / radius);
    outFalling = false;

    if (!gravity.equals(core::vector3df(0, 0, 0), 1e-6f))
    {
        // The candidate box follows the fall from where the first pass ended.
        data.R3Position = reached * radius;
        data.R3Velocity = gravity;
        // Counted afresh, so that outFalling tells whether gravity alone met anything; a wall
        // touched during the move must not pass for ground.
        data.triangleHits = 0;
        reached = collideWithWorld(0, data, reached, gravity / radius);
        outFalling = data.triangleHits == 0;
    }

    if (data.triangleHits)
    {
        // The stored triangle is in ellipsoid space, as the selector delivered it; multiplying by
        // the radii restores world units.
        triout = data.intersectionTriangle;
        triout.pointA *= radius;
        triout.pointB *= radius;
        triout.pointC *= radius;
    }
    return reached * radius;
}

// The smallest root of a·r² + b·r + c in (0, limit).
static bool getLowestRoot(f32 a, f32 b, f32 c, f32 limit, f32& root)
{
    const f32 determinant = b * b - 4.0f * a * c;
    // A negative determinant means that the distance of contact is not reached at any time. The
    // test of a prevents a division by zero below.
    if (determinant < 0.0f || a == 0.0f)
        return false;
    const f32 sqrtDeterminant = std::sqrt(determinant);
    f32 first = (-b - sqrtDeterminant) / (2.0f * a);
    f32 second = (-b + sqrtDeterminant) / (2.0f * a);
    // A negative a, which the edge sweep passes, turns the order of the two roots round.
    if (first > second)
        std::swap(first, second);
    if (first > 0.0f && first < limit)
    {
        root = first;
        return true;
    }
    if (second > 0.0f && second < limit)
    {
        root = second;
        return true;
    }
    return false;
}

// The unit sphere at the base point moving by the velocity, against one
// triangle in ellipsoid space.
static void testTriangleIntersection(SCollisionData& data, const core::triangle3df& triangle)
{
    const core::plane3df plane = triangle.getPlane();
    // A face whose normal points along the move does not stop the sphere, so the winding of a
    // triangle decides which of its sides is solid.
    if (plane.Normal.dotProduct(data.normalizedVelocity) > 0.0f)
        return;

    const f32 signedDistance = plane.getDistanceTo(data.basePoint);
    const f32 normalDotVelocity = plane.Normal.dotProduct(data.velocity);
    bool embedded = false;
    f32 t0 = 0.0f;
    f32 t1 = 1.0f;
    // A move parallel to the plane keeps its distance. The sphere then either stays clear of the
    // plane or cuts it all the way, and in that case only corners and edges can be run into.
    if (std::fabs(normalDotVelocity) <= ParallelTolerance)
    {
        if (std::fabs(signedDistance) >= 1.0f)
            return;
        embedded = true;
    }
    else
    {
        // The times at which the sphere starts and stops touching the plane. With a distance of 3
        // and an approach of -4 per move they are 1 and 0.5; once swapped, contact starts at 0.5,
        // where the centre is 3 - 2 = 1 from the plane.
        t0 = (-1.0f - signedDistance) / normalDotVelocity;
        t1 = (1.0f - signedDistance) / normalDotVelocity;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > 1.0f || t1 < 0.0f)
            return;
        // A sphere that already cuts the plane at the start is treated as touching it at time 0.
        t0 = core::clamp(t0, 0.0f, 1.0f);
        t1 = core::clamp(t1, 0.0f, 1.0f);
    }

    core::vector3df collisionPoint;
    bool found = false;
    f32 t = 1.0f;
    if (!embedded)
    {
        // The sphere meets the plane first at the point one unit from its centre against the
        // normal. If that point is inside the triangle, no corner or edge is reached sooner and
        // the sweeps below are not needed.
        const core::vector3df onPlane = data.basePoint - plane.Normal + data.velocity * t0;
        if (triangle.isPointInside(onPlane))
        {
            found = true;
            t = t0;
            collisionPoint = onPlane;
        }
    }

    if (!found)
    {
        const core::vector3df& velocity = data.velocity;
        const core::vector3df& base = data.basePoint;
        const f32 velocitySQ = velocity.getLengthSQ();
        // Every corner is swept against the time found so far: stopping at the
        // first corner touched lets the sphere run through a nearer one.
        for (const core::vector3df* corner : {&triangle.pointA, &triangle.pointB, &triangle.pointC})
        {
            // With velocitySQ, these are the coefficients of the equation for the times at which
            // the centre is exactly one unit from the corner.
            const f32 b = 2.0f * velocity.dotProduct(base - *corner);
            const f32 c = corner->getDistanceFromSQ(base) - 1.0f;
            f32 root = 0.0f;
            if (getLowestRoot(velocitySQ, b, c, t, root))
            {
                t = root;
                found = true;
                collisionPoint = *corner;
            }
        }

        const core::vector3df* edges[3][2] = {{&triangle.pointA, &triangle.pointB},
                                              {&triangle.pointB, &triangle.pointC},
                                              {&triangle.pointC, &triangle.pointA}};
        for (const auto& edgeEnds : edges)
        {
            const core::vector3df& from = *edgeEnds[0];
            const core::vector3df edge = *edgeEnds[1] - from;
            const core::vector3df baseToVertex = from - base;
            const f32 edgeSQ = edge.getLengthSQ();
            const f32 edgeDotVelocity = edge.dotProduct(velocity);
            const f32 edgeDotBaseToVertex = edge.dotProduct(baseToVertex);
            // The same equation for the distance to the endless line through the edge. An edge
            // without length makes a zero, so getLowestRoot refuses it before edgeSQ is used as a
            // divisor.
            const f32 a = edgeSQ * -velocitySQ + edgeDotVelocity * edgeDotVelocity;
            const f32 b = edgeSQ * (2.0f * velocity.dotProduct(baseToVertex)) -
                          2.0f * edgeDotVelocity * edgeDotBaseToVertex;
            const f32 c = edgeSQ * (1.0f - baseToVertex.getLengthSQ()) +
                          edgeDotBaseToVertex * edgeDotBaseToVertex;
            f32 root = 0.0f;
            if (!getLowestRoot(a, b, c, t, root))
                continue;
            // Where the contact lies on the edge: 0 at its first corner, 1 at its second. Outside
            // that range the sphere touches only the line's extension, not the triangle.
            const f32 along = (edgeDotVelocity * root - edgeDotBaseToVertex) / edgeSQ;
            if (along >= 0.0f && along <= 1.0f)
            {
                t = root;
                found = true;
                collisionPoint = from + edge * along;
            }
        }
    }

    if (!found)
        return;
    const f32 distance = t * data.velocity.getLength();
    if (!data.foundCollision || distance < data.nearestDistance)
    {
        data.nearestDistance = distance;
        data.intersectionPoint = collisionPoint;
        data.intersectionTriangle = triangle;
        data.foundCollision = true;
        // Counts each time a nearer contact replaced the last, not the triangles touched. Only
        // zero or not zero matters to the caller.
        ++data.triangleHits;
    }
}

// Sweeps once and, on contact, calls itself with the rest of the move bent along the surface. The
// caller fills in the radii, the world position and velocity, the sliding speed and the selector;
// the fields of a single sweep are reset here, while triangleHits adds up over the passes.
core::vector3df CSceneCollisionManager::collideWithWorld(s32 recursionDepth, SCollisionData& data,
                                                         const core::vector3df& position,
                                                         const core::vector3df& velocity)
{
    const f32 veryCloseDistance = data.slidingSpeed;
    if (recursionDepth > DeepestSlide)
        return position;

    data.velocity = velocity;
    data.normalizedVelocity = velocity;
    data.normalizedVelocity.normalize();
    data.basePoint = position;
    data.foundCollision = false;
    data.nearestDistance = LargestDistance;

    core::aabbox3df box(data.R3Position);
    box.addInternalPoint(data.R3Position + data.R3Velocity);
    // The box so far holds only the path of the centre; the radii make room for the whole body. It
    // stays in world units, and the matrix below has the chosen triangles delivered in ellipsoid
    // space.
    box.MinEdge -= data.eRadius;
    box.MaxEdge += data.eRadius;

    core::matrix4 toEllipsoidSpace;
    toEllipsoidSpace.setScale(
        core::vector3df(1.0f / data.eRadius.X, 1.0f / data.eRadius.Y, 1.0f / data.eRadius.Z));
    const s32 available = data.selector->getTriangleCount();
    core::triangle3df* triangles = prepareTriangles(available);
    s32 count = 0;
    data.selector->getTriangles(triangles, available > 0 ? available : 0, count, box,
                                &toEllipsoidSpace);
    for (s32 i = 0; i < count; ++i)
        testTriangleIntersection(data, triangles[i]);

    if (!data.foundCollision)
        return position + velocity;

    const core::vector3df destination = position + velocity;
    core::vector3df newBase = position;
    // The sphere stops short of the surface by the sliding speed, so that the next pass does not
    // start in contact. When it is already closer than that, it stays where it is.
    if (data.nearestDistance >= veryCloseDistance)
    {
        core::vector3df step = velocity;
        step.setLength(data.nearestDistance - veryCloseDistance);
        newBase = data.basePoint + step;
        step.normalize();
        // Pulls the contact point back by the same gap, which keeps its distance from the new
        // centre unchanged.
        data.intersectionPoint -= step * veryCloseDistance;
    }

    // The rest of the move is projected onto the plane through the contact point. Falling by 4
    // from height 3 onto a floor at 0 with a gap of 0.0005, the centre stops at 1.0005 and the
    // projected move is zero, so the slide ends there.
    core::vector3df slideNormal = newBase - data.intersectionPoint;
    slideNormal.normalize();
    const core::plane3df slidingPlane(data.intersectionPoint, slideNormal);
    const core::vector3df newDestination =
        destination - slideNormal * slidingPlane.getDistanceTo(destination);
    const core::vector3df newVelocity = newDestination - data.intersectionPoint;
    if (newVelocity.getLength() < veryCloseDistance)
        return newBase;
    return collideWithWorld(recursionDepth + 1, data, newBase, newVelocity);
}

} // namespace irr::scene
