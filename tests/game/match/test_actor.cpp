/*
 * Checks what an actor derives from its facing, position and velocity: its local axes, its
 * previous position, the camera trace points and the turn given to its scene node. Further tests
 * cover the collision callback and spin terms of the physical actor and the factories for actions.
 * Vectors are mostly compared through expectNear, and turns are checked by applying them to the
 * forward axis with rotate(). The node test builds a scene manager without a driver, so nothing is
 * drawn.
 */
#include "match/Action.h"
#include "match/ActionTrigger.h"
#include "match/Actor.h"
#include "match/PhysicActor.h"

#include "../../../engine/src/scene/CSceneManager.h"
#include "ISceneNode.h"

#include <gtest/gtest.h>

#include <cmath>

using irr::core::quaternion;
using irr::core::vector3df;

namespace
{

// Compares component by component, so a failure names the axis that is off.
void expectNear(const vector3df& got, const vector3df& want, const char* what = "")
{
    EXPECT_NEAR(got.X, want.X, 1e-5f) << what;
    EXPECT_NEAR(got.Y, want.Y, 1e-5f) << what;
    EXPECT_NEAR(got.Z, want.Z, 1e-5f) << what;
}

// v turned by the unit quaternion q.
vector3df rotate(const quaternion& q, const vector3df& v)
{
    // Gives the same result as q * v * conjugate(q), but only for a unit q. For q = (0, 0, 1, 0)
    // and v = (0, 1, 0), t is (-2, 0, 0) and u x t is (0, -2, 0), so the result is (0, -1, 0).
    const vector3df u(q.X, q.Y, q.Z);
    const vector3df t = u.crossProduct(v) * 2.0f;
    return v + t * q.W + u.crossProduct(t);
}

TEST(Actor, LocalFrameFollowsTheFacing)
{
    Actor actor("A");
    actor.setOrient({0, -1, 0});
    // The right axis is forward x up: (0, -1, 0) x (0, 0, 1) = (-1, 0, 0).
    expectNear(actor.getRightAxis(), {-1, 0, 0}, "right");
    expectNear(actor.getUpAxis(), {0, 0, 1}, "up");
    expectNear(actor.transToLocalVert({0, 1, 0}), {0, -1, 0});
    EXPECT_FLOAT_EQ(actor.getLocalTransform()[0], -1.0f) << "first row is the right axis";
    EXPECT_FLOAT_EQ(actor.getLocalTransform()[5], -1.0f) << "second row is the forward axis";

    Actor near("B");
    near.adjustPosition({2, -10, 0});
    // The actor still has its default facing along +y, so this is the plain difference: (3 - 2, -8
    // + 10, 1 - 0).
    expectNear(near.transToLocalPosition({3, -8, 1}), {1, 2, 1});
    // A zero vector has no length to normalise by; the result must be zero and not NaN.
    near.setOrient({0, 0, 0});
    expectNear(near.getOrient(), {0, 0, 0}, "a zero facing stays zero");
}

TEST(Actor, AdjustingJumpsWithoutMotion)
{
    Actor actor("A");
    actor.setPosition({1, 2, 3});
    actor.adjustPosition({4, 5, 6});
    // adjustPosition moves the previous position along, so the jump leaves no distance travelled.
    // The setPosition below keeps (4, 5, 6) as the previous one.
    EXPECT_EQ(actor.getPosition(), actor.getPrevRealPosition());
    actor.setPosition({7, 8, 9});
    EXPECT_EQ(actor.getPrevRealPosition(), vector3df(4, 5, 6));
    EXPECT_EQ(actor.getRealPosition(), vector3df(7, 8, 9));
}

TEST(Actor, CameraTraceTargetLiesOnTheGround)
{
    Actor actor("A");
    actor.setCameraTraceRelativePos({0.02f, -27.54f, 8.98f}, {0.02f, -3.5f, 0}, 0.42f,
                                    {0.02f, -22.732f, 7.184f});
    // The look-at point already has z = 0, so the sight line meets the ground right there.
    expectNear(actor.getCameraTraceTarget(), {0.02f, -3.5f, 0});
    expectNear(actor.getCameraTraceEye(), {0.02f, -27.54f, 8.98f});
    EXPECT_FLOAT_EQ(actor.getCameraTraceFov(), 0.42f);

    Actor far("B");
    far.setOrient({0, -1, 0});
    // The sight line from (0, -10, 4) through (0, -8, 2) meets the ground at y = -6.
    far.setCameraTraceRelativePos({0, -10, 4}, {0, -8, 2}, 0.5f, {0, -9, 3});
    // Facing -y negates x and y, so the local ground point (0, -6, 0) becomes (0, 6, 0), and the
    // main eye (0, -9, 3) becomes (0, 9, 3).
    expectNear(far.getCameraTraceTarget(), {0, 6, 0});
    expectNear(far.getCameraTraceMainEye(), {0, 9, 3});
    // Both points are at height 2, so the line never reaches the ground and there is no
    // intersection to compute.
    far.setCameraTraceRelativePos({1, 1, 2}, {5, 1, 2}, 0.5f, {});
    expectNear(far.getCameraTraceTarget(), {0, 0, 0}, "a level sight line: the origin");
}

TEST(Actor, TurnIsTheShortestArcOrAHalfRevolution)
{
    struct Case
    {
        vector3df facing;
        bool toMotion;
        vector3df velocity;
        vector3df expectedForward; // where the turn takes the local forward axis (0, 1, 0)
    };
    // The velocity's length must not matter, as (0, 3, 0) shows. For (0, -3, 0) the shortest arc
    // has no unique axis, which is where the half revolution comes in. With toMotion off, or with
    // no velocity, the facing decides instead.
    const Case cases[] = {
        {{0, 1, 0}, true, {1, 0, 0}, {1, 0, 0}},
        {{0, 1, 0}, true, {1, 1, 0}, {0.70710678f, 0.70710678f, 0}},
        {{0, 1, 0}, true, {0, 3, 0}, {0, 1, 0}},
        {{0, 1, 0}, true, {0, -3, 0}, {0, -1, 0}},
        {{0, 1, 0}, false, {1, 0, 0}, {0, 1, 0}},
        {{0, -1, 0}, false, {}, {0, -1, 0}},
        {{0, -1, 0}, true, {}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        Actor actor("A");
        actor.setOrient(c.facing);
        actor.setOrientToMotion(c.toMotion);
        actor.setVelocity(c.velocity);
        const quaternion turn = actor.computeTurn();
        SCOPED_TRACE(testing::Message() << "velocity " << c.velocity.X << " " << c.velocity.Y
                                        << " facing " << c.facing.Y);
        // rotate() below is only right for a unit quaternion, so the length is checked first.
        EXPECT_NEAR(turn.X * turn.X + turn.Y * turn.Y + turn.Z * turn.Z + turn.W * turn.W, 1.0f,
                    1e-5f);
        expectNear(rotate(turn, {0, 1, 0}), c.expectedForward);
    }
}

TEST(Actor, NodeTakesTheNameAndTheTurnedRotation)
{
    irr::scene::ISceneManager* scene =
        irr::scene::createSceneManager(nullptr, nullptr, nullptr, nullptr);
    irr::scene::ISceneNode* node = scene->addEmptySceneNode();
    const int references = node->getReferenceCount();
    {
        // The inner scope ends the actor's life before the reference count is compared again.
        Actor actor("Walker");
        actor.initializeWithObject(node);
        EXPECT_STREQ(node->getName(), "Walker");
        EXPECT_EQ(node->getReferenceCount(), references + 1);
        actor.setOrient({0, -1, 0});
        actor.setBaseRotation(quaternion(0, 0, 0.70710678f, 0.70710678f));
        actor._m_fixOrient();
        // A quarter turn and a half turn about z make 270 degrees: Z = 0.7071 and W = -0.7071.
        // Both share the axis, so the order of the product makes no difference.
        const quaternion expected =
            quaternion(0, 0, 0.70710678f, 0.70710678f) * quaternion(0, 0, 1, 0);
        EXPECT_NEAR(node->getRotation().Z, expected.Z, 1e-5f);
        EXPECT_NEAR(node->getRotation().W, expected.W, 1e-5f);

        actor.setOrientationFixed(true);
        // With the base rotation cleared, the facing alone would give Z = 1, so an unchanged
        // 0.7071 shows that the node was left as it was.
        actor.setBaseRotation(quaternion());
        actor._m_fixOrient();
        EXPECT_NEAR(node->getRotation().Z, expected.Z, 1e-5f) << "a fixed actor is not turned";
        actor.setPosition({1, 2, 3});
        EXPECT_EQ(node->getPosition(), vector3df(1, 2, 3));
    }
    EXPECT_EQ(node->getReferenceCount(), references) << "the actor's reference goes with it";
    scene->drop();
}

// The callback is a plain function and carries no state, so its count and answer live here. The
// test sets both before using them.
int g_calls = 0;
bool g_answer = false;
bool countingCallback(const CollisionEvent&)
{
    ++g_calls;
    return g_answer;
}

TEST(PhysicActor, CollisionCallbackIsClearedOnlyWhenItAnswersTrue)
{
    PhysicActor actor("Ball");
    EXPECT_STREQ(actor.getName().c_str(), "Ball@PhysicActor");
    g_calls = 0;
    g_answer = false;
    actor.setCollisionCallback(&countingCallback);
    actor.onCollision({});
    actor.onCollision({});
    EXPECT_EQ(g_calls, 2);
    EXPECT_NE(actor.getCollisionCallback(), nullptr);
    g_answer = true;
    // The third call answers true and clears the callback, so the fourth collision finds none and
    // the count stays at 3.
    actor.onCollision({});
    actor.onCollision({});
    EXPECT_EQ(g_calls, 3);
    EXPECT_EQ(actor.getCollisionCallback(), nullptr);

    // The three terms are -3, -0.1 and -0.01 times the spin of 2.
    actor.setSpinTerms(2.0f);
    EXPECT_FLOAT_EQ(actor.getSpinAccel(), -6.0f);
    EXPECT_FLOAT_EQ(actor.getSpinVerticalBounce(), -0.2f);
    EXPECT_FLOAT_EQ(actor.getSpinHorizontalBounce(), -0.02f);
}

TEST(Actions, DefaultTriggerAndNewActions)
{
    EXPECT_EQ(ActionTrigger::DEF.slideDistance, 1.5f);
    EXPECT_EQ(ActionTrigger::DEF.x, 0.0f);
    EXPECT_EQ(ActionTrigger::DEF.y, 0.0f);
    Action* stroke = Action::createStrokeAction({1, 2, 3}, {4, 5, 6}, 0.5f, true);
    EXPECT_NE(dynamic_cast<StrokeAction*>(stroke), nullptr);
    // A factory returns the action with one reference, which the caller has to drop, as done at
    // the end.
    EXPECT_EQ(stroke->getReferenceCount(), 1);
    EXPECT_EQ(stroke->strikeType, 0);
    EXPECT_EQ(stroke->launchVelocity, vector3df(4, 5, 6));
    EXPECT_TRUE(stroke->flag);
    Action* serve = Action::createServeAction({}, {}, 0.0f, false);
    EXPECT_NE(dynamic_cast<ServeAction*>(serve), nullptr);
    stroke->drop();
    serve->drop();
}

} // namespace
