#include "TextContrast.h"

#include <algorithm>
#include <cmath>

namespace testsupport
{

static float linear(irr::u8 value)
{
    const float c = static_cast<float>(value) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float relativeLuminance(irr::u8 r, irr::u8 g, irr::u8 b)
{
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float textContrast(const std::vector<irr::u8>& rgba, int width, int x0, int y0, int x1, int y1)
{
    std::vector<float> luminance;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4u;
            if (x < 0 || y < 0 || x >= width || i + 2 >= rgba.size())
                continue;
            luminance.push_back(relativeLuminance(rgba[i], rgba[i + 1], rgba[i + 2]));
        }
    if (luminance.empty())
        return 1.0f;
    std::sort(luminance.begin(), luminance.end());
    const auto at = [&](double q)
    {
        return luminance[std::min(luminance.size() - 1,
                                  static_cast<std::size_t>(q * luminance.size()))];
    };
    return (at(0.97) + 0.05f) / (at(0.03) + 0.05f);
}

} // namespace testsupport
