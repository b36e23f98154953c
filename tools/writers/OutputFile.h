// Reading a verb's input and writing its output without being turned against
// the user: inputs are read whole only up to a limit, outputs replace only
// regular files, through a temporary file of a unique name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace writers
{

// The most a verb reads of a file it takes whole: far above any file of the
// bundle, far below what would exhaust memory.
constexpr std::size_t LargestInputFile = 256u << 20;

// Reads the whole regular file when it holds at most `limit` bytes; a
// folder, a pipe, a device, a read error or more bytes fail with a message
// naming the file, and nothing waits on a pipe or reads a device.
bool readInputFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& error);

// Whether readInputFile could read the file, judged from its kind and size
// alone, without opening it: false with the message readInputFile would give
// for a folder, a pipe, a device, more than `limit` bytes or no file at all.
bool checkInputFile(const std::string& path, std::size_t limit, std::string& error);

// From now on, in this process, no output replaces a regular file that
// readInputFile read: a command whose output names one of its inputs fails
// instead of losing the input.
void guardInputsFromReplacement();

// Reads a file that the command then rewrites in place: refused before any
// read unless it is a regular file (a link to one is followed).
bool readFileToEdit(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                    std::string& error);

// Whether the regular file at `path` already holds exactly these bytes.
bool fileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Writes the bytes to a temporary file created exclusively beside `path`,
// brings it to disk and renames it over `path`. An existing `path` that is
// not a regular file (a folder, a device, a pipe) is refused, not replaced,
// and so is a guarded input.
// The file gets the mode a new file gets under the umask.
bool writeOutputFile(const std::string& path, const void* data, std::size_t size,
                     std::string& error);

inline bool writeOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                            std::string& error)
{
    return writeOutputFile(path, bytes.data(), bytes.size(), error);
}

// Outputs that replace their files together, so that a command failing half
// way changes none of them: each is written to a temporary file beside its
// path as it is added (refused as writeOutputFile refuses), and commit()
// renames them all over the old files. A batch dropped uncommitted removes
// its temporary files.
class OutputBatch
{
public:
    OutputBatch() = default;
    OutputBatch(const OutputBatch&) = delete;
    OutputBatch& operator=(const OutputBatch&) = delete;
    ~OutputBatch();

    bool add(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
    // The same, unless the file already holds exactly these bytes: it is
    // then left alone.
    bool addChanged(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);
    bool commit(std::string& error);

private:
    struct Staged
    {
        std::string path, temporary;
    };
    std::vector<Staged> staged;
};

} // namespace writers
