/*
 * Counts a font as bold by its flag or by "Bold" or "bold" in its name.
 */
#include "platform/toolkit/Font.h"

namespace toolkit
{

bool Font::isBold() const
{
    return bold || name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos;
}

} // namespace toolkit
