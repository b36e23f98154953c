// Loaded meshes by name, in the order they were added.
#pragma once

#include "IMeshCache.h"
#include "irrArray.h"
#include "irrString.h"

namespace irr::scene
{

// Removing an entry moves the later ones down by one, so an index holds only until the next
// removal or clear.
class CMeshCache : public IMeshCache
{
public:
    CMeshCache() = default;
    ~CMeshCache() override;

    // A copied cache would drop references that it never took.
    CMeshCache(const CMeshCache&) = delete;
    CMeshCache& operator=(const CMeshCache&) = delete;

    void addMesh(const c8* fileName, IAnimatedMesh* mesh) override;
    void removeMesh(const IAnimatedMesh* mesh) override;
    void removeMesh(const IMesh* mesh) override;
    u32 getMeshCount() const override { return Meshes.size(); }
    s32 getMeshIndex(const IAnimatedMesh* mesh) const override;
    s32 getMeshIndex(const IMesh* mesh) const override;
    IAnimatedMesh* getMeshByIndex(u32 index) override;
    IAnimatedMesh* getMeshByFilename(const c8* fileName) override;
    const c8* getMeshFilename(u32 index) const override;
    const c8* getMeshFilename(const IAnimatedMesh* mesh) const override;
    const c8* getMeshFilename(const IMesh* mesh) const override;
    // A null name counts as not loaded.
    bool isMeshLoaded(const c8* fileName) override
    {
        return getMeshByFilename(fileName) != nullptr;
    }
    void clear() override;

private:
    void removeAt(s32 index);

    // The mesh is a plain pointer: copying or destroying an entry leaves the reference count
    // alone, which lets the array move entries but means the owner must drop the mesh before
    // erasing one.
    struct MeshEntry
    {
        core::stringc Name;
        IAnimatedMesh* Mesh;
    };

    core::array<MeshEntry> Meshes;
};

} // namespace irr::scene
