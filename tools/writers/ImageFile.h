// The older name of the tools' one safe writer, kept for the writers that use it.
#pragma once

#include "OutputFile.h"

namespace writers
{

inline bool writeImageFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string& error)
{
    return writeOutputFile(path, bytes, error);
}

} // namespace writers
