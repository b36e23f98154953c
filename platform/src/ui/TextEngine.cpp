/*
 * Estimates text sizes from the font size alone, giving each character the same width. Both width
 * functions come down to advance, so a change there moves measuring, size fitting and the callers'
 * truncation together.
 */
#include "platform/ui/TextEngine.h"

#include "platform/ui/DrawContext.h"
#include "platform/ui/Utf8.h"

namespace ui
{

struct TextEngine::Impl
{
    std::string folder;
    std::size_t rasterisations = 0;
};

TextEngine& TextEngine::shared()
{
    static TextEngine engine;
    return engine;
}

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

void TextEngine::setFontFolder(std::string folder)
{
    impl_->folder = std::move(folder);
}

const std::string& TextEngine::fontFolder() const
{
    return impl_->folder;
}

bool TextEngine::ready()
{
    return false;
}

LineMetrics TextEngine::metrics(const Font& font)
{
    // At size 20 the three values are 16, 4 and 23.
    return {font.size * 0.8f, font.size * 0.2f, font.size * 1.15f};
}

float TextEngine::measureWidth(std::string_view utf8, const Font& font)
{
    return measureWidth(decodeUtf8(utf8), font);
}

float TextEngine::measureWidth(std::u32string_view text, const Font& font)
{
    float width = 0;
    for (char32_t c : text)
        width += advance(c, font);
    return width;
}

float TextEngine::advance(char32_t, const Font& font)
{
    return font.size * 0.5f;
}

float TextEngine::fittingSize(std::string_view utf8, const Font& font, float width,
                              float minimumSize)
{
    float size = font.size;
    // Goes down by one until the text fits, the last step cut short at the minimum, where the text
    // may still be too wide. Ten characters at size 20 are 100 wide; for a width of 80 it stops at
    // 16. A font already at or below the minimum keeps its size.
    while (size > minimumSize && measureWidth(utf8, font.withSize(size)) > width)
        size = size - 1 < minimumSize ? minimumSize : size - 1;
    return size;
}

std::vector<std::u32string> TextEngine::wrap(std::u32string_view text, const Font&, float)
{
    // One line even for empty text, so a caller may take the last line unchecked.
    return {std::u32string(text)};
}

void TextEngine::drawLine(DrawContext&, std::u32string_view, const Font&, Point, const Color&) {}

std::size_t TextEngine::rasterisations() const
{
    return impl_->rasterisations;
}

unsigned TextEngine::atlasTexture() const
{
    return 0;
}

void TextEngine::dropGL() {}

} // namespace ui
