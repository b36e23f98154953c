// The door from the scene manager to the binary scene database (".bdae"
// files). The database registers itself here when it starts; until then the
// scene manager loads no binary scene.
#pragma once

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{
class ISceneNode;
} // namespace scene

namespace collada
{

class IBinarySceneDatabase
{
public:
    virtual ~IBinarySceneDatabase() = default;

    // Builds the file's scene with the database's default factory; with
    // withAnimator also the file's animator, added to the root. Returns the
    // root holding one reference for the caller, not attached, or null.
    virtual scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator) = 0;
};

// Not owned: the database outlives every scene manager that uses it. Null
// unregisters.
void setBinarySceneDatabase(IBinarySceneDatabase* database);
IBinarySceneDatabase* getBinarySceneDatabase();

} // namespace collada
} // namespace irr
