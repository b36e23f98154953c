/*
 * The view tree: geometry, links between parents and children, touch routing and drawing. A parent
 * owns its children through shared pointers and each child points back with a raw one, so both
 * sides have to change together. Frames are in the parent's points, while drawing and hit testing
 * inside a view use its bounds, whose origin scrolls the contents. Drawing runs through the
 * children from first to last and hit testing from last to first, so the topmost view gets the
 * touch; the default touch methods pass it on to the parent.
 */
#include "platform/toolkit/View.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/ViewController.h"
#include "platform/toolkit/Window.h"

#include <algorithm>

namespace toolkit
{

View::View(const Rect& frame) : frame_(frame) {}

View::~View()
{
    // A child that is also held elsewhere outlives this view and must not keep a pointer to it.
    for (const ViewPtr& child : subviews_)
        child->superview_ = nullptr;
}

void View::setFrame(const Rect& frame)
{
    // A plain move leaves the subviews where they are within the view, so only a new size asks for
    // layout.
    const bool resized = frame.width != frame_.width || frame.height != frame_.height;
    frame_ = frame;
    if (resized)
    {
        needsLayout_ = true;
        sizeChanged();
    }
}

void View::setBoundsOrigin(Point origin)
{
    boundsOrigin_ = origin;
}

void View::setCenter(Point center)
{
    // A 40 by 20 view centred on {100, 50} gets its origin at {80, 40}.
    setFrame(
        {center.x - frame_.width / 2, center.y - frame_.height / 2, frame_.width, frame_.height});
}

void View::setAlpha(float alpha)
{
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

Window* View::window() const
{
    const View* top = this;
    while (top->superview_)
        top = top->superview_;
    // The topmost ancestor answers for the tree. A view without a parent ends here with null, as
    // asking itself would recurse without end.
    return top == this ? nullptr : top->window();
}

bool View::isDescendantOf(const View& ancestor) const
{
    // The walk starts at the view itself, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == &ancestor)
            return true;
    return false;
}

void View::addSubview(const ViewPtr& view)
{
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const ViewPtr& view, std::size_t index)
{
    // Adding a view to itself or to one of its own descendants would make a loop that the walks up
    // and down the tree never leave.
    if (!view || isDescendantOf(*view))
        return;
    const ViewPtr keep = view;
    const bool sameParent = view->superview_ == this;
    if (view->superview_)
    {
        auto& siblings = view->superview_->subviews_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), view));
    }
    view->superview_ = this;
    // Clamped after the erase, since a move within one parent has just shortened the list: of
    // three children, index 3 is now 2.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // A new place among the same siblings doesn't change the window, so nobody is told.
    if (!sameParent)
        view->notifyWindowChange();
}

void View::removeFromSuperview()
{
    if (!superview_)
        return;
    // The parent's list may hold the last reference; without this one the erase would destroy the
    // view while its own method is still running.
    const ViewPtr keep = shared_from_this();
    auto& siblings = superview_->subviews_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), keep));
    superview_ = nullptr;
    notifyWindowChange();
}

void View::bringSubviewToFront(const View& view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const ViewPtr& child) { return child.get() == &view; });
    // Moves the one child to the end and keeps the others in order: for B, A B C D becomes A C D
    // B.
    if (it != subviews_.end())
        std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const View& view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const ViewPtr& child) { return child.get() == &view; });
    // The mirror of the above: for C, A B C D becomes C A B D.
    if (it != subviews_.end())
        std::rotate(subviews_.begin(), it, it + 1);
}

View* View::viewWithTag(int tag)
{
    // The view itself comes first, then each child with its whole subtree, so among equal tags the
    // first in that order wins.
    if (tag_ == tag)
        return this;
    for (const ViewPtr& child : subviews_)
        if (View* found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::notifyWindowChange()
{
    didMoveToWindow();
    if (controller_)
        controller_->viewMovedWindow();
    // A copy: a view may change its subviews when told.
    const std::vector<ViewPtr> children = subviews_;
    for (const ViewPtr& child : children)
        child->notifyWindowChange();
}

namespace
{

// The point of a view's bounds in window points: up the tree, each view's
// frame origin less its bounds origin (the root's frame is where the tree
// lies on the screen).
Point toWindow(const View& view, Point point)
{
    for (const View* v = &view; v; v = v->superview())
    {
        // Take a child at {10, 20} in a root at {0, 0} whose bounds origin is {0, 100}: the
        // child's point {5, 5} becomes {15, 25} and then {15, -75}.
        const Rect b = v->bounds();
        point = {point.x - b.x + v->frame().x, point.y - b.y + v->frame().y};
    }
    return point;
}

} // namespace

Point View::convertTo(Point point, const View* other) const
{
    const Point inWindow = toWindow(*this, point);
    // Without another view the result stays in window points.
    return other ? other->convertFrom(inWindow, nullptr) : inWindow;
}

Point View::convertFrom(Point point, const View* other) const
{
    const Point inWindow = other ? toWindow(*other, point) : point;
    // The steps up the tree only shift a point, with no scale or turn, so the window point of {0,
    // 0} is the whole offset and subtracting it undoes the way up.
    const Point origin = toWindow(*this, {0, 0});
    return {inWindow.x - origin.x, inWindow.y - origin.y};
}

Rect View::convertRectTo(const Rect& rect, const View* other) const
{
    const Point p = convertTo(rect.origin(), other);
    return {p.x, p.y, rect.width, rect.height};
}

bool View::pointInside(Point point) const
{
    return bounds().contains(point);
}

View* View::hitTest(Point point)
{
    // A view that fails here takes its whole subtree with it, so a child reaching outside its
    // parent's bounds isn't hit on the part outside.
    if (hidden_ || alpha_ < 0.01f || !userInteraction_ || !pointInside(point))
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
    {
        View& child = **it;
        // From this view's points to the child's: with a frame at {10, 20} and a bounds origin of
        // {0, 100}, {15, 25} becomes {5, 105}.
        const Point inChild{point.x - child.frame_.x + child.boundsOrigin_.x,
                            point.y - child.frame_.y + child.boundsOrigin_.y};
        if (View* hit = child.hitTest(inChild))
            return hit;
    }
    return this;
}

void View::touchesBegan(const Touch& touch)
{
    if (superview_)
        superview_->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch)
{
    if (superview_)
        superview_->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch)
{
    if (superview_)
        superview_->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch)
{
    if (superview_)
        superview_->touchesCancelled(touch);
}

void View::draw(DrawContext&) {}

void View::layoutIfNeeded()
{
    if (needsLayout_)
    {
        // Cleared before the call, so that a size change made during the layout asks for another
        // pass instead of being lost.
        needsLayout_ = false;
        layoutSubviews();
    }
}

void View::drawTree(DrawContext& context)
{
    if (hidden_ || alpha_ <= 0)
        return;
    layoutIfNeeded();
    // Paired with the restore at the end; a return between the two would leave the shift, alpha
    // and clip in force for the views drawn next.
    context.save();
    context.translate(frame_.x, frame_.y);
    context.multiplyAlpha(alpha_);
    // The visible area, in points before the scroll shift below; clipping after that shift would
    // move the clip along with the contents.
    const Rect own{0, 0, frame_.width, frame_.height};
    if (clips_)
        context.clip(own);
    // Nothing of a fully clipped view would show, so its own drawing and that of its subtree are
    // left out.
    if (!context.clippedAway())
    {
        context.translate(-boundsOrigin_.x, -boundsOrigin_.y);
        if (!background_.isClear())
            context.fillRect(bounds(), background_);
        draw(context);
        // By index, each child held for its call: a GL view's callback may
        // change the tree while it is drawn.
        for (std::size_t i = 0; i < subviews_.size(); ++i)
        {
            View* child = subviews_[i].get();
            if (child->hidden_ || child->alpha_ <= 0)
                continue;
            const ViewPtr keep = subviews_[i];
            child->drawTree(context);
        }
    }
    context.restore();
}

Point Touch::locationIn(const View& view) const
{
    // A touch keeps its location in window points, which is what a null view stands for here.
    return view.convertFrom(location, nullptr);
}

Point Touch::previousLocationIn(const View& view) const
{
    return view.convertFrom(previousLocation, nullptr);
}

} // namespace toolkit
