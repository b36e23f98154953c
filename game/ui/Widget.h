// The widget base: a named node of a page's tree that receives touches.
#pragma once

#include "base/Event.h"
#include "base/EventListener.h"

#include "IReferenceCounted.h"
#include "dimension2d.h"
#include "position2d.h"
#include "rect.h"

#include <map>
#include <string>

namespace ui
{

class WidgetVisitor;

// The rectangle of the screen in game pixels.
inline constexpr irr::core::rect<irr::s32> kScreenRect(0, 0, 480, 320);

class Widget : public irr::IReferenceCounted, public EventListener
{
public:
    // A screen's handler bound to one event type of one widget.
    class EventProcess
    {
    public:
        EventProcess(std::string widgetName, irr::s32 userData)
            : m_widgetName(std::move(widgetName)), m_userData(userData)
        {
        }
        virtual ~EventProcess() = default;

        // True when the handler took the event.
        virtual bool process(const Event& event) = 0;

        std::string m_widgetName;
        // Written into the event's handlerId before the handler runs.
        irr::s32 m_userData;
    };

    template <class T> class ActualEventProcessWithInstance : public EventProcess
    {
    public:
        using Handler = bool (T::*)(const Event&);

        ActualEventProcessWithInstance(std::string widgetName, irr::s32 userData, T* instance,
                                       Handler handler)
            : EventProcess(std::move(widgetName), userData), m_instance(instance),
              m_handler(handler)
        {
        }

        // The handler gets its own copy of the event carrying the user data.
        bool process(const Event& event) override
        {
            Event tagged = event;
            tagged.handlerId = m_userData;
            return (m_instance->*m_handler)(tagged);
        }

        T* m_instance;
        Handler m_handler;
    };

    // The name is copied; position and size in game pixels, the position on
    // screen before the ancestors' scroll offsets.
    Widget(const char* name, const irr::core::position2d<irr::s32>& pos,
           const irr::core::dimension2d<irr::s32>& size);
    // Drops the children and deletes the bindings; no longer the focus widget.
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Each child, emptied first, is unlinked and loses this tree's reference.
    virtual void removeAllChildren();
    // Offers each kind to the visitor interface of that kind, then walks the
    // children; the base widget only walks them.
    virtual void accept(WidgetVisitor& visitor);
    // Every widget of the tree, this one first, through visit(Widget&).
    virtual void acceptWidgetVisitor(WidgetVisitor& visitor);
    // True when the widget or a descendant answered; a release clears the
    // focus widget.
    bool onEvent(const Event& event) override;
    // Makes this the focus widget.
    virtual void SetFocus();
    virtual void SetAlpha(float alpha);
    virtual float GetAlpha();
    // The handler bound to the event's type, if any; true when it took the
    // event.
    virtual bool _m_process_event_map(const Event& event);

    // Takes over the child's reference; gives back the widget that held the
    // name before (still counted, no longer linked), or null.
    Widget* addChild(Widget* child);

    // One binding per event type: a second one replaces the first.
    template <class T>
    void make_event(irr::s32 type, T& screen, bool (T::*handler)(const Event&), irr::s32 userData)
    {
        replaceBinding(type,
                       new ActualEventProcessWithInstance<T>(m_name, userData, &screen, handler));
    }

    // The sum of the ancestors' positions' scroll offsets: where this
    // widget's own position is measured from.
    irr::core::position2d<irr::s32> GetMyOffset() const;
    // The rectangle this widget's descendants are clipped to, on screen.
    irr::core::rect<irr::s32> GetGlobalClipRect() const;
    // The screen rectangle that touches are tested against.
    irr::core::rect<irr::s32> GetHitRect() const;
    // Edges included.
    bool IsHit(irr::s32 x, irr::s32 y) const;
    // Drawn: this widget's flag and its parent's (not further ancestors).
    bool IsVisible() const;

    // The widget holding the touch: moves and releases go to it first.
    static inline Widget* FocusWidget = nullptr;

    std::map<std::string, Widget*> m_children;
    std::map<irr::s32, EventProcess*> m_events;
    std::string m_name;
    irr::core::position2d<irr::s32> m_pos;
    irr::core::dimension2d<irr::s32> m_size;
    // Where set (both above 0), touches are tested against a rectangle of
    // this size from m_pos instead of m_size: a button whose words stand
    // beside its picture answers on them too, while it is drawn as before.
    irr::core::dimension2d<irr::s32> m_hitSize{0, 0};
    Widget* m_parent = nullptr;
    // 0 idle, 1 pressed, 2 dragged.
    irr::s32 m_state = 0;
    irr::s32 m_touchMask = 0;
    float m_alpha = 1.0f;
    irr::core::rect<irr::s32> m_clipRect = kUnbounded;
    irr::core::position2d<irr::s32> m_offset;
    irr::core::position2d<irr::s32> m_pressPos{-1, -1};
    bool m_visible = true;
    bool m_enabled = true;
    bool m_trackInside = true;
    bool m_passEvents = true;
    bool m_passPress = false;
    bool m_releaseToChildren = false;
    bool m_locked = false;

    static constexpr irr::core::rect<irr::s32> kUnbounded{INT32_MIN, INT32_MIN, INT32_MAX,
                                                          INT32_MAX};

protected:
    // How the shared first steps of a dispatch ended.
    enum class Route
    {
        Ignored,   // not for this widget: the result is false
        Forwarded, // the focus widget or a child answered: see routedResult
        Unclaimed, // no child took it: the widget's own handling follows
        Captured   // a move or release of the touch this widget holds
    };
    // Slot, enabled and lock test, focus redirection, then the children from
    // the last name to the first.
    Route route(const Event& event, bool& routedResult);
    bool offerToChildren(const Event& event);

    void press(const Event& event);
    void unpress(const Event& event);
    // The event belongs to the touch that pressed this widget.
    bool isOwnTouch(const Event& event) const;
    // Whether the widget keeps the event after its own handling; a captured
    // release also ends the capture.
    bool claim(const Event& event, bool captured);
    bool endCapture(const Event& event);
    // How a widget that hit-tests only the press follows its touch: a down
    // inside presses; the touch that pressed it is then followed anywhere
    // (its down presses again, its release unpresses). None: not its touch.
    enum class TouchStep
    {
        None,
        Down,
        Moved,
        Released,
        Other
    };
    TouchStep followPress(const Event& event, bool downInside);
    // The touch handling of the widgets that drag a value: a press takes the
    // focus and notes the value; target(event) is the value the finger points
    // at, follow(v) shows it during a move, and the release settles on
    // SetValue(target) and posts a value-changed event when the value moved.
    template <class W, class Target, class Follow>
    static bool dragTouch(W& widget, const Event& event, Target target, Follow follow);
    // Queues the value-changed event of a dragged value.
    void postValueChanged() const;

private:
    void replaceBinding(irr::s32 type, EventProcess* process);
};

bool isRelease(const Event& event);
bool isMoveOrRelease(const Event& event);

} // namespace ui
