// A file of the device's file system read whole into memory with one read
// of its size: for archives, whose entries are all opened from that copy.
#pragma once

#include "irrTypes.h"

namespace irr
{
namespace io
{

class IReadFile;

// A memory read file named by the path and holding the file's bytes, or
// null when the file is not a regular file, is 2 GB or more, or cannot be
// held in memory. A file that shrinks while it is read holds what was read.
IReadFile* readWholeFile(const c8* fileName);

} // namespace io
} // namespace irr
