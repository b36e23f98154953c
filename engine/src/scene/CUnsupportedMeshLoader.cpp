/*
 * Holds a table of mesh formats and makes one loader object per entry, each of which logs a
 * warning for files of its format and loads nothing. A search over the registered loaders gets a
 * refusal from such an object and goes on to the next one, with the log line as the sole effect.
 */
#include "CUnsupportedMeshLoader.h"

#include "IReadFile.h"
#include "irrMemory.h"
#include "irrString.h"
#include "os.h"

#include <cstring>

namespace irr::scene
{

struct SUnsupportedMeshFormat
{
    const c8* LoaderName;
    const c8* Extension;
};

// The order carries meaning: the header's constant of 10 covers the entries from ".irrmesh" to
// ".my3d", and the remaining six follow the binary scene loader. An entry inserted among the first
// ten requires that constant to change.
static constexpr SUnsupportedMeshFormat UnsupportedMeshFormats[] = {
    {"CIrrMeshFileLoader", ".irrmesh"},
    {"CBSPMeshFileLoader", ".bsp"},
    {"CMD2MeshFileLoader", ".md2"},
    {"CMS3DMeshFileLoader", ".ms3d"},
    {"C3DSMeshFileLoader", ".3ds"},
    {"CXMeshFileLoader", ".x"},
    {"COCTLoader", ".oct"},
    {"CCSMLoader", ".csm"},
    {"CLMTSMeshFileLoader", ".lmts"},
    {"CMY3DMeshFileLoader", ".my3d"},
    {"CDMFLoader", ".dmf"},
    {"COgreMeshFileLoader", ".mesh"},
    {"COBJMeshFileLoader", ".obj"},
    {"CMD3MeshFileLoader", ".md3"},
    {"CB3DMeshFileLoader", ".b3d"},
    {"CSTLMeshFileLoader", ".stl"},
};

// The pointers are stored without copying the text, so both strings must outlive the loader. The
// table's literals do.
CUnsupportedMeshLoader::CUnsupportedMeshLoader(const c8* loaderName, const c8* extension)
    : LoaderName(loaderName), Extension(extension)
{
}

static bool endsWith(const c8* name, const c8* ending)
{
    const std::size_t nameLength = std::strlen(name);
    const std::size_t endingLength = std::strlen(ending);
    // The length test comes first so that the pointer cannot start before the name. For "a.md2"
    // and ".md2" the comparison begins at 5 - 4 = 1. Case matters, so the name should arrive in
    // lower case.
    return nameLength >= endingLength && std::strcmp(name + nameLength - endingLength, ending) == 0;
}

static void logUnsupported(const c8* loaderName, const c8* fileName)
{
    core::stringc message(loaderName);
    message.append(": this mesh format is not supported");
    os::Printer::log(message.c_str(), fileName, ELL_WARNING);
}

// The refusal keeps CSceneManager::loadMesh from calling createMesh on this loader, so that search
// logs one warning here per file.
bool CUnsupportedMeshLoader::isALoadableFileExtension(const c8* fileName) const
{
    if (fileName && endsWith(fileName, Extension))
        logUnsupported(LoaderName, fileName);
    return false;
}

// For callers that skip the extension test: it warns whatever the name is and reads nothing from
// the file.
IAnimatedMesh* CUnsupportedMeshLoader::createMesh(io::IReadFile* file)
{
    if (file)
        logUnsupported(LoaderName, file->getFileName());
    return nullptr;
}

u32 getUnsupportedMeshLoaderCount()
{
    return sizeof(UnsupportedMeshFormats) / sizeof(UnsupportedMeshFormats[0]);
}

IMeshLoader* createUnsupportedMeshLoader(u32 index)
{
    // Valid indices run from 0 to 15; beyond that the result is null. Otherwise the caller
    // receives the new object's first reference.
    if (index >= getUnsupportedMeshLoaderCount())
        return nullptr;
    const SUnsupportedMeshFormat& format = UnsupportedMeshFormats[index];
    return new (EMH_DEFAULT) CUnsupportedMeshLoader(format.LoaderName, format.Extension);
}

} // namespace irr::scene
