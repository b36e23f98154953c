// A world map painted from a coarse outline of the continents: polygons of
// longitude and latitude (land, and lakes cut out of it) in a Mercator
// projection that repeats seamlessly from the right edge to the left, with
// sea depth, coastline, climate and relief bands.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tennisdata
{

struct WorldMapOutline
{
    struct Shape
    {
        bool lake = false;
        std::vector<float> lonLat; // lon, lat pairs
    };
    std::vector<Shape> shapes;
    // The longitude drawn at the map's middle column.
    float centreLongitude = 0;
    // Where the equator lies, in pixels below the map's middle row.
    float equatorOffset = 0;
};

// Straight colours (red, green, blue, alpha; 0 to 1), row by row.
using WorldMapPixels = std::vector<std::array<float, 4>>;

// Paints a width x height map; the same outline gives the same pixels.
WorldMapPixels paintWorldMap(const WorldMapOutline& outline, int width, int height);

} // namespace tennisdata
