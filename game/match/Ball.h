// The match ball. Placeholder until the match simulation exists: only the
// physics weight of its actor.
#pragma once

class Ball
{
public:
    // The physics step leaves an actor of weight 0 where it is.
    void setPhysicsWeight(float weight) { m_physicsWeight = weight; }
    float getPhysicsWeight() const { return m_physicsWeight; }

private:
    float m_physicsWeight = 0.62f;
};
