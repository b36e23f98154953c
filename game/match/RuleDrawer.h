// The match's marks in the 2D pass: the serve power bar over the local
// server, the ball's hit and bounce effects and its last bounces on the
// court, the braking effect under a player and the player markers; then the
// in-match HUD.
#pragma once

#include "base/Renderable.h"

#include "IReferenceCounted.h"
#include "position2d.h"
#include "vector3d.h"

class ASprite;
class Ball;

class RuleDrawer : public irr::IReferenceCounted, public Renderable
{
public:
    RuleDrawer() = default;
    ~RuleDrawer() override = default;

    void render(irr::video::IVideoDriver* driver) override;
    void drawPowerBar(irr::video::IVideoDriver* driver);
    void drawPlayerMark(irr::video::IVideoDriver* driver);
    void drawBallMark(irr::video::IVideoDriver* driver);

    // The power bar's frames: the empty bar and the filled one; or, once the
    // meter is frozen above 0.9, none (maxAnimation true: the maximum-power
    // animation is drawn instead).
    struct PowerBarLook
    {
        bool maxAnimation = false;
        int emptyFrame = 51;
        int filledFrame = 51;
    };
    static PowerBarLook powerBarLook(float power, bool frozen);

    // A projected point (X, Y) turned for the landscape screen.
    static irr::core::position2d<float> turnForScreen(irr::core::position2d<irr::s32> projected,
                                                      float screenRotation);
    // A court point seen from the active camera, turned for the screen;
    // (0, 0) without a scene.
    static irr::core::position2d<float> screenPointOf(const irr::core::vector3df& point);

private:
    // All eight marks hidden, then one shown at each of the ball's last
    // bounces, the newest first.
    static void drawCourtMarks(Ball& ball);

    ASprite* sprite = nullptr;
};
