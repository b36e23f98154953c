// An archive (.pak) or a folder named after a verb's --mount, mounted in the
// engine's file system as the game mounts its bundle.
#pragma once

#include <string>

namespace irr
{
namespace io
{
class IFileSystem;
}
} // namespace irr

namespace tennisdata
{

// False with a message saying why the path cannot be mounted: missing, too
// large, a pipe, a device, or not a ZIP archive. `keepFolderPaths` mounts a
// folder with its names asked in full, as the scene loader asks them.
bool mountPath(irr::io::IFileSystem* fileSystem, const std::string& path, bool keepFolderPaths,
               std::string& error);

} // namespace tennisdata
