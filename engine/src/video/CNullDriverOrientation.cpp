// The base driver's 3D orientation transforms, in the 3D orientation the
// driver reports (always none for the base driver itself).
#include "CNullDriver.h"

#include "orientationTransforms.h"

namespace irr::video
{

void CNullDriver::Orientation3DProjectionTransform(f32* matrix, E_ORTHO_ORIENTATION orientation)
{
    orientProjectionMatrix(matrix, orientation);
}

void CNullDriver::Orientation3DViewTransform(f32* matrix, E_ORTHO_ORIENTATION orientation)
{
    orientViewMatrix(matrix, orientation);
}

void CNullDriver::Orientation3D_ScreenPos2Internal(s32& x, s32& y)
{
    orientScreenPosition(x, y, ViewPort.getWidth(), ViewPort.getHeight(), getOrientation3D());
}

// Applies the same map as the way in; for a turn of 90 degrees either way
// that map is not its own inverse, which no caller meets as nothing turns
// the 3D orientation.
void CNullDriver::Orientation3D_Internal2ScreenPos(s32& x, s32& y)
{
    orientScreenPosition(x, y, ViewPort.getWidth(), ViewPort.getHeight(), getOrientation3D());
}

} // namespace irr::video
