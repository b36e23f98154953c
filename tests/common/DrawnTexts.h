// The texts a run's last frame drew, as the game writes them with
// --drawn-texts, and how well each one's fill reads against what lies
// behind it in the picture.
#pragma once

#include "irrTypes.h"

#include <string>
#include <vector>

namespace testsupport
{

struct DrawnText
{
    // The glyphs' cells in screen points (x1, y1 past the last pixel).
    int x0, y0, x1, y1;
    int font;
    unsigned colour; // ARGB
    std::string words;
    int channel(int shift) const { return static_cast<int>((colour >> shift) & 0xFFu); }
    bool opaque() const { return channel(24) == 0xFF; }
};

// Every line of the file; a line that does not read is a test failure.
std::vector<DrawnText> readDrawnTexts(const std::string& path);

// A copy of another text's words drawn before it, under it, at most three
// pixels off: a shadow or an outline, which is no text of its own.
bool isShadowOf(const DrawnText& text, const std::vector<DrawnText>& all);

// A text's fill against the pixels behind its glyphs in an RGBA picture
// `width` pixels wide. The fill is every pixel of the text's cells in its
// colour as the fonts shade it (the tint times white down to three
// quarters of it); behind it is what lies in and round the cells more than
// two pixels from any such pixel and from the ink of the other texts drawn
// there (its shadow or outline is not its ground). The ratio of their
// median luminances; 1 when fewer than `fewest` pixels show the fill.
struct FillContrast
{
    float ratio = 1.0f;
    int fillPixels = 0;
};
FillContrast fillContrast(const std::vector<irr::u8>& rgba, int width, const DrawnText& text,
                          const std::vector<DrawnText>& all, int fewest = 3);

} // namespace testsupport

namespace testsupport
{

// Every opaque text of the frame but the shadows reads at `least` or
// better; `where` names the picture in the failures.
void expectEveryTextReads(const std::vector<irr::u8>& rgba, int width,
                          const std::vector<DrawnText>& texts, const std::string& where,
                          float least = 4.5f);

} // namespace testsupport
