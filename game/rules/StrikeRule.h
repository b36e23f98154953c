// Who may go for a stroke in each step, and the launch velocity of a shot.
#pragma once

#include "irrTypes.h"
#include "vector3d.h"

class StrikeRule
{
public:
    using STRIKE_TYPE = irr::s32;

    static StrikeRule& getInstance();

    // During a rally only the players the ball comes toward may choose the
    // stroke goal; before the serve only the server.
    void applyWith(irr::f32 dt);

    // The velocity of the drag-free parabola from `from` that passes the net
    // at netPassHeight (at least 0.15 above the straight line) and meets the
    // ground at the horizontal distance of `to`.
    void getStrokeParam(const irr::core::vector3df& from, const irr::core::vector3df& to,
                        irr::f32 unused, irr::f32 netPassHeight,
                        irr::core::vector3df& velocity) const;
};
