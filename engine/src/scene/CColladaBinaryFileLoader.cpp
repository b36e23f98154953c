/*
 * Recognises names containing ".bdae" and turns such a file into a node tree hung under the
 * manager's root node, not into a mesh. The binary scene database does the parsing and
 * construction.
 */
#include "CColladaBinaryFileLoader.h"

#include "IBinarySceneDatabase.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "os.h"

#include <cstring>

namespace irr::scene
{

CColladaBinaryFileLoader::CColladaBinaryFileLoader(ISceneManager* manager,
                                                   io::IFileSystem* /*fileSystem*/)
    : SceneManager(manager)
{
}

bool CColladaBinaryFileLoader::isALoadableFileExtension(const c8* fileName) const
{
    return fileName && std::strstr(fileName, ".bdae") != nullptr;
}

IAnimatedMesh* CColladaBinaryFileLoader::createMesh(io::IReadFile* file)
{
    collada::IBinarySceneDatabase* database = collada::getBinarySceneDatabase();
    if (!file || !database)
    {
        if (file)
            os::Printer::log("No binary scene database to build the scene of", file->getFileName(),
                             ELL_ERROR);
        return nullptr;
    }
    ISceneNode* root = database->constructScene(file, true);
    if (root)
    {
        SceneManager->getRootSceneNode()->addChild(root);
        // The root node holds the tree from here on, so the construction reference is given up
        // only after addChild.
        root->drop();
    }
    // Null after success too: callers can't read the outcome from the result.
    return nullptr;
}

} // namespace irr::scene
