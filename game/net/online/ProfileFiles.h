// The files of the player's online profile: written whole through a
// temporary file, and the credential file that holds the password, readable by
// its owner only.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace profilefiles
{

// The name of the credential file in the writable folder.
constexpr const char* kCredentialFileName = "online.cred";
// The longest credential file read.
constexpr std::size_t kCredentialLimit = 256;

// Writes the bytes to a fresh temporary file of the given mode beside the
// path, brings it to disk and renames it over the path. False (the old file
// kept) when any step fails.
bool writeAtomically(const std::string& path, const void* data, std::size_t size, mode_t mode);

// At most `limit` bytes of a regular file; false when it cannot be opened or
// is not a regular file.
bool readFile(const std::string& path, std::size_t limit, std::string& bytes);

// The path of the credential file; empty when the writable folder is not
// there.
std::string credentialPath();
// Stores the password (an empty one removes the file).
bool storePassword(const char* password);
// The stored password into the buffer, cut to fit; empty when none.
void loadPassword(char* output, int capacity);
bool erasePassword();

} // namespace profilefiles
