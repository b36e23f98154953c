// The text type of the string tables and the sprite fonts: UTF-16 code units.
#pragma once

#include "irrTypes.h"

#include <string>

using UTF16String = std::basic_string<irr::u16>;
