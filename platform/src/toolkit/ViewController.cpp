/*
 * Joins a controller to a view that is loaded on first use, and calls the appear and disappear
 * hooks as that view enters or leaves a window. The controller holds the view, and the view points
 * back with a raw pointer that is cleared when the view is replaced or the controller goes.
 */
#include "platform/toolkit/ViewController.h"

#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/TabBarController.h"

namespace toolkit
{

ViewController::ViewController() = default;
ViewController::~ViewController()
{
    if (view_)
        view_->controller_ = nullptr;
}

const ViewPtr& ViewController::view()
{
    if (!view_)
        setView(loadView());
    return view_;
}

void ViewController::setView(ViewPtr view)
{
    // The old view may live on elsewhere and would otherwise keep telling this controller about
    // its moves.
    if (view_)
        view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_)
        view_->controller_ = this;
}

void ViewController::viewMovedWindow()
{
    // Only a controller on its own is told this way; a held one hears from
    // its holder, which knows about slides and tab changes.
    const bool inWindow = view_ && view_->window() != nullptr;
    // The last state is kept, so a move straight from one window to another calls no hooks.
    if (parent_ || inWindow == inWindow_)
        return;
    inWindow_ = inWindow;
    if (inWindow)
    {
        viewWillAppear(false);
        viewDidAppear(false);
    }
    else
    {
        viewWillDisappear(false);
        viewDidDisappear(false);
    }
}

ViewPtr ViewController::loadView()
{
    return std::make_shared<View>(Rect{0, 0, 320, 480});
}

NavigationController* ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller doesn't find itself; the nearest one wins.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tabs = dynamic_cast<TabBarController*>(p))
            return tabs;
    return nullptr;
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

} // namespace toolkit
