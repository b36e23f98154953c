// The menus' shared backdrop as the built bundle holds it, for the checks
// of headless screenshots: over a light backdrop a light pixel alone does
// not tell a text from it, a pixel the screen drew over it does.
#pragma once

#include <irrTypes.h>

#include <string>
#include <vector>

namespace testsupport
{

// Frame 0 of the menus' background sheet: one module the size of the
// 480 x 320 screen, drawn from its top left corner, whose texels reach the
// screen unchanged wherever a menu draws nothing. RGBA, top row first;
// empty, with error saying why, when the bundle does not hold it so.
struct MenuBackdrop
{
    std::vector<irr::u8> rgba;
    std::string error;
};

// Read once from the bundle beside the test executables.
const MenuBackdrop& menuBackdrop();

// Whether pixel (x, y) of a 480 x 320 RGBA screenshot lies more than the
// texture's rounding away from the backdrop. The backdrop must be loaded.
bool drawnOverBackdrop(const std::vector<irr::u8>& rgba, int x, int y);

} // namespace testsupport
