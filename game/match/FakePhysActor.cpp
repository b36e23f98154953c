/*
 * Records the flight of a prediction ball. clone loads another actor's motion state, then each
 * setPosition call extends the path and onCollision keeps the first two ground points. clone
 * leaves old results in place, so a fresh run needs clearPredictResult as well.
 */
#include "FakePhysActor.h"

#include "ISceneNode.h"

#include <cmath>

void FakePhysActor::clone(const PhysicActor& source)
{
    flightTime = source.flightTime;
    spinAccel = source.spinAccel;
    spinVerticalBounce = source.spinVerticalBounce;
    spinHorizontalBounce = source.spinHorizontalBounce;
    motionFactor = source.motionFactor;
    position = source.getPosition();
    prevPosition = source.prevPosition;
    velocity = source.velocity;
    prevVelocity = source.prevVelocity;
    boundsLow = source.boundsLow;
    boundsHigh = source.boundsHigh;
    orientationFixed = true;
    stopRecording = false;
}

void FakePhysActor::clearPredictResult()
{
    predicted.clear();
    gp1 = irr::core::vector3df();
    gp2 = irr::core::vector3df();
    groundContacts = 0;
}

void FakePhysActor::setPosition(const irr::core::vector3df& p)
{
    prevPosition = position;
    position = p;
    if (node != nullptr)
        node->setPosition(p);
    if (!stopRecording)
        predicted.push_back(p);
}

void FakePhysActor::onCollision(const CollisionEvent& event)
{
    // A normal within 0.001 of straight up counts as ground. Contact with anything else ends the
    // recording until the next clone.
    if (std::fabs(event.normal.Z - 1.0f) < 0.001f)
    {
        ++groundContacts;
        if (groundContacts == 1)
            gp1 = event.point;
        else if (groundContacts == 2)
            gp2 = event.point;
        return;
    }
    stopRecording = true;
}
