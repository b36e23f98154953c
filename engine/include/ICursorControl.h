// The mouse cursor of the device's window.
#pragma once

#include "IReferenceCounted.h"
#include "position2d.h"
#include "rect.h"

namespace irr::gui
{

// The device owns it. On the phone there is no cursor: it only records what
// it is told, and the game's touches never pass through it.
class ICursorControl : public virtual IReferenceCounted
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    // Relative to the window: 0 to 1 on each axis.
    virtual void setPosition(const core::position2d<f32>& position) = 0;
    virtual void setPosition(f32 x, f32 y) = 0;
    // In window pixels.
    virtual void setPosition(const core::position2d<s32>& position) = 0;
    virtual void setPosition(s32 x, s32 y) = 0;

    virtual core::position2d<s32> getPosition() = 0;
    virtual core::position2d<f32> getRelativePosition() = 0;

    // Null stops using a reference rectangle.
    virtual void setReferenceRect(core::rect<s32>* rectangle = nullptr) = 0;

    virtual ~ICursorControl() = default;
};

} // namespace irr::gui
