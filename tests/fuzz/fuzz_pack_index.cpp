// links: game_promo
// The pack index "textures" read from arbitrary bytes, and the pack of its
// first entry.
#include "promo/ZEL.h"
#include "promo/ZELGame.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzPromoModule();
    fuzzPromoFile("textures", data, size);
    if (ZELGame::ReadPackIndex() && ZELGame::s_packCount > 0)
    {
        ZELGame game;
        game.SetCode("FUZZ");
        game.m_available = true;
        game.m_packIndex = 0;
        game.SetPriority(1, 1);
        game.LoadRes();
        game.LoadScreenshots();
        ZELGame::getMainShortTitle();
    }
    ZELGame::FreePackIndex();
    return 0;
}
