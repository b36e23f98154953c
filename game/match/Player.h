// A match player: its slot, type, court side and facing, the counts the ball
// keeps for it, its network turn and what the stroke rule asks of it. The
// behaviours that animate it come later.
#pragma once

#include "Actor.h"

class Player : public Actor
{
public:
    // Player types.
    static constexpr int PT_LOCAL = 0;
    static constexpr int PT_COMPUTER = 1;
    static constexpr int PT_NETWORK = 2;

    explicit Player(int index = 0, const irr::core::vector3df& start = {},
                    const irr::core::vector3df& orient = {0.0f, 1.0f, 0.0f}, int type = PT_LOCAL);

    int getIndex() const { return index; }
    int getType() const { return type; }
    int getSide() const { return side; }
    void setSide(int courtSide) { side = courtSide; }

    // Shots of this player that died out or in the net, and his serve faults.
    int getErrorCount() const { return errorCount; }
    void setErrorCount(int count) { errorCount = count; }
    void addErrorCount() { ++errorCount; }

    // In a network match: whether this device may act now; always true otherwise.
    void setTurn(bool turn) { myTurn = turn; }
    bool isMyTurn() const;

    // (0, y, 0): the shortest strike reach along y over the player's strokes.
    irr::core::vector3df getFarthestHitPos();

    void produceStrokeAction() { ++strokeRequests; }
    void clearStrokeAction() { strokeRequests = 0; }
    int getStrokeRequests() const { return strokeRequests; }

    // Goal categories the player may not choose; -1 rejects them all.
    void rejectGoal(int goals) { rejectedGoals |= goals; }
    void clearRejectedGoals() { rejectedGoals = 0; }
    int getRejectedGoals() const { return rejectedGoals; }

    irr::f32 getRunSpeed() const { return runSpeed; }
    void setRunSpeed(irr::f32 speed) { runSpeed = speed; }

    // The current behaviour is a lob stroke, or a slice.
    bool isInLob() const { return false; }
    bool isInSlice() const { return false; }

    // The shadow frame table shared by all players.
    static void initializeShadow() {}
    static void deinitializeShadow() {}

private:
    int index = 0;
    int type = PT_LOCAL;
    int side = 0;
    int errorCount = 0;
    bool myTurn = false;
    int strokeRequests = 0;
    int rejectedGoals = 0;
    irr::f32 runSpeed = 8.0f;
    irr::core::vector3df farthestHitPos;
    bool farthestHitKnown = false;
    irr::core::vector3df startPosition;
};

// The actor names of the four slots.
inline constexpr const char* PLAYER_ID[4] = {"PLAYER_1P", "PLAYER_2P", "PLAYER_3P", "PLAYER_4P"};
