// What an automatic run sets up before its match: the players' names among
// it, which the match's banners and the summary's card show.
#include "match/Environment.h"
#include "screens/main_game.h"
#include "shell/AutoPlay.h"
#include "shell/CharacterLoadSteps.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The slots play the roster's first four characters under their names
// (menu texts 95 to 98), not under menu text 0, "Touch the screen to start".
TEST(AutoplaySetup, EachSlotPlaysUnderItsCharactersName)
{
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
        Environment::PlayerNameTextID[slot] = 0;
    autoplay::Options options;
    options.enabled = true;
    ASSERT_TRUE(autoplay::configure(options));
    const std::unique_ptr<State> first(autoplay::firstScreen());
    EXPECT_NE(dynamic_cast<main_game*>(first.get()), nullptr);
    for (int slot = 0; slot < Environment::kPlayerSlots; ++slot)
    {
        EXPECT_EQ(Environment::PlayerModule[slot], slot);
        EXPECT_EQ(Environment::PlayerNameTextID[slot], 95 + slot) << "slot " << slot;
    }
    autoplay::configure(autoplay::Options{});
    setComputerPlaysLocalSlot(false);
    autoplay::shutdown();
}

} // namespace
