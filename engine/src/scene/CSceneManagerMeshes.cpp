// Meshes through the cache and the loaders, binary scene loading, the tree
// searches and input events.
#include "CSceneManager.h"
#include "IAnimatedMesh.h"
#include "IAttributes.h"
#include "IBinarySceneDatabase.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IMeshCache.h"
#include "IMeshLoader.h"
#include "IReadFile.h"
#include "os.h"

#include <cstring>

namespace irr::scene
{

// A null name becomes an empty string, so callers can pass the result on without a test of their
// own. Lower case lets "Tree.BDAE" and "tree.bdae" meet the same extension tests.
static core::stringc lowerCaseName(const c8* name)
{
    core::stringc lower(name ? name : "");
    lower.make_lower();
    return lower;
}

static void logUnsupportedFormat(const c8* fileName)
{
    os::Printer::log("Could not load mesh, file format seems to be unsupported", fileName,
                     ELL_ERROR);
}

// Returns an open file whose reference belongs to the caller, who must drop it. A missing file
// system, a null name and a failed open end alike: one error line and null.
static io::IReadFile* openFile(io::IFileSystem* fileSystem, const c8* fileName)
{
    io::IReadFile* file =
        fileSystem && fileName ? fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
        os::Printer::log("Could not load mesh, because file could not be opened.",
                         fileName ? fileName : "", ELL_ERROR);
    return file;
}

IAnimatedMesh* CSceneManager::getMesh(const c8* fileName)
{
    if (!fileName)
        return nullptr;
    // A hit returns before the file is opened, so repeated requests for a name cost one lookup and
    // give the same mesh object.
    if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(fileName))
        return cached;
    io::IReadFile* file = openFile(FileSystem, fileName);
    if (!file)
        return nullptr;
    IAnimatedMesh* mesh = loadMesh(file, fileName);
    // The file was opened here, so its reference is given back here, whether or not loading
    // worked.
    file->drop();
    return mesh;
}

// The file stays the caller's: it is read but not dropped. Its own name serves as the cache key.
IAnimatedMesh* CSceneManager::getMesh(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    const c8* fileName = file->getFileName();
    if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(fileName))
        return cached;
    return loadMesh(file, fileName);
}

IAnimatedMesh* CSceneManager::loadMesh(io::IReadFile* file, const c8* cacheName)
{
    const core::stringc lower = lowerCaseName(cacheName);
    IAnimatedMesh* mesh = nullptr;
    // The list is walked from its end, so of two loaders that accept a name the one added later is
    // tried first. With three loaders the indices are 2, 1, 0; counting down to 1 and subtracting
    // inside keeps the unsigned counter from wrapping.
    for (u32 i = MeshLoaderList.size(); i > 0 && !mesh; --i)
    {
        IMeshLoader* loader = MeshLoaderList[i - 1];
        if (!loader->isALoadableFileExtension(lower.c_str()))
            continue;
        // An earlier loader may have read part of the file before it gave up, so the next one
        // starts again at byte 0.
        file->seek(0);
        mesh = loader->createMesh(file);
        if (mesh)
        {
            MeshCache->addMesh(cacheName, mesh);
            // The creation reference is dropped once the cache has the mesh. The returned pointer
            // then lives by the cache, and callers must not drop it.
            mesh->drop();
        }
    }
    if (mesh)
        os::Printer::log("Loaded mesh", cacheName, ELL_INFORMATION);
    else
        logUnsupportedFormat(cacheName);
    return mesh;
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* loader)
{
    if (!loader)
        return;
    // The list holds its own reference. Being last in the list, the new loader is the first that
    // loadMesh asks.
    loader->grab();
    MeshLoaderList.push_back(loader);
}

ISceneNode* CSceneManager::loadColladaScene(const c8* fileName)
{
    io::IReadFile* file = openFile(FileSystem, fileName);
    if (!file)
        return nullptr;
    ISceneNode* root = loadColladaScene(file);
    file->drop();
    return root;
}

ISceneNode* CSceneManager::loadColladaScene(io::IReadFile* file)
{
    if (!file)
        return nullptr;
    // The old value is kept because the parameter is forced to true just for the construction
    // below and put back at the end. A return added between the two would leave it changed for
    // later loads.
    const bool createInstances = Parameters->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES);
    Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, true);
    const c8* fileName = file->getFileName();
    ISceneNode* root = nullptr;
    collada::IBinarySceneDatabase* database = collada::getBinarySceneDatabase();
    if (lowerCaseName(fileName).find(".bdae") >= 0 && database)
        root = database->constructScene(file, true);
    if (root)
        os::Printer::log("Loaded mesh", fileName, ELL_INFORMATION);
    else
        logUnsupportedFormat(fileName);
    Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, createInstances);
    return root;
}

// Depth first, with the node tested before its children: a matching start node is returned at
// once, and a match deep under the first child wins over the second child itself.
template <class Match> static ISceneNode* findFirst(ISceneNode* node, const Match& match)
{
    if (match(node))
        return node;
    for (ISceneNode* child : node->getChildren())
        if (ISceneNode* found = findFirst(child, match))
            return found;
    return nullptr;
}

ISceneNode* CSceneManager::getSceneNodeFromName(const c8* name, ISceneNode* start)
{
    // The qualified call picks the base class search, which walks the tree from the given node;
    // without a start node the manager itself is the root.
    return (start ? start : this)->ISceneNode::getSceneNodeFromName(name);
}

ISceneNode* CSceneManager::getSceneNodeFromId(s32 id, ISceneNode* start)
{
    return findFirst(start ? start : this,
                     [id](const ISceneNode* node) { return node->getID() == id; });
}

ISceneNode* CSceneManager::getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start)
{
    // ESNT_ANY matches whatever node is tested first, so the result is then the start node itself.
    return findFirst(start ? start : this, [type](const ISceneNode* node)
                     { return type == ESNT_ANY || node->getType() == type; });
}

void CSceneManager::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out,
                                          ISceneNode* start)
{
    (start ? start : this)->ISceneNode::getSceneNodesFromType(type, out);
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const c8* uid, ISceneNode* start)
{
    return (start ? start : this)->ISceneNode::getSceneNodeFromUID(uid);
}

// False when there is no active camera; otherwise the camera's own answer tells whether the event
// was used.
bool CSceneManager::postEventFromUser(const SEvent& event)
{
    return ActiveCamera && ActiveCamera->OnEvent(event);
}

} // namespace irr::scene
