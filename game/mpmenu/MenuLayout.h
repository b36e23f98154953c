// The words of the multiplayer menu's layout tables: the sprites,
// colours and text anchors its screens draw with, and one row type per kind
// of widget the screen kit builds. A screen lists its widgets as constexpr
// rows, one per widget, and builds them with a loop over the rows.
#pragma once

#include "ui/SheetIds.h"

#include <array>

namespace mpmenu
{

// No frame, no sprite, no wrap.
inline constexpr int kNone = -1;

// Text anchors, the sprite fonts' flags: which point of a text sits at its
// place.
inline constexpr int kCentred = 3;     // the middle
inline constexpr int kRightMiddle = 6; // the right edge's middle
inline constexpr int kLeftMiddle = 10; // the left edge's middle
inline constexpr int kLeftTop = 24;    // the upper left corner
inline constexpr int kLeftBottom = 72; // the lower left corner

// Colours as initButtonText takes them, 0xBBGGRR.
inline constexpr int kWhite = 0xFFFFFF;
inline constexpr int kGrey = 0x4C4C4C;
inline constexpr int kBlack = 0x000000;

// The frames of the small buttons' faces: idle, then pressed.
inline constexpr std::array<int, 4> kBlueFace = {34, 33, 34, 33};
inline constexpr std::array<int, 4> kOrangeFace = {36, 35, 36, 35};
inline constexpr std::array<int, 4> kLongBlueFace = {38, 37, 38, 37};
inline constexpr std::array<int, 4> kWideBlueFace = {40, 39, 40, 39};

// The faces of the large sprite that never move while pressed: a row of
// the session list (a check button, its pressed look the next frame), a
// player's card and the court's card.
inline constexpr int kListRowFace = 40;
inline constexpr int kListRowPressedFace = 41;
inline constexpr int kCardFace = 42;
inline constexpr int kCourtCardFace = 44;

// The widgets every screen of the menu has; 0 also starts a session.
inline constexpr int kOkButton = 0;
inline constexpr int kBackButton = 1;
inline constexpr int kTitleBar = 2;

// A button of initButton: its widget slot, its box and the four frames of
// its looks (initalizeEffect says which look draws which frame).
struct ButtonRow
{
    int id;
    int sprite;
    int x, y, width, height;
    std::array<int, 4> frames;
    int secondSprite = kNone;
};

// The label of SetMenuButtonText: a text drawn by the button's label
// channel, moved by (dx, dy).
struct ButtonLabelRow
{
    int id;
    int font;
    int text;
    int dx, dy;
    int anchor;
};

// One of the two texts of initButtonText.
struct ButtonText
{
    int x, y;
    int channel;
    int font;
    int text;
    int colour;
    int anchor;
    int wrap = kNone;
};

// The two texts initButtonText gives a button.
struct ButtonTextRow
{
    int id;
    ButtonText first;
    ButtonText second;
};

// A text widget of addText, drawn by a channel of its parent's clips.
struct TextRow
{
    int id;
    const char* name;
    int parent;
    int font;
    int channel;
    float x, y;
    int anchor;
};

} // namespace mpmenu
