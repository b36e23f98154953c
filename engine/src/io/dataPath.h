// Which names taken from data may be opened: none that leaves the data.
#pragma once

#include "irrTypes.h"

namespace irr
{
namespace io
{

// True when some step of the name, between slashes or backslashes, is "..".
bool climbsAboveFolder(const c8* name);

// True for a name that starts at the root of the device's file system.
bool isAbsolutePath(const c8* name);

} // namespace io
} // namespace irr
