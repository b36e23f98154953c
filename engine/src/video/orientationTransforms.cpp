/*
 * Rewrites a caller's matrices and screen points in place so that a picture for a turned screen
 * fits the portrait surface. For the two sideways orientations the projection is widened by
 * 480/320 and the view's x and y are exchanged; a half turn only negates them.
 */
#include "orientationTransforms.h"

#include <cmath>
#include <utility>

namespace irr::video
{

// The long and the short side of the phone's screen in points.
static constexpr f32 ScreenLongSide = 480.0f;
static constexpr f32 ScreenShortSide = 320.0f;

static bool turnsSideways(E_ORTHO_ORIENTATION orientation)
{
    return orientation == EOO_MINUS_90 || orientation == EOO_PLUS_90;
}

void orientProjectionMatrix(f32* m, E_ORTHO_ORIENTATION orientation)
{
    if (!turnsSideways(orientation))
        return;
    // The ratio is taken before m[5] changes, so that m[0] can follow it. With m[5] = 1.5 and m[0]
    // = 1 the ratio is 1.5; m[5] becomes 1 and m[0] about 0.667.
    const f32 aspect = m[5] / m[0];
    const f32 fov = 2.0f * std::atan(1.0f / m[5]);
    const f32 widened = 2.0f * std::atan(std::tan(fov * 0.5f) * ScreenLongSide / ScreenShortSide);
    m[5] = static_cast<f32>(1.0 / std::tan(static_cast<f64>(widened) * 0.5));
    m[0] = m[5] / aspect;
}

void orientViewMatrix(f32* m, E_ORTHO_ORIENTATION orientation)
{
    if (orientation != EOO_MINUS_90 && orientation != EOO_180 && orientation != EOO_PLUS_90)
        return;
    if (turnsSideways(orientation))
        for (int i = 0; i < 16; i += 4)
            std::swap(m[i], m[i + 1]);
    // The signs go on after the exchange: EOO_PLUS_90 gives x' = y, y' = -x and EOO_MINUS_90 gives
    // x' = -y, y' = x.
    if (orientation == EOO_180 || orientation == EOO_PLUS_90)
        for (int i = 1; i < 16; i += 4)
            m[i] = -m[i];
    if (orientation == EOO_MINUS_90 || orientation == EOO_180)
        for (int i = 0; i < 16; i += 4)
            m[i] = -m[i];
}

void orientScreenPosition(s32& x, s32& y, s32 width, s32 height, E_ORTHO_ORIENTATION orientation)
{
    const s32 inX = x;
    const s32 inY = y;
    switch (orientation)
    {
    case EOO_MINUS_90:
        x = inY;
        y = height - inX;
        break;
    case EOO_180:
        x = width - inX;
        y = height - inY;
        break;
    case EOO_PLUS_90:
        x = width - inY;
        y = inX;
        break;
    case EOO_NONE:
        break;
    }
}

} // namespace irr::video
