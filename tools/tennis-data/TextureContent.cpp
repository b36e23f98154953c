/*
 * Draws two animated crosshair sheets pixel by pixel, encodes each as a PNG entry, then has the
 * match textures appended after them. Every shape is a function of a pixel's distance and angle
 * from the centre of its cell, with one-pixel ramps that smooth the edges along the radius.
 */
#include "TextureContent.h"

#include "CourtSource.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>

namespace tennisdata
{

namespace fs = std::filesystem;

bool generateTextureContent(const fs::path&, std::vector<writers::ZipEntry>& entries,
                            std::string& error)
{
    // Two 2 x 2 sheets of a ring marker turning a quarter of its notches per
    // frame: white and blue to aim the serve, yellow and orange in a rally.
    struct Look
    {
        const char* name;
        float inner[3], outer[3];
    };
    constexpr Look looks[] = {{"Crosshair.png", {1.0f, 1.0f, 1.0f}, {0.25f, 0.6f, 1.0f}},
                              {"crosshair_2.png", {1.0f, 0.95f, 0.3f}, {1.0f, 0.45f, 0.05f}}};
    constexpr int Side = 128, Cell = 64;
    for (const Look& look : looks)
    {
        writers::PngImage image;
        image.width = image.height = Side;
        image.color = writers::PngColor::Rgba;
        image.pixels.assign(Side * Side * 4, 0);
        for (int frame = 0; frame < 4; ++frame)
        {
            // Frames run left to right, then down: frame 3 starts at (64, 64).
            const int ox = (frame % 2) * Cell, oy = (frame / 2) * Cell;
            // The arcs repeat every quarter turn (pi / 2) and a frame adds pi / 8, so a fifth
            // frame would equal the first and the animation loops without a jump.
            const float turn = frame * 3.14159265f / 8;
            for (int y = 0; y < Cell; ++y)
                for (int x = 0; x < Cell; ++x)
                {
                    const float dx = x + 0.5f - Cell / 2.0f, dy = y + 0.5f - Cell / 2.0f;
                    const float r = std::hypot(dx, dy);
                    const float angle = std::atan2(dy, dx) + turn;
                    // An outer ring broken into four arcs, an inner ring and a dot.
                    const float arcs = std::cos(angle * 4) > -0.3f ? 1.0f : 0.0f;
                    // Full strength within 1.5 pixels of radius 26, gone at 2.5. The ring thus
                    // ends at radius 28.5, inside the cell's half width of 32, and can't spill
                    // into the next frame.
                    const float outer = std::clamp(2.5f - std::fabs(r - 26), 0.0f, 1.0f) * arcs;
                    const float inner = std::clamp(1.5f - std::fabs(r - 15), 0.0f, 1.0f);
                    const float dot = std::clamp(4.5f - r, 0.0f, 1.0f);
                    const float a = std::max({outer, inner, dot});
                    if (a <= 0)
                        continue;
                    // The three shapes don't overlap, so the strongest one decides the colour; the
                    // inner ring and the dot share one.
                    const float* c = outer >= std::max(inner, dot) ? look.outer : look.inner;
                    std::uint8_t* p = &image.pixels[((oy + y) * Side + ox + x) * 4];
                    for (int i = 0; i < 3; ++i)
                        p[i] = static_cast<std::uint8_t>(std::lround(c[i] * 255));
                    // Only alpha carries the soft edge, as the colour isn't multiplied by it; the
                    // peak is 230 of 255, slightly see-through.
                    p[3] = static_cast<std::uint8_t>(std::lround(a * 230));
                }
        }
        writers::ZipEntry entry;
        entry.name = look.name;
        if (!writers::encodePng(image, entry.data, error))
            return false;
        entries.push_back(std::move(entry));
    }
    return appendMatchTextures(entries, error);
}

} // namespace tennisdata
