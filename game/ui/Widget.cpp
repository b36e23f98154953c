/*
 * Keeps a tree of named widgets, routes touches through it and derives screen rectangles from the
 * chain of parents. An event first passes route, which sends moves and releases to the shared
 * FocusWidget and offers the rest to the children; what is left over is for the widget's own
 * handling. The press helpers then follow one touch through m_touchMask, m_pressPos and m_state,
 * and claim decides whether the event stops here. A widget holds one reference to a child and owns
 * its event bindings.
 */
#include "Widget.h"

#include "WidgetVisitor.h"

#include "base/EventManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui
{

bool isRelease(const Event& event)
{
    return event.type == EVENT_TAP_RELEASE || event.type == EVENT_DRAG_RELEASE;
}

bool isMoveOrRelease(const Event& event)
{
    return event.type == EVENT_TOUCH_MOVED || isRelease(event);
}

// A partly bounded clip rectangle moved by an offset would run past the int
// range: its open sides stay open.
static irr::s32 moveEdge(irr::s32 edge, irr::s32 by)
{
    // Summed in 64 bits because a 32-bit sum could overflow: a right edge at INT32_MAX moved by 40
    // stays at INT32_MAX.
    const std::int64_t moved = std::int64_t{edge} + by;
    return static_cast<irr::s32>(std::clamp<std::int64_t>(moved, INT32_MIN, INT32_MAX));
}

static irr::core::rect<irr::s32> moved(const irr::core::rect<irr::s32>& r,
                                       const irr::core::position2d<irr::s32>& by)
{
    return {moveEdge(r.UpperLeftCorner.X, by.X), moveEdge(r.UpperLeftCorner.Y, by.Y),
            moveEdge(r.LowerRightCorner.X, by.X), moveEdge(r.LowerRightCorner.Y, by.Y)};
}

Widget::Widget(const char* name, const irr::core::position2d<irr::s32>& pos,
               const irr::core::dimension2d<irr::s32>& size)
    : m_name(name), m_pos(pos), m_size(size)
{
}

Widget::~Widget()
{
    // The pointer is shared by the whole program; left set, the next move or release would be sent
    // to a destroyed widget.
    if (FocusWidget == this)
        FocusWidget = nullptr;
    removeAllChildren();
    for (auto& [type, process] : m_events)
        delete process;
}

void Widget::removeAllChildren()
{
    // Empty the map first: a child's destructor must not find itself here.
    std::map<std::string, Widget*> children;
    children.swap(m_children);
    for (auto& [name, child] : children)
    {
        // Done before the drop, so a child that lives on through another reference is emptied as
        // well.
        child->removeAllChildren();
        // A child that someone else still holds no longer has this parent.
        child->m_parent = nullptr;
        child->drop();
    }
}

void Widget::accept(WidgetVisitor& visitor)
{
    // This walks the live map, unlike offerToChildren, so a visitor must not remove the child
    // being visited.
    for (auto& [name, child] : m_children)
        child->accept(visitor);
}

void Widget::acceptWidgetVisitor(WidgetVisitor& visitor)
{
    visitor.visit(*this);
    for (auto& [name, child] : m_children)
        child->acceptWidgetVisitor(visitor);
}

Widget::Route Widget::route(const Event& event, bool& routedResult)
{
    routedResult = false;
    if (event.touchId != 0 || !m_enabled || m_locked)
        return Route::Ignored;
    Widget* focus = FocusWidget;
    if (focus != nullptr && isMoveOrRelease(event))
    {
        // The focus widget meets itself here when the event has been forwarded to it; returning
        // Captured ends the redirection and also bypasses its children.
        if (focus != this)
        {
            routedResult = focus->onEvent(event);
            // Forwarded does not mean handled: the focus widget may have answered false, so
            // callers must return routedResult.
            return Route::Forwarded;
        }
        return Route::Captured;
    }
    if (offerToChildren(event))
    {
        routedResult = true;
        return Route::Forwarded;
    }
    return Route::Unclaimed;
}

bool Widget::offerToChildren(const Event& event)
{
    // A handler may change the tree: take the children as they are now.
    std::vector<Widget*> children;
    children.reserve(m_children.size());
    for (auto& [name, child] : m_children)
        children.push_back(child);
    // Children named a, b and c are asked in the order c, b, a, and the first to return true ends
    // the search.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if ((*it)->onEvent(event))
            return true;
    }
    return false;
}

bool Widget::onEvent(const Event& event)
{
    bool result = false;
    if (route(event, result) == Route::Ignored)
        return false;
    // Reached even when a child or the focus widget took the release, but not when route ignored
    // it: a release of touch 1 leaves the focus alone.
    if (isRelease(event))
        FocusWidget = nullptr;
    return result;
}

void Widget::SetFocus()
{
    FocusWidget = this;
}

void Widget::SetAlpha(float alpha)
{
    m_alpha = alpha;
}

float Widget::GetAlpha()
{
    return m_alpha;
}

bool Widget::_m_process_event_map(const Event& event)
{
    for (auto& [type, process] : m_events)
    {
        // The binding copied the name when it was made, so it stops matching if m_name changes
        // later.
        if (type == event.type && process->m_widgetName == m_name && process->process(event))
            return true;
    }
    return false;
}

Widget* Widget::addChild(Widget* child)
{
    // A new name creates a null slot, which is then returned as the previous widget. The count is
    // not raised here; the drop in removeAllChildren gives back the caller's reference.
    Widget*& slot = m_children[child->m_name];
    Widget* previous = slot;
    slot = child;
    child->m_parent = this;
    return previous;
}

void Widget::replaceBinding(irr::s32 type, EventProcess* process)
{
    EventProcess*& slot = m_events[type];
    delete slot;
    slot = process;
}

irr::core::position2d<irr::s32> Widget::GetMyOffset() const
{
    if (m_parent == nullptr)
        return {0, 0};
    // A widget's own m_offset moves its descendants, not itself. With a root offset of (0, -20)
    // and a panel offset of (5, 0), the panel gets (0, -20) and a button in it (5, -20).
    return m_parent->GetMyOffset() + m_parent->m_offset;
}

irr::core::rect<irr::s32> Widget::GetGlobalClipRect() const
{
    if (m_parent == nullptr)
        return m_clipRect;
    const irr::core::rect<irr::s32> parentClip = m_parent->GetGlobalClipRect();
    if (m_clipRect == kUnbounded)
        return parentClip;
    // A clip of (0, 0, 100, 100) under an offset of (0, -20) becomes (0, -20, 100, 80), and a
    // full-screen parent clip cuts it to (0, 0, 100, 80).
    irr::core::rect<irr::s32> clip = moved(m_clipRect, GetMyOffset());
    clip.clipAgainst(parentClip);
    return clip;
}

irr::core::rect<irr::s32> Widget::GetHitRect() const
{
    const bool ownHitSize = m_hitSize.Width > 0 && m_hitSize.Height > 0;
    irr::core::rect<irr::s32> hit(m_pos, ownHitSize ? m_hitSize : m_size);
    if (m_parent == nullptr)
    {
        hit.clipAgainst(kScreenRect);
        return hit;
    }
    hit = moved(hit, GetMyOffset());
    // Clipped by the parent's rectangle, not this widget's m_clipRect, which limits its
    // descendants.
    hit.clipAgainst(m_parent->GetGlobalClipRect());
    return hit;
}

bool Widget::IsHit(irr::s32 x, irr::s32 y) const
{
    const irr::core::rect<irr::s32> hit = GetHitRect();
    return hit.UpperLeftCorner.X <= x && x <= hit.LowerRightCorner.X &&
           hit.UpperLeftCorner.Y <= y && y <= hit.LowerRightCorner.Y;
}

bool Widget::IsVisible() const
{
    return m_visible && (m_parent == nullptr || m_parent->m_visible);
}

void Widget::press(const Event& event)
{
    // Assigned, not added, so a new press replaces any touch tracked before.
    m_touchMask = 1 << event.touchId;
    m_pressPos = {event.x, event.y};
    m_state = 1;
}

void Widget::unpress(const Event& event)
{
    const irr::s32 bit = 1 << event.touchId;
    if ((m_touchMask & bit) == 0)
        return;
    m_touchMask &= ~bit;
    m_pressPos = {-1, -1};
    m_state = 0;
}

bool Widget::isOwnTouch(const Event& event) const
{
    // Later events of a touch must still carry the press position in x and y for this to match;
    // the movement itself comes separately, as in dx.
    return m_pressPos == irr::core::position2d<irr::s32>(event.x, event.y) &&
           (m_touchMask & (1 << event.touchId)) != 0;
}

Widget::TouchStep Widget::followPress(const Event& event, bool downInside)
{
    // Tested before isOwnTouch, because a first press has no recorded position to match yet.
    if (event.type == EVENT_TOUCH_DOWN && downInside)
    {
        press(event);
        return TouchStep::Down;
    }
    if (!isOwnTouch(event))
        return TouchStep::None;
    if (event.type == EVENT_TOUCH_DOWN)
    {
        press(event);
        return TouchStep::Down;
    }
    if (event.type == EVENT_TOUCH_MOVED)
        return TouchStep::Moved;
    if (isRelease(event))
    {
        unpress(event);
        return TouchStep::Released;
    }
    return TouchStep::Other;
}

bool Widget::endCapture(const Event& event)
{
    // Must precede the offer to the children: with the focus still set, a child's route would send
    // the release straight back here without end.
    FocusWidget = nullptr;
    if (m_releaseToChildren)
        offerToChildren(event);
    return true;
}

bool Widget::claim(const Event& event, bool captured)
{
    // With the default flags, the down that pressed the widget and a captured release are kept,
    // while a captured move is passed on.
    if (event.type == EVENT_TOUCH_DOWN && m_state == 1 && !m_passPress)
        return true;
    if (captured && isRelease(event))
        return endCapture(event);
    return !m_passEvents;
}

void Widget::postValueChanged() const
{
    Event changed;
    changed.type = EVENT_VALUE_CHANGED;
    changed.source = this;
    // Queued rather than dispatched, so no handler runs in the middle of the touch handling.
    EventManager::events_.push_back(changed);
}

} // namespace ui
