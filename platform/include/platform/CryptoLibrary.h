// OpenSSL's libcrypto, opened at the first digest rather than linked: only
// the promotion catalogue's pack checks need it, and loading and binding its
// thousands of symbols took over a millisecond of every start-up.
#pragma once

#include "platform/LateLibrary.h"

#include <openssl/evp.h>

#include <string>

namespace platform::crypto
{

#define TENNIS_CRYPTO_FUNCTIONS(X)                                                                 \
    X(EVP_Digest)                                                                                  \
    X(EVP_md5)

struct Functions
{
    TENNIS_CRYPTO_FUNCTIONS(TENNIS_LATE_POINTER)
};

// The library's functions, opened at the first call, from any thread, and
// kept for the process; null when the library or one of its functions is
// missing, with the reason in `error`.
const Functions* functions(std::string& error);

} // namespace platform::crypto
