/*
 * A root view of fixed logical size, drawn at whatever pixel size was last set, that also holds
 * the presented alerts. The key window is a plain pointer that owns nothing. Drawing takes its
 * time from the main run loop, which step moves on.
 */
#include "platform/ui/Window.h"

#include "platform/ui/DrawContext.h"
#include "platform/ui/RunLoop.h"

#include <algorithm>

namespace ui
{

namespace
{
Window* g_keyWindow = nullptr;
}

Window::Window() : View({0, 0, Width, Height}) {}

Window::~Window()
{
    // Destroying some other window must leave the key window in place.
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
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

void Window::layoutTree() {}

void Window::draw()
{
    DrawContext context({Width, Height}, pixelWidth_, pixelHeight_, RunLoop::main().now());
    context.begin();
    drawTree(context);
    context.end();
}

void Window::touch(TouchPhase, float, float, int) {}

void Window::step(double now)
{
    RunLoop::main().step(now);
}

void Window::present(const AlertPtr& alert)
{
    alerts_.push_back(alert);
}

void Window::removeAlert(const Alert& alert)
{
    // Matched by address. If the list held the last reference, the alert is gone after this.
    std::erase_if(alerts_, [&](const AlertPtr& a) { return a.get() == &alert; });
}

} // namespace ui
