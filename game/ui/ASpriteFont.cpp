// Sprite-font text: the shared character list, line layout with wrapping,
// alignment, spacing corrections and highlight markup, and drawing.
#include "ASpriteFont.h"

#include "ASprite.h"
#include "ASpriteManager.h"
#include "DrawnTexts.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IrrlichtDevice.h"
#include "SheetIds.h"
#include "base/Device.h"
#include "match/Environment.h"
#include "os.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Turns UTF-16 text into positioned glyphs of a sprite's frame 0 and paints them. Initialize loads
// the sprite and, once for all fonts, the table from character to glyph index. ArrangString looks
// up each character, breaks the text into lines and writes glyph positions relative to the text's
// origin; DrawString then places, records and paints them. The size of the latest layout stays in
// the shared _text_w and _text_h, so it must be read before any font lays out another string.
std::map<irr::u16, int> ASpriteFont::m_CharIndexTable;
int ASpriteFont::_text_h = 0;
int ASpriteFont::_text_w = 0;

static constexpr int kJapanese = 5;
// Highlighted runs are painted in these two opaque ARGB colours, whatever colour the caller
// passes.
static constexpr int kHighlightShadow = static_cast<int>(0xFF000000u);
static constexpr int kHighlightColour = static_cast<int>(0xFFFCFF5Eu);

namespace
{

// Which of the fonts with spacing corrections is being laid out.
struct FontKind
{
    bool menuGreenBlueBig = false;
    bool smallBlue = false;
    bool midBlue = false;
    bool japanese = false;
};

bool isPunctuation(irr::u16 c)
{
    return c == ':' || c == '.' || c == '%' || c == ',';
}

int advanceOf(irr::u16 c, int moduleWidth, const FontKind& kind)
{
    // Line measuring and glyph placing in ArrangString both use this value, so a correction made
    // here keeps wrapping and alignment in step. In the big menu font a 12-wide letter advances 9
    // and a 6-wide i advances 4; in Japanese, a 16-wide character from 256 up advances 16 + 2 - 3
    // = 15 there.
    int advance = moduleWidth;
    if (kind.japanese && c == '|')
        advance = 0;
    else if (kind.japanese && c >= 256)
        advance = moduleWidth + (kind.menuGreenBlueBig ? 2 : 1);
    if (kind.menuGreenBlueBig)
        advance -= (c == 'i' || c == 'I') ? 2 : 3;
    if (kind.midBlue && c == ' ')
        advance -= 4;
    if ((kind.smallBlue && c == '1') || c == '-')
        advance += 1;
    if (isPunctuation(c))
        advance += 2;
    return advance;
}

int placingOffsetOf(irr::u16 c, const FontKind& kind)
{
    // Shifts only where the glyph is drawn, not where the next one starts. Together with the 2
    // extra points of advance, a full stop 3 wide is drawn 1 point in and takes up 5, leaving a
    // point free on either side.
    int offset = kind.menuGreenBlueBig ? -1 : 0;
    if (isPunctuation(c) || c == '-')
        offset += 1;
    if (kind.japanese && c >= 256)
        offset += 1;
    return offset;
}

// The character each glyph draws: the list read backwards.
irr::u16 characterOf(int glyph)
{
    // Built on the first call that finds the character table filled, then kept. The table runs in
    // ascending character order and emplace keeps the first entry, so a glyph shared by several
    // characters reads back as the lowest of them.
    static std::map<int, irr::u16> characters;
    if (characters.empty())
        for (const auto& [character, index] : ASpriteFont::m_CharIndexTable)
            if (index != 0)
                characters.emplace(index, character);
    const auto found = characters.find(glyph);
    return found != characters.end() ? found->second : u'?';
}

// Where the placed glyphs' cells land on the screen, inside the clip, for
// the record of the frame's texts: a text per line and per highlighted run
// (with its shadow), so that each is measured on what lies behind it.
void recordDrawnTexts(const ASprite& sprite, const int* glyphs, const float* xs, const float* ys,
                      const int* highlighted, int count, int colour)
{
    // Undoing the pass's base matrix and then applying the composed one leaves the placement in
    // screen points. DrawString must therefore have called acceptLocalMatrix for this string
    // beforehand.
    irr::core::matrix4 toScreen;
    ASprite::worldMatix.getInverse(toScreen);
    toScreen *= ASprite::Global_WorldMatrix;
    struct Run
    {
        // The bounds start inside out, so the first corner replaces all four.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        float line = 0.0f;
        int highlight = 0;
        UTF16String words;
    };
    std::vector<Run> runs;
    for (int i = 0; i < count; ++i)
    {
        int module = 0, dx = 0, dy = 0, flags = 0;
        // Entries with bit 0x10 get no module width in ArrangString either, so they add neither a
        // box nor a character here.
        if (!sprite.getFModule(0, glyphs[i], module, dx, dy, flags) || (flags & 0x10) != 0)
            continue;
        // A hyphen stands a point higher on its line.
        if (runs.empty() || runs.back().highlight != highlighted[i] ||
            std::fabs(runs.back().line - ys[i]) > 1.0f)
        {
            Run begun;
            begun.line = ys[i];
            begun.highlight = highlighted[i];
            runs.push_back(begun);
        }
        Run& run = runs.back();
        run.words.push_back(characterOf(glyphs[i]));
        const float x = xs[i] + static_cast<float>(dx), y = ys[i] + static_cast<float>(dy);
        const float w = static_cast<float>(sprite.getModuleWidth(module));
        const float h = static_cast<float>(sprite.getModuleHeight(module));
        // All four corners are needed because rotated text can have its extremes at any of them.
        // World y points up while text y points down, hence the sign change on the way in and
        // again on the way out.
        for (const auto& [cx, cy] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}})
        {
            irr::core::vector3df corner(cx, -cy, 0.0f);
            toScreen.transformVect(corner);
            run.left = std::min(run.left, corner.X);
            run.right = std::max(run.right, corner.X);
            run.top = std::min(run.top, -corner.Y);
            run.bottom = std::max(run.bottom, -corner.Y);
        }
    }
    const auto add = [&](const Run& run, int offset, int tint, const UTF16String& words)
    {
        // Rounding outward keeps partly covered pixels inside the box.
        irr::core::rect<irr::s32> box(static_cast<irr::s32>(std::floor(run.left)) + offset,
                                      static_cast<irr::s32>(std::floor(run.top)) + offset,
                                      static_cast<irr::s32>(std::ceil(run.right)) + offset,
                                      static_cast<irr::s32>(std::ceil(run.bottom)) + offset);
        const irr::s32 height = box.getHeight();
        if (ASprite::Clip_Enable)
            box.clipAgainst(ASprite::Global_Clip);
        // A line its clip cuts to less than half its height shows no words.
        if (box.getWidth() > 0 && 2 * box.getHeight() >= height)
            drawntexts::record().add({box.UpperLeftCorner.X, box.UpperLeftCorner.Y,
                                      box.LowerRightCorner.X, box.LowerRightCorner.Y,
                                      sprite.m_index, static_cast<unsigned>(tint), words});
    };
    for (const Run& run : runs)
    {
        if (run.highlight == 0)
        {
            add(run, 0, colour, run.words);
            continue;
        }
        // The words are recorded with their highlight mark in front, once for the shadow a point
        // down and right and once for the text, matching the two paints in DrawString.
        UTF16String marked = {'^', 'H'};
        marked += run.words;
        add(run, 1, kHighlightShadow, marked);
        add(run, 0, kHighlightColour, marked);
    }
}

} // namespace

void ASpriteFont::fillCharIndexTable(const unsigned char* bytes, long size)
{
    if (bytes == nullptr)
        return;
    // The first two bytes are the byte-order mark, and each character after it is a little-endian
    // pair whose position is its glyph index. A size of 8 holds the mark and three characters, so
    // n runs from 0 to 2.
    for (long n = 0; n <= size / 2 - 2; ++n)
    {
        const auto c = static_cast<irr::u16>(bytes[2 + 2 * n] | (bytes[3 + 2 * n] << 8));
        const auto found = m_CharIndexTable.find(c);
        // The first non-zero position of a repeated character wins. A stored 0 may be replaced,
        // because ArrangString leaves one for each character it could not find.
        if (found == m_CharIndexTable.end() || found->second == 0)
            m_CharIndexTable[c] = static_cast<int>(n);
    }
}

void ASpriteFont::Initialize(int spriteIndex, int)
{
    m_spriteIndex = spriteIndex;
    ASpriteManager::getInstance().LoadASprite(spriteIndex);
    // The table is shared by all fonts, so later calls only load their own sprite.
    if (!m_CharIndexTable.empty() || global_device == nullptr)
        return;
    irr::io::IReadFile* file = global_device->getFileSystem()->createAndOpenFile("charTable.txt");
    if (file == nullptr)
    {
        irr::os::Printer::log("Could not open the character list", "charTable.txt", irr::ELL_ERROR);
        return;
    }
    const irr::s32 size = file->getSize();
    // A size of zero or less gives an empty buffer and no read; the length test below then rejects
    // it.
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    const irr::s32 got =
        bytes.empty() ? 0 : file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
    file->drop();
    // A list cut inside a character or without its byte-order mark would
    // give every character another's glyph; none, and the text stays blank.
    if (got != size || size < 4 || size % 2 != 0 || bytes[0] != 0xFF || bytes[1] != 0xFE)
    {
        irr::os::Printer::log("The character list is cut short or damaged", "charTable.txt",
                              irr::ELL_ERROR);
        return;
    }
    fillCharIndexTable(bytes.data(), got);
}

ASprite* ASpriteFont::getSprite() const
{
    return ASpriteManager::getInstance()[m_spriteIndex];
}

int ASpriteFont::getLineHeight() const
{
    // The first entry of frame 0 sets the height of every line, whichever glyphs the line holds. A
    // font without a sprite or without that entry has height 0.
    const ASprite* sprite = getSprite();
    int module = 0, dx = 0, dy = 0, flags = 0;
    if (sprite == nullptr || !sprite->getFModule(0, 0, module, dx, dy, flags))
        return 0;
    return sprite->getModuleHeight(module) & 0xFF;
}

int ASpriteFont::ArrangString(const UTF16String& text, int length, int flags, int* glyphs, int* xs,
                              int* ys, int* highlighted, int& count)
{
    count = 0;
    _text_h = 0;
    _text_w = 0;
    ASprite* sprite = getSprite();
    if (sprite == nullptr)
        return 0;
    // Longer texts are cut rather than written past the callers' arrays.
    length = std::clamp(length, 0, std::min(MAX_STRING, static_cast<int>(text.size())));

    ASpriteManager& sprites = ASpriteManager::getInstance();
    FontKind kind;
    // Fonts are told apart by comparing sprite pointers, so the corrections follow the sheet in
    // use and not the font object.
    kind.menuGreenBlueBig = sprite == sprites[font::kMenuGreenBlueBig];
    kind.smallBlue = sprite == sprites[font::kSmallBlue];
    kind.midBlue = sprite == sprites[font::kMidBlue];
    kind.japanese = Environment::languageID == kJapanese;

    const int glyphCount = sprite->getFModules(0);
    int glyphOf[MAX_STRING];
    int widthOf[MAX_STRING];
    for (int k = 0; k < length; ++k)
    {
        const auto found = m_CharIndexTable.find(text[k]);
        int glyph = 0;
        // An unknown character is remembered as glyph 0 and drawn as that glyph from now on.
        if (found == m_CharIndexTable.end())
            m_CharIndexTable[text[k]] = 0;
        else
            glyph = found->second;
        int module = 0, dx = 0, dy = 0, entryFlags = 0;
        // Characters below 32 and glyphs outside frame 0 are placed as nothing.
        const bool drawable = text[k] >= 32 && glyph >= 0 && glyph < glyphCount &&
                              sprite->getFModule(0, glyph, module, dx, dy, entryFlags);
        // A glyph of -1 takes no room and is skipped both when measuring and when placing.
        glyphOf[k] = drawable ? glyph : -1;
        widthOf[k] =
            drawable && (entryFlags & 0x10) == 0 ? sprite->getModuleWidth(module) & 0xFF : 0;
    }

    const int lineHeight = getLineHeight();
    int widest = 0;
    int lines = 0;
    int lineY = 0;
    // Declared outside the line loop, so a highlight opened on one line carries on over the
    // following lines until ^h.
    bool highlight = false;
    int i = 0;
    while (i < length)
    {
        int end = length;
        int width = 0;
        if (text[i] == '\n')
        {
            // A newline at the start of a line makes an empty line of full height: a, two newlines
            // and b give three lines. A newline that ends a line with text is used up with that
            // line, so a trailing one adds nothing.
            end = i + 1;
        }
        else
        {
            // The latest place where the line may be cut, and the line's width if it is cut there.
            int breakAt = -1;
            int breakWidth = 0;
            for (int j = i; j < length;)
            {
                const irr::u16 c = text[j];
                if (c == '\n')
                {
                    end = j + 1;
                    break;
                }
                if (c == '^')
                {
                    // A ^ with nothing after it ends the text.
                    if (j + 1 >= length)
                        break;
                    j += (text[j + 1] == 'H' || text[j + 1] == 'h') ? 2 : 1;
                    continue;
                }
                if (glyphOf[j] < 0)
                {
                    ++j;
                    continue;
                }
                width += advanceOf(c, widthOf[j], kind) + m_letterSpacing;
                // Going over the limit cuts after the last break point. With glyphs 10 wide, a
                // space of 4, spacing 1 and a limit of 40, "ab cd" reaches 27 after the space, 38
                // after c and 49 after d; the line ends after the space with width 26 and c starts
                // the next one.
                if (width > m_wrapWidth)
                {
                    if (breakAt >= 0)
                    {
                        end = breakAt + 1;
                        width = breakWidth;
                    }
                    else
                    {
                        // Without a break point the glyph that went over stays on this line, so
                        // each line takes at least one character.
                        end = j + 1;
                    }
                    break;
                }
                // Japanese text wraps only at the | characters placed in it, which are never
                // drawn.
                if (kind.japanese)
                {
                    if (c == '|')
                    {
                        breakAt = j;
                        breakWidth = width - m_letterSpacing;
                    }
                }
                else if (c == ' ')
                {
                    // A space followed by ! or : is no break point, which keeps the mark from
                    // starting a line.
                    const bool beforeMark =
                        j + 1 < length && (text[j + 1] == '!' || text[j + 1] == ':');
                    if (!beforeMark)
                    {
                        breakAt = j;
                        breakWidth = width - m_letterSpacing;
                    }
                }
                else if (c == ',' || c == '.' || c == '!' || c == ':')
                {
                    // The cut falls after the mark, so the mark stays with the word before it.
                    breakAt = j;
                    breakWidth = width;
                }
                ++j;
            }
        }

        int x = (flags & 4) ? -width : ((flags & 1) ? -(width / 2) : 0);
        for (int k = i; k < end; ++k)
        {
            const irr::u16 c = text[k];
            if (c == '\n')
                break;
            if (kind.japanese && c == '|')
                continue;
            if (c == '^')
            {
                if (k + 1 >= length)
                    break;
                if (text[k + 1] == 'H')
                    highlight = true;
                else if (text[k + 1] == 'h')
                    highlight = false;
                ++k;
                continue;
            }
            if (glyphOf[k] < 0)
                continue;
            glyphs[count] = glyphOf[k];
            // The offset goes into the stored position only, while x moves on by the plain
            // advance, so shifts do not add up along the line.
            xs[count] = x + placingOffsetOf(c, kind);
            ys[count] = lineY - (c == '-' ? 1 : 0);
            highlighted[count] = highlight ? 1 : 0;
            ++count;
            x += advanceOf(c, widthOf[k], kind) + m_letterSpacing;
        }

        _text_h += lineHeight;
        lineY += lineHeight;
        // A line that could not be broken widens the limit for the lines after it and for later
        // layouts of this font. With a limit of 50 and glyphs 10 wide, the sixth glyph brings the
        // line to 60 and the limit becomes 60.
        if (width > m_wrapWidth)
            m_wrapWidth = width;
        widest = std::max(widest, width);
        ++lines;
        // Moves on by at least one character, so the loop always ends.
        i = std::max(end, i + 1);
    }
    _text_w = widest;
    return lines;
}

void ASpriteFont::DrawString(const UTF16String& text, unsigned length, float x, float y,
                             float rotation, float scaleX, float scaleY, int colour, int flags)
{
    ASprite* sprite = getSprite();
    if (sprite == nullptr)
        return;
    if (rotation != 0.0f || scaleX != 1.0f || scaleY != 1.0f)
    {
        // The position goes into the matrix along with the turn and scale, so the whole string
        // turns about its origin. x and y are then zeroed, or the position would be applied twice.
        sprite->acceptLocalMatrix(x, y, rotation, scaleX, scaleY);
        x = 0.0f;
        y = 0.0f;
    }
    else
    {
        // Composing a neutral placement replaces whatever an earlier turned or scaled string left
        // in the shared matrix.
        sprite->acceptLocalMatrix(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    int glyphs[MAX_STRING];
    int xs[MAX_STRING];
    int ys[MAX_STRING];
    int highlighted[MAX_STRING];
    int count = 0;
    // The minimum is taken while the length is still unsigned; a huge value cast first could turn
    // negative and be clamped to no text at all.
    const int clamped = static_cast<int>(std::min<unsigned>(length, MAX_STRING));
    ArrangString(text, clamped, flags, glyphs, xs, ys, highlighted, count);
    // The height comes from the layout just made, so this must follow ArrangString. Bit 6 raises
    // the text by its full height and bit 1 by half, rounded down: 25 gives 12.
    if (flags & 0x40)
        y -= static_cast<float>(_text_h);
    if (flags & 2)
        y -= static_cast<float>(_text_h / 2);
    // A colour with alpha 0 is left out of the record of drawn texts.
    if (drawntexts::record().keeping() && (static_cast<unsigned>(colour) >> 24) != 0)
    {
        float placedX[MAX_STRING], placedY[MAX_STRING];
        for (int i = 0; i < count; ++i)
        {
            placedX[i] = x + static_cast<float>(xs[i]);
            placedY[i] = y + static_cast<float>(ys[i]);
        }
        recordDrawnTexts(*sprite, glyphs, placedX, placedY, highlighted, count, colour);
    }
    for (int i = 0; i < count; ++i)
    {
        const float gx = x + static_cast<float>(xs[i]);
        const float gy = y + static_cast<float>(ys[i]);
        if (highlighted[i])
        {
            // The shadow is painted first so that the highlighted glyph lies over it.
            sprite->PaintFModule(0, glyphs[i], gx + 1.0f, gy + 1.0f, 0.0f, 1.0f, 1.0f,
                                 kHighlightShadow, 0);
            sprite->PaintFModule(0, glyphs[i], gx, gy, 0.0f, 1.0f, 1.0f, kHighlightColour, 0);
        }
        else
        {
            sprite->PaintFModule(0, glyphs[i], gx, gy, 0.0f, 1.0f, 1.0f, colour, 0);
        }
    }
}
