/*
 * Publishes one static object through the scene manager's hook, so that a constructScene call on
 * it is passed on to CColladaDatabase; closing clears the hook only while it still points at that
 * object.
 */
#include "binarySceneDoor.h"

#include "CColladaDatabase.h"
#include "CRootSceneNode.h"
#include "IBinarySceneDatabase.h"

namespace irr::collada
{

namespace
{

class BinarySceneDoor : public IBinarySceneDatabase
{
public:
    scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator) override
    {
        return CColladaDatabase::constructScene(file, withAnimator);
    }
};

BinarySceneDoor Door;

} // namespace

void openBinarySceneDoor()
{
    setBinarySceneDatabase(&Door);
}

void closeBinarySceneDoor()
{
    if (getBinarySceneDatabase() == &Door)
        setBinarySceneDatabase(nullptr);
}

} // namespace irr::collada
