// The parameters of one hit of the ball, performed when a behaviour reaches
// its key frame: a stroke, or a serve that also hands the camera back.
#pragma once

#include "rules/Command.h"

#include "vector3d.h"

class Ball;
class Player;

// The record an action's call receives.
struct ActionContext
{
    Ball* ball;
    Player* player;
};

// Counted, like every command. Positions are world metres, velocities metres
// per second.
class Action : public Command
{
public:
    // A new action holding one reference for the caller. A stroke's flag
    // (the shot was planned to miss) goes to the ball's strokeFlag.
    static Action* createStrokeAction(const irr::core::vector3df& launchPoint,
                                      const irr::core::vector3df& launchVelocity, irr::f32 spin,
                                      bool flag);
    static Action* createServeAction(const irr::core::vector3df& launchPoint,
                                     const irr::core::vector3df& launchVelocity, irr::f32 spin,
                                     bool flag);

    void call(void*) override {}

    irr::core::vector3df launchPoint;
    irr::core::vector3df launchVelocity;
    irr::f32 spin = 0.0f;
    bool flag = false;
    irr::s32 strikeType = 0;

protected:
    // Strikes the context's ball for its player.
    void strikeWith(void* context);
};

class StrokeAction : public Action
{
public:
    void call(void* context) override;
};

class ServeAction : public Action
{
public:
    void call(void* context) override;
};
