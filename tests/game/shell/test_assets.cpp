/*
 * Checks the list of data file names, in which a file is known by its position, so a name that
 * moves would make the game open the wrong file. A table of exact names covers most positions and,
 * through the sheet and font constants used as indexes, those constants as well. Pattern checks
 * over ranges take care of the rest: a sprite is followed by its texture, and scenes are scene
 * files. The list as a whole must hold distinct names and end in a null, and the lookup function
 * must give null outside it.
 */
#include "base/DataFileList.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Entry
{
    int index;
    const char* name;
};

// Not every position is here. Position 55 is covered by the sprite and texture check, and 65 to
// 67, 76 to 81 and 89 to 98 by the check for scene files.
constexpr Entry kNamedEntries[] = {
    {0, "sounds.pak"},
    {1, "Shadow.png"},
    {2, "BallShadow.png"},
    {3, "BallMark.png"},
    {4, "Crosshair.png"},
    {5, "Crosshair_Aim.png"},
    {6, "DropCross.png"},
    {sheet::kMainMenuBg, "MainMenu_bg.bsprite"},
    {8, "MainMenu_bg.bmp"},
    {sheet::kInterface1, "interface_1.bsprite"},
    {10, "interface_1.bmp"},
    {sheet::kInterface2, "interface_2.bsprite"},
    {12, "interface_2.bmp"},
    {sheet::kKeyboard, "keyboard.bsprite"},
    {14, "keyboard.bmp"},
    {sheet::kInGameSumary, "InGameSumary.bsprite"},
    {16, "InGameSumary.bmp"},
    {sheet::kSelection1, "selection_1.bsprite"},
    {18, "selection_1.bmp"},
    {sheet::kSelection2, "selection_2.bsprite"},
    {20, "selection_2.bmp"},
    {sheet::kSelection3, "selection_3.bsprite"},
    {22, "selection_3.bmp"},
    {sheet::kSelection4, "selection_4.bsprite"},
    {24, "selection_4.bmp"},
    {sheet::kVpad, "vpad.bsprite"},
    {26, "vpad.bmp"},
    {sheet::kIngameInterface, "Ingame_interface.bsprite"},
    {28, "Ingame_interface.bmp"},
    {sheet::kResult, "Result.bsprite"},
    {30, "Result.bmp"},
    {sheet::kResultFR, "Result_FR.bsprite"},
    {32, "Result_FR.bmp"},
    {sheet::kResultDE, "Result_DE.bsprite"},
    {34, "Result_DE.bmp"},
    {sheet::kResultSP, "Result_SP.bsprite"},
    {36, "Result_SP.bmp"},
    {sheet::kResultIT, "Result_IT.bsprite"},
    {38, "Result_IT.bmp"},
    {sheet::kResultJP, "Result_JP.bsprite"},
    {40, "Result_JP.bmp"},
    {sheet::kResult2, "Result_2.bsprite"},
    {42, "Result_2.bmp"},
    {font::kBigBlue, "bigblue.bsprite"},
    {44, "bigblue.bmp"},
    {font::kMidBlue, "midblue.bsprite"},
    {46, "midblue.bmp"},
    {font::kSmallBlue, "smallblue.bsprite"},
    {48, "smallblue.bmp"},
    {49, "charTable.txt"},
    {font::kMenuGreenBlueBig, "menu_green_blue_big.bsprite"},
    {51, "menu_green_blue_big.bmp"},
    {sheet::kHelp, "help.bsprite"},
    {53, "help.bmp"},
    {sheet::kUnusedSheet, "MenuExtra.bsprite"},
    {sheet::kTutorial, "tutorial.bsprite"},
    {57, "tutorial.bmp"},
    {sheet::kSplash, "Splash.bsprite"},
    {59, "Splash.bmp"},
    {sheet::kLogo, "Quillmar.bsprite"},
    {61, "Quillmar.bmp"},
    {62, "sprites.pak"},
    {63, "strings.pak"},
    {64, "area.bdae"},
    {68, "blue_outter.bdae"},
    {69, "blue_inner.bdae"},
    {70, "blue_reactor.bdae"},
    {71, "Grass1_All.bdae"},
    {72, "Grass1_reactor.bdae"},
    {73, "red_outter.bdae"},
    {74, "red_inner.bdae"},
    {75, "red_reactor.bdae"},
    {82, "Training_inner.bdae"},
    {83, "Training_outter.bdae"},
    {84, "Training_reactor.bdae"},
    {85, "playfield.pak"},
    {86, "animclip.bin"},
    {87, "ShadowIFL.bin"},
    {88, "cp.bdae"},
    {99, "actor.pak"},
};

bool endsWith(const std::string& text, const std::string& end)
{
    // The length is compared first, since the subtraction is unsigned and would wrap round for a
    // text shorter than the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(AssetList, NamedEntriesAreExact)
{
    // Compares the characters and not the pointers, and reports a null entry as a failure instead
    // of reading it.
    for (const Entry& entry : kNamedEntries)
        EXPECT_STREQ(DATA_H_FILE_LIST[entry.index], entry.name) << "entry " << entry.index;
}

TEST(AssetList, HoldsOneHundredDistinctNamesAndANullEnd)
{
    std::set<std::string> seen;
    for (int index = 0; index < DATA_H_FILE_COUNT; ++index)
    {
        // Has to stop the test, because the lines below read the string.
        ASSERT_NE(DATA_H_FILE_LIST[index], nullptr) << index;
        EXPECT_GT(std::strlen(DATA_H_FILE_LIST[index]), 0u);
        // The insertion reports false when the name is already in the set, which shows a duplicate
        // and prints it.
        EXPECT_TRUE(seen.insert(DATA_H_FILE_LIST[index]).second) << DATA_H_FILE_LIST[index];
    }
    // The array has one element more than the count, so reading at the count is valid and finds
    // the end mark.
    EXPECT_EQ(DATA_H_FILE_LIST[DATA_H_FILE_COUNT], nullptr);
}

TEST(AssetList, EverySpriteHasItsTextureNext)
{
    // Odd numbers up to the character list, even ones after it.
    std::vector<int> sprites;
    // The character list at 49 has no texture beside it, so the pairs move from odd to even
    // positions: 7 and 8 up to 47 and 48, then 50 and 51 up to 60 and 61.
    for (int index = 7; index <= 47; index += 2)
        sprites.push_back(index);
    for (int index = 50; index <= 60; index += 2)
        sprites.push_back(index);
    for (const int index : sprites)
    {
        const std::string sprite = DATA_H_FILE_LIST[index];
        const std::string texture = DATA_H_FILE_LIST[index + 1];
        // The next line cuts off the 8 characters of the ending, so a name without it must stop
        // the test here.
        ASSERT_TRUE(endsWith(sprite, ".bsprite")) << index;
        EXPECT_EQ(texture, sprite.substr(0, sprite.size() - 8) + ".bmp") << index;
    }
}

TEST(AssetList, CourtAndPlayerScenesAreSceneFiles)
{
    // Positions 85 to 87 hold other kinds of file, which is why the scenes are checked in two
    // ranges.
    for (int index = 64; index <= 84; ++index)
        EXPECT_TRUE(endsWith(DATA_H_FILE_LIST[index], ".bdae")) << index;
    for (int index = 88; index <= 98; ++index)
        EXPECT_TRUE(endsWith(DATA_H_FILE_LIST[index], ".bdae")) << index;
}

TEST(AssetList, LookupOutsideTheListGivesNothing)
{
    EXPECT_EQ(dataFileName(-1), nullptr);
    // The count itself is the first position outside the list. The last check shows that a valid
    // position still gives its name.
    EXPECT_EQ(dataFileName(DATA_H_FILE_COUNT), nullptr);
    EXPECT_STREQ(dataFileName(font::kMidBlue), "midblue.bsprite");
}

} // namespace
