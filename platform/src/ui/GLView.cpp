/*
 * Sends a view's touches, whatever their phase, to one handler, which gets the view along with the
 * touch.
 */
#include "platform/ui/GLView.h"

namespace ui
{

GLView::GLView(const Rect& frame) : View(frame) {}

void GLView::draw(DrawContext&) {}

void GLView::deliver(const Touch& touch)
{
    // Without a handler the touch stops here.
    if (touchHandler_)
        touchHandler_(*this, touch);
}

void GLView::touchesBegan(const Touch& touch)
{
    deliver(touch);
}

void GLView::touchesMoved(const Touch& touch)
{
    deliver(touch);
}

void GLView::touchesEnded(const Touch& touch)
{
    deliver(touch);
}

void GLView::touchesCancelled(const Touch& touch)
{
    deliver(touch);
}

} // namespace ui
