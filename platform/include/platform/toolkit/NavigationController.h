// A stack of pages: the top one's view fills the controller's view below the
// navigation bar (44 points, with the top page's title) unless the bar is
// hidden. Pushing slides the new page in from the right over 0.35 s when
// animated, popping slides it out to the right; appear and disappear calls
// go to the pages as on the phone (will before the slide, did after it).
#pragma once

#include "platform/toolkit/ViewController.h"

#include <cstdint>
#include <vector>

namespace toolkit
{

class NavigationController : public ViewController
{
public:
    static constexpr float BarHeight = 44;
    static constexpr double SlideSeconds = 0.35;

    NavigationController();
    explicit NavigationController(const ViewControllerPtr& root);
    ~NavigationController() override;

    // Pushing a page already on the stack is refused.
    void pushViewController(const ViewControllerPtr& page, bool animated);
    // The popped page; null when only the root is left.
    ViewControllerPtr popViewController(bool animated);
    // The pages popped, top first.
    std::vector<ViewControllerPtr> popToRootViewController(bool animated);

    const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    ViewController* topViewController() const;
    // The page on show: the top page (also while it slides in).
    ViewController* visibleViewController() const { return topViewController(); }
    bool transitioning() const { return animation_ != 0; }

    bool navigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    ViewPtr loadView() override;

private:
    Rect contentFrame() const;
    void finishTransition();
    void showPage(ViewController& page, float offsetX);
    bool onScreen() const;

    std::vector<ViewControllerPtr> stack_;
    ViewPtr bar_;
    ViewControllerPtr leaving_;
    std::uint64_t animation_ = 0;
    bool barHidden_ = false;
    bool appeared_ = false;
};

} // namespace toolkit
