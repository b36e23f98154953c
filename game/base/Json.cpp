/*
 * Reads fixed-size records byte for byte from a file opened by name or handed over already open.
 * Either way a reader ends up with one reference held, which the destructor drops, or with a null
 * file and a log line. Reads go through a temporary buffer, so a record is filled completely or
 * not touched. The default file system is static state shared by the readers and looked up at
 * construction, so it has to be set before that.
 */
#include "Json.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

static irr::io::IFileSystem* defaultFileSystem = nullptr;

void Json::setDefaultFileSystem(irr::io::IFileSystem* fileSystem)
{
    defaultFileSystem = fileSystem;
}

static irr::io::IReadFile* openRecordFile(const char* fileName, irr::io::IFileSystem* fileSystem)
{
    if (fileName == nullptr)
        return nullptr;
    // A given file system has the last word: when it cannot open the name, there is no second try
    // as a plain file.
    if (fileSystem != nullptr)
        return fileSystem->createAndOpenFile(fileName);
    return irr::io::createReadFile(fileName);
}

Json::Json(const char* name) : Json(name, defaultFileSystem) {}

Json::Json(const char* name, irr::io::IFileSystem* fileSystem)
    : fileName(name != nullptr ? name : ""), file(openRecordFile(name, fileSystem))
{
    if (file == nullptr)
        irr::os::Printer::log("Cannot open the record file", fileName.c_str(), irr::ELL_ERROR);
}

Json::Json(irr::io::IReadFile* openedFile) : file(openedFile)
{
    if (file == nullptr)
    {
        irr::os::Printer::log("No record file to read", irr::ELL_ERROR);
        return;
    }
    file->grab();
    fileName = file->getFileName() != nullptr ? file->getFileName() : "";
}

Json::~Json()
{
    if (file != nullptr)
        file->drop();
}

bool Json::readBytes(void* record, irr::u32 size)
{
    // A missing or short layout file used to stop the program or leave the record half read.
    if (file == nullptr)
        return false;
    std::vector<irr::u8> bytes(size);
    const irr::s32 count = file->read(bytes.data(), size);
    if (count != static_cast<irr::s32>(size))
    {
        irr::os::Printer::log("The record file is too short", fileName.c_str(), irr::ELL_ERROR);
        return false;
    }
    std::memcpy(record, bytes.data(), size);
    return true;
}

void Json::noteUnexpected(const char* name, const char* field, long long value,
                          const char* consequence)
{
    // Every menu screen reads the same layout file: one line is enough.
    static std::mutex guard;
    static std::set<std::string> noted;
    const std::string file = name != nullptr ? name : "";
    {
        const std::lock_guard<std::mutex> lock(guard);
        // The newline keeps name and field apart in the key. The value is not part of it, so a
        // second, different value of the same field stays silent.
        if (!noted.insert(file + "\n" + field).second)
            return;
    }
    const std::string line = std::string("Unexpected ") + field + " " + std::to_string(value) +
                             " in the record file, " + consequence;
    irr::os::Printer::log(line.c_str(), file.c_str(), irr::ELL_WARNING);
}
