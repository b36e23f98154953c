// Small pieces shared by the image loaders.
#pragma once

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

// Little-endian values of file headers.
inline u16 readLittle16(const u8* bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

inline u32 readLittle32(const u8* bytes)
{
    return u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
}

// Logs the message at error level with the file's name; returns null.
IImage* refuseImage(const c8* message, io::IReadFile* file);

// Reads everything from the file's position to its end; false when the file
// delivers fewer bytes than its size promises.
bool readRestOfFile(io::IReadFile* file, std::vector<u8>& bytes);

} // namespace video
} // namespace irr
