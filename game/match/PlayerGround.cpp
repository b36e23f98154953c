/*
 * Builds two walkable rectangles from the court's dimensions and tests each wanted move against
 * them. They must be built first: with no rectangles, every move ends where it began. A move that
 * leaves a half is retried along one axis at a time, so a player slides along an edge instead of
 * stopping dead.
 */
#include "PlayerGround.h"

#include "CourtRecord.h"

using irr::core::position2d;
using irr::core::vector3df;

void PlayerGround::inititalizeWith(const char* fileName)
{
    json::FIELD field{};
    court::loadField(fileName, field);
    initializeWithField(field);
}

void PlayerGround::initializeWithField(const json::FIELD& field)
{
    const irr::f32 halfWidth = field.groundWidth / 2.0f;
    const irr::f32 halfLength = field.groundLength / 2.0f;
    // Rebuilding replaces the halves but keeps the constraint lines. A ground 20 wide and 30 long
    // gives X from -9.5 to 9.5, and Y from -15 to -1.5 and 1.5 to 15.
    walkRects.clear();
    walkRects.emplace_back(-halfWidth + 0.5f, -halfLength, halfWidth - 0.5f, -1.5f);
    walkRects.emplace_back(-halfWidth + 0.5f, 1.5f, halfWidth - 0.5f, halfLength);
}

// An uncut move leaves `confined` untouched, so the caller must preset it.
vector3df PlayerGround::confine(const position2d<irr::f32>& from, const position2d<irr::f32>& to,
                                bool useLines, bool* confined) const
{
    for (const irr::core::rect<irr::f32>& walk : walkRects)
    {
        if (walk.isPointInside(to))
        {
            position2d<irr::f32> r = to;
            if (useLines)
            {
                for (const geom::AALine& line : constraintLines)
                {
                    const irr::core::rect<irr::f32>& zone = line.threshedRect;
                    if (!zone.isPointInside(r))
                        continue;
                    // Drops the Y step if that alone leaves the zone, otherwise the X step. If
                    // neither does, `from` is itself inside and the move stands, so the player can
                    // walk out.
                    if (zone.isPointInside({r.X, from.Y}))
                    {
                        if (zone.isPointInside({from.X, r.Y}))
                            continue;
                        r = {from.X, r.Y};
                    }
                    else
                    {
                        r = {r.X, from.Y};
                    }
                    if (confined != nullptr)
                        *confined = true;
                }
            }
            return {r.X, r.Y, 0.0f};
        }
        if (walk.isPointInside({from.X, to.Y}))
        {
            if (confined != nullptr)
                *confined = true;
            return {from.X, to.Y, 0.0f};
        }
        if (walk.isPointInside({to.X, from.Y}))
        {
            if (confined != nullptr)
                *confined = true;
            return {to.X, from.Y, 0.0f};
        }
    }
    if (confined != nullptr)
        *confined = false;
    return {from.X, from.Y, 0.0f};
}
