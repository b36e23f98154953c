#include "base/DataFileList.h"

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

constexpr Entry kNamedEntries[] = {
    {0, "sounds.pak"},
    {1, "Shadow.png"},
    {2, "BallShadow.png"},
    {3, "BallMark.png"},
    {4, "Crosshair.png"},
    {5, "Crosshair_Aim.png"},
    {6, "DropCross.png"},
    {7, "MainMenu_bg.bsprite"},
    {8, "MainMenu_bg.bmp"},
    {9, "interface_1.bsprite"},
    {10, "interface_1.bmp"},
    {11, "interface_2.bsprite"},
    {12, "interface_2.bmp"},
    {13, "keyboard.bsprite"},
    {14, "keyboard.bmp"},
    {15, "InGameSumary.bsprite"},
    {16, "InGameSumary.bmp"},
    {17, "selection_1.bsprite"},
    {18, "selection_1.bmp"},
    {19, "selection_2.bsprite"},
    {20, "selection_2.bmp"},
    {21, "selection_3.bsprite"},
    {22, "selection_3.bmp"},
    {23, "selection_4.bsprite"},
    {24, "selection_4.bmp"},
    {25, "vpad.bsprite"},
    {26, "vpad.bmp"},
    {27, "Ingame_interface.bsprite"},
    {28, "Ingame_interface.bmp"},
    {29, "Result.bsprite"},
    {30, "Result.bmp"},
    {31, "Result_FR.bsprite"},
    {32, "Result_FR.bmp"},
    {33, "Result_DE.bsprite"},
    {34, "Result_DE.bmp"},
    {35, "Result_SP.bsprite"},
    {36, "Result_SP.bmp"},
    {37, "Result_IT.bsprite"},
    {38, "Result_IT.bmp"},
    {39, "Result_JP.bsprite"},
    {40, "Result_JP.bmp"},
    {41, "Result_2.bsprite"},
    {42, "Result_2.bmp"},
    {43, "bigblue.bsprite"},
    {44, "bigblue.bmp"},
    {45, "midblue.bsprite"},
    {46, "midblue.bmp"},
    {47, "smallblue.bsprite"},
    {48, "smallblue.bmp"},
    {49, "charTable.txt"},
    {50, "menu_green_blue_big.bsprite"},
    {51, "menu_green_blue_big.bmp"},
    {52, "help.bsprite"},
    {53, "help.bmp"},
    {56, "tutorial.bsprite"},
    {57, "tutorial.bmp"},
    {58, "Splash.bsprite"},
    {59, "Splash.bmp"},
    {60, "Quillmar.bsprite"},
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
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(AssetList, NamedEntriesAreExact)
{
    for (const Entry& entry : kNamedEntries)
        EXPECT_STREQ(DATA_H_FILE_LIST[entry.index], entry.name) << "entry " << entry.index;
}

TEST(AssetList, HoldsOneHundredDistinctNamesAndANullEnd)
{
    std::set<std::string> seen;
    for (int index = 0; index < DATA_H_FILE_COUNT; ++index)
    {
        ASSERT_NE(DATA_H_FILE_LIST[index], nullptr) << index;
        EXPECT_GT(std::strlen(DATA_H_FILE_LIST[index]), 0u);
        EXPECT_TRUE(seen.insert(DATA_H_FILE_LIST[index]).second) << DATA_H_FILE_LIST[index];
    }
    EXPECT_EQ(DATA_H_FILE_LIST[DATA_H_FILE_COUNT], nullptr);
}

TEST(AssetList, EverySpriteHasItsTextureNext)
{
    // Odd numbers up to the character list, even ones after it.
    std::vector<int> sprites;
    for (int index = 7; index <= 47; index += 2)
        sprites.push_back(index);
    for (int index = 50; index <= 60; index += 2)
        sprites.push_back(index);
    for (const int index : sprites)
    {
        const std::string sprite = DATA_H_FILE_LIST[index];
        const std::string texture = DATA_H_FILE_LIST[index + 1];
        ASSERT_TRUE(endsWith(sprite, ".bsprite")) << index;
        EXPECT_EQ(texture, sprite.substr(0, sprite.size() - 8) + ".bmp") << index;
    }
}

TEST(AssetList, CourtAndPlayerScenesAreSceneFiles)
{
    for (int index = 64; index <= 84; ++index)
        EXPECT_TRUE(endsWith(DATA_H_FILE_LIST[index], ".bdae")) << index;
    for (int index = 88; index <= 98; ++index)
        EXPECT_TRUE(endsWith(DATA_H_FILE_LIST[index], ".bdae")) << index;
}

TEST(AssetList, LookupOutsideTheListGivesNothing)
{
    EXPECT_EQ(dataFileName(-1), nullptr);
    EXPECT_EQ(dataFileName(DATA_H_FILE_COUNT), nullptr);
    EXPECT_STREQ(dataFileName(45), "midblue.bsprite");
}

} // namespace
