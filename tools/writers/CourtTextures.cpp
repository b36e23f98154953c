/*
 * Paints the pictures of the courts and the match markers pixel by pixel from formulas. The court
 * pictures go back to the caller unencoded, while buildMatchTextures encodes the markers as PNG or
 * TGA and appends them to the caller's list. Each picture starts in blank(), which fixes its
 * channels, and is filled by put(); for the crowd, blend() then lays soft shapes over it. Colours
 * stay floats until byte() clamps them, so a formula may overshoot 1. No state is kept between
 * calls: variety comes from hash2 and Random, seeded from the arguments.
 */
#include "CourtTextures.h"

#include "TgaWriter.h"

#include <algorithm>
#include <cmath>

namespace writers
{

namespace
{

// A small fixed pseudo-random sequence: the same pictures on every build.
class Random
{
public:
    // An xorshift state of 0 would stay 0 for ever, so a zero seed becomes 1.
    explicit Random(std::uint32_t seed) : State(seed ? seed : 1u) {}
    std::uint32_t next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the result starts at 0 and never
    // reaches 1.
    float unit() { return (next() >> 8) / 16777216.0f; }

private:
    std::uint32_t State;
};

// Scrambles a grid cell and a seed without keeping state, so a cell's value does not depend on the
// order of the calls. Negative coordinates wrap modulo 2^32 in the cast.
std::uint32_t hash2(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Smooth noise in 0 to 1 that repeats every `period` cells.
float valueNoise(float x, float y, int period, std::uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int ix, int iy)
    {
        // In C++ the remainder of a negative index is negative, so the period is added and the
        // remainder taken again: with period 8, index -1 becomes 7 and index 8 becomes 0. The
        // period must not be 0.
        const int wx = ((ix % period) + period) % period, wy = ((iy % period) + period) % period;
        return (hash2(wx, wy, seed) & 0xffff) / 65535.0f;
    };
    // These weights have no slope at either end, so cell borders do not show as creases: a
    // fraction of 0.25 becomes 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Clamps before the cast, so 1.02 gives 255 and does not wrap round to a dark value; 0.5 gives
// 128.
std::uint8_t byte(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Zero bytes are black, and in an Rgba picture also fully transparent.
PngImage blank(std::uint32_t width, std::uint32_t height, PngColor color = PngColor::Rgba)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.color = color;
    image.pixels.assign(std::size_t(width) * height * pngChannels(color), 0);
    return image;
}

// Replaces the pixel and checks no bounds: x and y must lie inside the picture. With three
// channels the alpha is dropped.
void put(PngImage& image, int x, int y, Rgb c, float alpha = 1.0f)
{
    const std::uint32_t n = pngChannels(image.color);
    std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * n];
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    if (n == 4)
        p[3] = byte(alpha);
}

// Paints over a pixel by coverage.
void blend(PngImage& image, int x, int y, Rgb c, float coverage)
{
    // Shapes may hang over the picture's edge. Without this test an x of -1 would land at the end
    // of the row above.
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) ||
        y >= static_cast<int>(image.height) || coverage <= 0)
        return;
    std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * pngChannels(image.color)];
    const float a = std::min(coverage, 1.0f);
    p[0] = byte(p[0] / 255.0f * (1 - a) + c.r * a);
    p[1] = byte(p[1] / 255.0f * (1 - a) + c.g * a);
    p[2] = byte(p[2] / 255.0f * (1 - a) + c.b * a);
}

// Coverage of a pixel centre by an ellipse, with a one-pixel soft edge.
float ellipse(float px, float py, float cx, float cy, float rx, float ry)
{
    const float dx = (px - cx) / rx, dy = (py - cy) / ry;
    const float d = std::sqrt(dx * dx + dy * dy);
    // d is 1 on the outline, and the shorter radius turns the distance from it into rough pixels.
    // With both radii 16, a centre 15.5 pixels out is fully covered, 16 gives 0.5 and 16.5 gives
    // 0.
    return std::clamp((1 - d) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
}

// ---- match textures ----

// A picture of `side` pixels whose every pixel is white (or `c`) with the
// alpha the function gives for its centre, in -1 to 1 coordinates.
template <class Alpha> PngImage alphaPicture(int side, Rgb c, Alpha alpha)
{
    PngImage image = blank(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // The half-pixel offset keeps the picture symmetric: with 64 pixels, u runs from
            // -0.984 to 0.984. Row 0 has v near -1.
            const float u = (x + 0.5f) / side * 2 - 1, v = (y + 0.5f) / side * 2 - 1;
            put(image, x, y, c, alpha(u, v));
        }
    return image;
}

// The pixels go out as blue, green, red, alpha, hence the swapped first and third bytes. The
// picture must have four channels, as the loop steps in fours.
TgaImage toTga(const PngImage& image)
{
    TgaImage tga;
    tga.width = static_cast<std::uint16_t>(image.width);
    tga.height = static_cast<std::uint16_t>(image.height);
    tga.depth = 32;
    tga.pixels.resize(image.pixels.size());
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    {
        tga.pixels[i] = image.pixels[i + 2];
        tga.pixels[i + 1] = image.pixels[i + 1];
        tga.pixels[i + 2] = image.pixels[i];
        tga.pixels[i + 3] = image.pixels[i + 3];
    }
    return tga;
}

float ring(float r, float radius, float width)
{
    return std::clamp(1 - std::fabs(r - radius) / width, 0.0f, 1.0f);
}

// Four frames of a ring opening out, one per quarter: bottom left, bottom
// right, top left, top right, the order the flip-book shows them in.
PngImage rippleSheet(Rgb colour)
{
    const int side = 128, cell = 64;
    PngImage image = blank(side, side);
    const int origins[4][2] = {{0, cell}, {cell, cell}, {0, 0}, {cell, 0}};
    for (int frame = 0; frame < 4; ++frame)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
            {
                const float u = (x + 0.5f) / cell * 2 - 1, v = (y + 0.5f) / cell * 2 - 1;
                const float r = std::sqrt(u * u + v * v);
                // The radius grows 0.3, 0.48, 0.66, 0.84 while the strength drops 1, 0.8, 0.6,
                // 0.4. The last ring ends at 0.96, so none is cut off at its quarter's border.
                const float radius = 0.3f + 0.18f * frame, fade = 1.0f - 0.2f * frame;
                const float a = std::max(ring(r, radius, 0.12f) * fade,
                                         std::clamp(0.16f - r, 0.0f, 1.0f) * 6 * fade);
                put(image, origins[frame][0] + x, origins[frame][1] + y, colour, a);
            }
    return image;
}

} // namespace

// Depends on the surface alone, so courts of one surface share a picture. An unknown value falls
// back to hard, as in surfaceTexture.
std::string surfaceTextureName(CourtSurface surface)
{
    switch (surface)
    {
    case CourtSurface::Grass:
        return "surface_grass.btex";
    case CourtSurface::Clay:
        return "surface_clay.btex";
    case CourtSurface::Hard:
    default:
        return "surface_hard.btex";
    }
}

// The picture depends on the court's seat colour and index, so courts need different tags: two
// with the same tag would name one file.
std::string crowdTextureName(const CourtLook& look)
{
    return look.tag + "_crowd.btex";
}

std::string boardsTextureName(const CourtLook& look)
{
    return look.tag + "_boards.btex";
}

PngImage surfaceTexture(CourtSurface surface)
{
    const int side = 256;
    PngImage image = blank(side, side, PngColor::Rgb);
    const std::uint32_t seed = 11 + static_cast<std::uint32_t>(surface);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float fine = (hash2(x, y, seed) & 0xff) / 255.0f;
            // One noise cell spans 32 pixels and the period is 8 cells, so this shading meets
            // itself at the picture's edges.
            const float broad = valueNoise(x / 32.0f, y / 32.0f, side / 32, seed);
            float v;
            Rgb tint{1, 1, 1};
            switch (surface)
            {
            case CourtSurface::Grass:
            {
                // Blades: streaks along the texture's v, lighter tips.
                const float blade = valueNoise(x / 1.5f, y / 7.0f, side * 2 / 3, seed + 5);
                // The noise cells are 1.5 pixels wide and 7 tall, which draws them out into
                // streaks. The sum can reach 1.025, which byte() cuts off.
                v = 0.78f + 0.16f * blade + 0.06f * broad + 0.05f * (fine - 0.5f);
                tint = {0.97f, 1.0f, 0.95f};
                break;
            }
            case CourtSurface::Clay:
            {
                // Grit: speckles darker and lighter than the crushed brick.
                const float grit = fine > 0.93f ? -0.18f : fine < 0.05f ? 0.12f : 0.0f;
                // Of the 256 steps of `fine`, the top 18 give dark speckles and the lowest 13
                // light ones, about 7 and 5 percent of the pixels.
                v = 0.86f + 0.06f * broad + grit + 0.04f * (fine - 0.5f);
                break;
            }
            case CourtSurface::Hard:
            default:
                v = 0.9f + 0.04f * broad + 0.08f * (fine - 0.5f);
                break;
            }
            put(image, x, y, tint * v);
        }
    return image;
}

PngImage crowdTexture(const CourtLook& look)
{
    // Sixteen seats across 512 pixels, one row of the stands high.
    const int width = 512, height = 64, seats = 16;
    PngImage image = blank(width, height, PngColor::Rgb);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The seats' backs, shaded toward the row below.
            const float shade = 0.55f + 0.35f * (1 - static_cast<float>(y) / height);
            put(image, x, y, look.seats * shade);
        }
    const Rgb shirts[] = {{0.92f, 0.92f, 0.9f}, {0.85f, 0.2f, 0.2f},  {0.2f, 0.35f, 0.75f},
                          {0.95f, 0.8f, 0.25f}, {0.25f, 0.55f, 0.3f}, {0.15f, 0.15f, 0.18f},
                          {0.95f, 0.55f, 0.7f}, {0.55f, 0.75f, 0.9f}, {0.6f, 0.4f, 0.25f}};
    const Rgb skins[] = {
        {0.96f, 0.8f, 0.66f}, {0.85f, 0.64f, 0.48f}, {0.62f, 0.44f, 0.3f}, {0.42f, 0.28f, 0.2f}};
    const Rgb hairs[] = {
        {0.12f, 0.09f, 0.07f}, {0.35f, 0.22f, 0.12f}, {0.75f, 0.6f, 0.35f}, {0.6f, 0.6f, 0.6f}};
    // The court's index picks the crowd, and the same index gives the same crowd on each build.
    // The draws below depend on their order: adding or moving one changes the spectators that
    // follow.
    Random random(0x5eedu + static_cast<std::uint32_t>(look.index) * 7919u);
    const float cell = static_cast<float>(width) / seats;
    for (int s = 0; s < seats; ++s)
    {
        if (random.unit() < 0.08f)
            continue; // an empty seat
        const float cx = (s + 0.5f) * cell + (random.unit() - 0.5f) * 6;
        const float headY = 16 + random.unit() * 6;
        const Rgb shirt = shirts[random.next() % std::size(shirts)];
        const Rgb skin = skins[random.next() % std::size(skins)];
        const Rgb hair = hairs[random.next() % std::size(hairs)];
        const bool hat = random.unit() < 0.2f;
        // Drawn even when there is no hat, so a taken seat uses eight draws either way.
        const Rgb hatColour = shirts[random.next() % std::size(shirts)];
        // One cell to each side takes in the whole body, 13.44 pixels in half-width. At the first
        // and last seats the span leaves the picture, and blend() drops those pixels.
        for (int y = 0; y < height; ++y)
            for (int x = static_cast<int>(cx - cell); x <= static_cast<int>(cx + cell); ++x)
            {
                const float px = x + 0.5f, py = y + 0.5f;
                // Shoulders and body, the head, hair or a cap on top.
                const float body = ellipse(px, py, cx, headY + 30, cell * 0.42f, 20);
                blend(image, x, y, shirt * (0.8f + 0.2f * (1 - py / height)), body);
                blend(image, x, y, skin, ellipse(px, py, cx, headY, 6.5f, 8));
                // Keeps only the rows above headY - 1, so the ellipse becomes a cap. It is painted
                // after the head, leaving the face free below.
                const float top =
                    ellipse(px, py, cx, headY - 4, 7, 5) * (py < headY - 1 ? 1.0f : 0.0f);
                blend(image, x, y, hat ? hatColour : hair, top);
            }
    }
    return image;
}

PngImage boardsTexture(const CourtLook& look)
{
    // Four boards along the width, each a plain mark on its own colour.
    const int width = 512, height = 64, boards = 4;
    PngImage image = blank(width, height, PngColor::Rgb);
    // Grounds and marks are both indexed by the board number, so each list needs one entry per
    // board. The brightened wall colour may pass 1 until byte() cuts it.
    const Rgb grounds[] = {look.boards, Rgb{0.95f, 0.95f, 0.93f}, look.wall * 1.4f,
                           Rgb{0.1f, 0.12f, 0.2f}};
    const Rgb marks[] = {{1, 1, 1}, look.boards, {0.98f, 0.85f, 0.2f}, {0.9f, 0.3f, 0.2f}};
    const int w = width / boards;
    for (int b = 0; b < boards; ++b)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float px = x + 0.5f, py = y + 0.5f;
                Rgb c = grounds[b];
                float mark = 0;
                switch (b)
                {
                case 0: // a ball and a swoosh of stripes
                    mark = std::max(
                        ellipse(px, py, 34, 32, 16, 16),
                        std::fabs(py - 32 - 8 * std::sin(px / 14)) < 3 && px > 60 ? 1.0f : 0.0f);
                    break;
                case 1: // three bars
                    for (int k = 0; k < 3; ++k)
                        if (px > 20 + k * 34 && px < 44 + k * 34 && py > 14 && py < 50)
                            mark = 1;
                    break;
                case 2: // a ring and a wedge
                    mark = std::max(ring(std::hypot(px - 40, py - 32), 15, 4), 0.0f);
                    if (px > 70 && px < 110 && std::fabs(py - 32) < (px - 70) * 0.45f)
                        mark = 1;
                    break;
                default: // a diamond and a band
                    mark = std::fabs(px - 36) + std::fabs(py - 32) < 18 ? 1.0f : 0.0f;
                    if (py > 28 && py < 36 && px > 62 && px < 118)
                        mark = 1;
                    break;
                }
                c = mix(c, marks[b], std::clamp(mark, 0.0f, 1.0f));
                // A thin dark seam between boards.
                if (x == 0 || x == w - 1)
                    c = c * 0.5f;
                // Both edge columns of a board are darkened, so two neighbours meet in a seam two
                // pixels wide.
                put(image, b * w + x, y, c);
            }
    return image;
}

PngImage netTexture()
{
    // One square of cord per 16 pixels; the holes let the court through.
    const int side = 64;
    PngImage image = blank(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            // The 16-pixel step divides 64 evenly, so the cords line up when the picture repeats.
            // Each cord is 2 pixels wide with a half-strength pixel after it.
            const int mx = x % 16, my = y % 16;
            const bool cord = mx < 2 || my < 2;
            const float soft = (mx == 2 || my == 2) ? 0.5f : 0.0f;
            // The holes carry the cord's dark colour at alpha 0, so filtering between pixels
            // brings no other colour into the cord's edge.
            put(image, x, y, {0.08f, 0.09f, 0.08f}, cord ? 0.95f : soft);
        }
    return image;
}

PngImage areaTexture()
{
    return alphaPicture(64, {1, 1, 1},
                        [](float u, float v)
                        {
                            // Taking the larger distance makes the border square. On 64 pixels it
                            // is 4 wide, and inside it alpha rises from 0.35 near the centre to
                            // about 0.48.
                            const float edge = std::max(std::fabs(u), std::fabs(v));
                            return edge > 0.86f ? 0.95f : 0.35f + 0.15f * edge;
                        });
}

bool buildMatchTextures(std::vector<NamedFile>& files, std::string& error)
{
    auto png = [&](const std::string& name, const PngImage& image)
    {
        NamedFile file{name, {}};
        if (!encodePng(image, file.bytes, error))
        {
            error = name + ": " + error;
            return false;
        }
        files.push_back(std::move(file));
        return true;
    };
    auto tga = [&](const std::string& name, const PngImage& image)
    {
        NamedFile file{name, {}};
        if (!encodeTga(toTga(image), {}, file.bytes, error))
        {
            error = name + ": " + error;
            return false;
        }
        files.push_back(std::move(file));
        return true;
    };
    const Rgb black{0, 0, 0};
    // Soft round shadows: the ball's, and the plain one.
    auto blob = [](float strength)
    {
        // `strength` is captured by value because the returned function outlives this call. With
        // 0.7 the formula gives 1.12 at the centre, which byte() cuts to full opacity; it falls to
        // 0 at r 1.
        return [strength](float u, float v)
        {
            const float r = std::sqrt(u * u + v * v);
            return strength * std::clamp(1 - r, 0.0f, 1.0f) * std::clamp(1 - r, 0.0f, 1.0f) * 1.6f;
        };
    };
    // A ball's mark: a smudged oval ring, darker at its rim.
    auto mark = [](float u, float v)
    {
        // The factor 1.8 narrows the oval to about 0.75 of its height. Opacity is 0.45 at the
        // centre, 0.225 at r 0.5 and about 0.46 at r 0.75.
        const float r = std::sqrt(u * u * 1.8f + v * v);
        return std::clamp(0.45f * (1 - r) + 0.35f * ring(r, 0.75f, 0.25f), 0.0f, 0.8f);
    };
    // The landing cross: two bars corner to corner with a dark outline.
    auto cross = [](float u, float v)
    {
        // The distance to the nearer diagonal; the divisor is the root of 2. A bar is solid up to
        // 0.17 and gone at 0.22.
        const float d = std::min(std::fabs(u - v), std::fabs(u + v)) / 1.4142f;
        const float inside = std::max(std::fabs(u), std::fabs(v)) < 0.85f ? 1.0f : 0.0f;
        return std::clamp((0.22f - d) * 20, 0.0f, 1.0f) * inside;
    };
    PngImage dropCross = alphaPicture(64, {1.0f, 0.92f, 0.2f}, cross);
    // A camera flash: a hot white core and a blue-white glow with rays.
    PngImage flash = blank(64, 64);
    // alphaPicture paints a single colour, so this picture has its own loop: here the colour moves
    // with the glow as well as the alpha.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const float u = (x + 0.5f) / 32 - 1, v = (y + 0.5f) / 32 - 1;
            const float r = std::sqrt(u * u + v * v);
            const float glow = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 2.2f);
            // The cosine of twice the angle has size 1 along both axes and 0 on the diagonals,
            // which gives four rays; the 24th power makes them narrow.
            const float rays = std::pow(std::fabs(std::cos(2 * std::atan2(v, u))), 24.0f) *
                               std::clamp(1 - r, 0.0f, 1.0f);
            const float a = std::clamp(glow + 0.6f * rays, 0.0f, 1.0f);
            put(flash, x, y, mix(Rgb{0.8f, 0.88f, 1.0f}, Rgb{1, 1, 1}, glow), a);
        }
    // The target the tutorial pulses: rings and a centre dot.
    PngImage target = alphaPicture(128, {0.3f, 0.95f, 0.4f},
                                   [](float u, float v)
                                   {
                                       const float r = std::sqrt(u * u + v * v);
                                       return std::max({ring(r, 0.85f, 0.1f), ring(r, 0.5f, 0.08f),
                                                        std::clamp((0.2f - r) * 12, 0.0f, 1.0f)});
                                   });
    // The tutorial arrow, pointing toward the picture's top.
    PngImage arrow = alphaPicture(64, {1.0f, 0.85f, 0.15f},
                                  [](float u, float v)
                                  {
                                      // The tip lies at v -0.9, near row 0, and the head widens to
                                      // 0.81 on either side before the shaft takes over at v 0.
                                      const bool head =
                                          v < 0.0f && v > -0.9f && std::fabs(u) < (v + 0.9f) * 0.9f;
                                      const bool shaft =
                                          v >= 0.0f && v < 0.85f && std::fabs(u) < 0.28f;
                                      return head || shaft ? 1.0f : 0.0f;
                                  });
    // The first failure ends the chain with the file's name in `error`; the files pushed before it
    // stay in the list.
    return png("BallShadow.png", alphaPicture(32, black, blob(0.7f))) &&
           png("BallMark.png", alphaPicture(32, {0.3f, 0.26f, 0.22f}, mark)) &&
           png("DropCross.png", dropCross) &&
           png("Shadow.png", alphaPicture(64, black, blob(0.6f))) && tga("Flash.tga", flash) &&
           tga("move_point.tga", target) &&
           tga("move_point_2.tga", rippleSheet({1.0f, 0.95f, 0.4f})) && tga("tut_move.tga", arrow);
}

} // namespace writers
