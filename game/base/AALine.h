// An axis-aligned line of the court, with the rectangle around it in which a
// point counts as touching it.
#pragma once

#include "irrTypes.h"
#include "rect.h"
#include "vector2d.h"

namespace geom
{

class AALine
{
public:
    AALine() = default;
    AALine(const irr::core::vector2df& lineStart, const irr::core::vector2df& lineEnd);

    // Widens r by thresh on every side.
    static void buildThreshedRect(irr::core::rect<irr::f32>& r);

    // How far around a line a point still counts as on it.
    static irr::f32 thresh;

    irr::core::vector2df start;
    irr::core::vector2df end;
    irr::core::rect<irr::f32> threshedRect;
    bool horizontal = false;
    irr::core::vector2df normal;
};

} // namespace geom
