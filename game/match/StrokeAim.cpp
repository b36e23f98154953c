// Where a player's stroke is aimed and how high strokes and serves pass
// the net.
#include "StrokeAim.h"

#include "Ball.h"
#include "Environment.h"
#include "Input.h"
#include "Player.h"
#include "PlayerInput.h"

#include "rules/MatchRule.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using irr::f32;
using irr::s32;
using namespace strokeaim;

namespace
{
struct Target
{
    f32 x;
    f32 y;
};

// By keypad direction; y from the net into the opponent's half.
constexpr Target baseNormalStrikeTarget[9] = {{-2.5f, 10.5f}, {0.0f, 10.5f}, {2.5f, 10.5f},
                                              {-2.5f, 9.5f},  {0.0f, 9.5f},  {2.5f, 9.5f},
                                              {-2.5f, 8.5f},  {0.0f, 8.5f},  {2.5f, 8.5f}};
// Doubles widens the aim only sideways, from 2.5 to 3.87; the depths stay the same.
constexpr Target baseNormalStrikeTargetDouble[9] = {{-3.87f, 10.5f}, {0.0f, 10.5f}, {3.87f, 10.5f},
                                                    {-3.87f, 9.5f},  {0.0f, 9.5f},  {3.87f, 9.5f},
                                                    {-3.87f, 8.5f},  {0.0f, 8.5f},  {3.87f, 8.5f}};
// Here the middle and last rows share a depth, so in singles only the first row changes how far a
// slice goes.
constexpr Target baseSliceTarget[9] = {{-2.5f, 16.0f}, {0.0f, 16.0f}, {2.5f, 16.0f},
                                       {-2.5f, 13.0f}, {0.0f, 13.0f}, {2.5f, 13.0f},
                                       {-2.5f, 13.0f}, {0.0f, 13.0f}, {2.5f, 13.0f}};
constexpr Target baseSliceTargetDouble[9] = {{-3.87f, 16.0f}, {0.0f, 16.0f}, {3.87f, 16.0f},
                                             {-3.87f, 13.0f}, {0.0f, 13.0f}, {3.87f, 13.0f},
                                             {-3.87f, 10.5f}, {0.0f, 10.5f}, {3.87f, 10.5f}};

// A plain stroke is kind 0 and has no name here.
constexpr int KIND_SMASH = 1;
constexpr int KIND_DIFFICULT = 2;
constexpr int KIND_DIVING = 3;
constexpr int KIND_SLICE = 4;

// Zero counts as negative here, unlike in sideOf.
f32 sigma(f32 v)
{
    return v > 0.0f ? 1.0f : -1.0f;
}

// -1 below 0, else +1: an aim on the centre line counts as the right side.
f32 sideOf(f32 v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// Gives 0 to 99, so a test such as r > 49 holds for 50 of the 100 draws.
int draw100()
{
    return std::rand() % 100;
}

bool isNetworkMatch()
{
    return Environment::GameMode == 1;
}

bool isDoubles()
{
    return matchmodel::workingMRInstance != nullptr &&
           matchmodel::workingMRInstance->isDoublePlay();
}

// 11.01 to 12 m from the net.
f32 deepAim(f32 y)
{
    return sigma(y) * (12.0f - static_cast<f32>(draw100()) / 100.0f);
}

// 24 to 24.99 m from the net: far beyond the baseline.
f32 outAim(f32 y)
{
    // Marks the stroke as meant to go out, which exempts it from the network limits in
    // calcStrokePositionByDirection.
    ballWillGoingOut = 1;
    return sigma(y) * (24.0f + static_cast<f32>(draw100()) / 100.0f);
}
} // namespace

// Builds the aim in stages: a base target, the player's steering, sideways scatter, errors for
// hard strokes, then network jitter and limits. It leaves the result in strokePosition and the
// planned error in ballWillGoingOut, which getStrokeBallHeight reads, so this must run first.
void Player::calcStrokePositionByDirection(f32 strength, int kind, f32 lateral)
{
    const bool network = isNetworkMatch();
    const bool tilt = Environment::ControlType == 2;
    f32 x = 0.0f;
    f32 y = 0.0f;

    if (type != PT_LOCAL)
    {
        // Outside play or without a source, the strokePosition already stored is used again.
        if (Environment::MatchState != 0 && strikeTargetSource != nullptr)
            strokePosition = strikeTargetSource(*this);
        x = strokePosition.X;
        y = strokePosition.Y;
    }
    else
    {
        const irr::core::vector2df c = Environment::getOpponentFieldCenter(side);
        if (!tilt && !network)
            strokeDirection = Input::DIR_NONE;
        // A direction outside 0 to 8 falls back to entry 4, the middle of the table.
        const s32 dir = strokeDirection >= 0 && strokeDirection <= 8 ? strokeDirection : 4;
        const bool doubles = isDoubles() && !Environment::TutorialMode;
        if (kind == KIND_SLICE)
        {
            const Target& t = doubles ? baseSliceTargetDouble[dir] : baseSliceTarget[dir];
            x = c.X + t.x;
            y = t.y;
        }
        else
        {
            const Target& t =
                doubles ? baseNormalStrikeTargetDouble[dir] : baseNormalStrikeTarget[dir];
            x = t.x;
            y = t.y;
        }

        const f32 py = std::clamp(std::fabs(position.Y), 4.0f, 12.0f);
        // Measured before the steering below, so the shortening by dx depends on the unsteered
        // target.
        const f32 dx = std::min(std::fabs(x - position.X), 10.0f);
        if (network)
        {
        }
        else if (tilt)
        {
            // An offset of -22.5 gives a = 1 and moves x outward by 2 m, 0 gives 1 m, and 22.5
            // gives none. The depth changes below scale in the same way.
            const f32 a = tiltOffset / -22.5f;
            x += sideOf(x) * std::fabs(a + 1.0f);
            if (dir <= 2)
            {
                y += sideOf(y) * std::fabs(1.5f + 1.5f * a);
            }
            else if (dir >= 6)
            {
                const f32 b = std::fabs(3.8f + 3.8f * a);
                if (std::fabs(y) < 0.001f)
                    y = 0.0f;
                // Stopping at zero keeps a shortened aim from crossing to the player's own side of
                // the net.
                if (y > 0.0f)
                    y = std::max(0.0f, y - b);
                else if (y < 0.0f)
                    y = std::min(0.0f, y + b);
            }
        }
        else
        {
            // Holding a key moves the aim faster from near the net: 7.6 m per second at 4 m, 4 at
            // 12 m. In singles, half a second at 12 m shifts it by 0.3 + 2 = 2.3 m.
            const f32 m = (20.8f - py) / 2.2f;
            const f32 l = doubles ? std::min(1.6f + m * LeftRightPressureTime, 5.1f)
                                  : std::min(0.3f + m * LeftRightPressureTime, 3.8f);
            if (lastLeftRightDirection == 1)
                x -= l;
            else if (lastLeftRightDirection != 0)
                x += l;
            // Slices move twice as far in depth as other strokes; direction 8 shortens the aim and
            // any other non-zero one deepens it.
            const f32 u = kind == KIND_SLICE ? std::min(4.0f * UpDownPressureTime, 4.0f)
                                             : std::min(2.0f * UpDownPressureTime, 2.0f);
            if (lastUpDownDirection == 8)
                y -= u;
            else if (lastUpDownDirection != 0)
                y += u;
            // The farther the aim is to the side, the shorter it gets: from 12 m deep, q is 16 and
            // a dx of 4 takes 1 m off y.
            const f32 q = py < 6.5f ? 10.5f : py + 4.0f;
            y -= dx / (0.25f * q);
        }
    }

    // The scatter goes away from the centre line, so an aim exactly on it gets none.
    if (x != 0.0f && (network || type == PT_COMPUTER))
    {
        const f32 o = getTheOffsetOfStrokeTargetPosition(strength);
        x = x > 0.0f ? x + o : x - o;
    }

    // Cleared before the draws below, since only they set it for this stroke.
    ballWillGoingOut = 0;
    const Ball* ball = Environment::getBall();
    const bool smashReturn = !network && ball != nullptr && ball->lastStrokeType == KIND_SMASH;
    if (kind == KIND_DIFFICULT || kind == KIND_DIVING || smashReturn)
    {
        const int r = draw100();
        // A smash return takes precedence over the stroke's own kind and goes out on half of the
        // draws.
        if (smashReturn)
        {
            y = r > 49 ? deepAim(y) : outAim(y);
        }
        else
        {
            f32 f = 0.5f;
            if (kind == KIND_DIFFICULT)
            {
                f = 0.66f;
                // For the computer, draws 0 to 4 fall 1 m past the net line, 5 to 9 go out and the
                // other 90 land deep. Other players go out on 0 to 4 only.
                if (type == PT_COMPUTER && r <= 4)
                {
                    y = sigma(y) * 1.0f;
                    ballWillGoingOut = 2;
                }
                else if (r > (type == PT_COMPUTER ? 9 : 4))
                    y = deepAim(y);
                else
                    y = outAim(y);
            }
            else
            {
                y = r > 9 ? deepAim(y) : outAim(y);
            }
            // Pulls the aim toward three times lateral: a difficult stroke at x 2.5 with lateral 1
            // ends at 1.65 + 1.02 = 2.67.
            x = f * x + (1.0f - f) * 3.0f * lateral;
        }
    }

    if (network)
    {
        // Adds between -0.2 and 0.196 m on each axis.
        x += static_cast<f32>(draw100()) * 0.4f / 100.0f - 0.2f;
        y += static_cast<f32>(draw100()) * 0.4f / 100.0f - 0.2f;
        // The limits would undo a stroke that is meant to miss, so they apply only to the others.
        if (ballWillGoingOut == 0)
        {
            y = std::copysign(std::min(std::fabs(y), 11.5f), y);
            x = std::copysign(std::min(std::fabs(x), 4.0f), x);
        }
    }

    // Keeps the aim off the net line itself; an exact zero moves to the positive side.
    if (std::fabs(y) < 0.001f)
        y += 0.5f * sideOf(y);

    strokePosition = irr::core::vector3df(x, y, 0.0f);
    // In a network match the stored aim is in the player's local frame, otherwise in court
    // coordinates.
    if (network)
        strokePosition = transToLocalVert(strokePosition);
}

// The stroke strengths at which the sideways scatter's weights change: a
// strong stroke (4 and more) always goes 1.1 m outward, a weak one (below 1)
// mostly stays near its target.
static constexpr f32 kStrongScale = 4.0f;
static constexpr f32 kFirmScale = 3.0f;
static constexpr f32 kGoodScale = 2.0f;
static constexpr f32 kFairScale = 1.6f;
static constexpr f32 kWeakScale = 1.0f;

// Draws one of five sideways offsets. The weights are added up until the sum reaches the draw:
// with 60 and 100, draws 0 to 60 take the first offset and 61 to 99 the second. Strengths from 1
// up to 1.6 use the level's row unchanged.
f32 Player::getTheOffsetOfStrokeTargetPosition(f32 scale)
{
    const int r = draw100();
    const s32* row = strokeProbilityLevel[getPlayerMapsLevel(strikePrecision)];
    s32 w[5] = {row[0], row[1], row[2], row[3], row[4]};
    if (scale >= kStrongScale)
    {
        const s32 strong[5] = {100, 0, 0, 0, 0};
        std::copy(strong, strong + 5, w);
    }
    else if (scale >= kFirmScale)
    {
        const s32 firm[5] = {60, 100, 0, 0, 0};
        std::copy(firm, firm + 5, w);
    }
    else if (scale >= kGoodScale)
    {
        // The 100 in third place ends the search there, as no draw is above 99.
        const s32 good[5] = {w[0] + 10, w[1] + 10, 100, 0, 0};
        std::copy(good, good + 5, w);
    }
    else if (scale >= kFairScale)
    {
        // The changes cancel out, so the row keeps its total while weight moves to the first two
        // offsets.
        const s32 fair[5] = {w[0] + 10, w[1] + 15, w[2] - 5, w[3] - 10, w[4] - 10};
        std::copy(fair, fair + 5, w);
    }
    else if (scale < kWeakScale)
    {
        const s32 weak[5] = {0, 0, w[2] - 10, w[3] + 10, 100};
        std::copy(weak, weak + 5, w);
    }
    s32 sum = 0;
    for (int i = 0; i < 5; ++i)
    {
        sum += w[i];
        if (sum >= r)
            return strokePrecision[i];
    }
    // Reached only when the weights add up to less than the draw.
    return 0.0f;
}

// Returns the height for the stroke's pass over the net, lower for harder strokes. capped is only
// ever set to true, so the caller must clear it first.
f32 Player::getStrokeBallHeight(f32 h, f32 s, int kind, bool& capped)
{
    const bool network = isNetworkMatch();
    if (!network)
    {
        h += 0.7f;
        // For a local player without tilt control the strength comes from how long he pressed; the
        // cap of 7 is reached after about 1.3 s.
        if (type == PT_LOCAL && Environment::ControlType != 2)
            s = 5.3f * StrikePressureTime;
        else if (type == PT_COMPUTER && aiLevel == 2)
            s *= 1.1f;
        else if (type == PT_COMPUTER && aiLevel == 1)
            s *= 1.05f;
    }
    if (kind == 0 || kind == KIND_SLICE)
    {
        if (kind == KIND_SLICE)
            h += 1.0f;
        const f32 depth = std::fabs(position.Y);
        // Nearer the net the ball passes lower: 0.4 less at 8 m, and at most 0.55 from 6.5 m
        // inward.
        if (type == PT_LOCAL && depth < 12.0f)
            h -= std::min(5.5f, 12.0f - depth) / 10.0f;
    }
    else if (kind == KIND_SMASH)
    {
        return 1.35f;
    }
    else if (kind == KIND_DIFFICULT && ballWillGoingOut == 2)
    {
        // Returning here bypasses the floor of 0.9 below.
        return 0.6f;
    }
    if (s > 7.0f)
    {
        s = 7.0f;
        capped = true;
    }
    // A strength of 7 lowers the ball by 1.26 outside a network match, and a power level of 50
    // raises it by 0.1.
    const f32 lowered = kind == KIND_SLICE ? 0.0f : s * (network ? -0.08f : -0.18f);
    const f32 t =
        lowered + (100.0f - strikePowerLevel[getPlayerMapsLevel(strikePower)]) * 0.2f / 100.0f;
    if (type == PT_COMPUTER)
    {
        static constexpr f32 computerLift[3] = {0.3f, 0.15f, 0.07f};
        if (aiLevel >= 0 && aiLevel <= 2)
            h += computerLift[aiLevel];
    }
    return std::max(h + t, 0.9f);
}

// A stronger serve passes lower: no power gives 2.2, full power at level 100 gives 0.7, and full
// power at level 50 gives 1.45.
f32 Player::getServeBallHeight(f32 power)
{
    const f32 p = servePowerLevel[getPlayerMapsLevel(servePower)];
    const f32 v = std::max(1.5f * power * power - 1.5f * (1.0f - p / 100.0f), 0.0f);
    return v < 1.5f ? 2.2f - v : 0.7f;
}
