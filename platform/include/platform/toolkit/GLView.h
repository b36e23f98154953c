// A view whose content is drawn by outside GL code (the cover-flow): the
// window flushes its own drawing, hands GL to the callback with the view's
// rectangle in framebuffer pixels, then takes GL back and draws the view's
// subviews over it. Touches that land on it (no interactive view above took
// them) go to its touch handler as the window saw them: locationIn(view)
// gives the view's own points.
#pragma once

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/View.h"

#include <functional>

namespace toolkit
{

class GLView : public View
{
public:
    explicit GLView(const Rect& frame = {});

    // The callback may set any GL state; the toolkit sets its own again after
    // it. The rectangle is where the view lies in the framebuffer.
    using DrawCallback = std::function<void(GLView& view, const DrawContext::PixelRect& pixels)>;
    void setDrawCallback(DrawCallback callback) { drawCallback_ = std::move(callback); }
    // The touch in window points, like every view's.
    using TouchHandler = std::function<void(GLView& view, const Touch& touch)>;
    void setTouchHandler(TouchHandler handler) { touchHandler_ = std::move(handler); }

    void draw(DrawContext& context) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    void deliver(const Touch& touch);

    DrawCallback drawCallback_;
    TouchHandler touchHandler_;
};

} // namespace toolkit
