/*
 * Lends its rectangle of the screen to a callback that issues its own GL, and passes touches to a
 * handler. Drawing flushes the batch first, so views drawn earlier land beneath the callback's
 * output, and then restores the toolkit's GL state for the views that follow.
 */
#include "platform/toolkit/GLView.h"

namespace toolkit
{

GLView::GLView(const Rect& frame) : View(frame) {}

void GLView::draw(DrawContext& context)
{
    if (!drawCallback_)
        return;
    context.flush();
    const DrawContext::PixelRect pixels = context.toPixels(bounds());
    // Held for the call: the callback may change the tree.
    const ViewPtr keep = shared_from_this();
    const DrawCallback callback = drawCallback_;
    callback(*this, pixels);
    context.restoreState();
}

void GLView::deliver(const Touch& touch)
{
    if (!touchHandler_)
        return;
    // Copied because the handler may replace itself while running.
    const TouchHandler handler = touchHandler_;
    handler(*this, touch);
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

} // namespace toolkit
