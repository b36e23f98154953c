// The computer opponent's input for one player slot. Its record stays empty:
// every step it looks at the ball and the match and drives its player
// directly (goals, automatic runs, the serve rule's computer settings), and
// it chooses where the player's shots go.
#pragma once

#include "Input.h"

#include "vector3d.h"

class Player;

class BrainInput : public Input
{
public:
    // A level outside 0 to 2 is taken as the nearest of them.
    BrainInput(int slot, int skillLevel);

    void _m_interpret(float dt) override;

    // The target point of the player's next shot.
    irr::core::vector3df calcStrikePos(int unused);

    static bool haveReturnRight(Player* player);
    static bool GetReturnRight(Player* player);
    // -1 clears both sides' rights and the net decision; side 0 clears the
    // right of side 1 and any other side that of side 0, and both stop the
    // automatic run of slot 1 when the computer plays it.
    static void ResetReturnRight(int side);

    int getPlayerIndex() const { return playerIndex; }
    int getLevel() const { return level; }
    bool isPositionDecided() const { return positionDecided; }

    // Which player of a doubles side has claimed the next return, by side id.
    static inline Player* returnRight[2] = {nullptr, nullptr};
    // Singles net play for this point: 0 undecided, 1 stay back, 2 rush the net.
    static inline int onNetStatus = 0;
    // Seconds the computer server has waited.
    static inline float waitForServeDt = 0.0f;

    // The decisions, each drawing from rand() in its own order.
    // 2 (rush the net) or 1 (stay back).
    static int drawNetStatus(int level);
    // Where to wait in singles: 0 keep x, 1 left, 2 right.
    static int drawWaitChoice(int level);
    struct ServeChoice
    {
        float power;
        irr::core::vector3df target;
    };
    // The serve toward a service box centred at (centreX, centreY).
    static ServeChoice drawServe(int level, bool tutorial, float centreX, float centreY);
    // The shot class 0 to 5 of the level's table.
    static int drawShotClass(int level);

private:
    Player* getPlayer() const;
    bool shouldReturnBall();
    void doReturnBall();
    void doAdjustReceivePos();
    void doServe(float dt);
    void doMove(bool toFirstGP);
    // The player this one plays against in singles: the other side's.
    Player* getSinglesOpponent() const;

    int playerIndex;
    int level;
    bool positionDecided = false;
};
