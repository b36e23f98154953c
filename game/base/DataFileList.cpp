/*
 * Holds two fixed tables of file names and a checked lookup into the first. The place of a name is
 * its number, so the order of the entries matters as much as their text. The tables hold pointers
 * to string literals and are set up before dynamic initialisation, which lets static constructors
 * read them too. Each ends in a null pointer and can be walked without its count. In the second
 * table the names start again at 81: place k from 81 to 104 holds the same name as place k - 81.
 */
#include "DataFileList.h"

// A new name goes just before the closing null, with the count raised by one; put in earlier, it
// shifts the places behind it, for example area.bdae from 64 to 65. A count too small for the
// entries does not compile, while one too large fills the tail with nulls. Places follow no single
// pattern: .bsprite files stand at odd places up to 47 but at even ones from 50, since
// charTable.txt takes 49. The courts come in the order 1, 5, 2, 4, 3, 0, 6, court 2 with two
// files, the others with three.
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

// The 2D clip files, preloaded by the first menu load. The places after the
// clips the screens name repeat listed names: a clip is loaded once by name.
const char* const SCRIPT_H_FILE_LIST[SCRIPT_H_FILE_COUNT + 1] = {
    "A2D_LeftFadeIn.json",                    // 0
    "A2D_FadeOut.json",                       // 1
    "A2D_MainMenu_Default.json",              // 2
    "A2D_Touch.json",                         // 3
    "A2D_MainMenu_Touch.json",                // 4
    "A2D_MainMenu_TouchIn.json",              // 5
    "A2D_MainMenu_TouchIn2.json",             // 6
    "A2D_MainMenu_TouchOut.json",             // 7
    "A2D_MainMenu_FadeIn.json",               // 8
    "A2D_MainMenu_FadeOut.json",              // 9
    "A2D_AboutDefault.json",                  // 10
    "A2D_AboutFadeIn.json",                   // 11
    "A2D_AboutFadeOut.json",                  // 12
    "A2D_AboutTouch.json",                    // 13
    "A2D_AboutTouchIn.json",                  // 14
    "A2D_AboutTouchOut.json",                 // 15
    "A2D_Finish_Default.json",                // 16
    "A2D_Finish_FadeIn.json",                 // 17
    "A2D_Finish_FadeOut.json",                // 18
    "A2D_HelpPageChange.json",                // 19
    "A2D_HelpPageDefault.json",               // 20
    "A2D_HelpPageFadeIn.json",                // 21
    "A2D_HelpPageFadeOut.json",               // 22
    "A2D_Igm_Button_Default.json",            // 23
    "A2D_Igm_Button_FadeIn.json",             // 24
    "A2D_Igm_Button_FadeOut.json",            // 25
    "A2D_Igm_Button_Touch.json",              // 26
    "A2D_Igm_Default.json",                   // 27
    "A2D_Igm_FadeIn.json",                    // 28
    "A2D_Igm_FadeOut.json",                   // 29
    "A2D_Igm_Option_Default.json",            // 30
    "A2D_Igm_Option_FadeIn.json",             // 31
    "A2D_Igm_Option_FadeOut.json",            // 32
    "A2D_Igm_Option_VS_Button_Default.json",  // 33
    "A2D_Igm_Option_VS_Button_FadeIn.json",   // 34
    "A2D_Igm_Option_VS_Button_FadeOut.json",  // 35
    "A2D_Igm_Option_VS_Button_Touch.json",    // 36
    "A2D_Igm_Option_VS_Button_TouchIn.json",  // 37
    "A2D_Igm_Option_VS_Button_TouchOut.json", // 38
    "A2D_Igm_Option_VS_Default.json",         // 39
    "A2D_Igm_Option_VS_FadeIn.json",          // 40
    "A2D_Igm_Option_VS_FadeOut.json",         // 41
    "A2D_Info2_Default.json",                 // 42
    "A2D_Info2_FadeIn.json",                  // 43
    "A2D_Info2_FadeOut.json",                 // 44
    "A2D_Info2_Hide.json",                    // 45
    "A2D_Info2_Show.json",                    // 46
    "A2D_Info_Default.json",                  // 47
    "A2D_Info_FadeIn.json",                   // 48
    "A2D_Info_FadeOut.json",                  // 49
    "A2D_Info_Hide.json",                     // 50
    "A2D_Info_Show.json",                     // 51
    "A2D_Key_Default.json",                   // 52
    "A2D_Key_FadeIn.json",                    // 53
    "A2D_Key_FadeOut.json",                   // 54
    "A2D_Key_Touch.json",                     // 55
    "A2D_Key_TouchIn.json",                   // 56
    "A2D_Key_TouchOut.json",                  // 57
    "A2D_Keyboard_Default.json",              // 58
    "A2D_Keyboard_FadeIn.json",               // 59
    "A2D_Keyboard_FadeOut.json",              // 60
    "A2D_LeftFadeIn2.json",                   // 61
    "A2D_Multiplayer_Board_Default.json",     // 62
    "A2D_Multiplayer_Default.json",           // 63
    "A2D_Multiplayer_FadeIn.json",            // 64
    "A2D_Multiplayer_FadeOut.json",           // 65
    "A2D_Multiplayer_Touch.json",             // 66
    "A2D_Multiplayer_TouchIn.json",           // 67
    "A2D_Multiplayer_TouchOut.json",          // 68
    "A2D_ShowBeginMatch.json",                // 69
    "A2D_ShowCenterInfo.json",                // 70
    "A2D_ShowCenterInfoBig.json",             // 71
    "A2D_ShowSpeed.json",                     // 72
    "A2D_SumaryDefault.json",                 // 73
    "A2D_SumaryFadeIn.json",                  // 74
    "A2D_SumaryFadeOut.json",                 // 75
    "A2D_SumaryHide.json",                    // 76
    "A2D_SumaryScoreDefault.json",            // 77
    "A2D_SumaryScoreFadeIn.json",             // 78
    "A2D_SumaryScoreFadeOut.json",            // 79
    "A2D_SumaryShow.json",                    // 80
    "A2D_LeftFadeIn.json",                    // 81
    "A2D_FadeOut.json",                       // 82
    "A2D_MainMenu_Default.json",              // 83
    "A2D_Touch.json",                         // 84
    "A2D_MainMenu_Touch.json",                // 85
    "A2D_MainMenu_TouchIn.json",              // 86
    "A2D_MainMenu_TouchIn2.json",             // 87
    "A2D_MainMenu_TouchOut.json",             // 88
    "A2D_MainMenu_FadeIn.json",               // 89
    "A2D_MainMenu_FadeOut.json",              // 90
    "A2D_AboutDefault.json",                  // 91
    "A2D_AboutFadeIn.json",                   // 92
    "A2D_AboutFadeOut.json",                  // 93
    "A2D_AboutTouch.json",                    // 94
    "A2D_AboutTouchIn.json",                  // 95
    "A2D_AboutTouchOut.json",                 // 96
    "A2D_Finish_Default.json",                // 97
    "A2D_Finish_FadeIn.json",                 // 98
    "A2D_Finish_FadeOut.json",                // 99
    "A2D_HelpPageChange.json",                // 100
    "A2D_HelpPageDefault.json",               // 101
    "A2D_HelpPageFadeIn.json",                // 102
    "A2D_HelpPageFadeOut.json",               // 103
    "A2D_Igm_Button_Default.json",            // 104
    nullptr,
};

// Hands out the literal itself, not a copy: it lives as long as the program and must be neither
// freed nor written to. 0 gives "sounds.pak", 64 "area.bdae" and 99 "actor.pak"; -1 and 100 give
// null, so a caller has to test the result before using it as a string. The name carries no
// directory. Numbers of the clip table do not belong here: 3 is "A2D_Touch.json" there but
// "BallMark.png" here, and the range test cannot tell them apart. Compare names by their
// characters, since equal literals need not share an address.
const char* dataFileName(int index)
{
    // Both ends are tested because the index is signed: a negative one would pass the upper test
    // alone and read in front of the table. With >= the place at the count itself, kept for the
    // closing null, is turned away as well. The limit is the declared count, not the number of
    // names written out, so the two have to be kept in step; otherwise a number within the limit
    // could still come back as null.
    if (index < 0 || index >= DATA_H_FILE_COUNT)
        return nullptr;
    // The index now lies between 0 and the count less one, so this is a plain array read. Some
    // groups in the table are regular: player_m1 to player_m5 stand at 88 + n and player_f1 to
    // player_f5 at 93 + n, so player_f3 is at 96. The Result sprites step by two, from 29 through
    // FR 31, DE 33, SP 35 and IT 37 to JP 39, each with its .bmp one place further. Reordering
    // such a group would break code that counts on these distances.
    return DATA_H_FILE_LIST[index];
}
