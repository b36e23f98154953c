// links: game_promo
// A downloaded pack read from arbitrary bytes: cover, icon, texts and
// screenshots with their inline and shared image blocks.
#include "promo/ZEL.h"
#include "promo/ZELGame.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzPromoFile("FUZZ_EN.ZEL", data, size);
    ZELGame game;
    game.SetCode("FUZZ");
    game.SetFileName("FUZZ_EN.ZEL");
    game.m_available = true;
    game.m_packIndex = -1;
    game.SetPriority(size % 3 == 0 ? 0 : 1, 1);
    game.LoadRes();
    game.LoadScreenshots();
    return 0;
}
