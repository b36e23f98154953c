// Filled shapes the toolkit's controls are made of, drawn as solid quads:
// rounded rectangles (some corners square, for a grouped table's rows),
// rounded rectangles with a border, and ellipses (a page control's dots).
#pragma once

#include "platform/toolkit/Geometry.h"

namespace toolkit
{

class DrawContext;

enum Corner : unsigned
{
    TopLeft = 1,
    TopRight = 2,
    BottomRight = 4,
    BottomLeft = 8,
    TopCorners = TopLeft | TopRight,
    BottomCorners = BottomLeft | BottomRight,
    AllCorners = TopCorners | BottomCorners,
};

// The radius is cut to half the shorter side.
void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, const Color& color,
                     unsigned corners = AllCorners);
// A border of the width inside the rectangle, the fill within it.
void fillRoundedRect(DrawContext& context, const Rect& rect, float radius, const Color& fill,
                     const Color& border, float borderWidth, unsigned corners = AllCorners);
void fillEllipse(DrawContext& context, const Rect& rect, const Color& color);

} // namespace toolkit
