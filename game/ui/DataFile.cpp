/*
 * Loads a file whole into a byte vector and reports success only when the full size was read.
 */
#include "DataFile.h"

#include "base/Device.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "IrrlichtDevice.h"
#include "os.h"

bool readDataFile(const char* name, std::vector<std::uint8_t>& bytes, bool quiet)
{
    // Cleared before any check, so every failure leaves the vector empty, never with old bytes.
    bytes.clear();
    if (name == nullptr)
        return false;
    if (global_device == nullptr || global_device->getFileSystem() == nullptr)
    {
        irr::os::Printer::log("No file system to open", name, irr::ELL_ERROR);
        return false;
    }
    irr::io::IReadFile* file = global_device->getFileSystem()->createAndOpenFile(name);
    if (file == nullptr)
    {
        if (!quiet)
            irr::os::Printer::log("Cannot open the file", name, irr::ELL_WARNING);
        return false;
    }
    const irr::s32 size = file->getSize();
    bool whole = size >= 0;
    if (whole)
    {
        bytes.resize(static_cast<std::size_t>(size));
        // An empty file counts as read without a call to read; a negative size skips this block
        // and fails below.
        whole = size == 0 || file->read(bytes.data(), static_cast<irr::u32>(size)) == size;
    }
    file->drop();
    if (!whole)
    {
        bytes.clear();
        irr::os::Printer::log("Cannot read the file whole", name, irr::ELL_ERROR);
    }
    return whole;
}
