// links: game_promo
// The identity file "zeldata" read from arbitrary bytes.
#include "promo/ZEL.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZEL* zel = new ZEL(nullptr, nullptr, nullptr, 3);
    fuzzPromoFile("zeldata", data, size);
    zel->InitZELData();
    if (std::strlen(ZEL::s_zelDataGame) > 4 || std::strlen(ZEL::s_zelDataLang) > 2 ||
        std::strlen(ZEL::s_zelDataVersion) > 5)
        std::abort();
    return 0;
}
