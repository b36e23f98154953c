// The match ball. Placeholder until the match simulation exists: the physics
// weight of its actor and its trail's switches.
#pragma once

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

// How a dead ball ended the point: 1 for the striker, 2 and 3 against.
enum EBallDeadType
{
    BDT_ALIVE = 0,
    BDT_STRIKER_POINT = 1,
    BDT_STRIKER_LOST = 2,
    BDT_STRIKER_LOST_BALL = 3
};

class Ball
{
public:
    EBallDeadType getDeadType() const { return m_deadType; }
    void setBallDeadType(EBallDeadType type) { m_deadType = type; }

    // The physics step leaves an actor of weight 0 where it is.
    void setPhysicsWeight(float weight) { m_physicsWeight = weight; }
    float getPhysicsWeight() const { return m_physicsWeight; }

    // The trail is drawn only while it is switched on and holds two points.
    bool isTailVisible() const { return false; }
    void updateTail() {}
    void renderTail(irr::video::IVideoDriver*) {}

private:
    float m_physicsWeight = 0.62f;
    EBallDeadType m_deadType = BDT_ALIVE;
};
