/*
 * Keeps a stack of pages with the root first and the visible end last. A page's parent pointer is
 * set when it goes on the stack and cleared when it comes off, so its search for a navigation
 * controller finds this one in between.
 */
#include "platform/ui/NavigationController.h"

namespace toolkit
{

NavigationController::NavigationController() = default;

NavigationController::NavigationController(const ViewControllerPtr& root)
{
    if (root)
    {
        root->parent_ = this;
        stack_.push_back(root);
    }
}

NavigationController::~NavigationController()
{
    // Pages held elsewhere live on and must not point to a controller that is gone.
    for (const auto& page : stack_)
        page->parent_ = nullptr;
}

ViewPtr NavigationController::loadView()
{
    return std::make_shared<View>(Rect{0, 0, 320, 480});
}

void NavigationController::pushViewController(const ViewControllerPtr& page, bool)
{
    if (!page)
        return;
    page->parent_ = this;
    stack_.push_back(page);
}

ViewControllerPtr NavigationController::popViewController(bool)
{
    // The root stays on the stack. The null returned here is also what ends the loop in
    // popToRootViewController.
    if (stack_.size() <= 1)
        return nullptr;
    // Copied before the pop, which may drop the last other reference to the page.
    ViewControllerPtr top = stack_.back();
    stack_.pop_back();
    top->parent_ = nullptr;
    return top;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewController(bool animated)
{
    // Filled from the top down: a stack of A, B, C gives C, B and keeps A.
    std::vector<ViewControllerPtr> popped;
    while (auto page = popViewController(animated))
        popped.push_back(page);
    return popped;
}

ViewController* NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back().get();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
}

Rect NavigationController::contentFrame() const
{
    // With the bar shown, the content starts below it and is shorter by its height, so it still
    // ends at 480.
    return barHidden_ ? Rect{0, 0, 320, 480} : Rect{0, BarHeight, 320, 480 - BarHeight};
}

void NavigationController::finishTransition() {}
void NavigationController::showPage(ViewController&, float) {}
bool NavigationController::onScreen() const
{
    return appeared_;
}

void NavigationController::viewWillAppear(bool) {}
void NavigationController::viewDidAppear(bool) {}
void NavigationController::viewWillDisappear(bool) {}
void NavigationController::viewDidDisappear(bool) {}

} // namespace toolkit
