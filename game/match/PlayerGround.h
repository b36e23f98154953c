// The ground the players may walk on: the two halves of the court, kept off
// the side edges and the net, and the barriers the serve rule adds.
#pragma once

#include "base/AALine.h"

#include "position2d.h"
#include "rect.h"
#include "vector3d.h"

#include <vector>

namespace json
{
struct FIELD;
} // namespace json

class PlayerGround
{
public:
    // Reads the court record and builds the two halves (the name is spelled so).
    void inititalizeWith(const char* fileName);
    void initializeWithField(const json::FIELD& field);

    // Where a move from `from` toward `to` may end, z 0. `confined` is set
    // when the move was cut, and cleared when no half accepts it.
    irr::core::vector3df confine(const irr::core::position2d<irr::f32>& from,
                                 const irr::core::position2d<irr::f32>& to, bool useLines,
                                 bool* confined) const;

    void addConstraintLine(const geom::AALine& line) { constraintLines.push_back(line); }
    void clearConstraintLines() { constraintLines.clear(); }
    const std::vector<irr::core::rect<irr::f32>>& getWalkRects() const { return walkRects; }
    std::vector<geom::AALine>& getConstraintLines() { return constraintLines; }

private:
    std::vector<irr::core::rect<irr::f32>> walkRects;
    std::vector<geom::AALine> constraintLines;
};
