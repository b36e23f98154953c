/*
 * Loads bitmap fonts and draws and measures text with them. Glyphs come either from an image in
 * which coloured pixels mark the corners of each glyph, or from XML elements that name textures
 * and rectangles. Both ways put rectangles and sprites into the sprite bank and widths into Areas,
 * with CharacterMap leading from a character to its index in Areas. finishLoad then picks the
 * fallback glyph and the line height, after which drawing and measuring find their glyphs through
 * areaOf. Loading needs both a driver and a sprite bank.
 */
#include "CGUIFont.h"

#include "ETextureCreationFlag.h"
#include "IGUIEnvironment.h"
#include "IGUISpriteBank.h"
#include "IImage.h"
#include "IReadFile.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "irrString.h"
#include "os.h"

#include <algorithm>
#include <limits>

namespace irr::gui
{

static constexpr const c8* NoCornersMessage =
    "Either no upper or lower corner pixels in the font file. If this font was made using the "
    "new font tool, please load the XML file instead. If not, the font may be corrupted.";
static constexpr const c8* UnequalCornersMessage =
    "The amount of upper corner pixels and the lower corner pixels is not equal, font file may "
    "be corrupted.";
static constexpr const c8* TexturesMessage = "Unable to load all textures in the font, aborting";

// Limits on values read from font XML files, far beyond any real font, so
// that no size taken from a file can exhaust memory or overflow the pen.
static constexpr s32 MaxTextureSlots = 256;
static constexpr u32 MaxCoordinate = 1u << 24;
static constexpr s32 MaxSpacing = 1 << 24;

// Pen positions and widths are summed in 64 bits and narrowed only here, so a very long text ends
// at the limit of s32 and does not wrap round.
static s32 clampToS32(s64 value)
{
    return static_cast<s32>(
        std::clamp<s64>(value, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max()));
}

// The environment is not grabbed: its table holds the font, and a reference back would keep both
// alive.
CGUIFont::CGUIFont(IGUIEnvironment* environment, const c8* fileName) : Environment(environment)
{
    if (!Environment)
        return;
    Driver = Environment->getVideoDriver();
    // Null when the name already has a bank; loading then returns false.
    SpriteBank = Environment->addEmptySpriteBank(fileName);
    if (SpriteBank)
        SpriteBank->grab();
    if (Driver)
        Driver->grab();
}

CGUIFont::~CGUIFont()
{
    if (Driver)
        Driver->drop();
    if (SpriteBank)
        SpriteBank->drop();
}

bool CGUIFont::load(const c8* fileName)
{
    if (!Driver)
        return false;
    // loadTexture takes over the new image, including the null of a failed read, so nothing is
    // dropped here.
    return loadTexture(Driver->createImageFromFile(fileName), fileName);
}

bool CGUIFont::load(io::IReadFile* file)
{
    if (!Driver || !file)
        return false;
    return loadTexture(Driver->createImageFromFile(file), file->getFileName());
}

// A character that is not in the map gets the area at WrongCharacter, the space if the font has
// one. Callers see null only when that index lies outside the list too.
const CGUIFont::SFontArea* CGUIFont::areaOf(wchar_t c) const
{
    const auto* node = CharacterMap.find(c);
    const u32 index = node ? static_cast<u32>(node->getValue()) : WrongCharacter;
    // A font that never loaded has no areas: reading one would run past the list.
    return index < Areas.size() ? &Areas[index] : nullptr;
}

// Used by the image scan, where rectangle, sprite and area are added in step and share one number:
// in an empty bank the third glyph is 2 in all three lists. The frame names texture 0, which
// loadTexture adds after the scan.
void CGUIFont::addGlyph(const core::rect<s32>& rectangle, u32 rectNumber, u32 areaNumber,
                        wchar_t character)
{
    SGUISprite sprite;
    sprite.Frames.push_back(SGUISpriteFrame{0, rectNumber});
    sprite.frameTime = 0;
    SpriteBank->getSprites().push_back(sprite);

    SFontArea area;
    area.width = rectangle.getWidth();
    area.spriteno = rectNumber;
    Areas.push_back(area);
    CharacterMap.set(character, static_cast<s32>(areaNumber));
}

// The scan of a 32-bit or 16-bit image; `Pixel` is the pixel word and
// `opaque` the bit pattern that makes its alpha full.
template <class Pixel, class AddGlyph>
static void scanMarkers(video::IImage* image, Pixel opaque, core::array<core::rect<s32>>& rects,
                        s32& lowerRightPositions, AddGlyph addGlyph)
{
    auto* bytes = static_cast<u8*>(image->lock());
    if (!bytes)
    {
        os::Printer::log("Could not lock texture while preparing texture for a font.", ELL_ERROR);
        return;
    }
    const core::dimension2d<s32> size = image->getDimension();
    const u32 pitch = image->getPitch();
    // Rows are stepped by the pitch in bytes, as a row may be longer than its visible pixels.
    auto row = [&](s32 y) { return reinterpret_cast<Pixel*>(bytes + pitch * static_cast<u32>(y)); };

    Pixel* top = row(0);
    // The first three pixels of the top row define the colours of upper left corners, lower right
    // corners and background. The first is also a real marker, so it is written back with full
    // alpha to match itself and open the first glyph at (0, 0).
    const Pixel upperLeft = static_cast<Pixel>(top[0] | opaque);
    top[0] = upperLeft;
    const Pixel lowerRight = size.Width > 1 ? top[1] : upperLeft;
    const Pixel background = size.Width > 2 ? top[2] : upperLeft;
    // The second pixel is only a colour sample. Left as it was, the scan would take it for a lower
    // right corner and close the first glyph at (1, 0).
    if (size.Width > 1)
        top[1] = background;

    lowerRightPositions = 0;
    for (s32 y = 0; y < size.Height; ++y)
    {
        Pixel* pixels = row(y);
        for (s32 x = 0; x < size.Width; ++x)
        {
            if (pixels[x] == upperLeft)
            {
                // Markers and background become 0, which is transparent in both pixel formats, so
                // they do not show when glyphs are drawn.
                pixels[x] = 0;
                rects.push_back(core::rect<s32>(x, y, x, y));
            }
            else if (pixels[x] == lowerRight)
            {
                // A lower right corner needs an upper left one before it: with one rectangle open,
                // a second closing corner gives 1 >= 1. The count goes back to 0, which makes
                // loadTexture reject the font.
                if (static_cast<u32>(lowerRightPositions) >= rects.size())
                {
                    image->unlock();
                    lowerRightPositions = 0;
                    return;
                }
                pixels[x] = 0;
                // Corners are paired by order of appearance, row by row from the left: the n-th
                // lower right corner closes the n-th rectangle. Corners at (0, 0) and (7, 11) give
                // a glyph 7 wide and 11 high.
                core::rect<s32>& rect = rects[static_cast<u32>(lowerRightPositions)];
                rect.LowerRightCorner = core::position2d<s32>(x, y);
                addGlyph(rect, static_cast<u32>(lowerRightPositions));
                ++lowerRightPositions;
            }
            else if (pixels[x] == background)
            {
                pixels[x] = 0;
            }
        }
    }
    image->unlock();
}

// Characters are numbered from the space onwards: glyph 0 is ' ' (32) and glyph 33 is 'A' (65).
void CGUIFont::readPositions32bit(video::IImage* image, s32& lowerRightPositions)
{
    scanMarkers<u32>(image, 0xFF000000u, SpriteBank->getPositions(), lowerRightPositions,
                     [this](const core::rect<s32>& rect, u32 n)
                     { addGlyph(rect, n, n, static_cast<wchar_t>(32 + n)); });
}

// 0x8000 is the alpha bit of A1R5G5B5; loadTexture converts R5G6B5, which has no alpha, before it
// comes here.
void CGUIFont::readPositions16bit(video::IImage* image, s32& lowerRightPositions)
{
    scanMarkers<u16>(image, static_cast<u16>(0x8000), SpriteBank->getPositions(),
                     lowerRightPositions,
                     [this](const core::rect<s32>& rect, u32 n)
                     { addGlyph(rect, n, n, static_cast<wchar_t>(32 + n)); });
}

// Owns the image passed in and drops it on each path where it is not null.
bool CGUIFont::loadTexture(video::IImage* image, const c8* name)
{
    if (!image)
        return false;
    if (!SpriteBank)
    {
        image->drop();
        return false;
    }
    s32 lowerRightPositions = 0;
    video::IImage* scanned = image;
    video::IImage* copy = nullptr;
    const video::ECOLOR_FORMAT format = image->getColorFormat();
    const bool has16Bits = format == video::ECF_A1R5G5B5 || format == video::ECF_R5G6B5;
    const bool has32Bits = format == video::ECF_A8R8G8B8 || format == video::ECF_R8G8B8;
    // Formats without alpha are converted first, because the scan clears pixels to transparent
    // and, for 24-bit images, reads whole 32-bit words.
    if (format == video::ECF_R5G6B5)
        copy = Driver->createImage(video::ECF_A1R5G5B5, image);
    else if (format == video::ECF_R8G8B8)
        copy = Driver->createImage(video::ECF_A8R8G8B8, image);
    if (copy)
        scanned = copy;

    // An image in another format, or an empty one, is not scanned; the count stays 0 and the load
    // fails with the corner message.
    const bool scannable = (has16Bits || has32Bits) && scanned->getDimension().Width > 0 &&
                           scanned->getDimension().Height > 0;
    if (scannable && has16Bits)
        readPositions16bit(scanned, lowerRightPositions);
    else if (scannable)
        readPositions32bit(scanned, lowerRightPositions);

    finishLoad();

    IGUISpriteBank& bank = *SpriteBank;
    const bool found = lowerRightPositions != 0 && bank.getSprites().size() != 0;
    if (!found)
        os::Printer::log(NoCornersMessage, ELL_ERROR);
    else if (static_cast<u32>(lowerRightPositions) != bank.getPositions().size())
        os::Printer::log(UnequalCornersMessage, ELL_ERROR);

    bool loaded = false;
    if (found)
    {
        // Made from the scanned image and after the scan, so that the cleared markers are part of
        // the texture.
        video::ITexture* texture = Driver->addTexture(name, scanned);
        bank.addTexture(texture);
        loaded = true;
    }
    if (copy)
        copy->drop();
    image->drop();
    return loaded;
}

void CGUIFont::finishLoad()
{
    // Without a space glyph the fallback index keeps the value it had.
    if (const auto* space = CharacterMap.find(L' '))
        WrongCharacter = static_cast<u32>(space->getValue());
    MaxHeight = 0;
    // The tallest rectangle becomes the height of a line, which getDimension adds for each line.
    for (const core::rect<s32>& rect : SpriteBank->getPositions())
        MaxHeight = std::max(MaxHeight, rect.getHeight());
}

// Up to four unsigned decimal numbers, each followed by any run of spaces and
// commas; reading stops at any other character and missing numbers are 0.
static core::rect<s32> parseRectangle(const wchar_t* text)
{
    u32 values[4] = {};
    const core::stringc narrow(text);
    const c8* c = narrow.c_str();
    for (u32& value : values)
    {
        if (*c < '0' || *c > '9')
            break;
        for (; *c >= '0' && *c <= '9'; ++c)
            value = std::min(value * 10 + static_cast<u32>(*c - '0'), MaxCoordinate);
        while (*c == ' ' || *c == ',')
            ++c;
    }
    return core::rect<s32>(static_cast<s32>(values[0]), static_cast<s32>(values[1]),
                           static_cast<s32>(values[2]), static_cast<s32>(values[3]));
}

bool CGUIFont::readTextureElement(io::IIrrXMLReader<wchar_t>* xml)
{
    const core::stringc fileName(xml->getAttributeValue(L"filename"));
    const s32 index = xml->getAttributeValueAsInt(L"index");
    const core::stringw alpha(xml->getAttributeValue(L"hasAlpha"));

    // A slot number from the file decides how many entries the bank grows by.
    if (index < 0 || index >= MaxTextureSlots)
    {
        os::Printer::log(TexturesMessage, ELL_ERROR);
        return false;
    }
    const u32 slot = static_cast<u32>(index);
    // Textures may come in any order, so missing slots are filled with null. Index 2 in an empty
    // bank adds three entries, and then the third is set.
    while (SpriteBank->getTextureCount() < slot + 1)
        SpriteBank->addTexture(nullptr);

    // The flag belongs to the driver and affects later textures as well, so mip maps are switched
    // off for this one load and the old setting is put back.
    const bool mipMaps = Driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    SpriteBank->setTexture(slot, Driver->getTexture(fileName.c_str()));
    Driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);

    video::ITexture* texture = SpriteBank->getTexture(slot);
    if (!texture)
    {
        os::Printer::log(TexturesMessage, ELL_ERROR);
        return false;
    }
    // Only an explicit "false" makes the colour of the top left pixel transparent; a missing
    // attribute leaves the texture as it is.
    if (alpha == L"false")
        Driver->makeColorKeyTexture(texture, core::position2d<s32>(0, 0));
    return true;
}

void CGUIFont::readCharacterElement(io::IIrrXMLReader<wchar_t>* xml)
{
    const wchar_t* character = xml->getAttributeValue(L"c");
    // Without a character there is nothing to map the glyph to.
    if (!character)
        return;

    SFontArea area;
    area.underhang = std::clamp(xml->getAttributeValueAsInt(L"u"), -MaxSpacing, MaxSpacing);
    area.overhang = std::clamp(xml->getAttributeValueAsInt(L"o"), -MaxSpacing, MaxSpacing);
    // Taken before the sprite is added, so it is the index that the push below will fill. The same
    // holds for the area and rectangle numbers, and these sizes must be read before their lists
    // grow.
    area.spriteno = SpriteBank->getSprites().size();

    const core::rect<s32> rectangle = parseRectangle(xml->getAttributeValue(L"r"));
    // insert keeps an existing entry, so the first element for a character wins. Only the first
    // character of the attribute counts.
    CharacterMap.insert(character[0], static_cast<s32>(Areas.size()));

    SGUISprite sprite;
    sprite.Frames.push_back(SGUISpriteFrame{static_cast<u32>(xml->getAttributeValueAsInt(L"i")),
                                            SpriteBank->getPositions().size()});
    sprite.frameTime = 0;
    SpriteBank->getPositions().push_back(rectangle);
    area.width = rectangle.getWidth();
    SpriteBank->getSprites().push_back(sprite);
    Areas.push_back(area);
}

// Reads to the end of the XML. Glyphs store only texture numbers, so texture and character
// elements may come in any order. A texture that fails ends the load before finishLoad has run.
bool CGUIFont::load(io::IIrrXMLReader<wchar_t>* xml)
{
    if (!SpriteBank || !Driver || !xml)
        return false;
    while (xml->read())
    {
        if (xml->getNodeType() != io::EXNT_ELEMENT)
            continue;
        const core::stringw name(xml->getNodeName());
        if (name == L"Texture")
        {
            if (!readTextureElement(xml))
                return false;
        }
        else if (name == L"c")
        {
            readCharacterElement(xml);
        }
    }
    finishLoad();
    return true;
}

void CGUIFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color,
                    bool hcenter, bool vcenter, const core::rect<s32>* clip)
{
    if (!Driver || !SpriteBank || !text)
        return;
    s64 x = position.UpperLeftCorner.X;
    s64 y = position.UpperLeftCorner.Y;
    if (hcenter || vcenter)
    {
        const core::dimension2d<s32> size = getDimension(text);
        // A text wider than the rectangle sticks out on both sides: width 100 and text 40 shift
        // the pen by 30, text 130 by -15.
        if (hcenter)
            x += (static_cast<s64>(position.getWidth()) - size.Width) >> 1;
        if (vcenter)
            y += (static_cast<s64>(position.getHeight()) - size.Height) >> 1;
    }
    for (const wchar_t* c = text; *c; ++c)
    {
        const SFontArea* area = areaOf(*c);
        if (!area)
            return;
        // The underhang moves the pen before the glyph is drawn, the rest after it. With underhang
        // -1, width 8, overhang 1 and no kerning, the glyph is drawn at x - 1 and the next one
        // starts from x + 8.
        x += area->underhang;
        SpriteBank->draw2DSprite(area->spriteno,
                                 core::position2d<s32>(clampToS32(x), clampToS32(y)), clip, color,
                                 0, 0, true, false);
        x += static_cast<s64>(area->width) + area->overhang + GlobalKerningWidth;
    }
}

core::dimension2d<s32> CGUIFont::getDimension(const wchar_t* text) const
{
    s64 lineWidth = 0;
    s64 widest = 0;
    s64 height = 0;
    for (const wchar_t* c = text ? text : L""; *c; ++c)
    {
        if (*c == L'\r' || *c == L'\n')
        {
            // A carriage return with its line feed is one break, so "ab\r\ncd" measures two lines,
            // not three.
            if (c[0] == L'\r' && c[1] == L'\n')
                ++c;
            widest = std::max(widest, lineWidth);
            height += MaxHeight;
            lineWidth = 0;
            continue;
        }
        if (const SFontArea* area = areaOf(*c))
            lineWidth += static_cast<s64>(area->underhang) + area->overhang + area->width +
                         GlobalKerningWidth;
    }
    // Adds the last line, which no break closes. Empty or null text therefore measures 0 wide and
    // one line high, and a trailing break adds an empty line.
    height += MaxHeight;
    widest = std::max(widest, lineWidth);
    return core::dimension2d<s32>(clampToS32(widest), clampToS32(height));
}

// Returns the first character whose right edge reaches pixelX, or -1 beyond the end. With two
// glyphs 8 wide and no overhangs, 8 gives index 0 and 10 gives index 1.
s32 CGUIFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
    s64 sum = 0;
    for (s32 i = 0; text && text[i]; ++i)
    {
        if (const SFontArea* area = areaOf(text[i]))
            sum += static_cast<s64>(area->width) + area->overhang + area->underhang;
        if (sum >= pixelX)
            return i;
    }
    return -1;
}

// Adds this letter's overhang and the previous letter's underhang to the global kerning; a null
// letter leaves out its share, and a null thisLetter gives the global value alone.
s32 CGUIFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const
{
    s32 kerning = GlobalKerningWidth;
    if (!thisLetter)
        return kerning;
    if (const SFontArea* area = areaOf(*thisLetter))
        kerning += area->overhang;
    if (previousLetter)
        if (const SFontArea* previous = areaOf(*previousLetter))
            kerning += previous->underhang;
    return kerning;
}

u32 CGUIFont::getSpriteNoFromChar(const wchar_t* c) const
{
    const SFontArea* area = c ? areaOf(*c) : nullptr;
    // 0 is also the number of the first sprite, so the result does not show whether a glyph was
    // found.
    return area ? area->spriteno : 0;
}

} // namespace irr::gui
