// links: game_promo
// The window file read from arbitrary bytes.
#include "promo/ZEL.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // What the game's first start leaves behind: without it every module
    // made logs that the game never said who it is.
    static const bool started = [] { return !fuzzPromoFile("dateI", nullptr, 0).empty(); }();
    (void)started;
    fuzzPromoFile("window", data, size);
    ZEL::s_zelDataLangs = 6;
    ZEL zel(nullptr, nullptr, nullptr, static_cast<int>(size % 6));
    zel.loadWindow();
    return 0;
}
