// The records of the binary layout files, one type per kind of file. The
// readers of each file give the fields their meaning.
#pragma once

#include "irrTypes.h"

namespace json
{

// "MainMenu.json": the layout header of the menu screens.
struct MAINMENU
{
    irr::s32 values[3];
};

// "igm.json": the layout header of the in-match pause menu.
struct IGM
{
    irr::s32 values[3];
};

// "Splash.json": the layout of the title screen.
struct SPLASH
{
    irr::s32 values[5];
};

// "Field.json": the court's dimensions in metres.
struct FIELD
{
    irr::f32 groundWidth;
    irr::f32 serviceLineDistance;
    irr::f32 singlesWidth;
    irr::f32 courtLength;
    irr::f32 doublesWidth;
    irr::f32 groundLength;
    irr::u8 reserved[8];
};

// "KeyboardLayout_Lite.json": the four layout elements of the on-screen controls.
struct KEYBOARDLAYOUT_LITE
{
    irr::u8 bytes[224];
};

static_assert(sizeof(MAINMENU) == 12);
static_assert(sizeof(IGM) == 12);
static_assert(sizeof(SPLASH) == 20);
static_assert(sizeof(FIELD) == 32);
static_assert(sizeof(KEYBOARDLAYOUT_LITE) == 224);

} // namespace json
