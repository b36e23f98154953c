// An actor the ball physics moves: its flight time, the spin terms, the
// motion factor and a one-shot collision callback.
#pragma once

#include "Actor.h"

// A contact found by the physics: where, and the surface's normal.
struct CollisionEvent
{
    irr::core::vector3df point;
    irr::core::vector3df normal;
};

class PhysicActor : public Actor
{
public:
    // Called at the next contact; returning true clears it.
    using CollisionCallback = bool (*)(const CollisionEvent&);

    explicit PhysicActor(const char* actorName);

    virtual void onCollision(const CollisionEvent& event);

    void setCollisionCallback(CollisionCallback callback) { collisionCallback = callback; }
    CollisionCallback getCollisionCallback() const { return collisionCallback; }

    irr::f32 getFlightTime() const { return flightTime; }
    void setFlightTime(irr::f32 t) { flightTime = t; }
    irr::f32 getSpinAccel() const { return spinAccel; }
    irr::f32 getSpinVerticalBounce() const { return spinVerticalBounce; }
    irr::f32 getSpinHorizontalBounce() const { return spinHorizontalBounce; }
    // The three spin terms of one spin rate.
    void setSpinTerms(irr::f32 spinRate);
    // 0 keeps the actor at rest.
    irr::f32 getMotionFactor() const { return motionFactor; }
    void setMotionFactor(irr::f32 factor) { motionFactor = factor; }

protected:
    irr::f32 flightTime = 0.0f;
    irr::f32 spinAccel = 0.0f;
    irr::f32 spinVerticalBounce = 0.0f;
    irr::f32 spinHorizontalBounce = 0.0f;
    irr::f32 motionFactor = 0.0f;
    CollisionCallback collisionCallback = nullptr;

    friend class FakePhysActor;
};
