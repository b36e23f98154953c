// Small pieces shared by the image loaders.
#pragma once

#include "byteOrder.h"
#include "irrTypes.h"

#include <vector>

namespace irr
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{
class IImage;

// Whether the name contains either spelling of an extension anywhere.
bool nameContainsExtension(const c8* fileName, const c8* lowerCase, const c8* upperCase);

// Whether the name ends in the extension (with its point), ignoring the case
// of A to Z.
bool nameEndsWithExtension(const c8* fileName, const c8* lowerCaseExtension);

// The file's name for log lines.
const c8* loaderFileName(io::IReadFile* file);

using core::readLittle16;
using core::readLittle32;

// Logs the message at error level with the file's name; returns null.
IImage* refuseImage(const c8* message, io::IReadFile* file);

// Reads everything from the file's position to its end; false when the file
// delivers fewer bytes than its size promises.
bool readRestOfFile(io::IReadFile* file, std::vector<u8>& bytes);

// The bytes from the file's position to its end, as readRestOfFile gives
// them; a file held in memory lends its own buffer instead of a copy (an
// inflated archive entry is several megabytes), so `storage` may stay empty.
// The view lives as long as the file and `storage`.
struct SFileBytes
{
    const u8* data = nullptr;
    std::size_t size = 0;
};
bool viewRestOfFile(io::IReadFile* file, std::vector<u8>& storage, SFileBytes& bytes);

} // namespace video
} // namespace irr
