// A mounted folder: names are opened as plain files under it.
#pragma once

#include "CZipReader.h"

namespace irr
{
namespace io
{

class IFileSystem;

class CUnZipReader : public CZipReader
{
public:
    // The case and path flags are kept but change nothing for a folder.
    CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase, bool ignorePaths);

    IReadFile* openFile(const c8* filename) override;

    // 1 when the file opens, otherwise -1.
    s32 findFile(const c8* filename);

private:
    // Kept for the owner's sake; files are opened directly, not through it.
    [[maybe_unused]] IFileSystem* Parent;
    core::stringc Base;
};

} // namespace io
} // namespace irr
