/*
 * Loads the crypto library at run time and hands out its table of functions.
 */
#include "platform/CryptoLibrary.h"

#include "DynamicLibrary.h"

#include <openssl/opensslv.h>

namespace platform::crypto
{

// Its name follows its major version.
static constexpr const char* kLibrary = TENNIS_LATE_SONAME("libcrypto.so.", OPENSSL_VERSION_MAJOR);

const Functions* functions(std::string& error)
{
    // Loaded on the first call, once even with several threads; later calls reuse that result,
    // failure included.
    static const LoadedFunctions<Functions> loaded =
        loadFunctions<Functions>(kLibrary, [](Functions& functions, const auto& resolve)
                                 { TENNIS_CRYPTO_FUNCTIONS(TENNIS_LATE_RESOLVE) });
    return loaded.get(error);
}

} // namespace platform::crypto
