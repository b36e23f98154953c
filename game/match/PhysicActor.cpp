/*
 * Names the physics actors, passes contacts to the callback and turns one spin rate into three
 * terms.
 */
#include "PhysicActor.h"

#include <string>

static std::string physicName(const char* actorName)
{
    return std::string(actorName) + "@PhysicActor";
}

PhysicActor::PhysicActor(const char* actorName) : Actor(physicName(actorName).c_str()) {}

void PhysicActor::onCollision(const CollisionEvent& event)
{
    if (collisionCallback != nullptr && collisionCallback(event))
        collisionCallback = nullptr;
}

void PhysicActor::setSpinTerms(irr::f32 spinRate)
{
    // Positive spin pulls the ball down and weakens its bounce.
    spinAccel = -3.0f * spinRate;
    spinVerticalBounce = -0.1f * spinRate;
    spinHorizontalBounce = -0.01f * spinRate;
}
