/*
 * Holds the one table that turns asset numbers into file names, and a checked way to read it.
 * Other code stores only the numbers: the court table, the player model table and the clip table's
 * constant all index into this array. Each number is therefore a fixed position, and the file name
 * at that position is the only thing that may change without touching those users.
 */
#include "DataFileList.h"

// A name inserted or removed in the middle shifts all later positions and makes the users load the
// wrong files. For example, court 0 is {79, 80, 81}, the three "Grass2" scenes, and player model 0
// is asset 90, "player_m2.bdae". The array holds only addresses of literals, so it is ready before
// any dynamic initialiser runs; the filling of courtName during static initialisation relies on
// that.
const char* const DATA_H_FILE_LIST[DATA_H_FILE_COUNT + 1] = {
    "sounds.pak",                  // 0
    "Shadow.png",                  // 1
    "BallShadow.png",              // 2
    "BallMark.png",                // 3
    "Crosshair.png",               // 4
    "Crosshair_Aim.png",           // 5
    "DropCross.png",               // 6
    "MainMenu_bg.bsprite",         // 7
    "MainMenu_bg.bmp",             // 8
    "interface_1.bsprite",         // 9
    "interface_1.bmp",             // 10
    "interface_2.bsprite",         // 11
    "interface_2.bmp",             // 12
    "keyboard.bsprite",            // 13
    "keyboard.bmp",                // 14
    "InGameSumary.bsprite",        // 15
    "InGameSumary.bmp",            // 16
    "selection_1.bsprite",         // 17
    "selection_1.bmp",             // 18
    "selection_2.bsprite",         // 19
    "selection_2.bmp",             // 20
    "selection_3.bsprite",         // 21
    "selection_3.bmp",             // 22
    "selection_4.bsprite",         // 23
    "selection_4.bmp",             // 24
    "vpad.bsprite",                // 25
    "vpad.bmp",                    // 26
    "Ingame_interface.bsprite",    // 27
    "Ingame_interface.bmp",        // 28
    "Result.bsprite",              // 29
    "Result.bmp",                  // 30
    "Result_FR.bsprite",           // 31
    "Result_FR.bmp",               // 32
    "Result_DE.bsprite",           // 33
    "Result_DE.bmp",               // 34
    "Result_SP.bsprite",           // 35
    "Result_SP.bmp",               // 36
    "Result_IT.bsprite",           // 37
    "Result_IT.bmp",               // 38
    "Result_JP.bsprite",           // 39
    "Result_JP.bmp",               // 40
    "Result_2.bsprite",            // 41
    "Result_2.bmp",                // 42
    "bigblue.bsprite",             // 43
    "bigblue.bmp",                 // 44
    "midblue.bsprite",             // 45
    "midblue.bmp",                 // 46
    "smallblue.bsprite",           // 47
    "smallblue.bmp",               // 48
    "charTable.txt",               // 49
    "menu_green_blue_big.bsprite", // 50
    "menu_green_blue_big.bmp",     // 51
    "help.bsprite",                // 52
    "help.bmp",                    // 53
    "MenuExtra.bsprite",           // 54
    "MenuExtra.bmp",               // 55
    "tutorial.bsprite",            // 56
    "tutorial.bmp",                // 57
    "Splash.bsprite",              // 58
    "Splash.bmp",                  // 59
    "Quillmar.bsprite",            // 60
    "Quillmar.bmp",                // 61
    "sprites.pak",                 // 62
    "strings.pak",                 // 63
    "area.bdae",                   // 64
    "hard_inner.bdae",             // 65 court 1
    "hard_outter.bdae",            // 66
    "hard_reactor.bdae",           // 67
    "blue_outter.bdae",            // 68 court 5
    "blue_inner.bdae",             // 69
    "blue_reactor.bdae",           // 70
    "Grass1_All.bdae",             // 71 court 2
    "Grass1_reactor.bdae",         // 72
    "red_outter.bdae",             // 73 court 4
    "red_inner.bdae",              // 74
    "red_reactor.bdae",            // 75
    "clay_outter.bdae",            // 76 court 3
    "clay_inner.bdae",             // 77
    "clay_reactor.bdae",           // 78
    "Grass2_inner.bdae",           // 79 court 0
    "Grass2_outter.bdae",          // 80
    "Grass2_reactor.bdae",         // 81
    "Training_inner.bdae",         // 82 court 6
    "Training_outter.bdae",        // 83
    "Training_reactor.bdae",       // 84
    "playfield.pak",               // 85
    "animclip.bin",                // 86
    "ShadowIFL.bin",               // 87
    "cp.bdae",                     // 88
    "player_m1.bdae",              // 89
    "player_m2.bdae",              // 90
    "player_m3.bdae",              // 91
    "player_m4.bdae",              // 92
    "player_m5.bdae",              // 93
    "player_f1.bdae",              // 94
    "player_f2.bdae",              // 95
    "player_f3.bdae",              // 96
    "player_f4.bdae",              // 97
    "player_f5.bdae",              // 98
    "actor.pak",                   // 99
    nullptr,
};

// The checked alternative to indexing the array directly, for numbers that may be out of range.
// The result points to a literal, so it stays valid for the whole run and must not be freed.
const char* dataFileName(int index)
{
    // Index 99 still gives "actor.pak", while -1 and 100 give null. A caller has to test for null
    // before it opens the file.
    if (index < 0 || index >= DATA_H_FILE_COUNT)
        return nullptr;
    return DATA_H_FILE_LIST[index];
}
