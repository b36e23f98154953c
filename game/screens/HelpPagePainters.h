// The help pages: a title, a separator line, a text and, on most pages, a
// looping picture. Each page draws around the point its channel gives it,
// so that the board's change clip can slide two pages at once.
#pragma once

#include "ui/ISelfPainter.h"

// The widest line of a page's text, in pixels.
inline constexpr int kHelpPageLineWidth = 390;

class HelpPageTextPainter : public ISelfPainter
{
public:
    HelpPageTextPainter(int title, int text) : m_title(title), m_text(text) {}
    void Draw(irr::core::CMatrix4<float>& m, float x, float y, float rotation, float scaleX,
              float scaleY, int colour, int flags, irr::core::rect<int> clip) override;

    int m_title;
    int m_text;
};

class HelpPageTextWithAnimationPainter : public ISelfPainter
{
public:
    HelpPageTextWithAnimationPainter(int title, int text, int sprite, int animation)
        : m_title(title), m_text(text), m_sprite(sprite), m_animation(animation)
    {
    }
    void Draw(irr::core::CMatrix4<float>& m, float x, float y, float rotation, float scaleX,
              float scaleY, int colour, int flags, irr::core::rect<int> clip) override;

    int m_title;
    int m_text;
    int m_sprite;
    int m_animation;
};

// The on-screen buttons of a match: their picture and the two captions.
class HelpPageButtonIntroPainter : public ISelfPainter
{
public:
    void Draw(irr::core::CMatrix4<float>& m, float x, float y, float rotation, float scaleX,
              float scaleY, int colour, int flags, irr::core::rect<int> clip) override;
};
