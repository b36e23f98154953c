/*
 * Checks the engine's vectors, rectangles, boxes, lines, planes and triangles against small
 * examples that can be worked out by hand. The tests are independent: each builds its own shapes,
 * calls them and compares the returned or changed values. Much of the coverage is at the borders,
 * such as touching edges, parallel lines, zero lengths and crossed corners, because the shapes
 * differ in whether a border counts as inside. Methods that return a bool hand the point or
 * distance back through an output argument, which the tests read after a success.
 */
#include "aabbox3d.h"
#include "dimension2d.h"
#include "line2d.h"
#include "line3d.h"
#include "plane3d.h"
#include "position2d.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector2d.h"
#include "vector3d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr::core;

TEST(Vector3d, NormalizeUsesTheReciprocalRootAndKeepsZero)
{
    struct Case
    {
        vector3df in;
        vector3df expected;
    };
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-30f, 0, 0}, {1e-30f, 0, 0}}, // the squared length is 0 in single precision
    };
    for (const Case& c : cases)
    {
        vector3df v = c.in;
        v.normalize();
        // Compares the floats one by one because the equality of vector3df has a tolerance and
        // would hide a small difference.
        EXPECT_EQ(v.X, c.expected.X);
        EXPECT_EQ(v.Y, c.expected.Y);
        EXPECT_EQ(v.Z, c.expected.Z);
    }
    vector3df v(1, 2, 3);
    v.normalize();
    // The squared length is 1 + 4 + 9 = 14. Dividing each component by the root may round
    // differently from multiplying by the reciprocal, so these exact checks depend on the second
    // form.
    const float inverse = 1.0f / std::sqrt(14.0f);
    EXPECT_EQ(v.X, 1.0f * inverse);
    EXPECT_EQ(v.Z, 3.0f * inverse);

    // The reciprocal 1 / 5 must stay a floating-point number until it is multiplied; cut to an
    // integer it would be 0 and so would the result.
    vector3di integer(0, 5, 0);
    integer.normalize();
    EXPECT_EQ(integer, vector3di(0, 1, 0));
}

TEST(Vector3d, EqualityToleranceAndProducts)
{
    // The first pair differs by about 5e-7 and counts as equal, the second by about 1e-5 and does
    // not, so the tolerance lies between the two.
    EXPECT_EQ(vector3df(1, 2, 3), vector3df(1.0000005f, 2, 3));
    EXPECT_NE(vector3df(1, 2, 3), vector3df(1, 2, 3.00001f));

    const vector3df x(1, 0, 0);
    const vector3df y(0, 1, 0);
    // Swapping the factors of a cross product flips its sign, so both orders are checked.
    EXPECT_EQ(x.crossProduct(y), vector3df(0, 0, 1));
    EXPECT_EQ(y.crossProduct(x), vector3df(0, 0, -1));
    // 1 * 4 + 2 * -5 + 3 * 6 = 12.
    EXPECT_EQ(vector3df(1, 2, 3).dotProduct(vector3df(4, -5, 6)), 12.0f);
    EXPECT_EQ(2.0f * vector3df(1, -2, 3), vector3df(2, -4, 6));
    EXPECT_EQ(vector3df(1, 2, 2).getLength(), 3.0f);
    EXPECT_EQ(vector3df(1, 2, 3).getDistanceFromSQ(vector3df(2, 4, 6)), 14.0f);

    vector3df scaled(0, 3, 4);
    // The length is 5 before the call, so each component is doubled.
    scaled.setLength(10.0f);
    EXPECT_EQ(scaled, vector3df(0, 6, 8));
}

TEST(Vector3d, InterpolationAndRotation)
{
    const vector3df a(0, 0, 0);
    const vector3df b(10, 20, 30);
    // Here the argument is the start and the object is the end: a quarter of the way from a to b.
    // interpolate below takes the two in the order start, end and gives the same point.
    EXPECT_EQ(b.getInterpolated(a, 0.25), vector3df(2.5f, 5, 7.5f));
    vector3df mixed;
    mixed.interpolate(a, b, 0.25);
    EXPECT_EQ(mixed, vector3df(2.5f, 5, 7.5f));
    // The weights at 0.5 are 0.25, 0.5 and 0.25, so the sum is 0.5 * (5, 5, 0) + 0.25 * (10, 0, 0)
    // = (5, 2.5, 0).
    EXPECT_EQ(a.getInterpolated_quadratic(vector3df(5, 5, 0), vector3df(10, 0, 0), 0.5),
              vector3df(5, 2.5f, 0));

    vector3df turned(1, 0, 0);
    turned.rotateXYBy(90.0);
    EXPECT_TRUE(turned.equals(vector3df(0, 1, 0), 1e-6f));
    vector3df around(2, 0, 5);
    // Angles are in degrees. The offset from the centre is (1, 0, 0), a half turn makes it (-1, 0,
    // 0), and adding the centre gives (0, 0, 5).
    around.rotateXZBy(180.0, vector3df(1, 0, 5));
    EXPECT_TRUE(around.equals(vector3df(0, 0, 5), 1e-6f));

    // Both points are on the line through the two ends, but (3, 3, 3) is past the second one.
    EXPECT_TRUE(vector3df(1, 1, 1).isBetweenPoints(a, vector3df(2, 2, 2)));
    EXPECT_FALSE(vector3df(3, 3, 3).isBetweenPoints(a, vector3df(2, 2, 2)));
}

TEST(Vector2d, AnglesAndRotation)
{
    // Angles run from the positive X axis through positive Y, and the downward vector gives 270,
    // not -90. Zero vectors have no angle and yield 0.
    EXPECT_DOUBLE_EQ(vector2df(0, 1).getAngle(), 90.0);
    EXPECT_DOUBLE_EQ(vector2df(0, -1).getAngle(), 270.0);
    EXPECT_EQ(vector2df(0, 0).getAngle(), 0.0);
    EXPECT_NEAR(vector2df(1, 0).getAngleWith(vector2df(1, 1)), 45.0, 1e-5);
    EXPECT_EQ(vector2df().getAngleWith(vector2df(1, 0)), 0.0);

    vector2df v(2, 1);
    // The offset from the centre (1, 1) is (1, 0); a quarter turn makes it (0, 1), which leads to
    // (1, 2).
    v.rotateBy(90.0, vector2df(1, 1));
    EXPECT_TRUE(v.equals(vector2df(1, 2), 1e-6f));
    vector2df zero;
    zero.normalize();
    EXPECT_EQ(zero, vector2df());
}

TEST(Rect, SizeInsideAndCollision)
{
    const recti r(10, 20, 110, 70);
    EXPECT_EQ(r.getWidth(), 100);
    EXPECT_EQ(r.getHeight(), 50);
    EXPECT_EQ(r.getArea(), 5000);
    EXPECT_EQ(r.getCenter(), position2di(60, 45));
    EXPECT_EQ(r.getSize(), dimension2di(100, 50));
    EXPECT_EQ(recti(position2di(10, 20), dimension2di(100, 50)), r);

    struct Point
    {
        position2di point;
        bool inside;
    };
    // All four borders belong to the rectangle, so (110, 70) is inside and (111, 70) is not.
    // isRectCollided is stricter and does not count a shared edge.
    const Point points[] = {
        {{10, 20}, true},   {{110, 70}, true}, {{110, 20}, true},
        {{111, 70}, false}, {{50, 19}, false}, {{60, 45}, true},
    };
    for (const Point& p : points)
        EXPECT_EQ(r.isPointInside(p.point), p.inside) << p.point.X << " " << p.point.Y;

    EXPECT_TRUE(r.isRectCollided(recti(100, 60, 200, 200)));
    EXPECT_FALSE(r.isRectCollided(recti(110, 20, 200, 70))); // touching edges only
    EXPECT_EQ(r + position2di(5, -5), recti(15, 15, 115, 65));
}

TEST(Rect, ClipAgainst)
{
    struct Case
    {
        recti rectangle;
        recti clip;
        recti expected;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 0, 200, 100}, {50, 0, 100, 100}},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {{10, 10, 20, 20}, {0, 0, 100, 100}, {10, 10, 20, 20}},
        // Disjoint: an empty rectangle, never one with crossed corners.
        {{0, 0, 10, 10}, {50, 60, 80, 90}, {10, 10, 10, 10}},
        {{50, 60, 80, 90}, {0, 0, 10, 10}, {10, 10, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
    };
    for (const Case& c : cases)
    {
        // Each corner is limited to the clip rectangle, and an upper left corner beyond the lower
        // right one is pulled back to it. For (0, 0, 10, 10) against (50, 60, 80, 90) the lower
        // right corner stays (10, 10) and the upper left one goes from (50, 60) to (10, 10).
        recti clipped = c.rectangle;
        clipped.clipAgainst(c.clip);
        EXPECT_EQ(clipped, c.expected)
            << clipped.UpperLeftCorner.X << "," << clipped.UpperLeftCorner.Y << " "
            << clipped.LowerRightCorner.X << "," << clipped.LowerRightCorner.Y;
        // A rectangle without width or height still counts as valid; crossed corners do not.
        EXPECT_TRUE(clipped.isValid());
    }
}

TEST(Rect, RepairConstrainAndGrow)
{
    recti crossed(30, 40, 10, 5);
    EXPECT_FALSE(crossed.isValid());
    // Sorts each axis by itself: 30 and 10 change places, and so do 40 and 5.
    crossed.repair();
    EXPECT_EQ(crossed, recti(10, 5, 30, 40));

    recti inside(90, -10, 120, 10);
    // Moves the rectangle and keeps its size of 30 by 20: the right edge goes from 120 to 100 and
    // the top from -10 to 0.
    EXPECT_TRUE(inside.constrainTo(recti(0, 0, 100, 100)));
    EXPECT_EQ(inside, recti(70, 0, 100, 20));
    recti tooWide(0, 0, 200, 10);
    // A width of 200 cannot fit into 100, so the call fails and leaves the rectangle as it was.
    EXPECT_FALSE(tooWide.constrainTo(recti(0, 0, 100, 100)));
    EXPECT_EQ(tooWide, recti(0, 0, 200, 10));

    rectf grown(1, 1, 1, 1);
    // Moves just the borders the point lies beyond: the left one to -2 and the lower one to 3.
    grown.addInternalPoint(position2df(-2, 3));
    EXPECT_EQ(grown, rectf(-2, 1, 1, 3));
}

TEST(Dimension2d, OptimalSize)
{
    struct Case
    {
        dimension2du in;
        bool square;
        bool larger;
        dimension2du expected;
    };
    // Sizes become powers of two, rounded up or down by the larger flag: 100 by 30 gives 128 by 32
    // or 64 by 16. A square takes the greater side when growing and the smaller one when
    // shrinking, hence 128 and 16. A side that is already a power of two is kept, and a side of 0
    // becomes 1.
    const Case cases[] = {
        {{100, 30}, false, true, {128, 32}},   {{64, 64}, false, true, {64, 64}},
        {{1, 0}, false, true, {1, 1}},         {{100, 30}, false, false, {64, 16}},
        {{100, 30}, true, true, {128, 128}},   {{100, 30}, true, false, {16, 16}},
        {{480, 320}, false, true, {512, 512}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.in.getOptimalSize(true, c.square, c.larger), c.expected)
            << c.in.Width << "x" << c.in.Height;
    EXPECT_EQ(dimension2di(3, 4).getArea(), 12);
}

TEST(Aabbox3d, DefaultGrowingAndAddingBoxes)
{
    const aabbox3df box;
    EXPECT_EQ(box.MinEdge, vector3df(-1, -1, -1));
    EXPECT_EQ(box.MaxEdge, vector3df(1, 1, 1));

    aabbox3df grown;
    // The default box already spans -1 to 1, so it has to be reset to a first point before points
    // are collected; otherwise that cube would be part of the result.
    grown.reset(vector3df(0, 0, 0));
    grown.addInternalPoint(vector3df(2, -1, 0));
    grown.addInternalPoint(vector3df(-3, 4, 0.5f));
    EXPECT_EQ(grown.MinEdge, vector3df(-3, -1, 0));
    EXPECT_EQ(grown.MaxEdge, vector3df(2, 4, 0.5f));

    aabbox3df joined(vector3df(5, 5, 5));
    // Takes the smaller minimum and the greater maximum on each axis: X spans -1 to 5, Y 5 to 7
    // and Z 2 to 5.
    joined.addInternalBox(aabbox3df(-1, 6, 2, 0, 7, 3));
    EXPECT_EQ(joined.MinEdge, vector3df(-1, 5, 2));
    EXPECT_EQ(joined.MaxEdge, vector3df(5, 7, 5));

    EXPECT_EQ(grown.getCenter(), vector3df(-0.5f, 1.5f, 0.25f));
    EXPECT_EQ(grown.getExtent(), vector3df(5, 5, 0.5f));
    // 5 * 5 * 0.5 = 12.5.
    EXPECT_EQ(grown.getVolume(), 12.5f);
    EXPECT_TRUE(aabbox3df(vector3df(1, 2, 3)).isEmpty());
}

TEST(Aabbox3d, RepairAndInsideTests)
{
    // The minimum is given first. X and Z are crossed and get swapped, while Y is in order and
    // stays.
    aabbox3df crossed(3, -1, 2, -3, 1, -2);
    EXPECT_FALSE(crossed.isValid());
    crossed.repair();
    EXPECT_EQ(crossed.MinEdge, vector3df(-3, -1, -2));
    EXPECT_EQ(crossed.MaxEdge, vector3df(3, 1, 2));
    EXPECT_TRUE(crossed.isValid());

    const aabbox3df box(0, 0, 0, 2, 2, 2);
    // The point is on the faces x = 2 and y = 0. isPointInside counts the border,
    // isPointTotalInside does not.
    EXPECT_TRUE(box.isPointInside(vector3df(2, 0, 1)));
    EXPECT_FALSE(box.isPointTotalInside(vector3df(2, 0, 1)));
    EXPECT_TRUE(box.isPointTotalInside(vector3df(1, 1, 1)));
    // The boxes share just the corner (2, 2, 2), and that counts as an intersection, unlike
    // touching rectangles in isRectCollided.
    EXPECT_TRUE(box.intersectsWithBox(aabbox3df(2, 2, 2, 3, 3, 3)));
    EXPECT_FALSE(box.intersectsWithBox(aabbox3df(2.1f, 0, 0, 3, 3, 3)));
    // The object is the inner box and the argument the outer one; swapping them changes the
    // question.
    EXPECT_TRUE(aabbox3df(0.5f, 0.5f, 0.5f, 1, 1, 1).isFullInside(box));
}

TEST(Aabbox3d, EdgesFollowTheBitNumbering)
{
    const aabbox3df box(-1, -2, -3, 4, 5, 6);
    vector3df edges[8];
    box.getEdges(edges);
    for (int k = 0; k < 8; ++k)
    {
        // In the index, bit 4 selects the maximum of X, bit 1 that of Y and bit 2 that of Z. For k
        // = 6 this gives (4, -2, 6). Code that joins corners by index relies on this order.
        const vector3df expected((k & 4) ? 4.0f : -1.0f, (k & 1) ? 5.0f : -2.0f,
                                 (k & 2) ? 6.0f : -3.0f);
        EXPECT_EQ(edges[k], expected) << k;
    }
}

TEST(Aabbox3d, IntersectsWithLine)
{
    const aabbox3df box(-1, -1, -1, 1, 1, 1);
    struct Case
    {
        line3df line;
        bool hit;
    };
    // Lines are limited to their two ends, and touching the box counts as a hit. In the sixth case
    // y = x + 3, while y - x reaches at most 2 in the box; the X and Y ranges still overlap, so
    // comparing ranges alone would report a hit.
    const Case cases[] = {
        {{-5, 0, 0, 5, 0, 0}, true},   // straight through
        {{-5, 0, 0, -2, 0, 0}, false}, // stops short
        {{0, 0, 0, 0.1f, 0, 0}, true}, // inside
        {{-5, 2, 0, 5, 2, 0}, false},  // passes above
        {{-3, -2, 0, 2, 3, 0}, true},  // diagonal through the corner region
        {{-3, 0, 0, 0, 3, 0}, false},  // diagonal beside the edge: only a cross axis separates
        {{-1, 1, -5, -1, 1, 5}, true}, // along an edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.intersectsWithLine(c.line), c.hit)
            << c.line.start.X << "," << c.line.start.Y << " -> " << c.line.end.X << ","
            << c.line.end.Y;
}

TEST(Line3d, MeasuresAndClosestPoint)
{
    const line3df line(0, 0, 0, 10, 0, 0);
    EXPECT_EQ(line.getLength(), 10.0f);
    EXPECT_EQ(line.getMiddle(), vector3df(5, 0, 0));
    EXPECT_EQ(line.getClosestPoint(vector3df(3, 4, 0)), vector3df(3, 0, 0));
    // The foot of the perpendicular would be at x = -3, before the start, so the start is
    // returned; likewise x = 30 gives the end.
    EXPECT_EQ(line.getClosestPoint(vector3df(-3, 4, 0)), vector3df(0, 0, 0));
    EXPECT_EQ(line.getClosestPoint(vector3df(30, 4, 0)), vector3df(10, 0, 0));
    // A line without length has no direction to project on, and its one point is the answer.
    EXPECT_EQ(line3df(vector3df(1, 1, 1), vector3df(1, 1, 1)).getClosestPoint(vector3df()),
              vector3df(1, 1, 1));

    double distance = 0.0;
    // The distance runs from the start of the line to where it enters the sphere: 6 - 2 = 4.
    // Below, the centre is 3 away from the line, more than the radius of 2.
    EXPECT_TRUE(line.getIntersectionWithSphere(vector3df(6, 0, 0), 2.0f, distance));
    EXPECT_NEAR(distance, 4.0, 1e-6);
    EXPECT_FALSE(line.getIntersectionWithSphere(vector3df(6, 3, 0), 2.0f, distance));
    EXPECT_TRUE(line3df() == line3df(vector3df(), vector3df()));
}

TEST(Line2d, Intersection)
{
    vector2df out;
    EXPECT_TRUE(line2df(0, 0, 10, 10).intersectWith(line2df(0, 10, 10, 0), out));
    EXPECT_EQ(out, vector2df(5, 5));
    // Meeting at an end point counts as an intersection.
    EXPECT_TRUE(line2df(0, 0, 10, 0).intersectWith(line2df(10, -5, 10, 5), out));
    EXPECT_EQ(out, vector2df(10, 0));
    EXPECT_FALSE(line2df(0, 0, 10, 0).intersectWith(line2df(0, 1, 10, 1), out));
    // The extended lines would cross at (5, 5), but the first one ends at (4, 4).
    EXPECT_FALSE(line2df(0, 0, 4, 4).intersectWith(line2df(0, 10, 10, 0), out));
    EXPECT_GT(line2df(0, 0, 10, 0).getPointOrientation(vector2df(5, 1)), 0.0f);
    EXPECT_TRUE(line2df(0, 0, 10, 0).isPointOnLine(vector2df(3, 0)));
}

TEST(Plane3d, DefaultDistancesAndRelations)
{
    const plane3df plane;
    EXPECT_EQ(plane.Normal, vector3df(0, 1, 0));
    EXPECT_EQ(plane.D, 0.0f);
    // -0.0 compares equal to 0.0, so the check above cannot see the sign of D; signbit can.
    EXPECT_TRUE(std::signbit(plane.D));

    const plane3df floor(vector3df(0, 2, 0), vector3df(0, 1, 0));
    // D is minus the dot product of the point and the normal. A distance is the dot product plus
    // D, here 5 - 2 = 3, and its sign tells front from back.
    EXPECT_EQ(floor.D, -2.0f);
    EXPECT_EQ(floor.getDistanceTo(vector3df(5, 5, 5)), 3.0f);
    EXPECT_EQ(floor.classifyPointRelation(vector3df(0, 3, 0)), ISREL3D_FRONT);
    EXPECT_EQ(floor.classifyPointRelation(vector3df(0, 1, 0)), ISREL3D_BACK);
    EXPECT_EQ(floor.classifyPointRelation(vector3df(9, 2, 9)), ISREL3D_PLANAR);
    EXPECT_EQ(floor.getMemberPoint(), vector3df(0, 2, 0));
}

TEST(Plane3d, ThroughThreePoints)
{
    const plane3df plane(vector3df(0, 0, 1), vector3df(1, 0, 1), vector3df(0, 1, 1));
    // The order of the points sets the side: the normal is opposite to the cross product of the
    // edges to the second and third point. D follows as -(1 * -1) = 1.
    EXPECT_EQ(plane.Normal, vector3df(0, 0, -1));
    EXPECT_EQ(plane.D, 1.0f);

    // The three points are on one line and span no plane, so the normal stays zero instead of
    // becoming NaN.
    const plane3df degenerate(vector3df(1, 1, 1), vector3df(2, 2, 2), vector3df(3, 3, 3));
    EXPECT_EQ(degenerate.Normal, vector3df(0, 0, 0));
}

TEST(Plane3d, LineAndPlaneIntersections)
{
    const plane3df floor(vector3df(0, 2, 0), vector3df(0, 1, 0));
    vector3df out;
    // The direction need not have unit length: 1.5 times (0, -2, 0) leads from y = 5 to y = 2. A
    // direction along the plane gives no intersection.
    EXPECT_TRUE(floor.getIntersectionWithLine(vector3df(1, 5, 1), vector3df(0, -2, 0), out));
    EXPECT_EQ(out, vector3df(1, 2, 1));
    EXPECT_FALSE(floor.getIntersectionWithLine(vector3df(1, 5, 1), vector3df(1, 0, 0), out));
    // This segment stops at y = 3, above the plane at y = 2; the next one goes on to y = 1 and
    // crosses it.
    EXPECT_FALSE(floor.getIntersectionWithLimitedLine(vector3df(0, 5, 0), vector3df(0, 3, 0), out));
    EXPECT_TRUE(floor.getIntersectionWithLimitedLine(vector3df(0, 5, 0), vector3df(0, 1, 0), out));
    // Returns the fraction of the way from the first point to the second: y = 2 is halfway between
    // 4 and 0.
    EXPECT_FLOAT_EQ(floor.getKnownIntersectionWithLine(vector3df(0, 4, 0), vector3df(0, 0, 0)),
                    0.5f);

    // Three planes x = 1, y = 2, z = 3, normals of different lengths.
    const plane3df x(3, 0, 0, -3);
    const plane3df y(0, 0.5f, 0, -1);
    const plane3df z(0, 0, 1, -3);
    EXPECT_TRUE(x.getIntersectionWithPlanes(y, z, out));
    EXPECT_TRUE(out.equals(vector3df(1, 2, 3), 1e-5f));

    // Oblique unit planes meeting at (1, -1, 2).
    const vector3df corner(1, -1, 2);
    const plane3df a(corner, vector3df(1, 1, 0).normalize());
    const plane3df b(corner, vector3df(0, 1, 1).normalize());
    const plane3df c(corner, vector3df(1, 0, 1).normalize());
    // Stops the test on failure, because out still holds the point of the previous call.
    ASSERT_TRUE(a.getIntersectionWithPlanes(b, c, out));
    EXPECT_TRUE(out.equals(corner, 1e-5f));

    vector3df point;
    vector3df direction;
    // The normals point in opposite directions and differ in length, yet the planes are parallel
    // and share no line.
    EXPECT_FALSE(floor.getIntersectionWithPlane(plane3df(vector3df(0, 7, 0), vector3df(0, -3, 0)),
                                                point, direction));
    EXPECT_FALSE(floor.existsIntersection(plane3df(vector3df(0, 7, 0), vector3df(0, 1, 0))));
    EXPECT_FALSE(x.getIntersectionWithPlanes(y, plane3df(1, 0, 0, 5), out));
}

TEST(Triangle3d, NormalPlaneAndInsideTest)
{
    const triangle3df triangle(vector3df(0, 0, 0), vector3df(4, 0, 0), vector3df(0, 4, 0));
    // The normal is not brought to unit length: (4, 0, 0) x (0, 4, 0) = (0, 0, 16), twice the area
    // of 8. The normal of getPlane has length 1 and points the other way.
    EXPECT_EQ(triangle.getNormal(), vector3df(0, 0, 16));
    EXPECT_EQ(triangle.getPlane().Normal, vector3df(0, 0, -1));
    EXPECT_EQ(triangle.getArea(), 8.0f);

    struct Case
    {
        vector3df point;
        bool inside;
    };
    // Corners and edges count as inside; (2, 2, 0) is on the slanted edge x + y = 4. The point (3,
    // 3, 0) is within the bounding square but beyond that edge.
    const Case cases[] = {
        {{1, 1, 0}, true},  {{0, 0, 0}, true},      {{2, 0, 0}, true},      {{2, 2, 0}, true},
        {{3, 3, 0}, false}, {{-0.1f, 1, 0}, false}, {{1, -0.1f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(triangle.isPointInside(c.point), c.inside) << c.point.X << " " << c.point.Y;
}

TEST(Triangle3d, LineIntersections)
{
    const triangle3df triangle(vector3df(0, 0, 0), vector3df(4, 0, 0), vector3df(0, 4, 0));
    vector3df out;
    EXPECT_TRUE(triangle.getIntersectionWithLine(vector3df(1, 1, 5), vector3df(0, 0, -1), out));
    EXPECT_EQ(out, vector3df(1, 1, 0));
    // The line meets the plane of the triangle at (3, 3, 0), which is outside the triangle.
    EXPECT_FALSE(triangle.getIntersectionWithLine(vector3df(3, 3, 5), vector3df(0, 0, -1), out));
    EXPECT_FALSE(triangle.getIntersectionWithLine(vector3df(1, 1, 5), vector3df(1, 0, 0), out));
    EXPECT_TRUE(triangle.getIntersectionWithLimitedLine(line3df(1, 1, 1, 1, 1, -1), out));
    // The segment ends at z = 1, before it reaches the triangle at z = 0.
    EXPECT_FALSE(triangle.getIntersectionWithLimitedLine(line3df(1, 1, 3, 1, 1, 1), out));

    // A look direction against getNormal() sees the front. The plane's normal has the opposite
    // sign and would turn the answer round.
    EXPECT_TRUE(triangle.isFrontFacing(vector3df(0, 0, -1)));
    EXPECT_FALSE(triangle.isFrontFacing(vector3df(0, 0, 1)));
    EXPECT_TRUE(triangle.isTotalInsideBox(aabbox3df(-1, -1, -1, 5, 5, 1)));
    // All three corners must be inside, and the one at x = 4 is beyond the box's limit of 3.
    EXPECT_FALSE(triangle.isTotalInsideBox(aabbox3df(-1, -1, -1, 3, 5, 1)));
}
