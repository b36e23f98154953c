/*
 * Scrolls by moving its own bounds origin, which serves as the content offset. A touch is first
 * handed to the subview under it; once it has travelled the drag distance, the subview gets a
 * cancel and the content follows the finger. On release the content rests, turns to a page or
 * slows down from a flick, the last two as a run loop animation whose id is kept in animation_.
 * Drags, animations and direct calls all change the offset through moveTo, which places the
 * indicators and tells the delegate.
 */
#include "platform/toolkit/ScrollView.h"

#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/Shapes.h"

#include <algorithm>
#include <cmath>

namespace toolkit
{

// Only the last moments of a drag set a flick's speed.
static constexpr double VelocityWindow = 0.1;

namespace
{

// A scroll indicator's bar.
class Indicator : public View
{
public:
    // A bar must not take a touch meant for the content under it.
    Indicator() { setUserInteractionEnabled(false); }
    void draw(DrawContext& context) override
    {
        fillRoundedRect(context, bounds(), ScrollView::IndicatorWidth / 2, Color::gray(0, 0.5f));
    }
};

} // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    // The animations' callbacks hold a bare this, so neither may outlive the view.
    if (animation_)
        RunLoop::main().cancelAnimation(animation_);
    if (fade_)
        RunLoop::main().cancelAnimation(fade_);
}

// Each bar's length is the shown share of the content, its place the
// offset's share of the room; it lies in the content's coordinates, so it
// moves with the bounds.
void ScrollView::placeIndicators()
{
    // An offset set with no finger down and no animation running leaves the bars as they are.
    if (!tracking_ && !animation_)
        return;
    const Rect shown = bounds();
    const Point most = maximumOffset();
    const bool wanted[2] = {horizontalIndicator_ && scrollsHorizontally(),
                            verticalIndicator_ && scrollsVertically()};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!wanted[axis])
            continue;
        if (!indicators_[axis])
            indicators_[axis] = std::make_shared<Indicator>();
        View& bar = *indicators_[axis];
        if (bar.superview() != this)
            addSubview(indicators_[axis]);
        bringSubviewToFront(bar);
        // A move during the fade calls it off and shows the bar in full again; the zeroed id lets
        // a later fade start.
        if (fade_)
            RunLoop::main().cancelAnimation(fade_);
        fade_ = 0;
        bar.setAlpha(1);
        // Both ends keep a gap, and when both bars show, each leaves the corner to the other.
        const float room = (axis == 0 ? shown.width : shown.height) - 2 * IndicatorGap -
                           (wanted[1 - axis] ? IndicatorWidth : 0);
        const float content = axis == 0 ? contentSize_.width : contentSize_.height;
        // A wanted axis has content longer than the frame, so this does not divide by zero.
        const float share = (axis == 0 ? shown.width : shown.height) / content;
        const float length = std::clamp(room * share, IndicatorShortest, room);
        const float at = axis == 0 ? shown.x : shown.y;
        const float extent = axis == 0 ? most.x : most.y;
        // With a room of 400, a length of 100 and an offset of 300 out of at most 1200, the bar
        // starts 75 past the gap.
        const float along =
            IndicatorGap +
            (room - length) * std::clamp(extent > 0 ? at / extent : 0.0f, 0.0f, 1.0f);
        if (axis == 0)
            bar.setFrame({shown.x + along, shown.bottom() - IndicatorGap - IndicatorWidth, length,
                          IndicatorWidth});
        else
            bar.setFrame({shown.right() - IndicatorGap - IndicatorWidth, shown.y + along,
                          IndicatorWidth, length});
    }
}

void ScrollView::fadeIndicators()
{
    // The alpha tells whether a bar is up, so after a finished fade, or before any bar exists,
    // nothing starts.
    const bool showing = (indicators_[0] && indicators_[0]->alpha() > 0) ||
                         (indicators_[1] && indicators_[1]->alpha() > 0);
    if (fade_ || !showing)
        return;
    fade_ = RunLoop::main().animate(
        IndicatorFade,
        [this](float progress)
        {
            // Takes the lower value, so a bar that is already dimmer does not light up again.
            for (const ViewPtr& bar : indicators_)
                if (bar)
                    bar->setAlpha(std::min(bar->alpha(), 1 - progress));
        },
        [this] { fade_ = 0; });
}

Point ScrollView::maximumOffset() const
{
    // An axis whose content fits gets 0, which pins it in clamped; content of 960 in a frame of
    // 480 can move by 480.
    return {std::max(0.0f, contentSize_.width - frame().width),
            std::max(0.0f, contentSize_.height - frame().height)};
}

bool ScrollView::scrollsHorizontally() const
{
    return contentSize_.width > frame().width;
}

bool ScrollView::scrollsVertically() const
{
    return contentSize_.height > frame().height;
}

Point ScrollView::clamped(Point offset) const
{
    const Point most = maximumOffset();
    return {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
}

// The origin is set before the delegate is called, so a delegate that reads the offset sees the
// new one. An equal offset returns early and reports nothing.
void ScrollView::moveTo(Point offset)
{
    if (offset == contentOffset())
        return;
    setBoundsOrigin(offset);
    offsetChanged();
    placeIndicators();
    if (delegate_)
        delegate_->scrollViewDidScroll(*this);
}

// Cancelling skips the animation's done callback, so finishAnimation does not run: the delegate
// hears of no end and the bars do not start to fade.
void ScrollView::stopScrolling()
{
    if (animation_)
        RunLoop::main().cancelAnimation(animation_);
    animation_ = 0;
    decelerating_ = false;
}

// Takes the offset as given, even beyond the content's edge; scrollRectToVisible clamps its target
// before it calls this. A running scroll is stopped first, so that two animations do not pull at
// the offset.
void ScrollView::setContentOffset(Point offset, bool animated)
{
    stopScrolling();
    if (!animated)
    {
        moveTo(offset);
        return;
    }
    animateTo(offset, false);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    const Rect shown = bounds();
    Point target = shown.origin();
    // Each axis moves the least that brings the rectangle in, its start
    // first when it is larger than the view.
    auto axis = [](float start, float length, float viewStart, float viewLength)
    {
        if (start < viewStart || length > viewLength)
            return start;
        // A view at 100 with length 200 and a rectangle from 350 to 400 give 200, which lines up
        // the two ends.
        if (start + length > viewStart + viewLength)
            return start + length - viewLength;
        return viewStart;
    };
    target.x = axis(rect.x, rect.width, shown.x, shown.width);
    target.y = axis(rect.y, rect.height, shown.y, shown.height);
    setContentOffset(clamped(target), animated);
}

// Serves animated offsets and page turns; the flag decides which delegate call finishAnimation
// makes. It overwrites animation_ without cancelling, so a running animation must be stopped
// beforehand. Each step is worked out from the captured start, so no rounding builds up.
void ScrollView::animateTo(Point target, bool decelerate)
{
    const Point from = contentOffset();
    decelerating_ = decelerate;
    animation_ = RunLoop::main().animate(
        ScrollAnimationTime,
        [this, from, target](float progress) {
            moveTo(
                {from.x + (target.x - from.x) * progress, from.y + (target.y - from.y) * progress});
        },
        [this, decelerate] { finishAnimation(decelerate); });
}

// The id and the flag are cleared before the delegate is called, so it can start a new scroll from
// its callback without this method wiping the new state.
void ScrollView::finishAnimation(bool decelerate)
{
    animation_ = 0;
    decelerating_ = false;
    fadeIndicators();
    if (!delegate_)
        return;
    if (decelerate)
        delegate_->scrollViewDidEndDecelerating(*this);
    else
        delegate_->scrollViewDidEndScrollingAnimation(*this);
}

// The flicked content slows by the same share every moment: after t seconds
// it has moved v (1 - e^(-kt)) / k, k being the rate's decay per second. It
// stops at the resting speed or at the content's edge.
void ScrollView::decelerate(Point velocity)
{
    // The rate applies per millisecond, hence the 1000: a rate of 0.998 would give a k of about 2
    // per second.
    const double decay = -std::log(DecelerationRate) * 1000.0;
    const double speed = std::max(std::abs(velocity.x), std::abs(velocity.y));
    // The time at which the faster axis falls to the resting speed. The speed must be above that,
    // as endDrag checks, or the time would not be positive. At k = 2, slowing from 1000 to 10
    // would take about 2.3 seconds.
    const double duration = std::log(speed / RestingSpeed) / decay;
    const Point from = contentOffset();
    decelerating_ = true;
    animation_ = RunLoop::main().animate(
        duration,
        [this, from, velocity, decay, duration](float progress)
        {
            // Easing is switched off for this animation, so progress is plain time; an eased value
            // would bend the slowing curve.
            const double t = duration * progress;
            const auto travelled = static_cast<float>((1.0 - std::exp(-decay * t)) / decay);
            const Point free{from.x + velocity.x * travelled, from.y + velocity.y * travelled};
            const Point kept = clamped(free);
            moveTo(kept);
            // At an edge in every moving direction the content has stopped.
            const bool stoppedX = velocity.x == 0 || kept.x != free.x;
            const bool stoppedY = velocity.y == 0 || kept.y != free.y;
            if (progress < 1 && stoppedX && stoppedY)
            {
                // Must come before finishAnimation, which zeroes the id. The cancelled animation's
                // done callback will not run, so the end is reported by hand.
                RunLoop::main().cancelAnimation(animation_);
                finishAnimation(true);
            }
        },
        [this] { finishAnimation(true); }, false);
}

// Claims a touch on any subview for itself, since only later movement shows whether it is a drag.
// contentTouchBegan asks the base version for the real target.
View* ScrollView::hitTest(Point point)
{
    View* hit = View::hitTest(point);
    return hit ? this : nullptr;
}

// Calls one touch handler on the subview that holds the touch. While handing_ is set, this view's
// own handlers ignore what reaches them, so a touch the subview passes back up does not start a
// second round. The local pointer keeps the subview alive should the handler lead to contentTouch_
// being dropped.
template <typename Phase> void ScrollView::handToContent(Phase phase, const Touch& touch)
{
    if (!contentTouch_)
        return;
    const ViewPtr target = contentTouch_;
    handing_ = true;
    ((*target).*phase)(touch);
    handing_ = false;
}

void ScrollView::contentTouchBegan(const Touch& touch)
{
    View* hit = View::hitTest(touch.locationIn(*this));
    // A hit on the scroll view itself is bare background, so no subview gets the touch.
    contentTouch_ = hit && hit != this ? hit->shared_from_this() : nullptr;
    handToContent(&View::touchesBegan, touch);
}

void ScrollView::contentTouchMoved(const Touch& touch)
{
    handToContent(&View::touchesMoved, touch);
}

void ScrollView::contentTouchEnded(const Touch& touch)
{
    handToContent(&View::touchesEnded, touch);
    contentTouch_.reset();
}

void ScrollView::contentTouchCancelled(const Touch& touch)
{
    handToContent(&View::touchesCancelled, touch);
    contentTouch_.reset();
}

void ScrollView::touchesBegan(const Touch& touch)
{
    if (handing_)
        return;
    // A touch on moving content stops it and taps nothing.
    stoppedScroll_ = animation_ != 0;
    // Has to follow the line above, which reads the id that this clears.
    stopScrolling();
    tracking_ = true;
    dragging_ = false;
    touchStart_ = touch.location;
    offsetStart_ = contentOffset();
    samples_.assign(1, {RunLoop::main().now(), touch.location});
    if (!stoppedScroll_)
        contentTouchBegan(touch);
}

void ScrollView::touchesMoved(const Touch& touch)
{
    if (handing_ || !tracking_)
        return;
    samples_.push_back({RunLoop::main().now(), touch.location});
    const float dx = touch.location.x - touchStart_.x;
    const float dy = touch.location.y - touchStart_.y;
    const bool canScroll = scrollEnabled_ && (scrollsHorizontally() || scrollsVertically());
    if (!dragging_)
    {
        // The distance counts both directions together: 6 across and 8 down make 10. Until it is
        // reached, or when nothing can scroll, the subview keeps the touch.
        if (!canScroll || std::hypot(dx, dy) < DragDistance)
        {
            if (!stoppedScroll_)
                contentTouchMoved(touch);
            return;
        }
        // The content moves from here with the finger; the subview under it
        // loses the touch.
        dragging_ = true;
        if (!stoppedScroll_)
            contentTouchCancelled(touch);
        // Measuring starts anew here, so the content does not jump by the distance that was needed
        // to tell a drag from a tap.
        touchStart_ = touch.location;
        offsetStart_ = contentOffset();
        dragStartOffset_ = offsetStart_;
        if (delegate_)
            delegate_->scrollViewWillBeginDragging(*this);
        return;
    }
    Point offset = offsetStart_;
    if (scrollsHorizontally())
        offset.x -= dx;
    if (scrollsVertically())
        offset.y -= dy;
    // The offset is worked out from the drag's start, not from the last move, so a finger that
    // went past an edge must come back as far before the content moves again.
    moveTo(clamped(offset));
}

Point ScrollView::releaseVelocity() const
{
    const Sample& last = samples_.back();
    const Sample* first = &last;
    for (const Sample& sample : samples_)
    {
        // The samples run from old to new, so the first match is the oldest within the window.
        // With samples at 0, 0.05 and 0.12 seconds, the speed is measured from 0.05 to 0.12.
        if (last.time - sample.time <= VelocityWindow)
        {
            first = &sample;
            break;
        }
    }
    const double elapsed = last.time - first->time;
    // A lone sample in the window, or several with one time, means no speed and would otherwise
    // divide by zero.
    if (elapsed <= 0)
        return {};
    Point velocity{static_cast<float>((last.location.x - first->location.x) / elapsed),
                   static_cast<float>((last.location.y - first->location.y) / elapsed)};
    // The content moves against the finger.
    velocity = {scrollsHorizontally() ? -velocity.x : 0.0f,
                scrollsVertically() ? -velocity.y : 0.0f};
    return velocity;
}

Point ScrollView::pageTarget(Point velocity) const
{
    const Point offset = contentOffset();
    auto axis = [](float at, float start, float page, float speed, float most)
    {
        if (page <= 0)
            return at;
        const float startPage = std::round(start / page);
        // With pages of 320 and an offset of 400, the position is 1.25: a slow release rounds to
        // page 1, a fast one forward goes to 2 and a fast one back to 1.
        float target = std::round(at / page);
        if (speed > PageTurnSpeed)
            target = std::floor(at / page) + 1;
        else if (speed < -PageTurnSpeed)
            target = std::ceil(at / page) - 1;
        // One flick turns one page at most.
        target = std::clamp(target, startPage - 1, startPage + 1);
        // The largest offset caps the last page, which may be less than a full page away from the
        // one before.
        return std::clamp(target * page, 0.0f, most);
    };
    const Point most = maximumOffset();
    return {axis(offset.x, dragStartOffset_.x, frame().width, velocity.x, most.x),
            axis(offset.y, dragStartOffset_.y, frame().height, velocity.y, most.y)};
}

void ScrollView::endDrag(Point velocity)
{
    dragging_ = false;
    tracking_ = false;
    bool moves = false;
    Point target;
    if (paging_)
    {
        target = pageTarget(velocity);
        moves = target != contentOffset();
    }
    else
    {
        // A flick against an edge goes nowhere.
        const Point at = contentOffset();
        const Point most = maximumOffset();
        if ((velocity.x < 0 && at.x <= 0) || (velocity.x > 0 && at.x >= most.x))
            velocity.x = 0;
        if ((velocity.y < 0 && at.y <= 0) || (velocity.y > 0 && at.y >= most.y))
            velocity.y = 0;
        moves = std::max(std::abs(velocity.x), std::abs(velocity.y)) > RestingSpeed;
    }
    // The delegate learns whether the content will go on moving before that movement starts.
    if (delegate_)
        delegate_->scrollViewDidEndDragging(*this, moves);
    if (!moves)
    {
        fadeIndicators();
        return;
    }
    // A page turn also counts as slowing down, so it ends with the same delegate call as a flick.
    if (paging_)
        animateTo(target, true);
    else
        decelerate(velocity);
}

void ScrollView::touchesEnded(const Touch& touch)
{
    if (handing_ || !tracking_)
        return;
    if (!dragging_)
    {
        // Settled before the subview gets the end of its touch, so an action set off by the tap
        // finds a view that is no longer tracking.
        tracking_ = false;
        fadeIndicators();
        if (!stoppedScroll_)
            contentTouchEnded(touch);
        return;
    }
    samples_.push_back({RunLoop::main().now(), touch.location});
    // A finger that rested before lifting flicks nothing.
    const bool rested = samples_.size() >= 2 &&
                        samples_.back().time - samples_[samples_.size() - 2].time > VelocityWindow;
    endDrag(rested ? Point{} : releaseVelocity());
}

void ScrollView::touchesCancelled(const Touch& touch)
{
    if (handing_ || !tracking_)
        return;
    if (!dragging_)
    {
        tracking_ = false;
        fadeIndicators();
        if (!stoppedScroll_)
            contentTouchCancelled(touch);
        return;
    }
    // With no speed the content stays put or, with paging on, settles on the nearest page.
    endDrag({});
}

} // namespace toolkit
