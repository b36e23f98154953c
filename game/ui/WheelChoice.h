// A ring of items turned by a sideways drag; its value is the ring's angle
// in degrees and settles on an item when the finger lifts.
#pragma once

#include "VScroll.h"

namespace ui
{

class WheelChoice : public VScroll
{
public:
    WheelChoice(const char* name, const irr::core::position2d<irr::s32>& pos,
                const irr::core::dimension2d<irr::s32>& size);

    void accept(WidgetVisitor& visitor) override;
    bool onEvent(const Event& event) override;
    // Wraps into [0, 360) and snaps to the nearest item; the last half step
    // before 360 belongs to item 0.
    void SetValue(float value) override;
    // The bounds are always 0 and 360.
    void SetMax(float value) override;
    void SetMin(float value) override;
    // The index of the item in front.
    virtual irr::s32 GetCurChoice();
};

} // namespace ui
