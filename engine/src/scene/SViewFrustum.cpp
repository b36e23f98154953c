/*
 * Derives six outward-facing clip planes from a matrix, and from them a box around the camera
 * position and the four far corners. setFrom has to normalise the planes before it asks
 * getFarCorner for the corners. Separately, setTransformState refreshes the derived products in
 * Matrices after the view or world matrix changes.
 */
#include "SViewFrustum.h"

#include <cmath>

namespace irr::scene
{

void SViewFrustum::setFrom(const core::matrix4& matrix)
{
    const f32* m = matrix.pointer();
    planes[VF_FAR_PLANE] = core::plane3df(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
    // The near plane takes the z terms alone because clip depth starts at 0; the sides run from -w
    // to w and so combine with the w terms.
    planes[VF_NEAR_PLANE] = core::plane3df(m[2], m[6], m[10], m[14]);
    planes[VF_LEFT_PLANE] = core::plane3df(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
    planes[VF_RIGHT_PLANE] = core::plane3df(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
    planes[VF_BOTTOM_PLANE] = core::plane3df(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
    planes[VF_TOP_PLANE] = core::plane3df(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);

    for (core::plane3df& plane : planes)
    {
        const f32 length = std::sqrt(plane.Normal.getLengthSQ());
        // A degenerate matrix gives a zero normal, which has no direction to scale.
        if (length == 0.0f)
            continue;
        // The negative factor turns the normal outward while making it unit length: normal (0, 0,
        // 2) with D -4 becomes (0, 0, -1) with D 2, so a point at z = 1 now gives +1, which means
        // outside.
        const f32 scale = -1.0f / length;
        plane.Normal *= scale;
        plane.D *= scale;
    }

    // The box grows from cameraPosition, so that has to be current before setFrom is called.
    boundingBox.reset(cameraPosition);
    boundingBox.addInternalPoint(getFarCorner(VF_TOP_PLANE, VF_LEFT_PLANE));
    boundingBox.addInternalPoint(getFarCorner(VF_TOP_PLANE, VF_RIGHT_PLANE));
    boundingBox.addInternalPoint(getFarCorner(VF_BOTTOM_PLANE, VF_LEFT_PLANE));
    boundingBox.addInternalPoint(getFarCorner(VF_BOTTOM_PLANE, VF_RIGHT_PLANE));
}

core::vector3df SViewFrustum::getFarCorner(VFPLANES vertical, VFPLANES horizontal) const
{
    const core::plane3df& far = planes[VF_FAR_PLANE];
    const core::plane3df& top = planes[vertical];
    const core::plane3df& side = planes[horizontal];
    // Plain lengths can stand in for squared ones here only because setFrom has already made the
    // normals unit length.
    const f64 a = far.Normal.getLength();
    const f64 b = top.Normal.getLength();
    const f64 c = far.Normal.dotProduct(top.Normal);
    const f64 determinant = a * b - c * c;
    if (std::fabs(determinant) < 1e-8)
        return core::vector3df(0, 0, 0);
    // k0 and k1 weight the two normals to give a point on both planes; the side plane then cuts
    // the line through that point.
    const f64 k0 = (b * -far.D + c * top.D) / determinant;
    const f64 k1 = (a * -top.D + c * far.D) / determinant;
    const core::vector3df point =
        far.Normal * static_cast<f32>(k0) + top.Normal * static_cast<f32>(k1);
    const core::vector3df direction = far.Normal.crossProduct(top.Normal);
    const f32 along = side.Normal.dotProduct(direction);
    if (along == 0.0f)
        return core::vector3df(0, 0, 0);
    const f32 t = -(side.Normal.dotProduct(point) + side.D) / along;
    return point + direction * t;
}

void SViewFrustum::setTransformState(video::E_TRANSFORMATION_STATE state)
{
    switch (state)
    {
    case video::ETS_VIEW:
        Matrices[EFM_VIEW_PROJECTION].setbyproduct_nocheck(Matrices[EFM_PROJECTION],
                                                           Matrices[EFM_VIEW]);
        Matrices[EFM_INVERSE_VIEW] = Matrices[EFM_VIEW];
        // A singular view keeps the copy: the inverse view then equals the view.
        Matrices[EFM_INVERSE_VIEW].makeInverse();
        break;
    case video::ETS_WORLD:
        // Uses the stored view-projection product, so a changed view has to be processed before
        // the world matrix.
        Matrices[EFM_CURRENT] = Matrices[EFM_VIEW_PROJECTION];
        Matrices[EFM_CURRENT] *= Matrices[EFM_WORLD];
        break;
    default:
        break;
    }
}

} // namespace irr::scene
