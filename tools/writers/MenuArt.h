// Simplified national flags and small top-down court plans for the menus'
// sprite sheets, written as the sheet description's own drawings (boxes,
// polygons, discs, lines), so that the sheet draws them like any other
// shape. Same arguments, same drawings.
#pragma once

#include <string>

namespace writers
{

// A flag from its design, one layer after the other, separated by ";":
//   h C C ...            horizontal bands, top to bottom
//   v C C ...            vertical bands, hoist to fly
//   cross C W [X]        upright cross, bars W thick, the upright at X
//   saltire C W          diagonal cross
//   disc C R [X Y]       disc of radius R
//   ring C R W [X Y]     circle of radius R, W thick
//   star C R [X Y [A]]   five-pointed star of outer radius R, turned A degrees
//   sun C R N [X Y]      disc with N rays, R to the rays' ends
//   flower C R [X Y]     five petals of length R
//   union X Y W H        the crosses of a union flag on blue, in that rectangle
//   tri C D              triangle from the hoist, its tip at D across
//   rect C X Y W H       rectangle
//   diamond C M          lozenge M inside the edges
//   poly C X Y X Y ...   polygon
//   line C W X Y X Y     straight stroke W thick
// A band colour may carry a weight ("FFFFFF*2" is twice as wide). Colours
// are RRGGBB or AARRGGBB; X and widths across are fractions of the flag's
// width, Y, radii and thicknesses fractions of its height. A thin dark edge
// is drawn last, as around every flag of the sheets.
// The drawings fill the rectangle (x, y, w, h); false with a message naming
// the first layer that cannot be read.
bool flagDrawings(const std::string& design, float x, float y, float w, float h,
                  std::string& drawings, std::string& error);

// The colours of a court plan: red, green, blue from 0 to 1, as the court
// descriptions give them.
struct CourtPlanColours
{
    float court[3] = {0.3f, 0.5f, 0.3f};
    float runoff[3] = {0.3f, 0.45f, 0.3f};
    float lines[3] = {0.96f, 0.96f, 0.94f};
    // Grass shows the light and dark bands of its mowing.
    bool mown = false;
};

// A court seen from above in the rectangle (x, y, w, h), the net across:
// the ground, the doubles court with its lines, the net and its posts, and
// a rounded frame.
std::string courtPlanDrawings(const CourtPlanColours& colours, float x, float y, float w, float h);

} // namespace writers
