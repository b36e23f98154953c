/*
 * Makes a controller's view on first use and finds its enclosing containers by following the
 * parent pointers. Both searches start at the parent, so a controller never finds itself, and give
 * the nearest match or null.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace toolkit
{

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

const ViewPtr& ViewController::view()
{
    // Once loadView has given a view it is not called again; after a null result the next call
    // tries anew.
    if (!view_)
        view_ = loadView();
    return view_;
}

ViewPtr ViewController::loadView()
{
    return std::make_shared<View>(Rect{0, 0, 320, 480});
}

NavigationController* ViewController::navigationController() const
{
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
