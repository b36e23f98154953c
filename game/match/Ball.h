// The match ball. Placeholder until the match simulation exists: the physics
// weight of its actor and its trail's switches.
#pragma once

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

class Ball
{
public:
    // The physics step leaves an actor of weight 0 where it is.
    void setPhysicsWeight(float weight) { m_physicsWeight = weight; }
    float getPhysicsWeight() const { return m_physicsWeight; }

    // The trail is drawn only while it is switched on and holds two points.
    bool isTailVisible() const { return false; }
    void updateTail() {}
    void renderTail(irr::video::IVideoDriver*) {}

private:
    float m_physicsWeight = 0.62f;
};
