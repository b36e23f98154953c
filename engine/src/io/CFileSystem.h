// The engine's file system: mounted ZIP archives, PAK archives and folders, then plain paths.
#pragma once

#include "IFileSystem.h"
#include "irrArray.h"

#include <cstdio>

namespace irr
{
namespace io
{

class CZipReader;
class CUnZipReader;

class CFileSystem : public IFileSystem
{
public:
    CFileSystem();
    ~CFileSystem() override;

    IReadFile* createAndOpenFile(const c8* filename) override;
    IReadFile* createMemoryReadFile(const void* memory, s32 length, const c8* fileName,
                                    bool deleteMemoryWhenDropped = false) override;
    IWriteFile* createAndWriteFile(const c8* filename, bool append = false) override;

    bool addZipFileArchive(const c8* filename, bool ignoreCase = true,
                           bool ignorePaths = true) override;
    bool addFolderFileArchive(const c8* filename, bool ignoreCase = true,
                              bool ignorePaths = true) override;
    bool addPakFileArchive(const c8* filename, bool ignoreCase = true,
                           bool ignorePaths = true) override;

    const c8* getWorkingDirectory() override;
    bool changeWorkingDirectoryTo(const c8* newDirectory) override;
    core::stringc getAbsolutePath(const core::stringc& filename) const override;
    core::stringc getFileDir(const core::stringc& filename) const override;
    core::stringc getFileBasename(const core::stringc& filename,
                                  bool keepExtension = true) const override;

    IFileList* createFileList() const override;

    bool existFile(const c8* filename) const override;
    bool existFile(const core::stringc& filename) const override;

    IXMLReader* createXMLReader(const c8* filename) override;
    IXMLReader* createXMLReader(IReadFile* file) override;
    IXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) override;
    IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) override;

    IXMLWriter* createXMLWriter(const c8* filename) override;
    IXMLWriter* createXMLWriter(IWriteFile* file) override;

    IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) override;

    // Every engine file is opened through here: a regular file's descriptor
    // (-1 on failure), or the same as a C standard file.
    static int openDescriptor(const c8* filename, const c8* mode);
    static std::FILE* open(const c8* filename, const c8* mode);

    static c8 WorkingDirectory[1024];

private:
    // Names given by the program may be any path; names from data stay inside it.
    IReadFile* openFile(const c8* filename, bool anyPlainPath);
    IReadFile* openArchivedFile(const c8* filename);

    core::array<CZipReader*> ZipFileSystems;
    core::array<CZipReader*> PakFileSystems;
    core::array<CUnZipReader*> UnZipFileSystems;
};

} // namespace io
} // namespace irr
