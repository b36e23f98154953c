// Where the current shot may land, and the rectangle outside which a flying
// ball ends the point.
#pragma once

#include "rect.h"
#include "vector3d.h"

#include <vector>

namespace json
{
struct FIELD;
} // namespace json

class BallArea
{
public:
    static BallArea& getInstance();

    void defineReachoutRect(const irr::core::rect<irr::f32>& r) { reachoutRect = r; }
    // x within the ground's width, y within 1.5 times the ground's half length.
    void defineReachoutRectFrom(const json::FIELD& field);
    const irr::core::rect<irr::f32>& getReachoutRect() const { return reachoutRect; }
    // Only the device whose turn it is answers true in a network match.
    bool fliesOut(const irr::core::vector3df& p) const;

    void clearLandingAreas() { landingAreas.clear(); }
    void addLandingArea(const irr::core::rect<irr::f32>& r) { landingAreas.push_back(r); }
    const std::vector<irr::core::rect<irr::f32>>& getLandingAreas() const { return landingAreas; }
    bool isTouchdownPointValid(const irr::core::vector3df& p) const;

private:
    std::vector<irr::core::rect<irr::f32>> landingAreas;
    irr::core::rect<irr::f32> reachoutRect;
};
