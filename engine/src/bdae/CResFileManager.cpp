#include "CResFileManager.h"

#include "CResFile.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IrrlichtDevice.h"
#include "os.h"

namespace irr::collada
{

CResFileManager* CResFileManager::s_Inst = nullptr;

CResFileManager::CResFileManager(IrrlichtDevice* device) : Device(device)
{
    s_Inst = this;
}

CResFileManager::~CResFileManager()
{
    for (auto it = Cache.getIterator(); !it.atEnd(); ++it)
        it->getValue()->drop();
    Cache.clear();
    // A later lookup through the instance would reach a destroyed cache.
    if (s_Inst == this)
        s_Inst = nullptr;
}

CResFile* CResFileManager::get(const c8* fileName, bool loadIfMissing)
{
    const bool autoUnload = AutoUnload;
    AutoUnload = false;
    io::IFileSystem* fileSystem = Device ? Device->getFileSystem() : nullptr;
    const core::stringc name(fileName ? fileName : "");
    const core::stringc path = fileSystem ? fileSystem->getAbsolutePath(name) : name;

    CResFile* file = nullptr;
    if (auto* node = Cache.find(path))
        file = node->getValue();
    else if (loadIfMissing)
        file = load(name.c_str());
    AutoUnload = autoUnload;
    return file;
}

CResFile* CResFileManager::load(const c8* fileName)
{
    io::IFileSystem* fileSystem = Device ? Device->getFileSystem() : nullptr;
    io::IReadFile* file = fileSystem ? fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
    {
        os::Printer::print("- Error - File not found   -");
        os::Printer::print(fileName);
        os::Printer::print("----------------------------");
        return nullptr;
    }
    file->drop();
    os::Printer::log("Binary scene files cannot be read by this build", fileName, ELL_ERROR);
    return nullptr;
}

} // namespace irr::collada
