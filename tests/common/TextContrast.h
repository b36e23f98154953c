// How well a text reads against what lies under it, from the picture alone:
// the contrast ratio (as the web's accessibility guidelines define it, 1 to
// 21) between the light and the dark ends of a box around the text. A text
// that reads makes one end of the box (its strokes or the ground under
// them) far from the other; a pale text on a pale ground, or no text at
// all, leaves the box near 1.
#pragma once

#include "irrTypes.h"

#include <vector>

namespace testsupport
{

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
float relativeLuminance(irr::u8 r, irr::u8 g, irr::u8 b);

// The contrast between the 97th and the 3rd percentile of luminance over
// [x0, x1) x [y0, y1) of an RGBA picture `width` pixels wide: the
// percentiles leave out a stray pixel of anti-aliasing.
float textContrast(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1, int y1);

// The contrast of a text of a known colour against the ground around it:
// the text is the pixels of the box within `tolerance` of `ink` on every
// channel (its strokes' cores: the tenth of them farthest from the ground);
// the ground is the median of the pixels more than two pixels away from
// any of them, so that neither the strokes' anti-aliasing nor a shadow
// drawn one or two pixels off them counts as ground. A pale label with a dark shadow
// on a pale ground thus measures near 1, as it reads. 1 when the box holds
// fewer than `fewest` text pixels (no such text) or no ground.
struct Ink
{
    irr::u8 r, g, b;
};
float labelContrast(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1, int y1,
                    Ink ink, int tolerance = 40, int fewest = 12);

// The same measure in the box round the text's pixels inside the given
// one, `margin` pixels wider each way: the ground under the words, not
// what lies round a face narrower than the box (a button's rectangle
// wider than its picture).
float labelContrastNearInk(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1,
                           int y1, Ink ink, int tolerance = 40, int margin = 4);

} // namespace testsupport
