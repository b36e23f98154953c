/*
 * Builds rounded rectangles and ellipses out of plain rectangles and quads. Each curve, whether
 * one corner or a whole ellipse, goes through fillFan, which cuts the sweep into straight
 * segments. The bordered form is two filled shapes, one inside the other.
 */
#include "platform/toolkit/Shapes.h"

#include "platform/toolkit/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolkit
{

// Segments of a quarter circle.
static constexpr int ArcSegments = 8;

// A fan about the centre over the sweep from the angle, in an even count of
// segments (every quad of the fan takes two).
static void fillFan(DrawContext& context, Point centre, Size radii, float fromAngle, float sweep,
                    int segments, const Color& color)
{
    Point previous{centre.x + radii.width * std::cos(fromAngle),
                   centre.y + radii.height * std::sin(fromAngle)};
    // Each quad covers two segments and starts where the last one ended: 8 segments make 4 quads,
    // the first with points at 1/8 and 2/8 of the sweep.
    for (int i = 2; i <= segments; i += 2)
    {
        Point arc[2];
        for (int k = 0; k < 2; ++k)
        {
            const float angle =
                fromAngle + sweep * static_cast<float>(i - 1 + k) / static_cast<float>(segments);
            arc[k] = {centre.x + radii.width * std::cos(angle),
                      centre.y + radii.height * std::sin(angle)};
        }
        const Point quad[4] = {centre, previous, arc[0], arc[1]};
        context.fillQuad(quad, color);
        previous = arc[1];
    }
}

void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, const Color& color,
                     unsigned corners)
{
    if (rect.empty() || color.isClear())
        return;
    // Half the shorter side is the limit, so corners cannot overlap: a 40 by 10 rectangle gets a
    // radius of 5 at most.
    const float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2);
    if (r <= 0 || (corners & AllCorners) == 0)
    {
        context.fillRect(rect, color);
        return;
    }
    // The middle band, then the top and bottom bands between the corners;
    // a square corner fills its own square.
    context.fillRect({rect.x, rect.y + r, rect.width, rect.height - 2 * r}, color);
    // Bands and corners meet without overlapping, so a translucent colour is laid down only once.
    context.fillRect({rect.x + r, rect.y, rect.width - 2 * r, r}, color);
    context.fillRect({rect.x + r, rect.bottom() - r, rect.width - 2 * r, r}, color);
    constexpr float quarter = std::numbers::pi_v<float> / 2;
    // Angles start at the right and, as y grows downwards, turn through the bottom: the bottom
    // right corner begins at 0, the top left one at two quarters.
    const struct
    {
        unsigned corner;
        Point centre;
        Rect square;
        float angle;
    } all[] = {
        {TopLeft, {rect.x + r, rect.y + r}, {rect.x, rect.y, r, r}, 2 * quarter},
        {TopRight, {rect.right() - r, rect.y + r}, {rect.right() - r, rect.y, r, r}, 3 * quarter},
        {BottomRight,
         {rect.right() - r, rect.bottom() - r},
         {rect.right() - r, rect.bottom() - r, r, r},
         0},
        {BottomLeft, {rect.x + r, rect.bottom() - r}, {rect.x, rect.bottom() - r, r, r}, quarter},
    };
    for (const auto& c : all)
    {
        if (corners & c.corner)
            fillFan(context, c.centre, {r, r}, c.angle, quarter, ArcSegments, color);
        else
            context.fillRect(c.square, color);
    }
}

void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, const Color& fill,
                     const Color& border, float borderWidth, unsigned corners)
{
    if (borderWidth <= 0)
    {
        fillRoundedRect(context, rect, radius, fill, corners);
        return;
    }
    // The border is a whole filled shape and the fill goes over it, leaving only the rim, so the
    // order matters.
    fillRoundedRect(context, rect, radius, border, corners);
    const Rect inner{rect.x + borderWidth, rect.y + borderWidth, rect.width - 2 * borderWidth,
                     rect.height - 2 * borderWidth};
    // The smaller radius keeps both arcs on one centre: 8 with a border of 1 gives 7. A radius no
    // larger than the border leaves the inside with square corners.
    fillRoundedRect(context, inner, radius - borderWidth, fill, corners);
}

void fillEllipse(DrawContext& context, const Rect& rect, const Color& color)
{
    if (rect.empty() || color.isClear())
        return;
    const Point centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    // A full turn takes four quarters' worth of segments, 32 in all, drawn as 16 quads.
    fillFan(context, centre, {rect.width / 2, rect.height / 2}, 0, 2 * std::numbers::pi_v<float>,
            4 * ArcSegments, color);
}

} // namespace toolkit
