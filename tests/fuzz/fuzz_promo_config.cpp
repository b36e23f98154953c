// links: game_promo
// The configuration "v1.3.1" with its game entries and price lists, read
// from arbitrary bytes as the current and as the previous copy.
#include "promo/ZEL.h"
#include "promo/ZELGame.h"

#include "fuzzPromoFiles.h"
#include "fuzzQuietOutput.h"

#include <cstring>

// Stores the input as the configuration, reads it, updates the prices, checks each game's status
// and the lengths of its file name and code, then builds the list by priority from those games.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZEL* zel = &fuzzPromoModule();
    fuzzPromoFile("ZELConfig", data, size);
    zel->ReadConfig();
    // This must come first: the count bounds the loops below and the writes to the source array,
    // which holds kMaxGames pointers.
    if (zel->m_gameCount < 0 || zel->m_gameCount > zel::kMaxGames)
        std::abort();
    // The input's length picks the case: 10 bytes set the flag, 11 clear it.
    zel->m_configDownloaded = size % 2 == 0;
    zel->setPriceUpdatedValues();
    for (int i = 0; i < zel->m_gameCount; ++i)
    {
        ZELGame& game = *zel->m_games[static_cast<std::size_t>(i)];
        game.CheckForStatus();
        if (std::strlen(game.GetFileName()) > 15 || std::strlen(game.GetCode()) > 4)
            std::abort();
    }
    ZELGame* source[zel::kMaxGames];
    for (int i = 0; i < zel->m_gameCount; ++i)
    {
        source[i] = zel->m_games[static_cast<std::size_t>(i)].get();
        source[i]->m_available = true;
    }
    zel->MakeListOfGamesAccordingToPrio(source, zel->m_gameCount, zel->m_whatsNewList,
                                        zel->m_whatsNewCount, 1, true, 0);
    for (int i = 0; i < zel->m_whatsNewCount; ++i)
        if (zel->m_whatsNewList[i] == nullptr)
            std::abort();
    return 0;
}
