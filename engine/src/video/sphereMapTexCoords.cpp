/*
 * Turns vertex normals into texture coordinates for a round reflection image. Both public
 * functions walk strided vertex arrays in step, turn the normal with a matrix, derive an x and y
 * around 0 and hand them to writeTexCoord, which moves them around 0.5 and fits them to the screen
 * orientation. The simple form uses the normal itself; the other reflects the direction to the
 * vertex about it.
 */
#include "sphereMapTexCoords.h"

#include <cmath>

namespace irr::video
{

template <class T> static const T* advance(const T* pointer, s32 stride)
{
    // The step is taken on a u8 pointer because a stride of 24 on a T pointer would skip 24
    // elements.
    return reinterpret_cast<const T*>(reinterpret_cast<const u8*>(pointer) + stride);
}

template <class T> static T* advance(T* pointer, s32 stride)
{
    return reinterpret_cast<T*>(reinterpret_cast<u8*>(pointer) + stride);
}

static void writeTexCoord(core::vector2df* out, f32 x, f32 y, E_ORTHO_ORIENTATION orientation)
{
    // Without a turn, x = 0.6 becomes 0.8; (0, 0) gives the centre (0.5, 0.5) in each of the four
    // cases.
    switch (orientation)
    {
    case EOO_NONE:
        *out = core::vector2df(0.5f + 0.5f * x, 0.5f + 0.5f * y);
        break;
    case EOO_MINUS_90:
        *out = core::vector2df(0.5f + 0.5f * y, 0.5f - 0.5f * x);
        break;
    case EOO_180:
        *out = core::vector2df(0.5f + 0.5f * x, 0.5f - 0.5f * y);
        break;
    case EOO_PLUS_90:
        *out = core::vector2df(0.5f + 0.5f * y, 0.5f + 0.5f * x);
        break;
    }
}

static f32 length(const core::vector3df& v)
{
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

static core::vector3df normalized(const core::vector3df& v)
{
    const f32 size = length(v);
    return size != 0.0f ? core::vector3df(v.X / size, v.Y / size, v.Z / size) : v;
}

void computeSimpleSphereMapTexCoords(const core::matrix4& matrix, s32 count,
                                     const core::vector3df* normals, s32 normalStride,
                                     core::vector2df* out, s32 outStride, bool normalize,
                                     E_ORTHO_ORIENTATION orientation)
{
    for (s32 i = 0; i < count; ++i)
    {
        core::vector3df n;
        matrix.rotateVect(n, *normals);
        f32 x = n.X;
        f32 y = n.Y;
        const f32 squared = n.X * n.X + n.Y * n.Y + n.Z * n.Z;
        // A zero normal cannot be scaled to length 1; x and y stay 0 and the vertex gets the
        // centre of the map.
        if (normalize && squared != 0.0f)
        {
            const f32 size = std::sqrt(squared);
            x /= size;
            y /= size;
        }
        writeTexCoord(out, x, y, orientation);
        normals = advance(normals, normalStride);
        out = advance(out, outStride);
    }
}

void computeSphereMapTexCoords(const core::matrix4& matrix, const core::matrix4* normalMatrix,
                               s32 count, const core::vector3df* positions, s32 positionStride,
                               const core::vector3df* normals, s32 normalStride,
                               core::vector2df* out, s32 outStride, E_ORTHO_ORIENTATION orientation)
{
    for (s32 i = 0; i < count; ++i)
    {
        core::vector3df eye;
        matrix.transformVect(eye, *positions);
        eye = normalized(eye);
        core::vector3df n;
        if (normalMatrix)
        {
            normalMatrix->rotateVect(n, *normals);
            n = normalized(n);
        }
        else
        {
            matrix.rotateVect(n, *normals);
        }
        const f32 dot = eye.X * n.X + eye.Y * n.Y + eye.Z * n.Z;
        // This is a true mirror direction only when n has length 1; without a normal matrix that
        // depends on the caller's normals and a matrix that does not scale.
        const core::vector3df r(eye.X - 2 * dot * n.X, eye.Y - 2 * dot * n.Y,
                                eye.Z - 2 * dot * n.Z);
        // The usual formula divides by 2m; here writeTexCoord supplies the half. For r = (1, 0,
        // 0), m is about 1.414, x 0.707 and the unturned coordinate 0.854.
        const f32 m = std::sqrt(r.X * r.X + r.Y * r.Y + (r.Z + 1) * (r.Z + 1));
        // A reflection straight back at the eye gives m = 0: the map's
        // centre, not a division by zero.
        if (m != 0.0f)
            writeTexCoord(out, r.X / m, r.Y / m, orientation);
        else
            writeTexCoord(out, 0.0f, 0.0f, orientation);
        positions = advance(positions, positionStride);
        normals = advance(normals, normalStride);
        out = advance(out, outStride);
    }
}

} // namespace irr::video
