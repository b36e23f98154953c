/*
 * Tests the scene's collision manager: segment against triangles, conversion between screen and
 * world, picking by bounding boxes, and moving an ellipsoid with sliding. ListSelector feeds it
 * hand-made triangles, and one test compares it with a double precision search over a random mesh.
 * The fixture owns a drawing scene, and hit() wraps the segment query so that each miss also
 * proves the output point untouched. Screen and picking tests depend on an active camera whose
 * matrices are brought up to date by drawAll before the query.
 */
#include "../../../engine/src/scene/CMetaTriangleSelector.h"
#include "../../../engine/src/scene/CSceneCollisionManager.h"
#include "../../../engine/src/scene/CTriangleSelector.h"
#include "CMeshBuffer.h"
#include "DrawingDriver.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "SMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

using namespace irr;
using namespace irr::scene;

namespace
{

// Hands out a fixed list of triangles, in order, whatever the query.
class ListSelector : public ITriangleSelector
{
public:
    explicit ListSelector(std::vector<core::triangle3df> triangles)
        : Triangles(std::move(triangles))
    {
    }
    s32 getTriangleCount() const override { return static_cast<s32>(Triangles.size()); }
    void getTriangles(core::triangle3df* out, s32 size, s32& count,
                      const core::matrix4* transform) const override
    {
        // The caller's array holds size elements, so a longer list is cut off there and count
        // reports what was really written.
        count = std::min(size, getTriangleCount());
        for (s32 i = 0; i < count; ++i)
        {
            // The transform is applied to the copy in the caller's array; the stored list stays as
            // given, which lets tests compare results with it.
            out[i] = Triangles[static_cast<size_t>(i)];
            if (transform)
            {
                transform->transformVect(out[i].pointA);
                transform->transformVect(out[i].pointB);
                transform->transformVect(out[i].pointC);
            }
        }
    }
    // The box is ignored, so triangles far outside it are delivered too and the collision manager
    // has to reject them by its own tests.
    void getTriangles(core::triangle3df* out, s32 size, s32& count, const core::aabbox3df&,
                      const core::matrix4* transform) const override
    {
        getTriangles(out, size, count, transform);
    }
    // As with the box, the line does not narrow the list. A query near the edge of a triangle thus
    // tests the manager's arithmetic, not the culling of a selector.
    void getTriangles(core::triangle3df* out, s32 size, s32& count, const core::line3df&,
                      const core::matrix4* transform) const override
    {
        getTriangles(out, size, count, transform);
    }

    // Public, so that tests can compare a returned triangle with an entry or swap entries to
    // change the delivery order.
    std::vector<core::triangle3df> Triangles;
};

// Two triangles covering the square from (-size, 0, -size) to (size, 0, size),
// facing up.
std::vector<core::triangle3df> floorTriangles(f32 size, f32 height = 0.0f)
{
    const core::vector3df a(-size, height, -size);
    const core::vector3df b(size, height, -size);
    const core::vector3df c(size, height, size);
    const core::vector3df d(-size, height, size);
    // Both triangles share the diagonal from a to c, so a point with equal x and z lies on the two
    // at once.
    return {core::triangle3df(a, b, c), core::triangle3df(a, c, d)};
}

class CollisionTest : public ::testing::Test
{
protected:
    ISceneCollisionManager* collision() { return Scene.Manager->getSceneCollisionManager(); }

    // Returns the hit point, or nothing on a miss. The found triangle is passed on after a hit and
    // left alone otherwise.
    std::optional<core::vector3df> hit(const core::line3df& ray, ITriangleSelector& selector,
                                       core::triangle3df* triangle = nullptr)
    {
        // A point no test expects as a hit, so any write made during a miss shows up.
        core::vector3df point(-7, -7, -7);
        core::triangle3df found;
        if (!collision()->getCollisionPoint(ray, &selector, point, found))
        {
            EXPECT_EQ(point, core::vector3df(-7, -7, -7)) << "a miss writes nothing";
            return std::nullopt;
        }
        if (triangle)
            *triangle = found;
        return point;
    }

    scenetest::DrawingScene Scene;
};

TEST_F(CollisionTest, SegmentHitsStrictlyInside)
{
    ListSelector floor(floorTriangles(10));
    // The floor lies at height 0 and spans -10 to 10. A hit needs the crossing strictly between
    // both ends of the segment, so touching the floor with either end does not count.
    struct Case
    {
        core::line3df ray;
        bool hits;
    };
    const Case cases[] = {
        {core::line3df(1, 5, 1, 1, -5, 1), true},
        {core::line3df(1, 5, 1, 1, 0, 1), false},    // ends exactly on the floor
        {core::line3df(1, 0, 1, 1, -5, 1), false},   // starts exactly on the floor
        {core::line3df(1, 5, 1, 1, 1, 1), false},    // stops short
        {core::line3df(1, -1, 1, 1, -5, 1), false},  // lies behind the floor
        {core::line3df(1, 0, 1, 1, 0, 1), false},    // no length
        {core::line3df(-20, 1, 0, 20, 1, 0), false}, // parallel
        {core::line3df(15, 5, 1, 15, -5, 1), false}, // beside the floor
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit(c.ray, floor).has_value(), c.hits)
            << c.ray.start.X << "," << c.ray.start.Y << " to " << c.ray.end.Y;
    const std::optional<core::vector3df> point = hit(core::line3df(1, 5, 2, 1, -5, 2), floor);
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->equals({1, 0, 2}));
    core::vector3df unused;
    core::triangle3df triangle;
    // A null selector is accepted and reported as a miss.
    EXPECT_FALSE(collision()->getCollisionPoint(core::line3df(0, 1, 0, 0, -1, 0), nullptr, unused,
                                                triangle));
}

TEST_F(CollisionTest, EqualDistancesKeepTheFirstTriangle)
{
    // The segment meets both floor triangles on their shared diagonal.
    ListSelector floor(floorTriangles(10));
    core::triangle3df triangle;
    ASSERT_TRUE(hit(core::line3df(2, 5, 2, 2, -5, 2), floor, &triangle));
    EXPECT_EQ(triangle, floor.Triangles[0]);
    // After the swap the winner must again be entry 0, which is now the other triangle. That shows
    // the delivery order decides, not the shape or position of the triangle.
    std::swap(floor.Triangles[0], floor.Triangles[1]);
    ASSERT_TRUE(hit(core::line3df(2, 5, 2, 2, -5, 2), floor, &triangle));
    EXPECT_EQ(triangle, floor.Triangles[0]);
}

TEST_F(CollisionTest, LargeTriangleWithFarCornersStillWinsWhenNearer)
{
    // The small triangle is met first in delivery order, 9 units down; the
    // large one lies 1 unit down but all its corners are 1000 units away.
    ListSelector selector({
        core::triangle3df({-1, -9, -1}, {1, -9, -1}, {0, -9, 1}),
        core::triangle3df({-1000, -1, -1000}, {1000, -1, -1000}, {0, -1, 1000}),
    });
    core::triangle3df triangle;
    // Ruling out triangles by the distance of their corners would drop the large one, since they
    // lie over 1000 units away while a hit is already known at 9. The distance that counts is the
    // one to the crossing point, 1.
    const std::optional<core::vector3df> point =
        hit(core::line3df(0, 0, 0, 0, -20, 0), selector, &triangle);
    ASSERT_TRUE(point);
    EXPECT_TRUE(point->equals({0, -1, 0}));
    EXPECT_EQ(triangle, selector.Triangles[1]);
}

// Möller and Trumbore in double precision: the distance along the segment
// from its start, if the segment crosses the triangle strictly inside its length.
std::optional<f64> bruteForceHit(const core::line3df& ray, const core::triangle3df& triangle)
{
    // Widening to double happens before the subtraction, so the edges and the direction carry no
    // single precision rounding.
    auto d = [](const core::vector3df& v) { return std::array<f64, 3>{v.X, v.Y, v.Z}; };
    auto sub = [](std::array<f64, 3> a, std::array<f64, 3> b) {
        return std::array<f64, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    auto cross = [](std::array<f64, 3> a, std::array<f64, 3> b)
    {
        return std::array<f64, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                  a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](std::array<f64, 3> a, std::array<f64, 3> b)
    { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const auto origin = d(ray.start);
    const auto direction = sub(d(ray.end), origin);
    const auto edge1 = sub(d(triangle.pointB), d(triangle.pointA));
    const auto edge2 = sub(d(triangle.pointC), d(triangle.pointA));
    const auto p = cross(direction, edge2);
    const f64 determinant = dot(edge1, p);
    // A determinant near zero means the segment runs parallel to the triangle's plane or the
    // triangle has no area; dividing by it would give meaningless coordinates. Its sign is not
    // looked at, so both faces count as hits.
    if (std::fabs(determinant) < 1e-12)
        return std::nullopt;
    const auto s = sub(origin, d(triangle.pointA));
    const f64 u = dot(s, p) / determinant;
    const auto q = cross(s, edge1);
    const f64 v = dot(direction, q) / determinant;
    const f64 t = dot(edge2, q) / determinant;
    // u and v are the weights of pointB and pointC. Edges and corners belong to the triangle,
    // while both ends of the segment are excluded, as SegmentHitsStrictlyInside demands of the
    // manager.
    if (u < 0 || v < 0 || u + v > 1 || t <= 0 || t >= 1)
        return std::nullopt;
    // t is a fraction of the segment and has to be scaled to a distance. From (1, 5, 1) to (1, -5,
    // 1) a floor at height 0 gives t = 0.5, and with length 10 the result is 5.
    return t * std::sqrt(dot(direction, direction));
}

TEST_F(CollisionTest, NearestHitMatchesBruteForceOnARandomMesh)
{
    // The constant seed makes the generator deliver the same sequence on each run, so a failing
    // ray number can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_real_distribution<f32> place(-10.0f, 10.0f);
    std::uniform_real_distribution<f32> spread(-3.0f, 3.0f);
    SMesh mesh;
    SMeshBuffer* buffer = new SMeshBuffer();
    // Each triangle gets three vertices of its own, 900 in all, which stays well within 16 bit
    // indices.
    for (u16 i = 0; i < 300 * 3; i += 3)
    {
        const core::vector3df centre(place(random), place(random), place(random));
        for (int k = 0; k < 3; ++k)
            buffer->Vertices.push_back(video::S3DVertex(
                centre + core::vector3df(spread(random), spread(random), spread(random)), {}, 0,
                {}));
        for (u16 k = 0; k < 3; ++k)
            buffer->Indices.push_back(static_cast<u16>(i + k));
    }
    mesh.addMeshBuffer(buffer);
    // The mesh keeps its own reference, so the one from new is given back here.
    buffer->drop();
    ISceneNode* node = Scene.Manager->addEmptySceneNode();
    node->setPosition({0.5f, -1, 2});
    // The selector places triangles by the node's absolute transformation, which must include the
    // new position before they are fetched.
    node->updateAbsolutePosition();
    ITriangleSelector* selector = Scene.Manager->createTriangleSelector(&mesh, node);
    std::vector<core::triangle3df> world(300);
    s32 count = 0;
    // The reference search runs over the triangles as the selector reports them, already in world
    // space, and so works on the same geometry as the manager.
    selector->getTriangles(world.data(), 300, count);
    ASSERT_EQ(count, 300);

    int hits = 0;
    for (int n = 0; n < 400; ++n)
    {
        const core::line3df ray(place(random), place(random), place(random), place(random),
                                place(random), place(random));
        std::optional<f64> nearest;
        for (const core::triangle3df& triangle : world)
        {
            const std::optional<f64> distance = bruteForceHit(ray, triangle);
            if (distance && (!nearest || *distance < *nearest))
                nearest = distance;
        }
        core::vector3df point;
        core::triangle3df triangle;
        const bool found = collision()->getCollisionPoint(ray, selector, point, triangle);
        ASSERT_EQ(found, nearest.has_value()) << "ray " << n;
        if (!found)
            continue;
        ++hits;
        EXPECT_NEAR(point.getDistanceFrom(ray.start), *nearest, 1e-3) << "ray " << n;
        // The returned triangle is intersected once more. If the ray misses it, 1e9 stands in for
        // the distance and the comparison fails.
        EXPECT_LT(bruteForceHit(core::line3df(ray.start, ray.end), triangle).value_or(1e9) -
                      *nearest,
                  1e-3)
            << "the returned triangle is the one hit";
    }
    // Without a minimum of hits the loop could pass on misses alone and compare no distances.
    EXPECT_GT(hits, 100);
    // A selector from a create function belongs to the caller.
    selector->drop();
}

TEST_F(CollisionTest, ScreenProjection)
{
    // With no active camera the answer is a fixed marker position. It differs from the marker for
    // a point behind the camera, so the two cases can be told apart.
    EXPECT_EQ(collision()->getScreenCoordinatesFrom3DPosition({0, 0, 10}),
              core::position2d<s32>(-1000, -1000));
    ICameraSceneNode* camera = Scene.Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
    // The ratio matches the 320 by 480 screen that the expected pixels below are based on.
    camera->setAspectRatio(320.0f / 480.0f);
    camera->OnAnimate(0);
    camera->OnRegisterSceneNode();
    Scene.Manager->drawAll();
    EXPECT_EQ(collision()->getScreenCoordinatesFrom3DPosition({0, 0, 10}),
              core::position2d<s32>(160, 240));
    EXPECT_EQ(collision()->getScreenCoordinatesFrom3DPosition({0, 0, -10}),
              core::position2d<s32>(-10000, -10000));

    // Find the x at depth 10 that lands at 0.999 of the half width.
    f32 projected[4];
    const core::matrix4 transform = camera->getProjectionMatrix() * camera->getViewMatrix();
    transform.transformVect(projected, core::vector3df(1, 0, 10));
    // Dividing by w gives the screen position of x = 1 at depth 10, in units of half the width.
    // Position is proportional to x at a fixed depth, so one division scales it to 0.999; the sign
    // of the view's x axis cancels out as well.
    const f32 x = 0.999f / (projected[0] / projected[3]);
    // The results are rounded, not cut off: 160 + 0.999 * 160 = 319.84 becomes 320, and 160 -
    // 159.84 = 0.16 becomes 0.
    EXPECT_EQ(collision()->getScreenCoordinatesFrom3DPosition({x, 0, 10}).X, 320);
    EXPECT_EQ(collision()->getScreenCoordinatesFrom3DPosition({-x, 0, 10}).X, 0);
    // Dividing 1e30 by a depth of 1e-30 exceeds even the range of f32, so the value has to be
    // limited before it is turned into an s32.
    const core::position2d<s32> far =
        collision()->getScreenCoordinatesFrom3DPosition({1e30f, 0, 1e-30f});
    EXPECT_LT(std::abs(far.X), 2000000000) << "far off the screen, not overflowed";
}

TEST_F(CollisionTest, ScreenRayRunsFromTheCameraThroughThePixel)
{
    // Without a camera the result is a default constructed line, not an error.
    EXPECT_EQ(collision()->getRayFromScreenCoordinates({160, 240}), core::line3df());
    ICameraSceneNode* camera = Scene.Manager->addCameraSceneNode(nullptr, {1, 2, 3}, {1, 2, 13});
    camera->setAspectRatio(320.0f / 480.0f);
    // Drawing brings the view matrix and frustum up to date for the camera's position; the ray is
    // derived from them.
    Scene.Manager->drawAll();
    const core::line3df centre = collision()->getRayFromScreenCoordinates({160, 240});
    EXPECT_TRUE(centre.start.equals({1, 2, 3}, 1e-4f));
    core::vector3df direction = centre.getVector();
    direction.normalize();
    EXPECT_TRUE(direction.equals({0, 0, 1}, 1e-4f));
    // The centre ray ends on the far plane, so its length equals the far value. The tolerance
    // grows with that value because the rounding error does.
    EXPECT_NEAR(centre.getLength(), camera->getFarValue(), camera->getFarValue() * 1e-3f);

    // A pixel's ray projects back onto that pixel.
    const core::line3df corner = collision()->getRayFromScreenCoordinates({40, 60});
    // Any point on the ray in front of the camera belongs to the same pixel. One hundredth of the
    // way lies far from both ends, and one pixel of slack covers the rounding.
    const core::vector3df along = corner.start + corner.getVector() * 0.01f;
    const core::position2d<s32> back = collision()->getScreenCoordinatesFrom3DPosition(along);
    EXPECT_NEAR(back.X, 40, 1);
    EXPECT_NEAR(back.Y, 60, 1);
}

TEST_F(CollisionTest, PickingByBoundingBoxes)
{
    ISceneManager* manager = Scene.Manager;
    // Adds a box under the given parent, or under the root if there is none. Parents have to be
    // added first, because the absolute position worked out here builds on theirs.
    auto addBox = [&](ISceneNode* parent, s32 id, const core::vector3df& position)
    {
        auto* node = new scenetest::BoxNode("", id, position);
        (parent ? parent : manager->getRootSceneNode())->addChild(node);
        // The parent now holds the node, so the returned pointer is valid for as long as the node
        // stays in the scene.
        node->drop();
        node->updateAbsolutePosition();
        return node;
    };
    // The ids 1, 2 and 4 are separate bits, so each can be selected by a mask of its own. The
    // child sits 30 behind its parent, at a world depth of 35.
    scenetest::BoxNode* near = addBox(nullptr, 1, {0, 0, 5});
    scenetest::BoxNode* farOne = addBox(nullptr, 2, {0, 0, 20});
    scenetest::BoxNode* child = addBox(near, 4, {0, 0, 30});
    const core::line3df ray(0, 0, 0, 0, 0, 100);

    EXPECT_EQ(collision()->getSceneNodeFromRayBB(ray), near);
    EXPECT_EQ(collision()->getSceneNodeFromRayBB(ray, 2), farOne);
    EXPECT_EQ(collision()->getSceneNodeFromRayBB(ray, 4), child)
        << "a node outside the mask still has its children searched";
    near->setVisible(false);
    EXPECT_EQ(collision()->getSceneNodeFromRayBB(ray, 4), nullptr)
        << "an invisible node hides its subtree";
    EXPECT_EQ(collision()->getSceneNodeFromRayBB(ray), farOne);
    near->setVisible(true);
    // A scale of zero flattens the box into a point, and the absolute matrix can no longer be
    // inverted to bring the ray into the node's space.
    near->setScale({0, 0, 0});
    near->updateAbsolutePosition(true);
    EXPECT_EQ(collision()->getSceneNodeFromRayBB(ray), farOne)
        << "a node without inverse is skipped with its subtree";
    EXPECT_EQ(collision()->getSceneNodeFromRayBB(core::line3df(5, 5, 0, 5, 5, 100)), nullptr);

    ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
    manager->drawAll();
    // The box is 20 units away while the camera's target is just 1 away, so the picking ray must
    // reach past the target. The nearer box is still scaled to zero, hence the farther one is
    // expected.
    EXPECT_EQ(collision()->getSceneNodeFromCameraBB(camera), farOne);
    EXPECT_EQ(collision()->getSceneNodeFromCameraBB(nullptr), nullptr);
    EXPECT_EQ(collision()->getSceneNodeFromScreenCoordinatesBB({160, 240}), farOne);
}

TEST_F(CollisionTest, EllipsoidLandsOnTheFloorAndSlides)
{
    ListSelector floor(floorTriangles(100));
    core::triangle3df triangle;
    bool falling = true;
    // The half height is 2, so an ellipsoid resting on the floor at height 0 has its centre at 2.
    const core::vector3df radius(1, 2, 1);
    // Gravity alone would carry the centre from 5 down to -5. The floor stops it, and the falling
    // flag, true before the call, is cleared.
    core::vector3df rest = collision()->getCollisionResultPosition(
        &floor, {0, 5, 0}, radius, {0, 0, 0}, triangle, falling, 0.0005f, {0, -10, 0});
    EXPECT_FALSE(falling);
    EXPECT_NEAR(rest.Y, 2.0f, 0.01f);
    EXPECT_GT(rest.Y, 1.99f);
    // The ellipsoid comes down on the diagonal shared by both floor triangles, so either one is a
    // correct answer.
    EXPECT_TRUE(triangle == floor.Triangles[0] || triangle == floor.Triangles[1]);

    // Starting 0.01 above rest, nearly all of the downward 3 is blocked, while most of the
    // sideways 4 must survive.
    const core::vector3df slid = collision()->getCollisionResultPosition(
        &floor, {0, 2.01f, 0}, radius, {4, -3, 0}, triangle, falling, 0.0005f, {0, 0, 0});
    EXPECT_NEAR(slid.Y, 2.0f, 0.01f);
    EXPECT_GT(slid.X, 3.0f) << "the blocked part of the move turns into a slide";

    ListSelector none({});
    const core::vector3df free = collision()->getCollisionResultPosition(
        &none, {0, 5, 0}, radius, {1, 0, 0}, triangle, falling, 0.0005f, {0, -1, 0});
    EXPECT_TRUE(falling);
    // With nothing in the way, movement and gravity are applied in full: (0, 5, 0) + (1, 0, 0) +
    // (0, -1, 0) = (1, 4, 0).
    EXPECT_TRUE(free.equals({1, 4, 0}));

    EXPECT_EQ(collision()->getCollisionResultPosition(nullptr, {1, 2, 3}, radius, {5, 5, 5},
                                                      triangle, falling),
              core::vector3df(1, 2, 3));
    // A radius with a zero component describes no usable ellipsoid, so the position comes back
    // unchanged, just as for a null selector.
    EXPECT_EQ(collision()->getCollisionResultPosition(&floor, {1, 2, 3}, {1, 0, 1}, {5, 5, 5},
                                                      triangle, falling),
              core::vector3df(1, 2, 3));
}

TEST_F(CollisionTest, EllipsoidStopsAtTheFirstPointInTheWay)
{
    // The sphere moves in the triangle's plane along its edge from C to A:
    // C is met long before A, and only as a corner (the edge runs along the
    // movement).
    ListSelector spike({core::triangle3df({10, 1.5f, 0}, {10, 1.5f, 5}, {3, 1.5f, 0})});
    core::triangle3df triangle;
    bool falling = false;
    const core::vector3df reached = collision()->getCollisionResultPosition(
        &spike, {0, 1.5f, 0}, {1, 1, 1}, {12, 0, 0}, triangle, falling, 0.0005f, {0, 0, 0});
    // C lies at x = 3 and the radius is 1, so contact comes at x = 2. Corner A at x = 10 would
    // allow 9, which is why the nearest contact has to win and not the last one examined.
    EXPECT_LT(reached.X, 2.01f) << "stopped at the first corner in the way";
}

TEST_F(CollisionTest, SlidingStopsBelowTheDeepestPass)
{
    // The recursion step is called directly, so the concrete class is needed instead of the
    // interface.
    auto* manager = static_cast<CSceneCollisionManager*>(collision());
    ListSelector floor(floorTriangles(100));
    SCollisionData data;
    data.selector = &floor;
    data.eRadius.set(1, 1, 1);
    // The first argument is the recursion depth. At 6 the position is returned as it came in,
    // despite a velocity of 50 downward, which bounds the number of slides.
    EXPECT_EQ(manager->collideWithWorld(6, data, {1, 2, 3}, {0, -50, 0}), core::vector3df(1, 2, 3));
}

} // namespace
