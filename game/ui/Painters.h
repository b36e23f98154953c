// The toolkit's general painters: a widget's run-time text, a looping
// sprite animation, and the placement of another animator.
#pragma once

#include "ISelfPainter.h"

#include "irrTypes.h"
#include "matrix4.h"

namespace ui
{
class DynamicText;
} // namespace ui

class UIWidgetAnimator;

// m × T(x, -y, 0) × R(rotation about z) × S(scaleX, scaleY, 1): the channel's
// placement, around its point (the 2D pass's y axis points up).
irr::core::matrix4 placementMatrix(const irr::core::matrix4& m, float x, float y, float rotation,
                                   float scaleX, float scaleY);

class AnimPainter : public ISelfPainter
{
public:
    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    int m_sprite = -1;
    int m_anim = 0;
    // Plays left; counted down at the end of each play.
    int m_loops = 0;
    bool m_loopForever = false;
};

class DynamicTextPainter : public ISelfPainter
{
public:
    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    int m_font = -1;
    ui::DynamicText* m_widget = nullptr;

private:
    bool m_reportedMissingFont = false;
};

// Draws nothing: hands the channel's placement and colour to an animator
// that draws in local-matrix mode.
class UI_WidgetAnimator_SetLocalMat_Painter : public ISelfPainter
{
public:
    void Draw(irr::core::matrix4& m, float x, float y, float rotation, float scaleX, float scaleY,
              int colour, int flags, irr::core::rect<int> clip) override;

    UIWidgetAnimator* m_animator = nullptr;
};
