/*
 * Reads a whole input file within the tools' size limit and wraps the bytes as an engine file.
 */
#include "InputFile.h"

#include "OutputFile.h"

#include <climits>

namespace tennisdata
{

InputFile::~InputFile()
{
    if (file_ != nullptr)
        file_->drop();
}

bool InputFile::open(const std::string& path, std::string& error)
{
    static_assert(writers::LargestInputFile <= static_cast<std::size_t>(INT_MAX));
    if (!writers::readInputFile(path, writers::LargestInputFile, bytes_, error))
        return false;
    // The last argument leaves the memory to bytes_; the destructor drops the file before that
    // vector goes away.
    file_ = irr::io::createMemoryReadFile(bytes_.data(), static_cast<irr::s32>(bytes_.size()),
                                          path.c_str(), false);
    return true;
}

bool readInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    return writers::readInputFile(path, writers::LargestInputFile, bytes, error);
}

} // namespace tennisdata
