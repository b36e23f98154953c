// The prediction copy of the ball: flies through the same physics and
// records its positions and ground contacts.
#pragma once

#include "PhysicActor.h"

#include <vector>

class FakePhysActor : public PhysicActor
{
public:
    FakePhysActor() : PhysicActor("_FAKE_") {}

    // Copies the physical state of an actor.
    void clone(const PhysicActor& source);
    void clearPredictResult();

    void setPosition(const irr::core::vector3df& p) override;
    void onCollision(const CollisionEvent& event) override;

    const std::vector<irr::core::vector3df>& getPredicted() const { return predicted; }
    const irr::core::vector3df& getGP1() const { return gp1; }
    const irr::core::vector3df& getGP2() const { return gp2; }
    irr::s32 getGroundContacts() const { return groundContacts; }
    bool isRecordingStopped() const { return stopRecording; }

private:
    std::vector<irr::core::vector3df> predicted;
    irr::core::vector3df gp1;
    irr::core::vector3df gp2;
    irr::s32 groundContacts = 0;
    bool stopRecording = false;
};
