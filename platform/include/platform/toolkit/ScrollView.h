// A view that shows part of a larger content and lets the finger move it:
// the content size, the offset (the bounds' origin), dragging, deceleration
// after a flick and paging by the view's own size. Touches that begin on the
// content reach the subview under them until the finger travels a few points;
// then the subview's touch is cancelled and the finger drags the content. A
// delegate hears of every scroll and of drags and decelerations beginning and
// ending. The content does not move past its edges. While a finger or an
// animation moves it, thin dark bars at the right and bottom edges show
// where the view is in the content (subviews of their own that take no
// touch); they fade when the scrolling ends.
#pragma once

#include "platform/toolkit/View.h"

#include <cstdint>
#include <vector>

namespace toolkit
{

class ScrollView;

class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the offset, by a finger, an animation or a call.
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifted; `willDecelerate` when the content moves on by itself
    // (a flick, or paging to a page edge).
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated setContentOffset or scrollRectToVisible came to its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View
{
public:
    // Points the finger travels before a touch on the content becomes a drag.
    static constexpr float DragDistance = 10;
    // The share of its speed a flicked content keeps per millisecond.
    static constexpr double DecelerationRate = 0.998;
    // Below this speed (points per second) a flick has ended.
    static constexpr float RestingSpeed = 5;
    // A paging flick faster than this (points per second) turns the page
    // even when the finger moved it less than half a page.
    static constexpr float PageTurnSpeed = 250;
    // Seconds an animated scroll or a page snap takes.
    static constexpr double ScrollAnimationTime = 0.3;
    // The scroll indicators: thickness, shortest length, gap to the edge,
    // and the seconds they take to fade.
    static constexpr float IndicatorWidth = 5;
    static constexpr float IndicatorShortest = 10;
    static constexpr float IndicatorGap = 2;
    static constexpr double IndicatorFade = 0.25;

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin(); }
    // Stops any scrolling under way; the delegate hears of the scroll.
    void setContentOffset(Point offset, bool animated = false);
    // Scrolls as little as needed to show the rectangle (content
    // coordinates), kept within the content.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The largest offset: the content's size less the view's, at least 0.
    Point maximumOffset() const;

    bool pagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool showsHorizontalScrollIndicator() const { return horizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on) { horizontalIndicator_ = on; }
    bool showsVerticalScrollIndicator() const { return verticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool on) { verticalIndicator_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }

    bool dragging() const { return dragging_; }
    bool decelerating() const { return animation_ != 0 && decelerating_; }
    bool tracking() const { return tracking_; }
    // The indicator bars as they stand (content coordinates), null before
    // the first scroll that shows one.
    const View* horizontalIndicator() const { return indicators_[0].get(); }
    const View* verticalIndicator() const { return indicators_[1].get(); }

    // Not owned; cleared by setDelegate(nullptr) before it goes away.
    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    // The scroll view takes every touch inside it and hands those that are
    // no drag to its content.
    View* hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    // A touch on the content that is not (yet) a drag. The base hands it to
    // the subview under the touch's beginning; a table takes it for its rows.
    // Cancelled when the touch becomes a drag.
    virtual void contentTouchBegan(const Touch& touch);
    virtual void contentTouchMoved(const Touch& touch);
    virtual void contentTouchEnded(const Touch& touch);
    virtual void contentTouchCancelled(const Touch& touch);
    // Every change of the offset comes here; a table lays out its rows.
    virtual void offsetChanged() {}

private:
    struct Sample
    {
        double time;
        Point location;
    };

    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point clamped(Point offset) const;
    void moveTo(Point offset);
    void stopScrolling();
    void endDrag(Point velocity);
    Point releaseVelocity() const;
    Point pageTarget(Point velocity) const;
    void animateTo(Point target, bool decelerate);
    void decelerate(Point velocity);
    void finishAnimation(bool decelerate);
    void placeIndicators();
    void fadeIndicators();
    // Hands a touch phase to the content's view; a phase the content passes
    // back up the responder chain to the scroll view ends there.
    template <typename Phase> void handToContent(Phase phase, const Touch& touch);

    Size contentSize_;
    bool paging_ = false;
    bool scrollEnabled_ = true;
    bool horizontalIndicator_ = true;
    bool verticalIndicator_ = true;
    bool scrollsToTop_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    bool tracking_ = false;
    bool dragging_ = false;
    bool stoppedScroll_ = false; // the touch stopped a scroll and taps nothing
    bool decelerating_ = false;
    bool handing_ = false;
    Point touchStart_;
    Point offsetStart_;
    Point dragStartOffset_;
    std::vector<Sample> samples_;
    ViewPtr contentTouch_;
    std::uint64_t animation_ = 0;
    ViewPtr indicators_[2];
    std::uint64_t fade_ = 0;
};

} // namespace toolkit
