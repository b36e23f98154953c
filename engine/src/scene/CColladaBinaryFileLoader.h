// The ".bdae" mesh loader: builds the file's scene through the binary scene
// database and attaches it under the scene manager's root.
#pragma once

#include "IMeshLoader.h"

namespace irr
{
namespace io
{
class IFileSystem;
} // namespace io

namespace scene
{

class ISceneManager;

class CColladaBinaryFileLoader : public IMeshLoader
{
public:
    // The manager is not referenced: it owns this loader. The database opens
    // what the file refers to itself, so the file system is not kept.
    CColladaBinaryFileLoader(ISceneManager* manager, io::IFileSystem* fileSystem);

    // True when the name contains ".bdae".
    bool isALoadableFileExtension(const c8* fileName) const override;
    // Leaves the scene with its animator in the tree; returns no mesh.
    IAnimatedMesh* createMesh(io::IReadFile* file) override;

private:
    ISceneManager* SceneManager;
};

} // namespace scene
} // namespace irr
