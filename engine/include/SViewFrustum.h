// A camera's view volume: six planes with unit normals pointing out of the
// volume, the box around it and the matrices it was built from.
#pragma once

#include "ETransformationState.h"
#include "aabbox3d.h"
#include "matrix4.h"
#include "plane3d.h"
#include "vector3d.h"

namespace irr::scene
{

struct SViewFrustum
{
    enum VFPLANES
    {
        VF_FAR_PLANE = 0,
        VF_NEAR_PLANE,
        VF_LEFT_PLANE,
        VF_RIGHT_PLANE,
        VF_BOTTOM_PLANE,
        VF_TOP_PLANE,
        VF_PLANE_COUNT
    };

    // Matrices 0 to 2 are indexed by the driver's transformation states.
    enum E_FRUSTUM_MATRIX
    {
        EFM_VIEW = 0,
        EFM_WORLD = 1,
        EFM_PROJECTION = 2,
        // Projection times view.
        EFM_VIEW_PROJECTION = 3,
        EFM_INVERSE_VIEW = 4,
        // View-projection times world.
        EFM_CURRENT = 5,
        EFM_COUNT
    };

    // Planes and box from a view-projection matrix, around cameraPosition.
    void setFrom(const core::matrix4& matrix);

    // Refreshes the products that depend on the matrix of that state.
    void setTransformState(video::E_TRANSFORMATION_STATE state);

    // The point where the far plane meets the other two, (0, 0, 0) when they
    // do not meet in one point.
    core::vector3df getFarCorner(VFPLANES vertical, VFPLANES horizontal) const;

    const core::aabbox3df& getBoundingBox() const { return boundingBox; }

    core::vector3df cameraPosition{0, 0, 0};
    core::plane3df planes[VF_PLANE_COUNT];
    core::aabbox3df boundingBox;
    core::matrix4 Matrices[EFM_COUNT];
};

} // namespace irr::scene
