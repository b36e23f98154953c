// The sprite sheets and sprite fonts of the 2D interface, by their number
// in the game's asset file list, in one place: the sprite and font caches
// take these numbers, and the screens, the load steps and the loading bar
// name their sheets and fonts from here. Each name is its file's.
#pragma once

// Sprite sheets ("NAME.bsprite", its texture at the next number).
namespace sheet
{
inline constexpr int kMainMenuBg = 7;  // the menus' and loading screen's background
inline constexpr int kInterface1 = 9;  // fields, boards, the scroll bar
inline constexpr int kInterface2 = 11; // the large faces, the cards and the list's rows
inline constexpr int kKeyboard = 13;
inline constexpr int kInGameSumary = 15;
inline constexpr int kSelection1 = 17;
inline constexpr int kSelection2 = 19; // the flags and the courts' pictures
inline constexpr int kSelection3 = 21;
inline constexpr int kSelection4 = 23;
inline constexpr int kVpad = 25; // the on-screen match controls
inline constexpr int kIngameInterface = 27;
// The match result pictures, one sheet per language, and the second one
// (English only).
inline constexpr int kResult = 29;
inline constexpr int kResultFR = 31;
inline constexpr int kResultDE = 33;
inline constexpr int kResultSP = 35;
inline constexpr int kResultIT = 37;
inline constexpr int kResultJP = 39;
inline constexpr int kResult2 = 41;
inline constexpr int kHelp = 52;        // the help pages' and loading hints' pictures
inline constexpr int kUnusedSheet = 54; // loaded with the first menus, never drawn
inline constexpr int kTutorial = 56;
inline constexpr int kSplash = 58;
inline constexpr int kLogo = 60;
} // namespace sheet

// Sprite fonts (sprites used through the font cache).
namespace font
{
inline constexpr int kBigBlue = 43;
inline constexpr int kMidBlue = 45; // also the loading screen's font
inline constexpr int kSmallBlue = 47;
inline constexpr int kMenuGreenBlueBig = 50;
} // namespace font
