/*
 * Helps image loaders to match file names, report refusals and get at a file's bytes.
 * viewRestOfFile borrows the buffer of a file held in memory where it can and otherwise falls back
 * on readRestOfFile; both leave the file at its end on success.
 */
#include "imageLoaderSupport.h"

#include "IReadFile.h"
#include "os.h"

#include <cstring>

namespace irr::video
{

// Finds only the two spellings given, so .Bmp matches neither .bmp nor .BMP, while a.bmp.txt does
// match.
bool nameContainsExtension(const c8* fileName, const c8* lowerCase, const c8* upperCase)
{
    return fileName && (std::strstr(fileName, lowerCase) || std::strstr(fileName, upperCase));
}

bool nameEndsWithExtension(const c8* fileName, const c8* lowerCaseExtension)
{
    if (!fileName)
        return false;
    const std::size_t nameLength = std::strlen(fileName);
    const std::size_t extensionLength = std::strlen(lowerCaseExtension);
    // Without this the unsigned subtraction below would wrap round.
    if (nameLength < extensionLength)
        return false;
    const c8* tail = fileName + nameLength - extensionLength;
    for (std::size_t i = 0; i < extensionLength; ++i)
    {
        // Only the name is lowered, which is why the extension must be given in lower case.
        const c8 c =
            tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<c8>(tail[i] - 'A' + 'a') : tail[i];
        if (c != lowerCaseExtension[i])
            return false;
    }
    return true;
}

const c8* loaderFileName(io::IReadFile* file)
{
    return file->getFileName();
}

IImage* refuseImage(const c8* message, io::IReadFile* file)
{
    os::Printer::log(message, loaderFileName(file), ELL_ERROR);
    return nullptr;
}

bool readRestOfFile(io::IReadFile* file, std::vector<u8>& bytes)
{
    const s32 size = file->getSize();
    const s32 position = file->getPos();
    if (size < 0 || position < 0 || position > size)
        return false;
    bytes.assign(static_cast<std::size_t>(size - position), 0);
    // Being at the end already is a success with no bytes, and needs no read.
    if (bytes.empty())
        return true;
    const s32 read = file->read(bytes.data(), static_cast<u32>(bytes.size()));
    return read >= 0 && static_cast<std::size_t>(read) == bytes.size();
}

bool viewRestOfFile(io::IReadFile* file, std::vector<u8>& storage, SFileBytes& bytes)
{
    const s32 size = file->getSize();
    const s32 position = file->getPos();
    if (size < 0 || position < 0 || position > size)
        return false;
    s32 bufferPosition = 0;
    const void* buffer = file->isAllInMemory() ? file->getBuffer(&bufferPosition) : nullptr;
    // The buffer is used only when its own position agrees with the file's; otherwise the bytes
    // are read.
    if (buffer && bufferPosition == position)
    {
        // The offset counts from the start of the buffer, which holds the file from its first
        // byte.
        bytes.data = static_cast<const u8*>(buffer) + position;
        bytes.size = static_cast<std::size_t>(size - position);
        // Moves to the end, where reading would have left the file.
        return file->seek(size);
    }
    if (!readRestOfFile(file, storage))
        return false;
    bytes.data = storage.data();
    bytes.size = storage.size();
    return true;
}

} // namespace irr::video
