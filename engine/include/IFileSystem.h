// Turns file names into read files: mounted archives first, then plain paths.
#pragma once

#include "IReferenceCounted.h"
#include "IXMLReader.h"
#include "irrString.h"
#include "irrTypes.h"

namespace irr
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace io
{

class IAttributes;
class IFileList;
class IReadFile;
class IWriteFile;
class IXMLWriter;

// Every object returned as new has the count 1; the caller drops it.
class IFileSystem : public virtual IReferenceCounted
{
public:
    // Searches the ZIP archives, then the folders, each in the order mounted,
    // then the plain path (refused when absolute or climbing out with "..",
    // as names come from data); null when nothing has the name.
    virtual IReadFile* createAndOpenFile(const c8* filename) = 0;

    // Null when `memory` is null.
    virtual IReadFile* createMemoryReadFile(const void* memory, s32 length, const c8* fileName,
                                            bool deleteMemoryWhenDropped = false) = 0;

    // A plain path, never an archive; null when it cannot be opened.
    virtual IWriteFile* createAndWriteFile(const c8* filename, bool append = false) = 0;

    // False, and nothing mounted, when the file is missing or not a ZIP archive.
    virtual bool addZipFileArchive(const c8* filename, bool ignoreCase = true,
                                   bool ignorePaths = true) = 0;
    // Mounts the folder whether or not it exists; false only for a null name.
    virtual bool addFolderFileArchive(const c8* filename, bool ignoreCase = true,
                                      bool ignorePaths = true) = 0;
    // Not carried: logs an error and returns false.
    virtual bool addPakFileArchive(const c8* filename, bool ignoreCase = true,
                                   bool ignorePaths = true) = 0;

    // One buffer shared by every call: the next call overwrites it.
    virtual const c8* getWorkingDirectory() = 0;
    virtual bool changeWorkingDirectoryTo(const c8* newDirectory) = 0;

    // The canonical path of an existing file, else the name unchanged.
    virtual core::stringc getAbsolutePath(const core::stringc& filename) const = 0;
    virtual core::stringc getFileDir(const core::stringc& filename) const = 0;
    virtual core::stringc getFileBasename(const core::stringc& filename,
                                          bool keepExtension = true) const = 0;

    // Always null: folder listings are not carried.
    virtual IFileList* createFileList() const = 0;

    virtual bool existFile(const c8* filename) const = 0;
    virtual bool existFile(const core::stringc& filename) const = 0;

    // Null when the file cannot be opened; a reader or writer made over a
    // given file grabs it.
    virtual IXMLReader* createXMLReader(const c8* filename) = 0;
    virtual IXMLReader* createXMLReader(IReadFile* file) = 0;
    virtual IXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) = 0;
    virtual IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) = 0;

    virtual IXMLWriter* createXMLWriter(const c8* filename) = 0;
    virtual IXMLWriter* createXMLWriter(IWriteFile* file) = 0;

    virtual IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) = 0;
};

// The file system with nothing mounted.
IFileSystem* createFileSystem();

} // namespace io
} // namespace irr
