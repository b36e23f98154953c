// The match ball: a physics actor that strokes launch. It keeps the rally's
// bookkeeping for each shot (landing areas, net, prediction, aim marks),
// decides from its contacts how a shot ends, plays the bounce and umpire
// sounds, and keeps the trail, bounce and strike history others draw.
#pragma once

#include "BallTail.h"
#include "BallTraj.h"
#include "PhysicActor.h"

#include "irrTypes.h"

#include <deque>
#include <vector>

class Player;

namespace irr::video
{
class IVideoDriver;
} // namespace irr::video

// How a shot ended.
enum EBallDeadType : irr::s32
{
    EBDT_ALIVE = 0,
    // The point goes to the striker's side: a second bounce, or a valid
    // bounce and then out of reach.
    EBDT_STRIKER_WINS = 1,
    // Against the striker: out, out of reach without bouncing, or a court object.
    EBDT_OUT = 2,
    // Against the striker: the net.
    EBDT_NET = 3
};

class StrikeRule;

// One per match, held by the environment. Positions are world metres,
// velocities metres per second. The scene nodes it is given (shadow, drop
// cross, marks) stay the scene's: the ball only points at them.
class Ball : public PhysicActor
{
public:
    using STRIKE_TYPE = irr::s32;
    static constexpr irr::s32 BallMarkCount = 8;
    // Where the ball's sounds go; null plays them through the sound manager.
    using SoundSink = void (*)(irr::s32 id);
    static inline SoundSink soundSink = nullptr;

    Ball();

    // A stroke's launch: the ball comes alive with the player as its striker
    // (not owned) and the shot's rally bookkeeping starts.
    void strike(Player* player, STRIKE_TYPE type, const irr::core::vector3df& position,
                const irr::core::vector3df& velocity, irr::f32 spin);
    // A launch without any rally bookkeeping (replays).
    void fakeStrike(const irr::core::vector3df& position, const irr::core::vector3df& velocity,
                    irr::f32 spin);
    // Where a ball launched so would first touch the ground.
    irr::core::vector3df predictFirstGP(const irr::core::vector3df& position,
                                        const irr::core::vector3df& velocity, irr::f32 spin) const;
    // Also sets the flight's spin terms: a positive rate pulls the ball down
    // harder and makes it bounce lower and shorter; a negative one the reverse.
    void setSpinRate(irr::f32 s);
    irr::f32 getSpinRate() const { return spinRate; }

    void onCollision(const CollisionEvent& event) override;
    // Ends the shot when the ball has left the reach-out rectangle.
    void invalidate();
    // Moves the node, the trail and the shadow; the shadow grows with the
    // height and hides when the ball is above the light.
    void setPosition(const irr::core::vector3df& p) override;
    // The shadow is the node's sibling named "BallShadow", if any.
    void initializeWithObject(irr::scene::ISceneNode* newNode) override;
    // At rest at the origin, hidden and alive.
    void reset();

    EBallDeadType getDeadType() const { return deadType; }
    void setBallDeadType(EBallDeadType type) { deadType = type; }
    bool isDead() const { return deadType != EBDT_ALIVE; }
    // Lost by the striker: out or the net.
    bool isLostDead() const { return deadType == EBDT_OUT || deadType == EBDT_NET; }

    bool isVisible() const;
    // The ball, its shadow and its trail together.
    void setVisible(bool visible);

    // The trail is drawn only while it is switched on and holds two points.
    bool isTailVisible() const { return tailVisible && tailPositions.size() > 1; }
    void updateTail() { tail.update(tailPositions, getPosition()); }
    void renderTail(irr::video::IVideoDriver* driver)
    {
        if (driver != nullptr)
            tail.render(*driver);
    }
    const BallTail& getTail() const { return tail; }
    const std::deque<irr::core::vector3df>& getTailPositions() const { return tailPositions; }

    const irr::core::vector3df& getFirstGP() const { return trajectory.firstGP; }
    BallTraj& getTrajectory() { return trajectory; }

    // The strokes of the rally, kept by the working match rule; 0 without one.
    void addHitCount();
    irr::s32 getHitCount() const;

    // Where the drop cross stands; the origin without one.
    irr::core::vector3df getDropPosition() const;
    void setDropCross(irr::scene::ISceneNode* cross) { dropCross = cross; }
    irr::scene::ISceneNode* getShadow() const { return shadow; }

    // Whether it is the player's turn to strike: the receiver after a serve
    // that bounced, then each side in turn.
    bool canHit(Player* player);
    // Moving toward the player and still beyond his farthest reach.
    bool isRunningTowardsAndInFrontOf(Player* player) const;
    // The bounce or net sound for how the shot stands, with the umpire's call
    // (fault while serving, else out or net) when it was lost.
    void playBallSoundFX();

    // i below BallMarkCount (asserted); a negative i is ignored.
    void setMark(irr::s32 i, irr::scene::ISceneNode* mark);
    void setMarkVisible(irr::s32 i, bool visible);
    // Null for a negative i.
    irr::scene::ISceneNode* getMark(irr::s32 i) const;

    // The current shot's ground contacts, and the last eight of all shots.
    const std::vector<irr::core::vector3df>& getBouncePoints() const { return bouncePoints; }
    const std::deque<irr::core::vector3df>& getBounceHistory() const { return bounceHistory; }
    Player* getLastStriker() const { return lastStriker; }

    // Flags and records the in-match marks read and clear.
    bool struck = false;
    STRIKE_TYPE strokeType = 0;
    irr::core::vector3df strikePosition;
    bool bounced = false;
    bool strokePending = false;
    STRIKE_TYPE lastStrokeType = 0;
    bool strokeFlag = false;

private:
    void playSound(irr::s32 id) const;
    // Tells the peer of a network match how the shot ended.
    void sendDeadType() const;

    BallTraj trajectory;
    BallTail tail;
    bool tailVisible = false;
    std::deque<irr::core::vector3df> tailPositions;
    std::vector<irr::core::vector3df> bouncePoints;
    std::deque<irr::core::vector3df> bounceHistory;
    irr::scene::ISceneNode* dropCross = nullptr;
    irr::scene::ISceneNode* marks[BallMarkCount] = {};
    irr::scene::ISceneNode* shadow = nullptr;
    Player* lastStriker = nullptr;
    EBallDeadType deadType = EBDT_ALIVE;
    irr::f32 spinRate = 0.0f;
};
