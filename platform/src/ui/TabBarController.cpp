/*
 * Keeps a list of page controllers and the index of the selected one. Each page gets a raw pointer
 * back to this controller when the list is installed, and loses it when the list is replaced or
 * the controller destroyed, because a page is shared and may live longer.
 */
#include "platform/ui/TabBarController.h"

namespace toolkit
{

TabBarController::TabBarController() = default;

TabBarController::~TabBarController()
{
    for (const auto& page : pages_)
        page->parent_ = nullptr;
}

ViewPtr TabBarController::loadView()
{
    return std::make_shared<View>(Rect{0, 0, 320, 480});
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> pages)
{
    // Old pages are let go before new ones are claimed, so a page found in both lists still ends
    // with its parent set.
    for (const auto& page : pages_)
        page->parent_ = nullptr;
    pages_ = std::move(pages);
    for (const auto& page : pages_)
        page->parent_ = this;
    selected_ = pages_.empty() ? -1 : 0;
}

void TabBarController::setSelectedIndex(int index)
{
    select(index, false);
}

void TabBarController::select(int index, bool)
{
    // An index out of range keeps the current selection: with three pages, -1 and 3 change
    // nothing.
    if (index >= 0 && index < static_cast<int>(pages_.size()))
        selected_ = index;
}

ViewController* TabBarController::selectedViewController() const
{
    return selected_ < 0 ? nullptr : pages_[static_cast<std::size_t>(selected_)].get();
}

View& TabBarController::tabBar()
{
    if (!bar_)
        bar_ = std::make_shared<View>(Rect{0, 480 - BarHeight, 320, BarHeight});
    return *bar_;
}

int TabBarController::itemAt(Point) const
{
    return -1;
}

void TabBarController::viewWillAppear(bool) {}
void TabBarController::viewDidAppear(bool) {}
void TabBarController::viewWillDisappear(bool) {}
void TabBarController::viewDidDisappear(bool) {}

} // namespace toolkit
