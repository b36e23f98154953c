// A controller owns one page's view (made on first use, full screen) and is
// told when the page appears and disappears. Navigation and tab bar
// controllers hold controllers; each knows which of them holds it.
#pragma once

#include "platform/toolkit/Image.h"
#include "platform/toolkit/View.h"

#include <memory>
#include <string>

namespace toolkit
{

class NavigationController;
class TabBarController;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// A tab of the tab bar: title, icon (its alpha is the shape), enabled and a
// badge text (empty: no badge).
struct TabBarItem
{
    std::string title;
    ImagePtr icon;
    bool enabled = true;
    std::string badge;
};

class ViewController : public std::enable_shared_from_this<ViewController>
{
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Made by loadView() on first call.
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(ViewPtr view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    const TabBarItem& tabBarItem() const { return tabBarItem_; }

    // The nearest navigation or tab bar controller holding this one, or
    // this one's holder's.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    ViewController* parent() const { return parent_; }

    // Told by the holder around showing and hiding the page. A controller
    // that no other holds is told when its view joins or leaves a window.
    // Containers pass these on to the page they show: an override calls
    // the base.
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

protected:
    // A plain view (0, 0, 320, 480); a subclass makes its own.
    virtual ViewPtr loadView();

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class View;
    void viewMovedWindow();

    ViewPtr view_;
    bool inWindow_ = false;
    std::string title_;
    TabBarItem tabBarItem_;
    ViewController* parent_ = nullptr;
};

} // namespace toolkit
