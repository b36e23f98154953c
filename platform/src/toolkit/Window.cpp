/*
 * The root of a view tree: it draws a frame, turns raw touches into calls on one view and keeps a
 * stack of alerts above the tree. The view hit when a touch begins is held in touched_ and gets
 * the rest of that touch, wherever it moves. While an alert is up, new touches go to the top alert
 * alone, and presenting one cancels the touch under way.
 */
#include "platform/toolkit/Window.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/RunLoop.h"

#include <GLES/gl.h>

#include <algorithm>

namespace toolkit
{

namespace
{
Window* g_keyWindow = nullptr;
}

Window::Window() : View({0, 0, Width, Height}) {}

Window::~Window()
{
    // The pointer doesn't own the window, so it must not outlast it.
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

void Window::makeKey()
{
    g_keyWindow = this;
}

void Window::setPixelSize(int width, int height)
{
    // A size of zero or less is raised to one pixel.
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

void Window::draw()
{
    DrawContext context({Width, Height}, pixelWidth_, pixelHeight_, RunLoop::main().now());
    if (!clearColor_.isClear())
    {
        glViewport(0, 0, pixelWidth_, pixelHeight_);
        // The scissor box and the colour mask both limit glClear, so settings left by earlier
        // drawing would leave parts of the screen uncleared.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    context.begin();
    drawTree(context);
    // A copy: an alert's drawing may not dismiss it, but keep the list safe.
    const std::vector<AlertPtr> alerts = alerts_;
    for (const AlertPtr& alert : alerts)
        alert->drawTree(context);
    context.end();
}

void Window::touch(TouchPhase phase, float x, float y, int tapCount)
{
    Touch t;
    t.phase = phase;
    t.location = {x, y};
    // A touch that has just begun has no earlier place, so its previous location is its own and
    // the last touch doesn't show up as movement.
    t.previousLocation = phase == TouchPhase::Began ? t.location : lastTouch_;
    t.tapCount = tapCount;
    t.timestamp = RunLoop::main().now();
    lastTouch_ = t.location;

    if (phase == TouchPhase::Began)
    {
        if (touched_)
        {
            // A new touch while one is under way: the old one is over.
            Touch cancel = t;
            cancel.phase = TouchPhase::Cancelled;
            // Moved out before the call, so touched_ is already empty if the handler comes back
            // into this window.
            const ViewPtr old = std::move(touched_);
            old->touchesCancelled(cancel);
        }
        View* hit = nullptr;
        // If the top alert doesn't take the touch, nobody does; it isn't offered to the tree
        // behind.
        if (!alerts_.empty())
            hit = alerts_.back()->hitTest(t.location);
        else if (userInteractionEnabled())
            hit = hitTest(t.location);
        if (!hit)
            return;
        touched_ = hit->shared_from_this();
        // Held for the call: the view may remove itself from the tree.
        const ViewPtr view = touched_;
        view->touchesBegan(t);
        return;
    }
    // The touch hit nothing when it began, or has been cancelled since.
    if (!touched_)
        return;
    const ViewPtr view = touched_;
    switch (phase)
    {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        view->touchesMoved(t);
        break;
    case TouchPhase::Ended:
        // Let go before the call: if the handler presents an alert, present would otherwise also
        // cancel this touch, which has already ended.
        touched_.reset();
        view->touchesEnded(t);
        break;
    case TouchPhase::Cancelled:
        touched_.reset();
        view->touchesCancelled(t);
        break;
    case TouchPhase::Began:
        break;
    }
}

void Window::step(double now)
{
    RunLoop::main().step(now);
}

void Window::present(const AlertPtr& alert)
{
    // An alert presented again moves to the top instead of standing in the list twice.
    removeAlert(*alert);
    alerts_.push_back(alert);
    if (touched_)
    {
        // An alert takes over the screen: the touch under way is cancelled.
        Touch cancel;
        cancel.phase = TouchPhase::Cancelled;
        cancel.location = cancel.previousLocation = lastTouch_;
        const ViewPtr old = std::move(touched_);
        old->touchesCancelled(cancel);
    }
}

void Window::removeAlert(const Alert& alert)
{
    std::erase_if(alerts_, [&](const AlertPtr& a) { return a.get() == &alert; });
}

} // namespace toolkit
