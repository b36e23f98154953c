/*
 * Moves the physics actors step by step. Unless frozen, applyWith hands the actors with a motion
 * factor to fullBouncingIntegration, which derives acceleration and bounce factors from velocity
 * and spin, takes a free step, looks for a contact along it and, on a contact, computes the step
 * again with the reaction in it. predictTrack runs that same step on a prediction copy, while
 * findNextGP solves for the landing directly. Surface and weather write the restitution and drag
 * these paths share. Mesh contacts need initialize first; net and ground work without a scene.
 */
#include "Physics.h"

#include "FakePhysActor.h"
#include "PhysicActor.h"

#include "base/Device.h"
#include "base/FastMath.h"

#include "IMetaTriangleSelector.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "IrrlichtDevice.h"

#include <cmath>
#include <utility>

using irr::f32;
using irr::core::vector3df;

const vector3df Physics::gravityAccel(0.0f, 0.0f, -10.0f);

static constexpr f32 kNoSolution = -1000.0f;

static bool isGroundNormal(const vector3df& n)
{
    return std::fabs(n.Z - 1.0f) < 0.001f;
}

void CourtSurface::setup(Physics& physics) const
{
    physics.restitution = vector3df(horizontal, horizontal, vertical);
}

void Weather::setup(Physics& physics) const
{
    // Sunny weather gives -4.7 on both axes; estimateAccel multiplies this by the direction of
    // motion, so the minus sign makes it a brake.
    physics.dragAccel.X = -3.7f - dragAdjustment;
    physics.dragAccel.Y = -3.7f - dragAdjustment;
}

Physics& Physics::getInstance()
{
    static Physics instance;
    return instance;
}

Physics::Physics()
{
    HardCourtSurface().setup(*this);
    SunnyWeather().setup(*this);
}

Physics::~Physics()
{
    if (metaSelector != nullptr)
        metaSelector->drop();
}

void Physics::initialize(irr::scene::ISceneManager* scene)
{
    if (scene == nullptr && global_device != nullptr)
        scene = global_device->getSceneManager();
    if (scene == nullptr)
        return;
    collisionManager = scene->getSceneCollisionManager();
    if (metaSelector != nullptr)
        metaSelector->drop();
    // The created selector is a reference held here, so a repeated initialize drops the earlier
    // one first.
    metaSelector = scene->createMetaTriangleSelector();
}

void Physics::deinitialize()
{
    actors.clear();
    collisionManager = nullptr;
    if (metaSelector != nullptr)
        metaSelector->drop();
    metaSelector = nullptr;
}

void Physics::solveTime(f32 a, f32 b, f32 c, f32& t1, f32& t2)
{
    // For a = -10, b = 5, c = 0 the discriminant is 25 and the roots are 0 and 1. A double root
    // counts as none, as for a ball at rest on the court.
    const f32 d = b * b - 2.0f * a * c;
    if (d > 0.0f)
    {
        const f32 s = fastSqrt(d);
        t1 = (s - b) / a;
        t2 = (-b - s) / a;
        if (t1 > t2)
            std::swap(t1, t2);
        return;
    }
    t1 = kNoSolution;
    t2 = kNoSolution;
}

void Physics::estimateAccel(const vector3df& v, f32 spinZ, vector3df& out) const
{
    out = gravityAccel + vector3df(0.0f, 0.0f, spinZ);
    const f32 horizontalSq = v.X * v.X + v.Y * v.Y;
    // The drag's strength does not depend on the speed, only its direction does. Without
    // horizontal motion there is no direction, and the inverse root would have a zero argument.
    if (horizontalSq > 0.0f)
    {
        const f32 inverse = fastInvSqrt(horizontalSq);
        out.X += v.X * inverse * dragAccel.X;
        out.Y += v.Y * inverse * dragAccel.Y;
    }
}

void Physics::computeAccel(const PhysicActor& actor, vector3df& out) const
{
    estimateAccel(actor.getVelocity(), actor.getSpinAccel(), out);
}

void Physics::computePhysParam(const PhysicActor& actor, vector3df& accel, vector3df& bounce) const
{
    computeAccel(actor, accel);
    bounce = vector3df(restitution.X + actor.getSpinHorizontalBounce(),
                       restitution.Y + actor.getSpinHorizontalBounce(),
                       restitution.Z + actor.getSpinVerticalBounce());
}

void Physics::integrateNewton(const vector3df& p, const vector3df& v, const vector3df& a, f32 dt,
                              vector3df& q, vector3df& w) const
{
    // Drag acts only above 10 m/s along y; below that x and y keep their velocity and only z is
    // accelerated. With v.Z = 5, a.Z = -10 and dt = 0.1 either branch rises 0.45 and leaves 4 m/s.
    if (v.Y > 10.0f || v.Y < -10.0f)
    {
        const vector3df half = v + a * (dt / 2.0f);
        q = p + half * dt;
        w = half + a * (dt / 2.0f);
    }
    else
    {
        const f32 e = a.Z * dt / 2.0f;
        q = vector3df(p.X + v.X * dt, p.Y + v.Y * dt, p.Z + (v.Z + e) * dt);
        w = vector3df(v.X, v.Y, v.Z + 2.0f * e);
    }
    // The horizontal speed decides (above 40 m/s), but the whole vector is scaled to length 40.
    if (w.X * w.X + w.Y * w.Y > maxHorizontalSpeedSq)
    {
        const f32 limit = fastSqrt(maxHorizontalSpeedSq);
        w *= limit * fastInvSqrt(w.getLengthSQ());
    }
}

void Physics::findNextGP(const vector3df& p, const vector3df& v, f32 spinZ, f32 bounceZ,
                         f32 bounceXY, vector3df& gp, vector3df& w, f32& t) const
{
    vector3df a;
    estimateAccel(v, spinZ, a);
    f32 t1 = 0.0f;
    f32 t2 = 0.0f;
    solveTime(a.Z, v.Z, p.Z, t1, t2);
    // From a point on the court t1 is the take-off, near 0, so t2 is the landing. This lets
    // findNext2GP start again from gp1.
    t = t1 > 0.001f ? t1 : t2;
    vector3df u;
    integrateNewton(p, v, a, t, gp, u);
    w = vector3df((restitution.X + bounceXY) * u.X, (restitution.Y + bounceXY) * u.Y,
                  (restitution.Z + bounceZ) * -u.Z);
}

void Physics::findNext2GP(const vector3df& p, const vector3df& v, f32 spinZ, f32 bounceZ,
                          f32 bounceXY, vector3df& gp1, vector3df& w1, f32& t1, vector3df& gp2,
                          vector3df& w2, f32& t2) const
{
    findNextGP(p, v, spinZ, bounceZ, bounceXY, gp1, w1, t1);
    findNextGP(gp1, w1, spinZ, bounceZ, bounceXY, gp2, w2, t2);
    t2 += t1;
}

void Physics::reactNewton(const vector3df& p, const vector3df& v, const vector3df& a,
                          const vector3df& bounce, f32 dt, const vector3df& n, const vector3df& hit,
                          vector3df& q, vector3df& w) const
{
    if (!isGroundNormal(n))
    {
        // Mirrors the velocity in the surface and keeps 0.099 of it: 10 m/s straight into the net
        // comes back at 0.99. The rest of dt is not flown.
        w = (v - n * (2.0f * v.dotProduct(n))) * (reflectionFactor * 0.1f);
        q = hit;
        return;
    }
    f32 t1 = 0.0f;
    f32 t2 = 0.0f;
    solveTime(a.Z, v.Z, p.Z, t1, t2);
    if (t2 < 0.0f)
    {
        // A ball lying on or grazing the court has no ground root: integrating
        // back to it would sink the ball through the court. It rolls on instead.
        integrateNewton(p, vector3df(v.X, v.Y, 0.0f), vector3df(a.X, a.Y, 0.0f), dt, q, w);
        q.Z = 0.0f;
        w = vector3df(bounce.X * w.X, bounce.Y * w.Y, 0.0f);
        return;
    }
    // The step is split at the landing: t2 down to the court, then dt - t2 with the bounced
    // velocity.
    vector3df ground;
    vector3df u;
    integrateNewton(p, v, a, t2, ground, u);
    ground.Z = 0.0f;
    const vector3df bounced(bounce.X * u.X, bounce.Y * u.Y, -bounce.Z * u.Z);
    integrateNewton(ground, bounced, a, dt - t2, q, w);
    if (q.Z < 0.0f)
    {
        // The bounce was too small to last the rest of the step: the ball stays on the court.
        q.Z = 0.0f;
        w.Z = 0.0f;
    }
}

bool Physics::findContact(const vector3df& old, const vector3df& q, vector3df& point,
                          vector3df& normal) const
{
    // A negative product means the step crosses the net's plane. The lower end of the step is only
    // a first filter; the height at the crossing decides.
    if (netHeight > std::fmin(old.Z, q.Z) && old.Y * q.Y < 0.0f)
    {
        const vector3df crossing = old + (q - old) * (-old.Y / (q.Y - old.Y));
        if (crossing.Z < netHeight)
        {
            point = crossing;
            normal = vector3df(0.0f, old.Y > 0.0f ? 1.0f : -1.0f, 0.0f);
            return true;
        }
        // Over the net; only a ball that would end the step below the court
        // still meets the ground.
        if (q.Z >= 0.0f)
            return false;
    }
    // Zero counts as contact, so a ball lying on the court reaches reactNewton each step and rolls
    // there.
    if (old.Z * q.Z <= 0.0f)
    {
        const f32 drop = old.Z - q.Z;
        point = drop != 0.0f ? old + (q - old) * (old.Z / drop) : old;
        point.Z = 0.0f;
        normal = vector3df(0.0f, 0.0f, 1.0f);
        return true;
    }
    if (collisionManager == nullptr || metaSelector == nullptr)
        return false;
    irr::core::triangle3df triangle;
    vector3df hit;
    if (!collisionManager->getCollisionPoint(irr::core::line3df(old, q), metaSelector, hit,
                                             triangle))
        return false;
    vector3df n =
        (triangle.pointC - triangle.pointA).crossProduct(triangle.pointB - triangle.pointA);
    n.normalize();
    // The tests above have already decided the ground and the net, so level triangles and hits at
    // y = 0 are left out.
    if (isGroundNormal(n) || std::fabs(hit.Y) < 0.001f)
        return false;
    point = hit;
    normal = n;
    return true;
}

void Physics::fullBouncingIntegration(PhysicActor& actor, f32 dt)
{
    vector3df accel;
    vector3df bounce;
    computePhysParam(actor, accel, bounce);
    const vector3df old = actor.getPosition();
    const vector3df velocity = actor.getVelocity();
    vector3df q;
    vector3df w;
    integrateNewton(old, velocity, accel, dt, q, w);

    CollisionEvent event;
    if (findContact(old, q, event.point, event.normal))
    {
        // The actor hears of the contact before it is moved. The reaction uses the values read
        // before the call, and position and velocity are set from them afterwards.
        actor.onCollision(event);
        reactNewton(old, velocity, accel, bounce, dt, event.normal, event.point, q, w);
    }
    actor.setFlightTime(actor.getFlightTime() + dt);
    actor.setPosition(q);
    actor.setPrevVelocity(velocity);
    actor.setVelocity(w);
    actor._m_fixOrient();
}

void Physics::predictTrack(FakePhysActor& fake, f32 step, f32 total)
{
    fake.clearPredictResult();
    if (std::fabs(fake.getMotionFactor()) < 0.001f || total <= step)
        return;
    // The last step is not run: a total of 1 with steps of 0.25 makes three.
    do
    {
        total -= step;
        fullBouncingIntegration(fake, step);
    } while (step < total);
}

void Physics::applyWith(f32 dt)
{
    if (freezeTime > 0.0f)
    {
        // The freeze runs down in unscaled time; the step that ends it still moves the actors by
        // the full dt.
        freezeTime -= dt;
        if (freezeTime > 0.0f)
            return;
    }
    for (PhysicActor* actor : actors)
        if (actor->getMotionFactor() != 0.0f)
            fullBouncingIntegration(*actor, dt * timeScale);
}
