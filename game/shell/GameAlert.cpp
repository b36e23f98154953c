#include "GameAlert.h"

#include "base/Device.h"
#include "base/PlatformState.h"
#include "base/ShellGlobals.h"
#include "base/TouchInput.h"

#include "platform/DesktopThumbs.h"
#include "platform/ScreenRotation.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/Window.h"

#include "IVideoDriver.h"

#include <GLES/gl.h>

#include <memory>

namespace gamealert
{

namespace
{

constexpr float kWidth = platform::LandscapeWidth;
constexpr float kHeight = platform::LandscapeHeight;

// The window the alert is presented on, and the alert; null while none shows.
std::shared_ptr<toolkit::Window> s_window;
std::shared_ptr<toolkit::Alert> s_alert;
// The touch under way began on the alert.
bool s_touching = false;

bool turnedLeft()
{
    return SCREEN_ROT == 270.0f;
}

// A view point in the game's landscape points, as the game turns its own
// touches.
toolkit::Point toLandscape(float x, float y)
{
    const UserEventData turned = makeUserEventData(x, y, x, y, 0, SCREEN_ROT);
    return {static_cast<float>(turned.x), static_cast<float>(turned.y)};
}

// The toolkit's projection over the portrait view, turned so that the
// alert's landscape points land where the game draws the same points.
void turnProjection(bool turned)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, platform::ViewWidth, platform::ViewHeight, 0, -1, 1);
    if (turned)
    {
        if (turnedLeft())
        {
            glTranslatef(0, platform::ViewHeight, 0);
            glRotatef(-90, 0, 0, 1);
        }
        else
        {
            glTranslatef(platform::ViewWidth, 0, 0);
            glRotatef(90, 0, 0, 1);
        }
    }
    glMatrixMode(GL_MODELVIEW);
}

void show(const PlatformAlert& wanted)
{
    s_window = std::make_shared<toolkit::Window>();
    s_window->setPixelSize(platform::ViewWidth, platform::ViewHeight);
    s_window->makeKey();
    s_alert = std::make_shared<toolkit::Alert>(wanted.title, wanted.message, wanted.button);
    s_alert->setFrame({0, 0, kWidth, kHeight});
    s_alert->setDismissal([](toolkit::Alert&, int) { platformState().alert.shown = false; });
    s_alert->show();
}

} // namespace

void drop()
{
    s_alert.reset();
    s_window.reset();
    s_touching = false;
}

void follow()
{
    const PlatformAlert& wanted = platformState().alert;
    if (!wanted.shown)
        drop();
    else if (s_alert == nullptr)
        show(wanted);
}

bool shown()
{
    return s_alert != nullptr && s_alert->visible();
}

void draw(double time)
{
    if (!shown())
        return;
    toolkit::DrawContext context({toolkit::Window::Width, toolkit::Window::Height},
                                 platform::ViewWidth, platform::ViewHeight, time);
    context.begin();
    turnProjection(true);
    s_alert->drawTree(context);
    // The frame's closing quad, which keeps the picture opaque, covers the
    // portrait view.
    context.flush();
    turnProjection(false);
    context.end();
    if (oglDrv != nullptr)
        oglDrv->resyncGLState();
}

bool touch(toolkit::TouchPhase phase, float x, float y, int tapCount)
{
    if (phase == toolkit::TouchPhase::Began)
        s_touching = shown();
    if (!s_touching || s_window == nullptr)
        return false;
    const toolkit::Point at = toLandscape(x, y);
    s_window->touch(phase, at.x, at.y, tapCount);
    if (phase == toolkit::TouchPhase::Ended || phase == toolkit::TouchPhase::Cancelled)
        s_touching = false;
    return true;
}

void listKeys(platform::MenuKeys& keys)
{
    if (!shown())
        return;
    // Key taps lie in the game's landscape points, as the alert does.
    const toolkit::Rect button = s_alert->buttonFrame();
    const platform::ViewPoint centre{button.x + button.width / 2, button.y + button.height / 2};
    for (const platform::Key key :
         {platform::Key::Escape, platform::Key::Enter, platform::Key::KeypadEnter})
        keys.taps.push_back({key, centre});
}

} // namespace gamealert
