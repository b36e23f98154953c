// What the two options screens (the main menu's and the match's) share: the
// setting behind each selector and slider, taken into the match world and
// written to the save file at once, the scroll list with its bar kept in
// step, the volume slides, and the value text's pulse after a change.
#pragma once

#include "irrTypes.h"

#include <memory>

namespace ui
{
class AdjustableSlide;
class VScroll;
class VScrollPanel;
class Widget;
} // namespace ui
class Anim2DChanle;
class UIWidgetAnimator;

namespace optionrows
{

// The selectors, in the order of the screens' tables.
inline constexpr int kDifficulty = 0;
inline constexpr int kServe = 1;
inline constexpr int kControl = 2;
inline constexpr int kHand = 3;
inline constexpr int kReorientation = 4;
// The control type under which the hand cannot be chosen (tilt).
inline constexpr int kTiltControl = 2;

// The value after a step of -1 (left) or +1 (right) among count values,
// wrapping at both ends.
constexpr int stepped(int current, int count, int direction)
{
    return ((current + count + direction) % count + count) % count;
}

// The selector's value into the match world and the save file's copy of the
// settings. The difficulty also sets the computer's level of the quick and
// multiplayer matches.
void storeSelector(int selector, int value);
// Writes the settings of the match world into the save file's header and the
// first quick-match and multiplayer choices into the current profile; false,
// logged, when the file cannot be read or written.
bool saveSelectors();

// The volume (0 effects, 1 music) into the match world, the save file's copy
// and the sound manager (whole numbers).
void storeVolume(int slider, float value);
// Writes both volumes, fractions dropped, into the save file's header; false,
// logged, when it cannot be read or written.
bool saveVolumes();

// The list's and the bar's rectangles and ranges.
struct ScrollLayout
{
    irr::s32 panelX, panelY, panelWidth, panelHeight;
    irr::s32 clipX0, clipY0, clipX1, clipY1;
    irr::s32 barX, barY, barWidth, barHeight;
    float step;
    float max;
    float panelDragScale;
    float barDragScale;
};
// The scroll panel "Widget_Option_VScroll" and its bar "Widget_VScrollBar",
// both children of root, at value 0.
void makeScroll(ui::Widget* root, const ScrollLayout& layout, ui::VScrollPanel*& panel,
                ui::VScroll*& bar);
// The other of the two follows the one that moved, without step rounding.
void syncScroll(ui::VScrollPanel& panel, ui::VScroll& bar, bool barMoved);

// A volume slide from 0 to 100 in whole steps, set to value.
ui::AdjustableSlide* makeVolumeSlide(const char* name, irr::s32 x, irr::s32 y, irr::s32 width,
                                     irr::s32 height, float value);

// The value text of a Change clip: to 105 % at tick 3 and back at tick 6.
void addPulse(Anim2DChanle& value);
// Text entry `entry` of every clip of the animator becomes (font, text).
void setText(UIWidgetAnimator* animator, int entry, int font, int text);

} // namespace optionrows
