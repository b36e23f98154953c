#include "MountPath.h"

#include "IFileSystem.h"
#include "OutputFile.h"

#include <filesystem>

namespace tennisdata
{

bool mountPath(irr::io::IFileSystem* fileSystem, const std::string& path, bool keepFolderPaths,
               std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fileSystem->addFolderFileArchive(path.c_str(), true, !keepFolderPaths);
    // The engine refuses these without saying which they are, and would wait
    // on a pipe: the kind is told here, before anything opens the path.
    std::string why;
    if (!writers::checkInputFile(path, writers::LargestInputFile, why))
    {
        error = "cannot mount '" + path + "': " + why;
        return false;
    }
    if (fileSystem->addZipFileArchive(path.c_str(), true, true))
        return true;
    error = "cannot mount '" + path + "': it is not a ZIP archive";
    return false;
}

} // namespace tennisdata
