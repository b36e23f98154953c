#include "CaptionSheets.h"

#include "FreeTypeFace.h"
#include "JsonText.h"
#include "SpriteSheet.h"
#include "Utf8Text.h"

#include "base/DynamicJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tennisdata
{
namespace
{

constexpr int kSheetWidth = 512;
// Room for the packer's gap and the outline around the widest word.
constexpr int kWidestWord = 480;
constexpr int kPad = 6;
constexpr int kWordCount = 3;

// The grow-in: a scale per step, then the settled word held; a step lasts
// its ticks + 1 ticks of 1/30 s.
constexpr float kGrowScales[] = {0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.95f, 1.1f, 1.2f, 1.1f, 1.0f};
constexpr int kGrowTicks = 2;
constexpr int kHoldTicks = 59;
constexpr float kLargestScale = 1.2f;

// Colours by animation: the win in gold, the network loss in steel blue, the
// loss in red. Fill top (the shine), fill bottom, outline.
struct WordStyle
{
    const char* top;
    const char* bottom;
    const char* outline;
};
constexpr WordStyle kStyles[kWordCount] = {
    {"FFFFFFF0", "FFF0A010", "FF4A2600"},
    {"FFF4F8FF", "FF5A86C0", "FF0E1E3A"},
    {"FFFFF0F0", "FFD03028", "FF3A0806"},
};

bool isJapanese(char16_t c)
{
    return c >= 0x2E80;
}

// Width and line height of the word at a pixel size, as the sheet's text
// drawing lays it out.
bool measure(const std::u16string& word, int size, int& width, int& height, std::string& error)
{
    writers::FreeTypeFace latin, japanese;
    if (!writers::openFreeTypeFace(SheetBoldFace, size, latin, error) ||
        !writers::openFreeTypeFace(SheetJapaneseFace, size, japanese, error))
        return false;
    width = 0;
    for (char16_t c : word)
        width += writers::freeTypeAdvance(isJapanese(c) ? japanese.face : latin.face, c);
    int ascender = 0;
    writers::freeTypeLineMetrics(latin.face, ascender, height);
    return true;
}

// A JSON string; the description reader takes ASCII, so every other
// character is written as its \u escape.
std::string quoted(const std::u16string& text)
{
    std::string out = "\"";
    for (char16_t c : text)
    {
        if (c == u'"' || c == u'\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (c < 0x20 || c >= 0x7F)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string textOp(const std::u16string& word, int x, int y, int size, const std::string& fill)
{
    return "{\"op\": \"text\", \"text\": " + quoted(word) + ", \"at\": [" + std::to_string(x) +
           ", " + std::to_string(y) + "], \"size\": " + std::to_string(size) +
           ", \"align\": \"centre\", " + fill + "}";
}

// The word at one size: a thick dark edge drawn as the word shifted around,
// then the word itself with its shine, a thin edge and a drop shadow.
std::string wordModule(const std::u16string& word, int size, int width, int height,
                       const WordStyle& style, int& moduleW, int& moduleH)
{
    const int edge = std::max(1, size / 16);
    moduleW = width + 2 * (kPad + edge);
    moduleH = height + 2 * (kPad + edge);
    const int cx = moduleW / 2, cy = moduleH / 2;
    std::string draw;
    for (int dy = -edge; dy <= edge; dy += edge)
        for (int dx = -edge; dx <= edge; dx += edge)
            if (dx != 0 || dy != 0)
                draw += textOp(word, cx + dx, cy + dy, size,
                               std::string("\"argb\": \"") + style.outline + "\"") +
                        ", ";
    draw += textOp(word, cx, cy, size,
                   std::string("\"top\": \"") + style.top + "\", \"bottom\": \"" + style.bottom +
                       "\", \"outline\": \"" + style.outline + "\", \"shadow\": \"80000000\"");
    return "{\"size\": [" + std::to_string(moduleW) + ", " + std::to_string(moduleH) +
           "], \"draw\": [" + draw + "]}";
}

} // namespace

bool isCaptionDescription(const std::string& text)
{
    DynamicJson root;
    std::string ignored;
    return parseJsonText(text, root, "", ignored) &&
           any_cast<JObject>(&root.getValue("caption")) != nullptr;
}

bool expandCaptionSheet(const std::string& text, std::string& sheet, std::string& error)
{
    DynamicJson root;
    if (!parseJsonText(text, root, "", error))
        return false;
    const JObject* caption = any_cast<JObject>(&root.getValue("caption"));
    const auto* words = any_cast<std::vector<any>>(&root.getValue("words"));
    if (caption == nullptr || words == nullptr || words->size() != kWordCount)
    {
        error = "a caption description needs a \"caption\" object and three \"words\"";
        return false;
    }
    int size = 46;
    const auto sizeEntry = caption->find("size");
    if (sizeEntry != caption->end())
    {
        const float* value = any_cast<float>(&sizeEntry->second);
        if (value == nullptr || !(*value >= 8.0f && *value <= 80.0f))
        {
            error = "the caption's \"size\" must be a number from 8 to 80";
            return false;
        }
        size = static_cast<int>(*value);
    }

    std::string modules, frames, animations;
    int frameIndex = 0;
    for (int w = 0; w < kWordCount; ++w)
    {
        const std::string* word = any_cast<std::string>(&(*words)[w]);
        std::u16string wide;
        if (word == nullptr || word->empty() || !writers::utf8ToUtf16(*word, wide))
        {
            error = "every caption word must be a UTF-8 text";
            return false;
        }
        // A long word is set smaller, so that its largest step fits the screen.
        int width = 0, height = 0;
        if (!measure(wide, static_cast<int>(std::lround(size * kLargestScale)), width, height,
                     error))
            return false;
        int wordSize = size;
        if (width > kWidestWord)
            wordSize = static_cast<int>(size * static_cast<float>(kWidestWord) / width);

        // One module and frame per distinct size of the grow-in.
        std::vector<float> scales(std::begin(kGrowScales), std::end(kGrowScales));
        std::sort(scales.begin(), scales.end());
        scales.erase(std::unique(scales.begin(), scales.end()), scales.end());
        std::vector<int> frameOfScale;
        for (float scale : scales)
        {
            const int stepSize = std::max(4, static_cast<int>(std::lround(wordSize * scale)));
            if (!measure(wide, stepSize, width, height, error))
                return false;
            int moduleW = 0, moduleH = 0;
            if (!modules.empty())
                modules += ",\n    ";
            modules += wordModule(wide, stepSize, width, height, kStyles[w], moduleW, moduleH);
            if (!frames.empty())
                frames += ",\n    ";
            frames += "[[" + std::to_string(frameIndex) + ", " + std::to_string(-moduleW / 2) +
                      ", " + std::to_string(-moduleH / 2) + ", 0]]";
            frameOfScale.push_back(frameIndex++);
        }
        const auto frameOf = [&](float scale)
        {
            const auto at = std::find(scales.begin(), scales.end(), scale);
            return frameOfScale[static_cast<std::size_t>(at - scales.begin())];
        };
        std::string steps;
        for (float scale : kGrowScales)
            steps += "[" + std::to_string(frameOf(scale)) + ", " + std::to_string(kGrowTicks) +
                     ", 0, 0, 0], ";
        const int settled = frameOf(kGrowScales[std::size(kGrowScales) - 1]);
        steps += "[" + std::to_string(settled) + ", " + std::to_string(kHoldTicks) +
                 ", 0, 0, 0], [" + std::to_string(settled) + ", 0, 0, 0, 0]";
        if (!animations.empty())
            animations += ",\n    ";
        animations += "[" + steps + "]";
    }
    sheet = "{\n  \"sheet\": {\"width\": " + std::to_string(kSheetWidth) +
            "},\n  \"modules\": [\n    " + modules + "\n  ],\n  \"frames\": [\n    " + frames +
            "\n  ],\n  \"animations\": [\n    " + animations + "\n  ]\n}\n";
    return true;
}

} // namespace tennisdata
