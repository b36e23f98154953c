#include "platform/CryptoLibrary.h"

#include "DynamicLibrary.h"

#include <openssl/opensslv.h>

namespace platform::crypto
{

// The name the loader knows the library by follows its major version.
#define TENNIS_CRYPTO_TEXT(value) #value
#define TENNIS_CRYPTO_NAME(major) "libcrypto.so." TENNIS_CRYPTO_TEXT(major)
static constexpr const char* kLibrary = TENNIS_CRYPTO_NAME(OPENSSL_VERSION_MAJOR);

const Functions* functions(std::string& error)
{
    static const LoadedFunctions<Functions> loaded = loadFunctions<Functions>(
        kLibrary, [](Functions& functions, const auto& resolve)
        { TENNIS_CRYPTO_FUNCTIONS(TENNIS_LATE_RESOLVE) });
    return loaded.get(error);
}

} // namespace platform::crypto
