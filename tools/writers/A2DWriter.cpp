/*
 * Turns a clip into bytes, as packed little-endian int32 values or as indented JSON, and hands
 * them to writeImageFile. The binary path sends its numbers through one BinaryOut, which appends
 * to the caller's buffer and remembers the first value that does not fit, so encoding runs to the
 * end and success is decided once afterwards. The JSON path builds a string from the same fields
 * and has no range check.
 */
#include "A2DWriter.h"

#include "ImageFile.h"

#include <cmath>
#include <cstdio>

namespace writers
{

namespace
{
class BinaryOut
{
public:
    explicit BinaryOut(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    // Shifting the unsigned copy gives the same byte order on any host: 500 becomes F4 01 00 00.
    void integer(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }

    // Stored times 1000, rounded to the nearest integer.
    void scaled(float value, const char* what)
    {
        const double stored = std::round(static_cast<double>(value) * 1000.0);
        // The test is negated so that NaN, which fails both comparisons, is refused too. 2147483.5
        // is stored as 2147483500, while 2147483.75 gives 2147483750 and is refused.
        if (!(stored >= -2147483648.0 && stored <= 2147483647.0))
        {
            if (m_error.empty())
                m_error = std::string(what) + " times 1000 does not fit 32 bits";
            // A zero keeps the later fields at their places.
            integer(0);
            return;
        }
        integer(static_cast<std::int32_t>(stored));
    }

    // Two words, then 13 words (52 bytes) for each key. The order of these calls is the format, as
    // no field carries a tag.
    void channel(const A2DChannel& channel)
    {
        integer(channel.AAnimIndex);
        integer(static_cast<std::int32_t>(channel.keys.size()));
        for (const A2DKey& key : channel.keys)
        {
            scaled(key.KeyTime, "KeyTime");
            integer(key.AFrameIndex);
            scaled(key.X, "X");
            scaled(key.Y, "Y");
            scaled(key.RotZ, "RotZ");
            scaled(key.ScaleX, "ScaleX");
            scaled(key.ScaleY, "ScaleY");
            scaled(key.ColorA, "ColorA");
            scaled(key.ColorR, "ColorR");
            scaled(key.ColorG, "ColorG");
            scaled(key.ColorB, "ColorB");
            integer(key.TextIndex);
            integer(key.ISelfPainterIndex);
        }
    }

    const std::string& error() const { return m_error; }

private:
    std::vector<std::uint8_t>& m_bytes;
    std::string m_error;
};
} // namespace

bool encodeA2DBinary(const A2DClip& clip, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.assign(4, 0xFF);
    BinaryOut out(bytes);
    // The flag takes a single byte, so the int32 values after it start at offset 5, unaligned.
    bytes.push_back(clip.IsLoop ? 1 : 0);
    out.scaled(clip.TimeRange, "TimeRange");
    out.channel(clip.root);
    out.integer(static_cast<std::int32_t>(clip.children.size()));
    for (const A2DChannel& child : clip.children)
        out.channel(child);
    // Also clears a message left from an earlier call. On failure bytes still holds the full
    // output, with zeros for the refused values.
    error = out.error();
    return error.empty();
}

// Nine significant digits are enough to read back the same float.
static std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// The opening brace has no indent because the caller has already placed the text before it. A
// channel without keys closes its bracket at once, as [].
static std::string channelJson(const A2DChannel& channel, const std::string& indent)
{
    std::string text = "{\n" + indent + "  \"AAnimIndex\": " + std::to_string(channel.AAnimIndex) +
                       ",\n" + indent + "  \"Keys\": [";
    for (std::size_t i = 0; i < channel.keys.size(); ++i)
    {
        const A2DKey& k = channel.keys[i];
        text += (i == 0 ? "\n" : ",\n") + indent + "    {\"KeyTime\": " + number(k.KeyTime) +
                ", \"AFrameIndex\": " + std::to_string(k.AFrameIndex) + ", \"X\": " + number(k.X) +
                ", \"Y\": " + number(k.Y) + ", \"RotZ\": " + number(k.RotZ) +
                ", \"ScaleX\": " + number(k.ScaleX) + ", \"ScaleY\": " + number(k.ScaleY) +
                ", \"ColorA\": " + number(k.ColorA) + ", \"ColorR\": " + number(k.ColorR) +
                ", \"ColorG\": " + number(k.ColorG) + ", \"ColorB\": " + number(k.ColorB) +
                ", \"TextIndex\": " + std::to_string(k.TextIndex) +
                ", \"ISelfPainterIndex\": " + std::to_string(k.ISelfPainterIndex) + "}";
    }
    text += channel.keys.empty() ? "]\n" : "\n" + indent + "  ]\n";
    return text + indent + "}";
}

std::string encodeA2DJson(const A2DClip& clip)
{
    std::string text = std::string("{\n  \"IsLoop\": ") + (clip.IsLoop ? "true" : "false") +
                       ",\n  \"TimeRange\": " + number(clip.TimeRange) +
                       ",\n  \"RootChanle\": " + channelJson(clip.root, "  ") +
                       ",\n  \"ChildChanles\": [";
    for (std::size_t i = 0; i < clip.children.size(); ++i)
        text += (i == 0 ? "\n    " : ",\n    ") + channelJson(clip.children[i], "    ");
    text += clip.children.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

bool writeA2DFile(const A2DClip& clip, bool json, const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (json)
    {
        const std::string text = encodeA2DJson(clip);
        bytes.assign(text.begin(), text.end());
    }
    else if (!encodeA2DBinary(clip, bytes, error))
        return false;
    return writeImageFile(path, bytes, error);
}

} // namespace writers
