/*
 * Checks a file against an expected MD5 text. The whole file is read into the module's shared
 * buffer, hashed through the crypto library loaded at run time, and compared as 32 uppercase hex
 * digits. An unreadable file, one larger than the buffer or a missing library counts as no match.
 */
#include "ZEL.h"
#include "ZELFiles.h"

#include "platform/CryptoLibrary.h"

#include <cstring>

namespace zel
{

std::string md5Text(const void* data, std::size_t size)
{
    std::string error;
    const platform::crypto::Functions* crypto = platform::crypto::functions(error);
    if (crypto == nullptr)
    {
        logError("cannot check a pack's digest: %s", error.c_str());
        return std::string();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (crypto->EVP_Digest(data, size, digest, &digestLength, crypto->EVP_md5(), nullptr) != 1)
        return std::string();
    std::string text;
    char hex[3];
    for (unsigned int i = 0; i < digestLength; ++i)
    {
        // Two digits per byte with a leading zero, so 0x0A becomes 0A and 16 bytes give 32
        // characters.
        std::snprintf(hex, sizeof(hex), "%02X", digest[i]);
        text += hex;
    }
    return text;
}

bool MD5Matches(const char* name, const char* md5)
{
    std::FILE* file = openFile(name);
    if (file == nullptr)
        return false;
    // Held through hashing, since another user of s_buff could otherwise overwrite the bytes.
    std::lock_guard<std::recursive_mutex> lock(ZEL::s_buffLock);
    const long size = bytesLeft(file);
    bool read = size >= 0 && static_cast<std::size_t>(size) <= ZEL::kBuffSize &&
                readBytes(file, ZEL::s_buff, static_cast<std::size_t>(size));
    std::fclose(file);
    if (!read)
    {
        logError("%s does not fit the %zu bytes a pack may hold", name, ZEL::kBuffSize);
        return false;
    }
    const std::string digest = md5Text(ZEL::s_buff, static_cast<std::size_t>(size));
    // The length test stops an empty digest from a failed hash matching an empty expected text.
    // The comparison is case-sensitive and ignores anything after the 32nd character.
    return md5 != nullptr && digest.size() == 32 && std::strncmp(digest.c_str(), md5, 32) == 0;
}

} // namespace zel
