/*
 * Keeps loaded meshes alive and finds them by index, name or pointer. Each entry owns one
 * reference, taken in addMesh and released in removeAt or clear, which the destructor also runs.
 * Searches go from the first entry on and return the first match; meshes handed out are not
 * grabbed for the caller.
 */
#include "CMeshCache.h"

#include "IAnimatedMesh.h"

namespace irr::scene
{

CMeshCache::~CMeshCache()
{
    clear();
}

void CMeshCache::addMesh(const c8* fileName, IAnimatedMesh* mesh)
{
    if (!mesh)
        return;
    // Duplicates aren't checked: a mesh added twice has two entries with a reference each, and
    // removeMesh takes out only the first.
    mesh->grab();
    Meshes.push_back(MeshEntry{core::stringc(fileName ? fileName : ""), mesh});
}

// An animated mesh is found as itself, a plain mesh as frame 0 of one.
static bool holds(IAnimatedMesh* entry, const IMesh* mesh)
{
    // Frame 0 is requested only when there is one.
    return entry == mesh || (entry->getFrameCount() > 0 && entry->getMesh(0) == mesh);
}

void CMeshCache::removeAt(s32 index)
{
    // getMeshIndex returns -1 for an unknown mesh, which makes removing it a no-op.
    if (index < 0)
        return;
    Meshes[static_cast<u32>(index)].Mesh->drop();
    Meshes.erase(static_cast<u32>(index));
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh)
{
    removeAt(getMeshIndex(mesh));
}

void CMeshCache::removeMesh(const IMesh* mesh)
{
    removeAt(getMeshIndex(mesh));
}

s32 CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
    for (u32 i = 0; i < Meshes.size(); ++i)
        if (Meshes[i].Mesh == mesh)
            return static_cast<s32>(i);
    return -1;
}

s32 CMeshCache::getMeshIndex(const IMesh* mesh) const
{
    for (u32 i = 0; i < Meshes.size(); ++i)
        if (mesh && holds(Meshes[i].Mesh, mesh))
            return static_cast<s32>(i);
    return -1;
}

IAnimatedMesh* CMeshCache::getMeshByIndex(u32 index)
{
    return index < Meshes.size() ? Meshes[index].Mesh : nullptr;
}

IAnimatedMesh* CMeshCache::getMeshByFilename(const c8* fileName)
{
    if (!fileName)
        return nullptr;
    for (const MeshEntry& entry : Meshes)
        if (entry.Name == fileName)
            return entry.Mesh;
    return nullptr;
}

const c8* CMeshCache::getMeshFilename(u32 index) const
{
    // The pointer leads into the entry's own string, so it doesn't outlive the entry.
    return index < Meshes.size() ? Meshes[index].Name.c_str() : nullptr;
}

const c8* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const
{
    const s32 index = getMeshIndex(mesh);
    return index < 0 ? nullptr : Meshes[static_cast<u32>(index)].Name.c_str();
}

const c8* CMeshCache::getMeshFilename(const IMesh* mesh) const
{
    const s32 index = getMeshIndex(mesh);
    return index < 0 ? nullptr : Meshes[static_cast<u32>(index)].Name.c_str();
}

void CMeshCache::clear()
{
    for (MeshEntry& entry : Meshes)
        entry.Mesh->drop();
    Meshes.clear();
}

} // namespace irr::scene
