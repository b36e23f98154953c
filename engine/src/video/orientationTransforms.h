// The 3D screen-orientation transforms: the camera's projection and view
// matrices and screen positions, for a picture turned against the portrait
// surface. Matrices are sixteen floats in storage order. Orientations other
// than 1, 2 and 3 change nothing.
#pragma once

#include "EOrthoOrientation.h"
#include "irrTypes.h"

namespace irr::video
{

// Widens a perspective projection for a turned screen (orientations 1 and 3).
void orientProjectionMatrix(f32* m, E_ORTHO_ORIENTATION orientation);

// Turns the x and y of the view matrix's result.
void orientViewMatrix(f32* m, E_ORTHO_ORIENTATION orientation);

// Maps a screen position onto the unrotated view port of that size.
void orientScreenPosition(s32& x, s32& y, s32 width, s32 height, E_ORTHO_ORIENTATION orientation);

} // namespace irr::video
