// The engine's one mesh manipulator.
#pragma once

#include "IMeshManipulator.h"

namespace irr::scene
{

// Offers operations that edit geometry in place and others that build new meshes from an existing
// one. The void operations have no output but the mesh or buffer pointer they are given, so their
// result lands in that object, while the create operations return a pointer. No data members are
// declared here and the overrides are const, so calls share no state through this class. Where an
// operation has both a mesh and a buffer overload, the pointer's static type picks between them.
class CMeshManipulator : public IMeshManipulator
{
public:
    void flipSurfaces(IMesh* mesh) const override;
    void setVertexColorAlpha(IMesh* mesh, s32 alpha) const override;
    void setVertexColors(IMesh* mesh, video::SColor color) const override;
    // Default arguments bind to the static type of the call, so a call through IMeshManipulator
    // takes the defaults written there; keep both sets equal.
    void recalculateNormals(IMesh* mesh, bool smooth = false,
                            bool angleWeighted = false) const override;
    void recalculateNormals(IMeshBuffer* buffer, bool smooth = false,
                            bool angleWeighted = false) const override;
    void scale(IMesh* mesh, const core::vector3df& factor) const override;
    void scale(IMeshBuffer* buffer, const core::vector3df& factor) const override;
    void scaleMesh(IMesh* mesh, const core::vector3df& factor) const override;
    void scaleTCoords(IMesh* mesh, const core::vector2df& factor, u32 level = 1) const override;
    void scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor,
                      u32 level = 1) const override;
    void transform(IMesh* mesh, const core::matrix4& matrix) const override;
    void transform(IMeshBuffer* buffer, const core::matrix4& matrix) const override;
    void transformMesh(IMesh* mesh, const core::matrix4& matrix) const override;
    // By Irrlicht's convention the caller owns the reference a create method returns and releases
    // it with drop().
    SMesh* createMeshCopy(IMesh* mesh) const override;
    void makePlanarTextureMapping(IMesh* mesh, f32 resolution = 0.001f) const override;
    IMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false, bool smooth = false,
                                  bool angleWeighted = false) const override;
    IMesh* createMeshWith2TCoords(IMesh* mesh) const override;
    IMesh* createMeshUniquePrimitives(IMesh* mesh) const override;
    IMesh* createMeshWelded(IMesh* mesh, f32 tolerance = core::ROUNDING_ERROR_f32) const override;
    s32 getPolyCount(IMesh* mesh) const override;
    // An animated mesh held as an IMesh pointer goes to the overload above, since overloads are
    // not resolved at run time.
    s32 getPolyCount(IAnimatedMesh* mesh) const override;
    IAnimatedMesh* createAnimatedMesh(IMesh* mesh,
                                      E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const override;

    // The face normal, tangent and binormal of a triangle from its positions
    // and first texture coordinates.
    static void calculateTangents(core::vector3df& normal, core::vector3df& tangent,
                                  core::vector3df& binormal, const core::vector3df& v0,
                                  const core::vector3df& v1, const core::vector3df& v2,
                                  const core::vector2df& tc0, const core::vector2df& tc1,
                                  const core::vector2df& tc2);
};

} // namespace irr::scene
