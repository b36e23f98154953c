// An icon of the catalogue grid: a button that gives up its highlight for
// good once a touch leaves its bounds, so that a finger that starts on an
// icon and then scrolls the grid never opens the game.
#pragma once

#include "platform/toolkit/Button.h"

class UIIconButton : public toolkit::Button
{
public:
    explicit UIIconButton(const toolkit::Rect& frame = {});

    // Outside is left of 0, above 0, or past the width or the height: a point
    // exactly on the far edge still counts as inside.
    static bool outside(toolkit::Point point, toolkit::Size size);

    void touchesMoved(const toolkit::Touch& touch) override;
    void touchesEnded(const toolkit::Touch& touch) override;
};
