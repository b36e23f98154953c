// The ball physics: integrates the physics actors under gravity, spin and
// air drag, finds their contacts with the net, the ground and the court's
// collision meshes, and predicts ground points for the players.
#pragma once

#include "PlayerGround.h"

#include "rules/Rule.h"

#include "vector3d.h"

#include <vector>

class FakePhysActor;
class PhysicActor;
class Physics;

namespace irr::scene
{
class IMetaTriangleSelector;
class ISceneCollisionManager;
class ISceneManager;
} // namespace irr::scene

// Seconds during which the physics step does nothing (a network stroke sets it).
inline irr::f32 freezeTime = 0.0f;

// A court surface or a weather: sets its part of the physics' parameters.
class PhysParamSet
{
public:
    virtual ~PhysParamSet() = default;
    virtual void setup(Physics& physics) const = 0;
};

class CourtSurface : public PhysParamSet
{
public:
    // The share of the speed a bounce keeps, along the ground and upward.
    CourtSurface(irr::f32 horizontalBounce, irr::f32 verticalBounce)
        : horizontal(horizontalBounce), vertical(verticalBounce)
    {
    }
    void setup(Physics& physics) const override;

private:
    irr::f32 horizontal;
    irr::f32 vertical;
};

class HardCourtSurface : public CourtSurface
{
public:
    HardCourtSurface() : CourtSurface(0.8f, 0.75f) {}
};

class Weather : public PhysParamSet
{
public:
    // Drag against horizontal motion: 3.7 plus the adjustment, in metres per
    // second squared.
    explicit Weather(irr::f32 adjustment) : dragAdjustment(adjustment) {}
    void setup(Physics& physics) const override;

private:
    irr::f32 dragAdjustment;
};

class SunnyWeather : public Weather
{
public:
    SunnyWeather() : Weather(1.0f) {}
};

// One per process, a rule of the match's rule set. Units are metres, seconds
// and metres per second (squared for accelerations); z is up. The actors
// added are not owned.
class Physics : public Rule
{
public:
    static Physics& getInstance();
    static const irr::core::vector3df gravityAccel;

    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Takes the scene's collision manager (the device's scene when none is
    // given) and makes an empty collision selector for the court's meshes.
    void initialize(irr::scene::ISceneManager* scene = nullptr);
    // Forgets the actors and the collision manager, drops the selector.
    void deinitialize();
    irr::scene::IMetaTriangleSelector* getMetaSelector() const { return metaSelector; }

    void addActor(PhysicActor* actor) { actors.push_back(actor); }
    const std::vector<PhysicActor*>& getActors() const { return actors; }

    // The net is 0.7 high when on; off, the ball passes the plane y = 0.
    void checkNet(bool on) { netHeight = on ? 0.7f : 0.0f; }
    irr::f32 getNetHeight() const { return netHeight; }
    // Multiplies every step's dt: slow motion below 1.
    void setTimeScale(irr::f32 scale) { timeScale = scale; }
    irr::f32 getTimeScale() const { return timeScale; }

    PlayerGround& getPlayerGround() { return ground; }

    // Roots of a/2 t^2 + b t + c = 0, t1 <= t2; both -1000 without two roots.
    static void solveTime(irr::f32 a, irr::f32 b, irr::f32 c, irr::f32& t1, irr::f32& t2);

    // Gravity plus the spin's vertical part plus drag against the horizontal
    // motion.
    void estimateAccel(const irr::core::vector3df& v, irr::f32 spinZ,
                       irr::core::vector3df& out) const;
    void computeAccel(const PhysicActor& actor, irr::core::vector3df& out) const;
    // The acceleration and the bounce factors (restitution plus the spin's).
    void computePhysParam(const PhysicActor& actor, irr::core::vector3df& accel,
                          irr::core::vector3df& bounce) const;
    // One step of dt from position p and velocity v to q and w.
    void integrateNewton(const irr::core::vector3df& p, const irr::core::vector3df& v,
                         const irr::core::vector3df& a, irr::f32 dt, irr::core::vector3df& q,
                         irr::core::vector3df& w) const;
    // The next ground point after (p, v), the velocity after its bounce and
    // the time to it.
    void findNextGP(const irr::core::vector3df& p, const irr::core::vector3df& v, irr::f32 spinZ,
                    irr::f32 bounceZ, irr::f32 bounceXY, irr::core::vector3df& gp,
                    irr::core::vector3df& w, irr::f32& t) const;
    // Two ground points in a row; t2 counts from p.
    void findNext2GP(const irr::core::vector3df& p, const irr::core::vector3df& v, irr::f32 spinZ,
                     irr::f32 bounceZ, irr::f32 bounceXY, irr::core::vector3df& gp1,
                     irr::core::vector3df& w1, irr::f32& t1, irr::core::vector3df& gp2,
                     irr::core::vector3df& w2, irr::f32& t2) const;
    // The step that meets a surface at hit: a ground bounce, or a damped
    // reflection off anything else.
    void reactNewton(const irr::core::vector3df& p, const irr::core::vector3df& v,
                     const irr::core::vector3df& a, const irr::core::vector3df& bounce, irr::f32 dt,
                     const irr::core::vector3df& normal, const irr::core::vector3df& hit,
                     irr::core::vector3df& q, irr::core::vector3df& w) const;
    // One step of the actor with its contacts (the actor hears each).
    void fullBouncingIntegration(PhysicActor& actor, irr::f32 dt);
    // Steps a prediction copy through total seconds in steps of step seconds.
    void predictTrack(FakePhysActor& fake, irr::f32 step, irr::f32 total);

    // Steps every moving actor by dt times the time scale, unless frozen.
    void applyWith(irr::f32 dt) override;

    irr::core::vector3df dragAccel;
    irr::core::vector3df restitution;

private:
    // Finds the first contact on the segment old -> q; false when none.
    bool findContact(const irr::core::vector3df& old, const irr::core::vector3df& q,
                     irr::core::vector3df& point, irr::core::vector3df& normal) const;

    std::vector<PhysicActor*> actors;
    irr::f32 reflectionFactor = 0.99f;
    irr::f32 maxHorizontalSpeedSq = 1600.0f;
    irr::f32 timeScale = 1.0f;
    PlayerGround ground;
    irr::scene::IMetaTriangleSelector* metaSelector = nullptr;
    irr::scene::ISceneCollisionManager* collisionManager = nullptr;
    irr::f32 netHeight = 0.7f;
};
