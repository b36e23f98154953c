// Loaded meshes by the file name they were loaded under.
#pragma once

#include "IReferenceCounted.h"
#include "irrTypes.h"

namespace irr::scene
{

class IAnimatedMesh;
class IMesh;

// Owned by the scene manager (shared with the managers it creates). The
// meshes it returns carry no reference for the caller; names returned are
// the cache's own, null for an unknown index or mesh.
class IMeshCache : public virtual IReferenceCounted
{
public:
    ~IMeshCache() override = default;

    // The cache takes a reference on the mesh.
    virtual void addMesh(const c8* fileName, IAnimatedMesh* mesh) = 0;
    virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
    virtual void removeMesh(const IMesh* mesh) = 0;
    virtual u32 getMeshCount() const = 0;
    // -1 when the cache does not hold the mesh.
    virtual s32 getMeshIndex(const IAnimatedMesh* mesh) const = 0;
    virtual s32 getMeshIndex(const IMesh* mesh) const = 0;
    // Null when the index is not below the count.
    virtual IAnimatedMesh* getMeshByIndex(u32 index) = 0;
    // The name compares exactly; null when no mesh has it.
    virtual IAnimatedMesh* getMeshByFilename(const c8* fileName) = 0;
    virtual const c8* getMeshFilename(u32 index) const = 0;
    virtual const c8* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
    virtual const c8* getMeshFilename(const IMesh* mesh) const = 0;
    virtual bool isMeshLoaded(const c8* fileName) = 0;
    // Drops every mesh.
    virtual void clear() = 0;
};

} // namespace irr::scene
