// Stands in for the mesh formats this engine does not read: each instance
// carries the name of the loader it replaces and declines every file.
#pragma once

#include "IMeshLoader.h"

namespace irr::scene
{

class CUnsupportedMeshLoader : public IMeshLoader
{
public:
    // `loaderName` names the loader in log lines; `extension` is the file
    // extension with its point, lower case.
    CUnsupportedMeshLoader(const c8* loaderName, const c8* extension);

    // False; a name with the format's extension is logged as unsupported.
    bool isALoadableFileExtension(const c8* fileName) const override;
    IAnimatedMesh* createMesh(io::IReadFile* file) override;

    const c8* getLoaderName() const { return LoaderName; }

private:
    const c8* LoaderName;
    const c8* Extension;
};

// The stand-ins in the order the scene manager registers them around its
// binary scene loader: this many before it, the rest after it.
inline constexpr u32 UnsupportedMeshLoadersBeforeBinaryScenes = 10;
u32 getUnsupportedMeshLoaderCount();
IMeshLoader* createUnsupportedMeshLoader(u32 index);

} // namespace irr::scene
