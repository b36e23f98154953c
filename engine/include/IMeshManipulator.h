// Operations that edit a mesh's vertices and indices in place or build a new
// mesh from one. Stateless; one instance serves a whole video driver.
#pragma once

#include "IAnimatedMesh.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "irrMath.h"
#include "matrix4.h"
#include "vector2d.h"
#include "vector3d.h"

namespace irr::scene
{

class IMesh;
class IMeshBuffer;
class SMesh;

// No operation takes a reference on what it is given; a returned object
// holds one reference for the caller.
class IMeshManipulator : public virtual IReferenceCounted
{
public:
    // Reverses the winding of every triangle.
    virtual void flipSurfaces(IMesh* mesh) const = 0;
    // Only the low 8 bits of alpha count.
    virtual void setVertexColorAlpha(IMesh* mesh, s32 alpha) const = 0;
    // Buffers of vertex types other than the three records stay as they are.
    virtual void setVertexColors(IMesh* mesh, video::SColor color) const = 0;
    virtual void recalculateNormals(IMesh* mesh, bool smooth = false,
                                    bool angleWeighted = false) const = 0;
    virtual void recalculateNormals(IMeshBuffer* buffer, bool smooth = false,
                                    bool angleWeighted = false) const = 0;
    virtual void scale(IMesh* mesh, const core::vector3df& factor) const = 0;
    virtual void scale(IMeshBuffer* buffer, const core::vector3df& factor) const = 0;
    virtual void scaleMesh(IMesh* mesh, const core::vector3df& factor) const = 0;
    // Level 1 is the first texture-coordinate pair, above 1 the second.
    virtual void scaleTCoords(IMesh* mesh, const core::vector2df& factor, u32 level = 1) const = 0;
    virtual void scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor,
                              u32 level = 1) const = 0;
    virtual void transform(IMesh* mesh, const core::matrix4& matrix) const = 0;
    virtual void transform(IMeshBuffer* buffer, const core::matrix4& matrix) const = 0;
    virtual void transformMesh(IMesh* mesh, const core::matrix4& matrix) const = 0;
    virtual SMesh* createMeshCopy(IMesh* mesh) const = 0;
    virtual void makePlanarTextureMapping(IMesh* mesh, f32 resolution = 0.001f) const = 0;
    virtual IMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false,
                                          bool smooth = false,
                                          bool angleWeighted = false) const = 0;
    virtual IMesh* createMeshWith2TCoords(IMesh* mesh) const = 0;
    // No two triangles of the result share a vertex.
    virtual IMesh* createMeshUniquePrimitives(IMesh* mesh) const = 0;
    // Merges vertices that match within the tolerance.
    virtual IMesh* createMeshWelded(IMesh* mesh,
                                    f32 tolerance = core::ROUNDING_ERROR_f32) const = 0;
    virtual s32 getPolyCount(IMesh* mesh) const = 0;
    virtual s32 getPolyCount(IAnimatedMesh* mesh) const = 0;
    virtual IAnimatedMesh* createAnimatedMesh(IMesh* mesh,
                                              E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const = 0;

    ~IMeshManipulator() override = default;
};

// The engine's mesh manipulator; the caller holds the one reference.
IMeshManipulator* createMeshManipulator();

} // namespace irr::scene
