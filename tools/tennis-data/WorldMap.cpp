/*
 * Paints the map in two stages. The outline is first projected and filled at a finer resolution,
 * giving each pixel a share of land; that share, cut at one half, yields two distance fields,
 * inland and offshore. Each pixel then gets both a sea and a ground colour from distance, latitude
 * and fixed-seed noise, and the share of land blends the two. Everything that runs across columns
 * wraps at the map's width, which keeps the left and right edges continuous, while rows never
 * wrap.
 */
#include "WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tennisdata
{

namespace
{

constexpr float Pi = 3.14159265358979f;
// Samples per pixel side when the outline is filled.
constexpr int Sub = 4;
// Distances to the coast are counted up to this many pixels.
constexpr float FarAway = 64;

using Colour = std::array<float, 4>;

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha; 0x5E as red gives 94 / 255, about
// 0.37.
Colour rgb(std::uint32_t hex)
{
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
            1.0f};
}

Colour mix(const Colour& a, const Colour& b, float t)
{
    // The clamp lets callers pass a weight outside 0 to 1 without running past either colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t,
            a[3] + (b[3] - a[3]) * t};
}

// Eases from 0 at e0 to 1 at e1, flat at both ends: smooth(1, 7, 4) is 0.5. The bounds must
// differ, since their difference is the divisor; callers take 1 minus the result for a falling
// edge.
float smooth(float e0, float e1, float v)
{
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A hash of a lattice point, 0 to 1.
float lattice(int x, int y, int seed)
{
    // Unsigned arithmetic makes the overflow of these products well defined, so the same point and
    // seed give the same value everywhere.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only 24 bits are kept because a float holds that many exactly.
    return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Value noise that repeats every `period` lattice cells across, so that the
// map's right edge continues into its left edge.
float noise(float x, float y, int period, int seed)
{
    // Blends the four lattice values around the point, first across and then down.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const auto at = [&](int cx, int cy)
    { return lattice(((cx % period) + period) % period, cy, seed); };
    // Eased weights have no slope at the lattice points, which hides the creases that straight
    // interpolation would leave there.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Three octaves over the map; `cells` lattice cells across the width.
float fractal(float x, float y, int width, int cells, int seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 3; ++octave)
    {
        // The scale makes the map's width exactly `cells << octave` lattice cells, the same number
        // given as the period; if the two differed, the noise would break at the seam.
        const float scale = static_cast<float>(cells << octave) / static_cast<float>(width);
        sum += amplitude * noise(x * scale, y * scale, cells << octave, seed + octave);
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // The weights 1, 0.5 and 0.25 add up to 1.75, and dividing by that sum brings the result back
    // to 0 to 1.
    return sum / weight;
}

// Distance in pixels from every cell of `inside` to the nearest cell that is
// not, wrapping across; a chamfer pass pair run twice so that the wrap
// carries distances over the seam.
std::vector<float> distanceField(const std::vector<bool>& inside, int width, int height)
{
    std::vector<float> d(inside.size());
    // Values only fall from here, so FarAway is also the cap, and the answer everywhere when no
    // cell lies outside.
    for (std::size_t i = 0; i < inside.size(); ++i)
        d[i] = inside[i] ? FarAway : 0.0f;
    const float diagonal = 1.41421356f;
    // Wraps columns but not rows, hence the row checks in both passes below.
    const auto cell = [&](int x, int y) -> float&
    {
        x = ((x % width) + width) % width;
        return d[static_cast<std::size_t>(y) * width + x];
    };
    for (int round = 0; round < 2; ++round)
    {
        // This pass carries distances right and down, the next one left and up. Steps cost 1 or
        // the diagonal, so a cell two across and one down from the nearest outside cell gets 2.41
        // rather than the true 2.24.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                float& v = cell(x, y);
                v = std::min(v, cell(x - 1, y) + 1);
                if (y > 0)
                    v = std::min({v, cell(x, y - 1) + 1, cell(x - 1, y - 1) + diagonal,
                                  cell(x + 1, y - 1) + diagonal});
            }
        for (int y = height - 1; y >= 0; --y)
            for (int x = width - 1; x >= 0; --x)
            {
                float& v = cell(x, y);
                v = std::min(v, cell(x + 1, y) + 1);
                if (y + 1 < height)
                    v = std::min({v, cell(x, y + 1) + 1, cell(x + 1, y + 1) + diagonal,
                                  cell(x - 1, y + 1) + diagonal});
            }
    }
    return d;
}

// Rows grow southwards. With a 360 x 200 map and no offset the radius is 57.3, so latitude 30 lies
// 31.5 rows above the middle, at 68.5. The clamp is needed because the projection runs to infinity
// at the poles.
float mercatorRow(const WorldMapOutline& outline, int width, int height, float lat)
{
    const float radius = static_cast<float>(width) / (2 * Pi);
    const float phi = std::clamp(lat, -89.0f, 89.0f) * Pi / 180;
    return static_cast<float>(height) / 2 + outline.equatorOffset -
           radius * std::log(std::tan(Pi / 4 + phi / 2));
}

// The inverse of mercatorRow between its clamped latitudes: row 68.5 in that example gives 30
// degrees again.
float latitudeOfRow(const WorldMapOutline& outline, int width, int height, float row)
{
    const float radius = static_cast<float>(width) / (2 * Pi);
    const float m = (static_cast<float>(height) / 2 + outline.equatorOffset - row) / radius;
    return (2 * std::atan(std::exp(m)) - Pi / 2) * 180 / Pi;
}

// Fills the outline's shapes at Sub x Sub samples a pixel; each shape by
// the even-odd rule, lakes removed from land. Returns the land coverage of
// every pixel, 0 to 1.
std::vector<float> landCoverage(const WorldMapOutline& outline, int width, int height)
{
    const int sw = width * Sub, sh = height * Sub;
    std::vector<std::uint8_t> land(static_cast<std::size_t>(sw) * sh, 0);
    std::vector<std::uint8_t> shape(static_cast<std::size_t>(sw));
    std::vector<float> crossings;
    // Projected outlines, in sample units, unwrapped.
    struct Projected
    {
        bool lake;
        std::vector<float> xy;
    };
    std::vector<Projected> shapes;
    for (const WorldMapOutline::Shape& s : outline.shapes)
    {
        Projected p{s.lake, {}};
        for (std::size_t i = 0; i + 1 < s.lonLat.size(); i += 2)
        {
            const float y = mercatorRow(outline, width, height, s.lonLat[i + 1]);
            // Unwrapped, so that a shape crossing the seam stays in one piece.
            const float unwrapped =
                (s.lonLat[i] - outline.centreLongitude) / 360.0f * static_cast<float>(width) +
                static_cast<float>(width) / 2;
            p.xy.push_back(unwrapped * Sub);
            p.xy.push_back(y * Sub);
        }
        // Fewer than three points enclose no area and are dropped.
        if (p.xy.size() >= 6)
            shapes.push_back(std::move(p));
    }
    // Land goes first and lakes second whatever their order in the outline, as a lake filled
    // before its continent would be painted over.
    for (int pass = 0; pass < 2; ++pass)
        for (const Projected& p : shapes)
        {
            if (p.lake != (pass == 1))
                continue;
            const std::size_t n = p.xy.size() / 2;
            for (int sy = 0; sy < sh; ++sy)
            {
                const float qy = static_cast<float>(sy) + 0.5f;
                crossings.clear();
                // Starting j at the last point closes the polygon without repeating its first
                // point.
                for (std::size_t i = 0, j = n - 1; i < n; j = i++)
                {
                    const float xi = p.xy[2 * i], yi = p.xy[2 * i + 1];
                    const float xj = p.xy[2 * j], yj = p.xy[2 * j + 1];
                    // Counting one end as above and the other as not above makes a vertex on the
                    // scan line count consistently. It also skips level edges, whose height would
                    // be a zero divisor.
                    if ((yi > qy) != (yj > qy))
                        crossings.push_back(xi + (xj - xi) * (qy - yi) / (yj - yi));
                }
                if (crossings.size() < 2)
                    continue;
                std::sort(crossings.begin(), crossings.end());
                // Each shape gets its own mask for the row, so even-odd applies within that shape
                // alone and two overlapping land shapes join instead of cancelling out.
                std::fill(shape.begin(), shape.end(), 0);
                for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
                {
                    // Takes the samples whose centres lie between the crossings: 2.3 to 5.7 gives
                    // samples 2 to 5, with centres 2.5 to 5.5. Spans that share a border neither
                    // overlap nor leave a gap.
                    const int from = static_cast<int>(std::ceil(crossings[k] - 0.5f));
                    const int to = static_cast<int>(std::ceil(crossings[k + 1] - 0.5f));
                    for (int sx = from; sx < to; ++sx)
                        shape[static_cast<std::size_t>(((sx % sw) + sw) % sw)] = 1;
                }
                std::uint8_t* row = &land[static_cast<std::size_t>(sy) * sw];
                for (int sx = 0; sx < sw; ++sx)
                    if (shape[static_cast<std::size_t>(sx)])
                        row[sx] = p.lake ? 0 : 1;
            }
        }
    std::vector<float> coverage(static_cast<std::size_t>(width) * height, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Four land samples out of 16 give a coverage of 0.25.
            int count = 0;
            for (int sy = 0; sy < Sub; ++sy)
                for (int sx = 0; sx < Sub; ++sx)
                    count += land[static_cast<std::size_t>(y * Sub + sy) * sw + x * Sub + sx];
            coverage[static_cast<std::size_t>(y) * width + x] =
                static_cast<float>(count) / (Sub * Sub);
        }
    return coverage;
}

} // namespace

WorldMapPixels paintWorldMap(const WorldMapOutline& outline, int width, int height)
{
    // A zero or negative size yields an empty map, and returning early keeps it away from the
    // divisions by width.
    WorldMapPixels out(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height));
    if (width <= 0 || height <= 0)
        return out;
    const std::vector<float> cover = landCoverage(outline, width, height);
    std::vector<bool> isLand(cover.size()), isSea(cover.size());
    for (std::size_t i = 0; i < cover.size(); ++i)
    {
        // Every pixel is either land or sea, so one of its two distances is 0 and the other at
        // least 1.
        isLand[i] = cover[i] >= 0.5f;
        isSea[i] = !isLand[i];
    }
    const std::vector<float> inland = distanceField(isLand, width, height);
    const std::vector<float> offshore = distanceField(isSea, width, height);

    const Colour deep = rgb(0x0C2F5C), open = rgb(0x14508E), shallow = rgb(0x2B7BB9),
                 surf = rgb(0x7FC1E3);
    const Colour lowland = rgb(0x5E9B45), grass = rgb(0x7DAE52), dry = rgb(0xC9B27A),
                 desert = rgb(0xE0C98F), upland = rgb(0x8C7B54), peak = rgb(0xB9AE98),
                 tundra = rgb(0x9DB39A), ice = rgb(0xEEF3F7), coastLine = rgb(0x1C3B24);

    for (int y = 0; y < height; ++y)
    {
        const float lat = latitudeOfRow(outline, width, height, static_cast<float>(y) + 0.5f);
        const float absLat = std::fabs(lat);
        for (int x = 0; x < width; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Two noises with separate seeds: `grain` for fine texture, `broad` for regions about
            // a sixth of the map wide.
            const float grain = fractal(fx, fy, width, 24, 7);
            const float broad = fractal(fx, fy, width, 6, 3);

            // The sea: deeper away from the coast, in soft bands.
            const float off = offshore[i] + (grain - 0.5f) * 4;
            Colour sea = mix(shallow, open, smooth(1.0f, 7.0f, off));
            sea = mix(sea, deep, smooth(12.0f, 40.0f, off + (broad - 0.5f) * 16));
            // Surf uses the distance without noise, so it follows the real coast.
            sea = mix(sea, surf, (1 - smooth(0.0f, 2.0f, offshore[i])) * 0.5f);
            // A faint grid of meridians and parallels every 30 degrees.
            const float lonHere =
                outline.centreLongitude +
                (fx + 0.5f - static_cast<float>(width) / 2) / static_cast<float>(width) * 360.0f;
            // The signed remainder finds the nearest meridian even beyond 180 degrees: 187 leaves
            // 7, which is 14 pixels on a map 720 wide.
            const float meridian =
                std::fabs(std::remainder(lonHere, 30.0f)) * static_cast<float>(width) / 360.0f;
            // Parallels aren't evenly spaced in this projection, so the nearest one is projected
            // and compared in rows.
            const float parallelRow =
                mercatorRow(outline, width, height, 30.0f * std::round(lat / 30.0f));
            const float parallel = std::fabs(parallelRow - (fy + 0.5f));
            // Taking the larger of the two keeps crossings from being brighter than the lines.
            const float grid =
                std::max(1 - smooth(0.0f, 0.8f, meridian), 1 - smooth(0.0f, 0.8f, parallel)) *
                (absLat < 80 ? 0.12f : 0.0f);
            sea = mix(sea, surf, grid);

            // The land: climate by latitude, relief by distance inland.
            const float dIn = inland[i];
            Colour ground = mix(lowland, grass, grain);
            // Deserts in the dry belts, most of all far from the sea.
            const float belt = smooth(12.0f, 19.0f, absLat) * (1 - smooth(31.0f, 37.0f, absLat));
            // In mid-belt the product runs from 0.14, on the coast where `broad` is low, up to 1.
            // The next step starts at 0.2 and is complete at 0.55, so such coasts stay green.
            const float aridity = belt * (0.35f + 0.65f * smooth(0.25f, 0.6f, broad)) *
                                  (0.4f + 0.6f * smooth(1.0f, 10.0f, dIn));
            ground = mix(ground, mix(dry, desert, grain), smooth(0.2f, 0.55f, aridity));
            ground = mix(ground, tundra, smooth(55.0f, 64.0f, absLat));
            // With both noises at their middle value, 24 or more pixels inland gives 0.7: upland,
            // which starts above 0.62, but not a peak.
            const float relief =
                std::min(dIn, 24.0f) / 24.0f * 0.7f + (broad - 0.5f) * 1.6f + (grain - 0.5f) * 0.5f;
            // Shading bands: the coastal plain, the uplands, the peaks.
            ground = mix(ground, upland, relief > 0.62f ? 0.5f : 0.0f);
            ground = mix(ground, peak, relief > 0.9f ? 0.55f : 0.0f);
            ground = mix(ground, mix(ground, rgb(0xFFFFFF), 0.35f), 1 - smooth(0.0f, 3.0f, dIn));
            // Ice comes last so that it covers relief and the pale coast; the grain moves its edge
            // by up to 3 degrees.
            ground = mix(ground, ice, smooth(64.0f, 70.0f, absLat + (grain - 0.5f) * 6));

            const float c = cover[i];
            Colour colour = mix(sea, ground, c);
            // A dark coastline where land meets sea.
            const float edge = 1 - std::fabs(2 * c - 1);
            colour = mix(colour, coastLine, edge * 0.7f);
            colour[3] = 1;
            out[i] = colour;
        }
    }
    return out;
}

} // namespace tennisdata
