// The base of every view: a rectangle in its superview, its own bounds (whose
// origin shifts what it holds, as a scroll view's offset does), alpha,
// hidden, user interaction, a tag, a background colour and its subviews in
// drawing order, the last on top. Views are shared: a superview holds its
// subviews, a subview knows its superview without holding it.
#pragma once

#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Touch.h"

#include <memory>
#include <vector>

namespace toolkit
{

class DrawContext;
class View;
class ViewController;
class Window;
using ViewPtr = std::shared_ptr<View>;

class View : public std::enable_shared_from_this<View>
{
public:
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry. Setting the frame keeps the bounds' origin and gives them
    // the frame's size; setting the bounds' size resizes the frame.
    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return {boundsOrigin_.x, boundsOrigin_.y, frame_.width, frame_.height}; }
    void setBoundsOrigin(Point origin);
    Point center() const { return {frame_.x + frame_.width / 2, frame_.y + frame_.height / 2}; }
    void setCenter(Point center);

    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool userInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool on) { userInteraction_ = on; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color) { background_ = color; }
    // Subviews are cut to the bounds when set.
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips) { clips_ = clips; }

    // The tree. Adding a view that has a superview moves it; adding a view
    // to itself or to one of its own subviews is refused.
    void addSubview(const ViewPtr& view);
    void insertSubview(const ViewPtr& view, std::size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    View* superview() const { return superview_; }
    // The window at the root of the tree, null when the view is not in one.
    virtual Window* window() const;
    bool isDescendantOf(const View& ancestor) const;
    // This view or the first descendant, depth first, with the tag.
    View* viewWithTag(int tag);

    // Coordinates: a point of this view's bounds to another view's bounds
    // (null: the window's points) and back.
    Point convertTo(Point point, const View* other) const;
    Point convertFrom(Point point, const View* other) const;
    Rect convertRectTo(const Rect& rect, const View* other) const;

    // Hit testing, in this view's bounds coordinates: the deepest visible,
    // interactive view under the point, the topmost subview first. Hidden
    // views, views of alpha below 0.01 and views with user interaction off
    // take no touch, nor do their subviews.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Touches the window delivers to the view that the first touch hit. The
    // base passes them to the superview, as the phone's responder chain does.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // Drawing: the background colour, then draw(), then the subviews in
    // order. draw() paints the view's own content in its bounds.
    virtual void draw(DrawContext& context);
    void drawTree(DrawContext& context);

    // Layout: layoutSubviews() runs before the next draw of a view marked.
    void setNeedsLayout() { needsLayout_ = true; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Nothing is cached between frames: every frame draws everything again.
    void setNeedsDisplay() {}

    // Told after the view joined or left a window's tree (directly or with
    // an ancestor); a view with animations starts and stops them here.
    virtual void didMoveToWindow() {}

protected:
    // Called when the frame's size changed.
    virtual void sizeChanged() {}

private:
    friend class ViewController;
    void notifyWindowChange();

    Rect frame_;
    Point boundsOrigin_;
    float alpha_ = 1;
    bool hidden_ = false;
    bool userInteraction_ = true;
    bool clips_ = false;
    bool needsLayout_ = true;
    int tag_ = 0;
    Color background_ = Color::clear();
    std::vector<ViewPtr> subviews_;
    View* superview_ = nullptr;
    // The controller whose view this is, if any (it clears this when it goes).
    ViewController* controller_ = nullptr;
};

} // namespace toolkit
