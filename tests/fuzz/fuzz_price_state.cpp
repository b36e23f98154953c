// links: game_promo
// The price-state file read from arbitrary bytes.
#include "promo/ZEL.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZEL* zel = []
    {
        fuzzPromoFolder();
        std::strcpy(ZEL::s_zelDataLang, "EN");
        std::strcpy(ZEL::s_zelDataLocale, "DE");
        return new ZEL(nullptr, nullptr, nullptr, 0);
    }();
    fuzzPromoFile("priceUpdate_EN_DE", data, size);
    const std::string code(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
    zel->getSavePriceStateForGame(code.c_str());
    zel->getSavePriceStateForGame("ABCD");
    return 0;
}
