// Plain looks for a widget tree that needs no clips: a full-screen picture
// for frames and an image for buttons, through exchangeable drawers, with
// optional hooks per widget state.
#pragma once

#include "WidgetVisitor.h"

#include "base/Renderable.h"

#include "IReferenceCounted.h"

#include <map>

namespace ui
{
class Widget;
} // namespace ui

namespace ui_drawer
{

class FrameDrawer
{
public:
    virtual ~FrameDrawer() = default;
    virtual void draw(irr::video::IVideoDriver* driver, ui::Frame& frame) = 0;
};

class ButtonDrawer
{
public:
    virtual ~ButtonDrawer() = default;
    virtual void draw(irr::video::IVideoDriver* driver, ui::Button& button) = 0;
};

class StaticTextDrawer
{
public:
    virtual ~StaticTextDrawer() = default;
    virtual void draw(irr::video::IVideoDriver* driver, ui::StaticText& text) = 0;
};

// The splash picture (the cached sheet::kSplash) over the whole screen; its frame 1
// in Japanese.
class DefaultFrameDrawer : public FrameDrawer
{
public:
    void draw(irr::video::IVideoDriver* driver, ui::Frame& frame) override;
};

// The button's released or pressed image from the asset list, whole, at the
// button's own position.
class DefaultButtonDrawer : public ButtonDrawer
{
public:
    void draw(irr::video::IVideoDriver* driver, ui::Button& button) override;
};

// Draws nothing: a static text needs a drawer of its own.
class DefaultStaticTextDrawer : public StaticTextDrawer
{
public:
    void draw(irr::video::IVideoDriver* driver, ui::StaticText& text) override;
};

extern DefaultFrameDrawer defaultFrameDrawer;
extern DefaultButtonDrawer defaultButtonDrawer;
extern DefaultStaticTextDrawer defaultStaticTextDrawer;

class DefaultVisitor : public ui::FrameVisitor,
                       public ui::ButtonVisitor,
                       public ui::StaticTextVisitor
{
};

class DefaultDrawer : public irr::IReferenceCounted, public DefaultVisitor, public Renderable
{
public:
    // Runs before a widget in a given state is drawn.
    class trigger
    {
    public:
        virtual ~trigger() = default;
        virtual void operator()(irr::video::IVideoDriver* driver, ui::Widget& widget) = 0;
    };

    // Keeps a counted reference to the root.
    explicit DefaultDrawer(ui::Widget* root);
    ~DefaultDrawer() override;
    DefaultDrawer(const DefaultDrawer&) = delete;
    DefaultDrawer& operator=(const DefaultDrawer&) = delete;

    // The hook of the widget's state runs, then the kind's drawer draws it if
    // it is visible.
    void visit(ui::Frame& frame) override;
    void visit(ui::Button& button) override;
    void visit(ui::StaticText& text) override;
    using ui::WidgetVisitor::visit;
    // Visits the whole tree from the root.
    void render(irr::video::IVideoDriver* driver) override;

    // The drawer owns the hook; one per state, a second replaces the first.
    void addFrameTrigger(int state, trigger* hook);
    void addButtonTrigger(int state, trigger* hook);
    void addStaticTextTrigger(int state, trigger* hook);

    FrameDrawer* m_frameDrawer = &defaultFrameDrawer;
    ButtonDrawer* m_buttonDrawer = &defaultButtonDrawer;
    StaticTextDrawer* m_staticTextDrawer = &defaultStaticTextDrawer;
    std::map<int, trigger*> m_buttonTriggers;
    std::map<int, trigger*> m_frameTriggers;
    std::map<int, trigger*> m_staticTextTriggers;
    // The driver of the last render; null before the first.
    irr::video::IVideoDriver* m_driver = nullptr;
    ui::Widget* m_root;
};

} // namespace ui_drawer
