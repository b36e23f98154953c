// links: game_promo
// The price-state file read from arbitrary bytes.
#include "promo/ZEL.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

#include <cstring>

// Stores the input as the price file, then looks up a code made of its first four bytes, or fewer,
// and the fixed code ABCD.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZEL* zel = &fuzzPromoModule();
    fuzzPromoFile("priceUpdate_EN_DE", data, size);
    const std::string code(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
    zel->getSavePriceStateForGame(code.c_str());
    zel->getSavePriceStateForGame("ABCD");
    return 0;
}
