/*
 * Measures, wraps and draws text with FreeType faces through a single OpenGL ES alpha texture. For
 * each character, choose picks a face and glyph index; advance then gives its width in points,
 * while glyph rasterises it at pixel size into the atlas, and drawLine turns the results into
 * textured quads. Faces open on first use, and a failure is remembered until setFontFolder is
 * called. Measuring and wrapping need no GL context, but drawing and solidTexture do. Widths, face
 * choices and atlas places are cached, and each face keeps one current size that measuring and
 * drawing take turns to set.
 */
#include "platform/toolkit/TextEngine.h"

#include "platform/FreeTypeLibrary.h"
#include "platform/Log.h"
#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/TextRecord.h"
#include "platform/toolkit/Utf8.h"

#include <GLES/gl.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace toolkit
{

namespace
{

// The faces of the bundle's font folder, in the order of FaceSlot.
constexpr std::array<const char*, 3> FaceFiles = {
    "LiberationSans-Regular.ttf",
    "LiberationSans-Bold.ttf",
    "VL-Gothic-Regular.ttf",
};
enum FaceSlot
{
    Regular = 0,
    Bold = 1,
    Japanese = 2,
};

constexpr int AtlasSide = 1024;
// Gap to the right of and below each glyph, so that linear filtering at a quad's edge does not
// reach its neighbour.
constexpr int GlyphPadding = 1;
constexpr int WhiteSide = 4;

std::string executableFolder()
{
    char path[PATH_MAX];
    // readlink does not end the path with a zero byte, so the string is built from the returned
    // length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string exe(path, static_cast<std::size_t>(length));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// Where the faces are when nobody said: beside the program (a build tree's
// bin/), in $TENNIS_DATA_DIR, in the installed share/tennis/ beside the
// program's bin/, or in the build tree's bin/ beside its tests/ and
// benchmarks/ folders.
std::string defaultFontFolder()
{
    const std::string exe = executableFolder();
    std::vector<std::string> candidates = {exe + "/fonts"};
    if (const char* data = std::getenv("TENNIS_DATA_DIR"); data && *data)
        candidates.push_back(std::string(data) + "/fonts");
    candidates.push_back(exe + "/../share/tennis/fonts");
    candidates.push_back(exe + "/../bin/fonts");
    // A folder counts as found when the regular face in it is readable; the other two faces are
    // not checked.
    for (const std::string& folder : candidates)
        if (access((folder + "/" + FaceFiles[0]).c_str(), R_OK) == 0)
            return folder;
    // With no match the first candidate is returned, and load then logs the faces it could not
    // open there.
    return candidates.front();
}

// Sizes are keyed in 64ths, as FreeType's 26.6 numbers.
std::int64_t sizeKey(float size)
{
    // 12.5 becomes 800. Rounding also lets sizes that differ by less than a 64th share cache
    // entries.
    return std::lround(static_cast<double>(size) * 64.0);
}

struct GlyphKey
{
    std::int64_t packed;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash
{
    std::size_t operator()(const GlyphKey& k) const { return std::hash<std::int64_t>()(k.packed); }
};
// Packs all that tells one cached glyph from another into a single integer. The advance cache
// always passes false for emboldened, so a normal and an emboldened glyph of the same face share
// one width.
GlyphKey glyphKey(int face, std::int64_t size64, unsigned glyph, bool emboldened)
{
    // face: 2 bits, emboldened: 1 bit, size in 64ths: 24 bits, glyph: 32 bits.
    const auto packed = (static_cast<std::int64_t>(face) << 61) |
                        (static_cast<std::int64_t>(emboldened) << 60) |
                        ((size64 & 0xFFFFFF) << 32) | static_cast<std::int64_t>(glyph);
    return {packed};
}

// A width of zero marks a glyph with nothing to draw, such as a space or one that failed to
// render.
struct AtlasGlyph
{
    int x = 0, y = 0, width = 0, height = 0; // in the atlas, pixels
    int left = 0, top = 0; // bearing from the pen, pixels (top: above the baseline)
};

// The face that draws a character for a font, and its glyph index; whether
// the bold look must be made by emboldening.
struct Choice
{
    int slot;
    unsigned glyph;
    bool embolden;
};

} // namespace

// Owns the FreeType library, its faces and the caches built from them, and holds the name of the
// atlas texture.
struct TextEngine::Impl
{
    std::string folder;
    // While this is false, load looks for the folder itself.
    bool folderSet = false;
    // Together with ok this remembers the outcome of load, so a failed start is neither repeated
    // nor logged again for each character.
    bool tried = false;
    bool ok = false;
    const platform::freetype::Functions* ft = nullptr;
    FT_Library library = nullptr;
    std::array<FT_Face, FaceFiles.size()> faces{};
    // The size each face is set to now, in 64ths; zero means none was set yet.
    std::array<std::int64_t, FaceFiles.size()> faceSize{};

    std::unordered_map<GlyphKey, float, GlyphKeyHash> advances; // points, unscaled size key
    std::unordered_map<GlyphKey, AtlasGlyph, GlyphKeyHash> glyphs;
    // Counts misses of the glyph cache, including glyphs that turn out blank or fail to load.
    std::size_t rasterisations = 0;
    // Mutable because choose is const and fills it, also when called from the const kerning.
    mutable std::unordered_map<std::uint64_t, Choice> choices;

    unsigned atlas = 0;
    // The atlas is filled in shelves: the next free x, the top of the current shelf, and the
    // height of its tallest glyph so far.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;

    ~Impl() { unload(); }

    // Faces are closed before the library that made them. The caches go too, because glyph indices
    // and widths belong to the old faces, and the zeroed sizes make setSize act on the new ones.
    void unload()
    {
        for (FT_Face& face : faces)
        {
            if (face)
                ft->FT_Done_Face(face);
            face = nullptr;
        }
        if (library)
            ft->FT_Done_FreeType(library);
        library = nullptr;
        tried = false;
        ok = false;
        advances.clear();
        glyphs.clear();
        choices.clear();
        faceSize.fill(0);
    }

    bool load()
    {
        if (tried)
            return ok;
        tried = true;
        if (!folderSet)
            folder = defaultFontFolder();
        std::string error;
        ft = platform::freetype::functions(error);
        if (ft == nullptr)
        {
            platform::logLine("toolkit: %s", error.c_str());
            return false;
        }
        if (ft->FT_Init_FreeType(&library) != 0)
        {
            platform::logLine("toolkit: FreeType does not start");
            library = nullptr;
            return false;
        }
        for (std::size_t i = 0; i < FaceFiles.size(); ++i)
        {
            const std::string path = folder + "/" + FaceFiles[i];
            if (ft->FT_New_Face(library, path.c_str(), 0, &faces[i]) != 0)
            {
                // A missing face is tolerated unless it is the regular one: bold falls back to
                // regular, and the Japanese lookup is skipped.
                faces[i] = nullptr;
                platform::logLine("toolkit: no font face %s", path.c_str());
            }
        }
        if (!faces[Bold])
            platform::logLine("toolkit: bold text is drawn with the regular face");
        ok = faces[Regular] != nullptr;
        return ok;
    }

    FT_Face face(int slot) const { return faces[static_cast<std::size_t>(slot)]; }

    // Must come before each scaled FT_Load_Glyph, since measuring asks for point sizes and drawing
    // for pixel sizes on the same face.
    void setSize(int slot, std::int64_t size64)
    {
        if (faceSize[static_cast<std::size_t>(slot)] == size64)
            return;
        // At 72 dots per inch a point equals a pixel, so the same 64ths serve both uses.
        ft->FT_Set_Char_Size(face(slot), 0, static_cast<FT_F26Dot6>(size64), 72, 72);
        faceSize[static_cast<std::size_t>(slot)] = size64;
    }

    Choice choose(char32_t code, bool bold) const
    {
        // Bit 0 holds the weight and the code sits above it: a bold 'A', code 65, has key 131.
        const std::uint64_t key = (static_cast<std::uint64_t>(code) << 1) | (bold ? 1u : 0u);
        if (auto it = choices.find(key); it != choices.end())
            return it->second;
        const Choice c = lookUp(code, bold);
        choices.emplace(key, c);
        return c;
    }

    // Tries the bold or regular face first and the Japanese one second; FreeType returns index 0
    // for a character a face lacks. Bold text found only in the Japanese face is marked for
    // emboldening, as there is no bold file for it.
    Choice lookUp(char32_t code, bool bold) const
    {
        const int first = bold && faces[Bold] ? Bold : Regular;
        if (const unsigned g = ft->FT_Get_Char_Index(face(first), code))
            return {first, g, false};
        if (faces[Japanese])
            if (const unsigned g = ft->FT_Get_Char_Index(face(Japanese), code))
                return {Japanese, g, bold};
        // The missing-glyph box of the first face.
        return {first, 0, false};
    }

    float advance(char32_t code, const Font& font)
    {
        if (!load() || font.size <= 0)
            return 0;
        const Choice c = choose(code, font.isBold());
        const std::int64_t size64 = sizeKey(font.size);
        const GlyphKey key = glyphKey(c.slot, size64, c.glyph, false);
        if (auto it = advances.find(key); it != advances.end())
            return it->second;
        setSize(c.slot, size64);
        // Stays zero, and is cached as zero, when the glyph does not load. linearHoriAdvance is a
        // 16.16 fixed-point number, so 786432 means 12 points.
        float value = 0;
        // The unhinted advance keeps measurement the same at every scale.
        if (ft->FT_Load_Glyph(face(c.slot), c.glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            value = static_cast<float>(face(c.slot)->glyph->linearHoriAdvance) / 65536.0f;
        advances.emplace(key, value);
        return value;
    }

    // Checks ok instead of calling load, so an advance call has to come first; measureWidth and
    // drawLine both make one before they ask for kerning.
    float kerning(char32_t left, char32_t right, const Font& font) const
    {
        // Without the faces there is nothing to measure (and no face to ask).
        if (!ok)
            return 0;
        const int first = font.isBold() && faces[Bold] ? Bold : Regular;
        if (!FT_HAS_KERNING(face(first)))
            return 0;
        const Choice a = choose(left, font.isBold());
        const Choice b = choose(right, font.isBold());
        FT_Face f = face(a.slot);
        // A pair split between two faces has no common kerning table.
        if (a.slot != b.slot || !FT_HAS_KERNING(f))
            return 0;
        FT_Vector k{};
        if (ft->FT_Get_Kerning(f, a.glyph, b.glyph, FT_KERNING_UNSCALED, &k) != 0)
            return 0;
        // The unscaled value is in font units, so no setSize is needed: -100 units of 2000 per em
        // at 20 points is -1 point.
        return static_cast<float>(k.x) * font.size / static_cast<float>(f->units_per_EM);
    }

    void ensureAtlas(DrawContext& context)
    {
        if (atlas != 0)
            return;
        // The context is told before this code changes the texture binding itself.
        context.aboutToUpload();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        std::vector<std::uint8_t> zeros(static_cast<std::size_t>(AtlasSide) * AtlasSide, 0);
        // A white block in the corner: solid quads drawn from it batch with
        // the text.
        for (int y = 0; y < WhiteSide; ++y)
            for (int x = 0; x < WhiteSide; ++x)
                zeros[static_cast<std::size_t>(y) * AtlasSide + x] = 255;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, AtlasSide, AtlasSide, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, zeros.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        atlas = name;
        startShelves();
    }

    // Begins to the right of the white block, with a shelf at least as tall as it, so neither the
    // first shelf nor later ones overwrite it.
    void startShelves()
    {
        shelfX = WhiteSide + GlyphPadding;
        shelfY = 0;
        shelfHeight = WhiteSide + GlyphPadding;
    }

    // A place in the atlas; when it is full, it starts over empty (the
    // glyphs drawn before in this frame are flushed first).
    bool place(DrawContext& context, int width, int height, int& x, int& y)
    {
        // Refused before anything is flushed: such a glyph would not fit even in an empty atlas.
        // Its cache entry then stays blank.
        if (width + GlyphPadding > AtlasSide || height + GlyphPadding > AtlasSide)
            return false;
        // With shelfX at 1010, a glyph 20 wide would end at 1031 with its padding, past 1024, so a
        // new shelf begins below the tallest glyph of this one.
        if (shelfX + width + GlyphPadding > AtlasSide)
        {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + height + GlyphPadding > AtlasSide)
        {
            // Quads already queued still refer to the old pixels, so they must be drawn before new
            // glyphs are uploaded over them.
            context.flush();
            glyphs.clear();
            startShelves();
        }
        x = shelfX;
        y = shelfY;
        shelfX += width + GlyphPadding;
        shelfHeight = std::max(shelfHeight, height + GlyphPadding);
        return true;
    }

    // Returns the atlas entry for a glyph, making it on first use. The pointer holds only until
    // the next call, which may empty the map through place; drawLine is done with it by then.
    const AtlasGlyph* glyph(DrawContext& context, const Choice& c, std::int64_t pixel64)
    {
        const GlyphKey key = glyphKey(c.slot, pixel64, c.glyph, c.embolden);
        if (auto it = glyphs.find(key); it != glyphs.end())
            return &it->second;
        ensureAtlas(context);
        setSize(c.slot, pixel64);
        FT_Face f = face(c.slot);
        AtlasGlyph entry;
        ++rasterisations;
        if (ft->FT_Load_Glyph(f, c.glyph, FT_LOAD_TARGET_LIGHT) == 0)
        {
            // Has to come before rendering, because it thickens the outline from which the bitmap
            // is made.
            if (c.embolden)
                ft->FT_GlyphSlot_Embolden(f->glyph);
            if (ft->FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0)
            {
                const FT_Bitmap& bitmap = f->glyph->bitmap;
                const int width = static_cast<int>(bitmap.width);
                const int height = static_cast<int>(bitmap.rows);
                int x = 0, y = 0;
                // A space renders to an empty bitmap; it takes no room in the atlas but is still
                // cached below.
                if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
                    place(context, width, height, x, y))
                {
                    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height);
                    for (int r = 0; r < height; ++r)
                    {
                        // FreeType's rows may be padded, or run upwards with a negative pitch, so
                        // they are copied one by one into a tight block.
                        const std::uint8_t* src =
                            bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                        std::copy(src, src + width,
                                  rows.begin() + static_cast<std::ptrdiff_t>(r) * width);
                    }
                    context.aboutToUpload();
                    glBindTexture(GL_TEXTURE_2D, atlas);
                    // With the default alignment of 4, GL would read a row 5 bytes wide as 8 and
                    // skew the glyph.
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_ALPHA,
                                    GL_UNSIGNED_BYTE, rows.data());
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                    entry = {x, y, width, height, f->glyph->bitmap_left, f->glyph->bitmap_top};
                }
            }
        }
        // Inserted only now, because place may have cleared the map after the lookup above.
        return &glyphs.emplace(key, entry).first->second;
    }
};

TextEngine& TextEngine::shared()
{
    static TextEngine engine;
    return engine;
}

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr needs to destroy it.
TextEngine::~TextEngine() = default;

// Opens nothing yet; the next call that needs the faces loads them. Glyphs of the old faces are
// forgotten along with the atlas.
void TextEngine::setFontFolder(std::string folder)
{
    impl_->unload();
    impl_->folder = std::move(folder);
    impl_->folderSet = true;
    dropGL();
}

const std::string& TextEngine::fontFolder() const
{
    // When no folder was set, this is filled in by the first load.
    return impl_->folder;
}

bool TextEngine::ready()
{
    return impl_->load();
}

LineMetrics TextEngine::metrics(const Font& font)
{
    if (!impl_->load())
        return {};
    // Follows the weight's own face only, so a line has the same height whether or not it holds
    // Japanese characters.
    FT_Face f = impl_->face(font.isBold() && impl_->face(Bold) ? Bold : Regular);
    const float unit = font.size / static_cast<float>(f->units_per_EM);
    // FreeType's descender is negative below the baseline, so it is negated into a distance. An
    // ascender of 1800 in an em of 2000 is 18 points at size 20.
    return {static_cast<float>(f->ascender) * unit, static_cast<float>(-f->descender) * unit,
            static_cast<float>(f->height) * unit};
}

float TextEngine::measureWidth(std::string_view utf8, const Font& font)
{
    return measureWidth(decodeUtf8(utf8), font);
}

float TextEngine::measureWidth(std::u32string_view text, const Font& font)
{
    float width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        width += advance(text[i], font);
        // Kerning lies between two characters, so none is added after the last.
        if (kerning_ && i + 1 < text.size())
            width += impl_->kerning(text[i], text[i + 1], font);
    }
    return width;
}

float TextEngine::advance(char32_t code, const Font& font)
{
    return impl_->advance(code, font);
}

// Shrinks in steps of one point until the text fits. At the minimum it stops even if the text is
// still too wide, and a font already below the minimum keeps its size.
float TextEngine::fittingSize(std::string_view utf8, const Font& font, float width,
                              float minimumSize)
{
    const std::u32string text = decodeUtf8(utf8);
    float size = font.size;
    while (size > minimumSize && measureWidth(text, font.withSize(size)) > width)
        size = std::max(minimumSize, size - 1);
    return size;
}

namespace
{

bool breaksAnywhere(char32_t c)
{
    // Kana, kanji and the CJK punctuation wrap between any two characters.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

std::u32string trimmedEnd(std::u32string_view line)
{
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == U' ')
        --end;
    return std::u32string(line.substr(0, end));
}

} // namespace

std::vector<std::u32string> TextEngine::wrap(std::u32string_view text, const Font& font,
                                             float width)
{
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The "<=" gives an empty text one empty line, and a text ending in a newline a last empty
    // one.
    while (start <= text.size())
    {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos)
            end = text.size();
        std::u32string_view paragraph = text.substr(start, end - start);
        // Greedy: take characters while the line fits, break at the last
        // opportunity (after a space, around a CJK character).
        std::size_t lineStart = 0;
        // With letters and spaces 1 wide and a width of 5, "abc defg" overflows at 'e'. The last
        // break is after the space, so "abc" is pushed and the next line starts at 'd'.
        while (true)
        {
            float x = 0;
            std::size_t lastBreak = std::u32string_view::npos;
            std::size_t i = lineStart;
            for (; i < paragraph.size(); ++i)
            {
                const char32_t c = paragraph[i];
                // Noted before the width check, so if this very character overflows, the line can
                // break just in front of it.
                if (c != U' ' && i > lineStart && breaksAnywhere(c))
                    lastBreak = i;
                x += advance(c, font);
                if (c == U' ')
                {
                    lastBreak = i + 1;
                    // Skips the width check: a space may hang over the edge, as trimmedEnd removes
                    // it from the line.
                    continue;
                }
                // The first character is accepted whatever its width, so each line takes at least
                // one and the loop ends even for a width of 0.
                if (x > width && i > lineStart)
                    break;
                if (breaksAnywhere(c))
                    lastBreak = i + 1;
            }
            if (i >= paragraph.size())
            {
                lines.push_back(trimmedEnd(paragraph.substr(lineStart)));
                break;
            }
            // A word with no break opportunity is cut at the character that overflowed.
            std::size_t cut =
                lastBreak != std::u32string_view::npos && lastBreak > lineStart ? lastBreak : i;
            lines.push_back(trimmedEnd(paragraph.substr(lineStart, cut - lineStart)));
            lineStart = cut;
            // Spaces at the break do not indent the next line. If only spaces were left, no
            // further line is added.
            while (lineStart < paragraph.size() && paragraph[lineStart] == U' ')
                ++lineStart;
            if (lineStart >= paragraph.size())
                break;
        }
        start = end + 1;
    }
    return lines;
}

// Drops characters from the end until the rest fits with the ellipsis. Setting always adds the
// ellipsis even to a line that fits, for example when more text follows it.
std::u32string TextEngine::truncateTail(std::u32string line, const Font& font, float width,
                                        bool always)
{
    constexpr char32_t Ellipsis = 0x2026;
    if (!always && measureWidth(line, font) <= width)
        return line;
    while (!line.empty())
    {
        std::u32string candidate = line + Ellipsis;
        if (measureWidth(candidate, font) <= width)
            return candidate;
        line.pop_back();
        // Spaces are dropped too, so that the ellipsis follows a character directly.
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
    }
    // Returned even when the ellipsis alone is wider than the width.
    return std::u32string(1, Ellipsis);
}

void TextEngine::drawLine(DrawContext& context, std::u32string_view text, const Font& font,
                          Point topLeft, const Color& color)
{
    if (text.empty() || font.size <= 0 || !impl_->load() || context.clippedAway())
        return;
    const float scale = context.pixelScale();
    // Glyphs are rasterised at framebuffer size: 16 points at scale 2 is 32 pixels, key 2048.
    const std::int64_t pixel64 = sizeKey(font.size * scale);
    const float baseline = topLeft.y + metrics(font).ascender;
    const Point offset = context.offset();
    // Glyphs sit on whole pixels of the framebuffer, so they stay sharp.
    const float baselinePixel = std::round((baseline + offset.y) * scale);
    // The pen stays in unrounded points and each glyph is rounded on its own, so rounding errors
    // do not add up along the line.
    float pen = topLeft.x;
    // The glyphs' extent in window points, for the record.
    float left = 0, top = 0, right = 0, bottom = 0;
    bool inked = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char32_t c = text[i];
        const Choice choice = impl_->choose(c, font.isBold());
        const AtlasGlyph* g = impl_->glyph(context, choice, pixel64);
        if (g->width > 0)
        {
            const float penPixel = std::round((pen + offset.x) * scale);
            // Goes from whole pixels back to local points. With scale 2, offset 10 and pen 5.3,
            // penPixel is 31; a bearing of 1 gives 32 / 2 - 10 = 6.
            const Rect quad{(penPixel + static_cast<float>(g->left)) / scale - offset.x,
                            (baselinePixel - static_cast<float>(g->top)) / scale - offset.y,
                            static_cast<float>(g->width) / scale,
                            static_cast<float>(g->height) / scale};
            const Rect placed = quad.offset(offset.x, offset.y);
            left = inked ? std::min(left, placed.x) : placed.x;
            top = inked ? std::min(top, placed.y) : placed.y;
            right = inked ? std::max(right, placed.right()) : placed.right();
            bottom = inked ? std::max(bottom, placed.bottom()) : placed.bottom();
            inked = true;
            constexpr float Texel = 1.0f / AtlasSide;
            context.drawTexture(impl_->atlas, quad, static_cast<float>(g->x) * Texel,
                                static_cast<float>(g->y) * Texel,
                                static_cast<float>(g->x + g->width) * Texel,
                                static_cast<float>(g->y + g->height) * Texel, color);
        }
        pen += advance(c, font);
        if (kerning_ && i + 1 < text.size())
            pen += impl_->kerning(c, text[i + 1], font);
    }
    platform::FrameRecord<textrecord::RecordedText>& record = textrecord::record();
    if (inked && record.keeping())
    {
        // Only the inked part inside the clip is recorded, but with the whole string. Text clipped
        // away entirely leaves no record.
        const Rect box =
            Rect{left, top, right - left, bottom - top}.intersection(context.clipRect());
        if (!box.empty())
            record.add({box,
                        {color.r, color.g, color.b, color.a * context.alpha()},
                        font.size,
                        encodeUtf8(text)});
    }
}

std::size_t TextEngine::rasterisations() const
{
    return impl_->rasterisations;
}

unsigned TextEngine::atlasTexture() const
{
    return impl_->atlas;
}

// Needs no font face, only the atlas, which it creates if necessary.
unsigned TextEngine::solidTexture(DrawContext& context, float& u, float& v)
{
    impl_->ensureAtlas(context);
    // The middle of the white block: linear filtering stays inside it.
    u = v = (WhiteSide / 2.0f) / AtlasSide;
    return impl_->atlas;
}

// Makes no GL call, so it also works once the context is gone. The next glyph or solidTexture call
// builds a new atlas, while the measured widths stay valid.
void TextEngine::dropGL()
{
    impl_->atlas = 0;
    impl_->glyphs.clear();
}

} // namespace toolkit
