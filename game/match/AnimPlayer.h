// A player's own queue of clips, played outside the behaviour graph: the
// reactions between points, sitting on the bench, the replayed motion of a
// missed ball. While it plays, the player is animation-driven and the
// traversal rule leaves it alone. Commands either register it in the global
// registry, which then steps it, or step it themselves.
#pragma once

#include "rules/MPI.h"

#include "irrTypes.h"

#include <deque>

class Player;

class AnimPlayer : public MPIProcessing
{
public:
    // One queued clip.
    struct AnimSt
    {
        irr::s32 clip = 0; // index in the match's clip library
        bool loop = false;
        // The player's position follows the animated body.
        bool sync = false;
    };

    explicit AnimPlayer(Player* owner) : player_(owner) {}
    // Makes every player constructed from now on own an animation player;
    // also done when the program starts.
    static void installFactory();
    ~AnimPlayer() override = default;
    AnimPlayer(const AnimPlayer&) = delete;
    AnimPlayer& operator=(const AnimPlayer&) = delete;

    void process(float ms) override { update(ms); }

    // With waitForGoal the clips start once the player has reached its still
    // goal. Nothing happens with an empty queue or while playing.
    void play(bool waitForGoal);
    // Plays and holds the last clip's last frame; with stopAtEnd it stops
    // as soon as that frame is reached.
    void playAndStayAtLastFrame(bool waitForGoal, bool stopAtEnd);
    // Always empties the queue and ends the process in the global registry.
    void stop();
    void clear() { animQue_.clear(); }
    // One step, in milliseconds.
    void update(float ms);
    void configNextAnimation();

    bool isCurrentAnimEnd() const { return time_ >= length_; }
    bool isCurrentAnimLoop() const;
    irr::s32 getCurrentAnimClip() const;
    bool isCurrentAnimShouldSync() const;
    void updateCurrentAnimation();

    void push(const AnimSt& clip) { animQue_.push_back(clip); }
    const std::deque<AnimSt>& queue() const { return animQue_; }
    bool isPlaying() const { return playing_; }
    bool isEnded() const { return ended_; }
    bool isWaitingForGoal() const { return waitForGoal_; }
    float getTime() const { return time_; }
    float getLength() const { return length_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    Player* getPlayer() const { return player_; }

private:
    const AnimSt& front() const;

    std::deque<AnimSt> animQue_;
    bool playing_ = false;
    bool ended_ = true;
    float time_ = 0.0f;
    float length_ = 0.0f;
    Player* player_;
    bool waitForGoal_ = false;
    bool holdLast_ = false;
    bool stopAtEnd_ = true;
    float speed_ = 1.0f;
};
