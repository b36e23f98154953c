/*
 * Keeps one toolkit spinner in step with the platform state and draws it above the game's picture.
 * follow creates, moves or drops the object, while shown, frame and draw look only at that object,
 * so a change in the state takes effect at the next follow. windowTakesInput reads the platform
 * state directly.
 */
#include "GameIndicator.h"

#include "base/Device.h"
#include "base/PlatformState.h"

#include "platform/ScreenRotation.h"
#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/Window.h"

#include "IVideoDriver.h"

#include <memory>

namespace gameindicator
{

namespace
{

std::shared_ptr<toolkit::ActivityIndicator> s_indicator;

toolkit::Rect toolkitRect(const PlatformRect& rect)
{
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

} // namespace

void drop()
{
    s_indicator.reset();
}

void follow()
{
    const PlatformState& state = platformState();
    if (!state.indicatorOnScreen)
    {
        drop();
        return;
    }
    // Made only when none exists, so the frames that follow keep the same animation running.
    if (s_indicator == nullptr)
    {
        // Large white, as the view made it at start-up; alpha 1.
        s_indicator =
            std::make_shared<toolkit::ActivityIndicator>(toolkit::ActivityStyle::LargeWhite);
        s_indicator->setAlpha(1.0f);
        s_indicator->startAnimating();
    }
    // Set on each call, not just at creation, so the indicator moves when the state's frame does.
    s_indicator->setFrame(toolkitRect(state.indicatorFrame));
}

bool shown()
{
    return s_indicator != nullptr;
}

toolkit::Rect frame()
{
    return s_indicator != nullptr ? s_indicator->frame() : toolkit::Rect{};
}

void draw(double time)
{
    if (s_indicator == nullptr)
        return;
    toolkit::DrawContext context({toolkit::Window::Width, toolkit::Window::Height},
                                 platform::ViewWidth, platform::ViewHeight, time);
    context.begin();
    s_indicator->drawTree(context);
    context.end();
    if (oglDrv != nullptr)
        oglDrv->resyncGLState();
}

bool windowTakesInput()
{
    return platformState().windowInteraction;
}

} // namespace gameindicator
