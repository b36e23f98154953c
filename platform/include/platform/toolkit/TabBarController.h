// Pages behind a tab bar: the bar of 49 points at the bottom with one item
// per page (icon, title, enabled, badge), the selected page's view filling
// the rest. A tap on an enabled item selects its page and tells the
// delegate; selecting in code tells no delegate.
#pragma once

#include "platform/toolkit/ViewController.h"

#include <vector>

namespace toolkit
{

class TabBarController;

class TabBarControllerDelegate
{
public:
    virtual ~TabBarControllerDelegate() = default;
    // After a tap changed or repeated the selection.
    virtual void tabBarControllerDidSelect(TabBarController& tabBar, ViewController& page) = 0;
};

class TabBarController : public ViewController
{
public:
    static constexpr float BarHeight = 49;

    TabBarController();
    ~TabBarController() override;

    // Selects the first page (none when the list is empty).
    void setViewControllers(std::vector<ViewControllerPtr> pages);
    const std::vector<ViewControllerPtr>& viewControllers() const { return pages_; }
    // -1 when there are no pages.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    void setDelegate(TabBarControllerDelegate* delegate) { delegate_ = delegate; }
    TabBarControllerDelegate* delegate() const { return delegate_; }

    // The bar's view (the items are drawn from the pages' tab bar items).
    View& tabBar();
    // The item index at a point of the bar, -1 between items.
    int itemAt(Point pointInBar) const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    ViewPtr loadView() override;

private:
    friend class TabBarView;
    void select(int index, bool fromTap);

    std::vector<ViewControllerPtr> pages_;
    ViewPtr bar_;
    int selected_ = -1;
    TabBarControllerDelegate* delegate_ = nullptr;
    bool appeared_ = false;
};

} // namespace toolkit
