/*
 * Draws the icon by evaluating a picture function over the unit square, x to the right and y
 * downward, so the shapes scale to any size. makeIcon averages a grid of sample() results into
 * each pixel; sample() tries the ball first, then the rounded square, then the court with the
 * ball's shadow. writeIcons runs this for each listed size and stops at the first file that fails,
 * leaving the earlier ones in place.
 */
#include "IconWriter.h"

#include <algorithm>
#include <cmath>

namespace writers
{

namespace
{

struct Colour
{
    float r, g, b, a;
};

constexpr Colour courtTop = {0.20f, 0.45f, 0.78f, 1.0f};
constexpr Colour courtBottom = {0.10f, 0.28f, 0.55f, 1.0f};
constexpr Colour line = {0.95f, 0.97f, 1.0f, 1.0f};
constexpr Colour felt = {0.84f, 0.92f, 0.18f, 1.0f};
constexpr Colour seam = {0.98f, 0.98f, 0.94f, 1.0f};
constexpr Colour clear = {0.0f, 0.0f, 0.0f, 0.0f};

constexpr float cornerRadius = 0.18f; // of the side
constexpr float ballRadius = 0.34f;
constexpr float ballX = 0.5f, ballY = 0.43f;
constexpr float seamWidth = 0.045f;

Colour mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Colour scaled(const Colour& c, float f)
{
    return {c.r * f, c.g * f, c.b * f, c.a};
}

bool insideRoundedSquare(float x, float y)
{
    // Distance past the corner circles' centre lines, zero between them, so only the corners are
    // cut. At (0.05, 0.05) both are 0.13 and 0.0338 exceeds 0.0324: outside.
    float dx = std::max({cornerRadius - x, x - (1.0f - cornerRadius), 0.0f});
    float dy = std::max({cornerRadius - y, y - (1.0f - cornerRadius), 0.0f});
    return dx * dx + dy * dy <= cornerRadius * cornerRadius;
}

// The court behind the ball: a blue gradient with the service line, the
// centre line and the side lines, as seen from above.
Colour court(float x, float y)
{
    Colour c = mix(courtTop, courtBottom, y);
    const float half = 0.022f;
    bool serviceLine = std::fabs(y - 0.80f) < half && x > 0.12f && x < 0.88f;
    bool centreLine = std::fabs(x - 0.5f) < half && y > 0.80f;
    bool sideLine = (std::fabs(x - 0.12f) < half || std::fabs(x - 0.88f) < half) && y > 0.55f;
    return serviceLine || centreLine || sideLine ? line : c;
}

// The felt ball lit from the top left, with the two curves of its seam.
bool ball(float x, float y, Colour& out)
{
    float dx = (x - ballX) / ballRadius, dy = (y - ballY) / ballRadius;
    float d2 = dx * dx + dy * dy;
    if (d2 > 1.0f)
        return false;
    // Height of a unit sphere above this point; the test above keeps the root's argument from
    // going negative.
    float nz = std::sqrt(1.0f - d2);
    float light = std::clamp(-0.45f * dx - 0.55f * dy + 0.70f * nz, 0.0f, 1.0f);
    Colour c = scaled(felt, 0.55f + 0.45f * light);
    // Each seam is part of a circle centred outside the ball.
    for (float side : {-1.0f, 1.0f})
    {
        // In units of the ball's radius: the circles cross the ball's middle height at dx = -0.40
        // and 0.40, since 1.32 - 0.92 = 0.40.
        float sx = dx - side * 1.32f, sy = dy;
        if (std::fabs(std::sqrt(sx * sx + sy * sy) - 0.92f) < seamWidth / ballRadius)
            c = scaled(seam, 0.75f + 0.25f * light);
    }
    out = c;
    return true;
}

Colour sample(float x, float y)
{
    Colour ballColour{};
    if (ball(x, y, ballColour))
        return ballColour;
    if (!insideRoundedSquare(x, y))
        return clear;
    // The ball's shadow on the court, below and to the right.
    float sx = (x - ballX - 0.05f) / ballRadius, sy = (y - ballY - 0.07f) / ballRadius;
    Colour c = court(x, y);
    return sx * sx + sy * sy <= 1.0f ? scaled(c, 0.6f) : c;
}

std::uint8_t byte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

PngImage makeIcon(std::uint32_t size)
{
    size = std::clamp<std::uint32_t>(size, 1, 1024);
    constexpr int samples = 4;
    PngImage image;
    image.width = image.height = size;
    image.color = PngColor::Rgba;
    image.pixels.reserve(std::size_t{size} * size * 4);
    for (std::uint32_t py = 0; py < size; ++py)
        for (std::uint32_t px = 0; px < size; ++px)
        {
            // Colours are summed weighted by alpha, so edges do not darken.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                {
                    // Samples sit at the centres of the sub-cells: at size 16 the first is at
                    // 0.125 / 16.
                    Colour c = sample((px + (sx + 0.5f) / samples) / size,
                                      (py + (sy + 0.5f) / samples) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            // A pixel with no covered sample would divide by zero. With 8 of 16 samples opaque,
            // the colour is divided by 8 and keeps its strength, while alpha becomes 8 / 16,
            // stored as 128.
            float unit = a > 0 ? 1.0f / a : 0.0f;
            image.pixels.insert(image.pixels.end(), {byte(r * unit), byte(g * unit), byte(b * unit),
                                                     byte(a / (samples * samples))});
        }
    return image;
}

bool writeIcons(const std::string& folder, std::string& error)
{
    for (std::uint32_t size : iconSizes)
    {
        std::string path = folder + "/tennis-" + std::to_string(size) + ".png";
        if (!writePngFile(makeIcon(size), path, error))
            return false;
    }
    return true;
}

} // namespace writers
