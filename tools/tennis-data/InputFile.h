// A verb's input file read whole into memory, its size checked first, and
// handed to the engine as a file: a folder, a device or a file of gigabytes
// ends the verb with a message instead of a hang or an exception.
#pragma once

#include "IReadFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tennisdata
{

class InputFile
{
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False with a message when the file cannot be read or is too large.
    bool open(const std::string& path, std::string& error);
    // Valid while this object lives; named as the path, so loaders that go
    // by the name see the original one.
    irr::io::IReadFile* file() const { return file_; }

private:
    std::vector<std::uint8_t> bytes_;
    irr::io::IReadFile* file_ = nullptr;
};

// The input file's bytes, up to the tools' limit; false with a message
// naming the file when it cannot be read or is too large.
bool readInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace tennisdata
