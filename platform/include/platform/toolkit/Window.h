// The root of the view tree: the portrait screen of 320 x 480 points. It
// draws the whole tree with GL ES 1.1 into the current framebuffer, routes
// touches (the view under the first touch keeps it to its end), shows the
// modal alerts above everything, and steps the run loop once a frame.
#pragma once

#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Touch.h"
#include "platform/toolkit/View.h"

#include <vector>

namespace toolkit
{

class Window : public View
{
public:
    static constexpr float Width = 320;
    static constexpr float Height = 480;

    Window();
    ~Window() override;

    // The window alerts go to: the last one made key, null when none is.
    static Window* keyWindow();
    void makeKey();

    Window* window() const override { return const_cast<Window*>(this); }

    // The framebuffer's size in pixels (320 x 480 times the scale).
    void setPixelSize(int width, int height);
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // Drawing clears the framebuffer to this colour first unless it is
    // clear, in which case what is in the framebuffer shows through.
    void setClearColor(const Color& color) { clearColor_ = color; }

    // The whole tree and the alerts, at the run loop's time.
    void draw();
    using View::draw;
    // Window points. A began touch picks its view by hit testing (none when
    // the window's user interaction is off, and only the alert while one
    // shows); the later phases go to that view. A began touch while one is
    // under way cancels the old one first.
    void touch(TouchPhase phase, float x, float y, int tapCount = 1);
    // The view that holds the touch under way, null when none.
    View* touchedView() const { return touched_.get(); }
    // Steps the main run loop: timers and animations.
    void step(double now);

    // Shown alerts, the front one last.
    const std::vector<AlertPtr>& alerts() const { return alerts_; }

private:
    friend class Alert;
    void present(const AlertPtr& alert);
    void removeAlert(const Alert& alert);

    int pixelWidth_ = 320;
    int pixelHeight_ = 480;
    Color clearColor_ = Color::clear();
    std::vector<AlertPtr> alerts_;
    ViewPtr touched_;
    Point lastTouch_;
    double touchTime_ = 0;
};

} // namespace toolkit
