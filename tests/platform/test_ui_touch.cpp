/*
 * Sends touches through the window into a small tree of views and checks who receives them, what a
 * button does with them and what is drawn. Each test starts from the same tree, and the handlers
 * installed during set-up record their calls in counters and a string log that the tests compare.
 * Touches use window points, and a view that takes the beginning of one goes on receiving it until
 * it ends or is cancelled. Drawing is checked by reading single pixels, with a different colour
 * for each view so that one channel tells which is on top.
 */
#include "UiFixture.h"

#include "platform/toolkit/Button.h"
#include "platform/toolkit/GLView.h"
#include "platform/toolkit/ImageView.h"

#include <GLES/gl.h>

#include <string>
#include <vector>

using testsupport::Rgba;
using testsupport::solidImage;
using toolkit::Rect;
using toolkit::TouchPhase;

namespace
{

// The featured page's shape: a GL view under everything, a button on it, an
// image view (no interaction) and a panel with interaction off holding a
// button of its own.
class UiTouch : public testsupport::UiFixture
{
protected:
    void SetUp() override
    {
        // window_ belongs to the base class, so the base set-up has to run before the tree is
        // added to it below.
        UiFixture::SetUp();
        // The view stops at 431 of the window's 480 points, leaving a strip of 49 at the bottom
        // that belongs to the window alone.
        glView = std::make_shared<toolkit::GLView>(Rect{0, 0, 320, 431});
        glView->setTouchHandler(
            [this](toolkit::GLView&, const toolkit::Touch& t)
            {
                // Logged as phase number, "@" and the whole-number window position. A touch begun
                // at (50, 300) reads "0@50,300"; a move has phase 1 and an end phase 3.
                glTouches.push_back(std::to_string(static_cast<int>(t.phase)) + "@" +
                                    std::to_string(static_cast<int>(t.location.x)) + "," +
                                    std::to_string(static_cast<int>(t.location.y)));
            });
        button = std::make_shared<toolkit::Button>(Rect{200, 65, 92, 42});
        // Red for normal and green for highlighted, both at 200, so the red and green channels
        // show which image was drawn.
        button->setImage(solidImage(92, 42, {200, 0, 0, 255}));
        button->setImage(solidImage(92, 42, {0, 200, 0, 255}), toolkit::ControlState::Highlighted);
        button->setAction([this](toolkit::Button&) { ++taps; });
        picture = std::make_shared<toolkit::ImageView>(solidImage(8, 8, {0, 0, 200, 255}));
        // Covers x 5 to 105 and y 250 to 350, so a touch at (50, 300) is over the picture and
        // reaches the GL view only if the picture lets it through.
        picture->setFrame({5, 250, 100, 100});
        panel = std::make_shared<toolkit::View>(Rect{150, 300, 150, 100});
        panel->setUserInteractionEnabled(false);
        // In window points this button covers (160, 310) to (210, 360). A touch at (170, 320)
        // would hit it if the panel's switched-off interaction did not cover its subviews as well.
        inner = std::make_shared<toolkit::Button>(Rect{10, 10, 50, 50});
        inner->setAction([this](toolkit::Button&) { ++innerTaps; });
        panel->addSubview(inner);
        glView->addSubview(button);
        glView->addSubview(picture);
        glView->addSubview(panel);
        window_->addSubview(glView);
    }

    std::shared_ptr<toolkit::GLView> glView;
    std::shared_ptr<toolkit::Button> button;
    std::shared_ptr<toolkit::ImageView> picture;
    std::shared_ptr<toolkit::View> panel;
    std::shared_ptr<toolkit::Button> inner;
    std::vector<std::string> glTouches;
    int taps = 0;
    int innerTaps = 0;
};

} // namespace

TEST_F(UiTouch, TheTopmostInteractiveViewTakesTheTouchAndKeepsIt)
{
    struct Step
    {
        TouchPhase phase;
        float x, y;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool windowInteraction;
        int taps;
        std::vector<std::string> gl;
    };
    // The button spans x 200 to 292 and y 65 to 107, so (292, 107) is its exact corner and still
    // counts as inside, while (100, 80) is off it. A tap is decided by where the touch ends, not
    // by whether it ever left. An empty log on the button cases shows that the GL view beneath
    // hears nothing.
    const Case cases[] = {
        {"a tap on the button",
         {{TouchPhase::Began, 240, 80}, {TouchPhase::Ended, 241, 81}},
         true,
         1,
         {}},
        {"a tap on its bottom right edge",
         {{TouchPhase::Began, 292, 107}, {TouchPhase::Ended, 292, 107}},
         true,
         1,
         {}},
        {"lifted off the button",
         {{TouchPhase::Began, 240, 80}, {TouchPhase::Moved, 100, 80}, {TouchPhase::Ended, 100, 80}},
         true,
         0,
         {}},
        {"off and back on",
         {{TouchPhase::Began, 240, 80},
          {TouchPhase::Moved, 100, 80},
          {TouchPhase::Moved, 240, 80},
          {TouchPhase::Ended, 240, 80}},
         true,
         1,
         {}},
        {"through the image view to the GL view",
         {{TouchPhase::Began, 50, 300}, {TouchPhase::Ended, 50, 310}},
         true,
         0,
         {"0@50,300", "3@50,310"}},
        {"through the panel without interaction",
         {{TouchPhase::Began, 170, 320}, {TouchPhase::Ended, 170, 320}},
         true,
         0,
         {"0@170,320", "3@170,320"}},
        {"begun on the GL view, it keeps the touch over the button",
         {{TouchPhase::Began, 20, 80}, {TouchPhase::Moved, 240, 80}, {TouchPhase::Ended, 240, 80}},
         true,
         0,
         {"0@20,80", "1@240,80", "3@240,80"}},
        {"below the GL view is the window's own",
         {{TouchPhase::Began, 20, 450}, {TouchPhase::Ended, 20, 450}},
         true,
         0,
         {}},
        {"window interaction off takes none",
         {{TouchPhase::Began, 240, 80},
          {TouchPhase::Ended, 240, 80},
          {TouchPhase::Began, 50, 300},
          {TouchPhase::Ended, 50, 300}},
         false,
         0,
         {}},
    };
    for (const Case& c : cases)
    {
        // Only these two records start afresh for each case. innerTaps is left to add up, so the
        // check after the loop covers the whole table.
        taps = 0;
        glTouches.clear();
        window_->setUserInteractionEnabled(c.windowInteraction);
        for (const Step& s : c.steps)
            window_->touch(s.phase, s.x, s.y);
        EXPECT_EQ(taps, c.taps) << c.what;
        EXPECT_EQ(glTouches, c.gl) << c.what;
        EXPECT_FALSE(button->highlighted()) << c.what;
        // A touch still held here would send the next case's events to the wrong view.
        EXPECT_EQ(window_->touchedView(), nullptr) << c.what;
    }
    EXPECT_EQ(innerTaps, 0);
}

TEST_F(UiTouch, AButtonDrawsItsHighlightedImageUnderATouch)
{
    drawFrame();
    // (246, 86) is the middle of the button: 200 + 46 across and 65 + 21 down.
    EXPECT_EQ(pixel(246, 86)[0], 200);
    window_->touch(TouchPhase::Began, 246, 86);
    drawFrame();
    const Rgba held = pixel(246, 86);
    EXPECT_EQ(held[0], 0);
    EXPECT_EQ(held[1], 200);
    // Below the button's lower edge at 107. The touch is still held, but the normal image must
    // return as soon as it leaves.
    window_->touch(TouchPhase::Moved, 246, 200);
    drawFrame();
    EXPECT_EQ(pixel(246, 86)[0], 200);
    window_->touch(TouchPhase::Cancelled, 246, 200);
    EXPECT_EQ(taps, 0);
}

TEST_F(UiTouch, ADisabledButtonTakesTheTouchAndSendsNothing)
{
    button->setEnabled(false);
    window_->touch(TouchPhase::Began, 240, 80);
    window_->touch(TouchPhase::Ended, 240, 80);
    EXPECT_EQ(taps, 0);
    // The disabled button still stops the touch; if it were skipped in the search, the GL view
    // under it would have logged one.
    EXPECT_TRUE(glTouches.empty());
    drawFrame();
    // The normal image, faded to half over the black framebuffer.
    EXPECT_NEAR(pixel(246, 86)[0], 100, 2);
}

TEST_F(UiTouch, TheGLViewsHandlerGetsWindowPointsItCanTakeIntoItsOwn)
{
    // Moved down by 50 so that window and view coordinates differ: the window's (20, 70) is the
    // view's (20, 20). At the old position both would be equal and a missing conversion would go
    // unnoticed.
    glView->setFrame({0, 50, 320, 381});
    toolkit::Point inView;
    toolkit::Point inWindow;
    glView->setTouchHandler(
        [&](toolkit::GLView& view, const toolkit::Touch& t)
        {
            inWindow = t.location;
            inView = t.locationIn(view);
        });
    window_->touch(TouchPhase::Began, 20, 70);
    EXPECT_EQ(inWindow, (toolkit::Point{20, 70}));
    EXPECT_EQ(inView, (toolkit::Point{20, 20}));
    // Ends the touch while the two local points that the handler writes to still exist.
    window_->touch(TouchPhase::Cancelled, 20, 70);
}

TEST_F(UiTouch, TheGLViewDrawsItsCallbackUnderItsSubviews)
{
    std::vector<int> seen;
    glView->setDrawCallback(
        [&](toolkit::GLView&, const toolkit::DrawContext::PixelRect& px)
        {
            seen = {px.x, px.y, px.width, px.height};
            // glClear ignores the viewport, so without the scissor the grey would also fill the
            // strip under the view, which the last check expects to be black.
            glEnable(GL_SCISSOR_TEST);
            glScissor(px.x, px.y, px.width, px.height);
            glClearColor(0.5f, 0.5f, 0.5f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            // State the toolkit must set again after the callback.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glDisable(GL_BLEND);
        });
    drawFrame();
    // The rectangle is in GL's pixels, with y counted from the bottom: 480 - 431 = 49, although
    // the view's own top is at 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 49, 320, 431}));
    EXPECT_EQ(pixel(20, 20)[0], 128);  // the callback's grey
    EXPECT_EQ(pixel(246, 86)[0], 200); // the button over it
    EXPECT_EQ(pixel(50, 300)[2], 200); // the image view over it
    EXPECT_EQ(pixel(20, 450)[0], 0);   // the tab bar's 49 points stay black
}
