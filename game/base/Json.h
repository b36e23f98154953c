// The reader of the game's binary record files (the ".json" layout files):
// each holds plain records stored byte for byte, little-endian, without any
// header. A reader lives for one load: open, read the record, go out of scope.
#pragma once

#include "irrTypes.h"

#include <string>
#include <type_traits>

namespace irr::io
{
class IFileSystem;
class IReadFile;
} // namespace irr::io

class Json
{
public:
    // Opens fileName through the default file system (the mounted folder and
    // archives), or as a plain file when none is set.
    explicit Json(const char* fileName);
    Json(const char* fileName, irr::io::IFileSystem* fileSystem);
    // Reads an opened file, holding a reference of its own.
    explicit Json(irr::io::IReadFile* openedFile);
    ~Json();
    Json(const Json&) = delete;
    Json& operator=(const Json&) = delete;

    // The file system the one-argument constructor asks; the device sets it.
    // The reader holds no reference: the caller keeps it alive while it is set.
    static void setDefaultFileSystem(irr::io::IFileSystem* fileSystem);

    bool isOpen() const { return file != nullptr; }

    // Fills record with the next sizeof(T) bytes of the file. A missing or
    // short file leaves record unchanged, logs the file's name and gives false.
    template <class T> bool read(T& record)
    {
        static_assert(std::is_trivially_copyable_v<T>, "records are stored byte for byte");
        return readBytes(&record, sizeof(T));
    }

    // Logs, once per file and field for the whole run, a value of a record
    // that the reader clamps or does not use although the bundle's files
    // hold another there: what follows from it says what the reader does.
    static void noteUnexpected(const char* fileName, const char* field, long long value,
                               const char* consequence);

private:
    bool readBytes(void* record, irr::u32 size);

    std::string fileName;
    irr::io::IReadFile* file = nullptr;
};
