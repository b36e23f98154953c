#include "StrikeRule.h"

#include "mrutil.h"

#include "base/FastMath.h"
#include "match/Ball.h"
#include "match/Environment.h"
#include "match/Physics.h"
#include "match/Player.h"

#include <cmath>

using irr::f32;
using irr::core::vector3df;

// The stroke goal category.
static constexpr int kStrokeGoal = 8;
// Below a centimetre the launch is held at one: a stroke from and to the same
// point, or one whose path meets the net line at its start, would otherwise
// launch the ball with an undefined velocity.
static constexpr f32 kMinDistance = 0.01f;

StrikeRule& StrikeRule::getInstance()
{
    static StrikeRule instance;
    return instance;
}

void StrikeRule::applyWith(f32)
{
    Ball* ball = Environment::getBall();
    IRR_ASSERT(ball);
    if (Environment::MatchState != 0)
    {
        for (irr::s32 slot = 0; slot < Environment::kPlayerSlots; ++slot)
        {
            Player* player = Environment::getPlayer(slot);
            if (player == nullptr)
                continue;
            if (ball->isRunningTowardsAndInFrontOf(player))
                player->clearRejectedGoals();
            else
                player->rejectGoal(kStrokeGoal);
        }
        return;
    }
    Environment::rejectGoalOnPlayers(kStrokeGoal);
    if (matchmodel::workingMRInstance != nullptr)
        if (Player* server = matchmodel::mrutil::getServer())
            server->clearRejectedGoals();
}

static f32 horizontalDistance(f32 x0, f32 y0, f32 x1, f32 y1)
{
    const f32 dx = x1 - x0;
    const f32 dy = y1 - y0;
    return fastSqrt(dx * dx + dy * dy);
}

void StrikeRule::getStrokeParam(const vector3df& from, const vector3df& to, f32, f32 h,
                                vector3df& velocity) const
{
    const f32 g = Physics::gravityAccel.Z;
    const vector3df d = to - from;

    f32 zNet = 0.0f;
    if (d.Y != 0.0f)
        zNet = from.Z + d.Z * (-from.Y / d.Y);
    if (h - 0.15f < zNet)
        h = zNet + 0.15f;

    // Where the horizontal path meets the net line y = 0.
    const f32 m = d.X != 0.0f ? d.Y / d.X : 1e10f;
    const f32 crossX = -(from.Y - m * from.X) / m;
    const f32 d2 = std::fmax(horizontalDistance(from.X, from.Y, crossX, 0.0f), kMinDistance);
    const f32 dist = std::fmax(horizontalDistance(from.X, from.Y, to.X, to.Y), kMinDistance);

    const f32 s = std::fabs(((dist - d2) * g * 0.5f) / (-from.Z / dist - (h - from.Z) / d2));
    const f32 u = fastSqrt(s);
    if (!(u > 0.0f) || !std::isfinite(u))
    {
        // No parabola through both heights: the ball is dropped where it is.
        velocity = vector3df(0.0f, 0.0f, 0.0f);
        return;
    }
    velocity.X = u * d.X / dist;
    velocity.Y = u * d.Y / dist;
    velocity.Z = (dist * g * -0.5f) / u + (-from.Z / dist) * u;
}
