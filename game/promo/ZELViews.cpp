// The module's side of the view toolkit: the spinner, the tab bar and its
// pages, window interaction, alerts and the closing cover.
#include "ZEL.h"

#include "ZELcStr.h"

#include "base/PlatformState.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/ViewController.h"
#include "platform/toolkit/Window.h"

// A null image gives a null result, so callers can pass on an image that was not loaded without
// testing it first.
std::shared_ptr<toolkit::Image> zel::toUiImage(const ImagePtr& image)
{
    if (image == nullptr)
        return nullptr;
    return toolkit::Image::fromRgba(image->width, image->height, image->rgba);
}

void ZEL::createSpinner()
{
    // The square is 40 wide and starts at x 140, so its centre lies at 160, the middle of the
    // 320-wide screen.
    m_activityIndicator = std::make_shared<toolkit::ActivityIndicator>(
        toolkit::ActivityStyle::LargeWhite, toolkit::Rect{140, 260, 40, 40});
    m_activityIndicator->startAnimating();
    m_activityIndicator->setAlpha(1.0f);
    if (m_glView != nullptr)
        m_glView->addSubview(m_activityIndicator);
}

void ZEL::setSpinnerAlpha(float alpha)
{
    if (m_activityIndicator != nullptr)
        m_activityIndicator->setAlpha(alpha);
}

void ZEL::setWindowInteraction(bool enabled)
{
    if (m_window != nullptr)
        m_window->setUserInteractionEnabled(enabled);
    // The platform flag is written even without a window, so it follows the last request in either
    // case.
    platformState().windowInteraction = enabled;
}

// The pointer is borrowed from the tab bar controller and is null before InitTabs has made one.
toolkit::ViewController* ZEL::selectedTab() const
{
    return m_tabBarController != nullptr ? m_tabBarController->selectedViewController() : nullptr;
}

static toolkit::ViewController* controllerOf(zel::CoverFlowPage* page)
{
    return page != nullptr ? page->controller() : nullptr;
}

// The four pages in the tab bar's order.
static std::array<toolkit::ViewController*, 4> tabPages(const ZEL& module)
{
    // A page that was not made leaves a null in its place, so callers have to test each entry
    // before using it.
    return {
        controllerOf(module.m_featuredController.get()),
        controllerOf(module.m_whatsNewController.get()),
        module.m_catalogController != nullptr ? module.m_catalogController->controller() : nullptr,
        module.m_reviewController != nullptr ? module.m_reviewController->controller() : nullptr};
}

void ZEL::enableTabItems(bool enabled)
{
    for (toolkit::ViewController* page : tabPages(*this))
        if (page != nullptr)
            page->tabBarItem().enabled = enabled;
}

// Builds the pages, then the tab bar around them. The pages are made in another order than they
// are shown: tabPages alone decides the order of the tabs.
void ZEL::InitTabs(toolkit::View* glView)
{
    m_reviewController = s_pageMakers.review(m_bgImage);
    m_whatsNewController = s_pageMakers.coverFlow(glView, 0, 1);
    m_featuredController = s_pageMakers.coverFlow(glView, 1, 0);
    m_catalogController = s_pageMakers.catalog(m_bgImage);
    m_tabBarController = std::make_shared<toolkit::TabBarController>();
    // The what's-new page's controller serves as delegate for the whole tab bar. The cast gives
    // null when that page is missing or its controller does not implement the delegate interface.
    m_tabBarController->setDelegate(
        dynamic_cast<toolkit::TabBarControllerDelegate*>(controllerOf(m_whatsNewController.get())));
    std::vector<toolkit::ViewControllerPtr> pages;
    for (toolkit::ViewController* page : tabPages(*this))
        if (page != nullptr)
            pages.push_back(page->shared_from_this());
    m_tabBarController->setViewControllers(std::move(pages));
    // The tabs start disabled and stay so until enableTabItems(true) is called.
    enableTabItems(false);
    if (m_window != nullptr)
        m_window->addSubview(m_tabBarController->view());
}

// Makes the black cover without attaching it to anything. This has to come before
// coverTabBarForClosing, which adds m_blackView as a subview. The spinner only leaves the screen
// here; destroyViews releases it.
void ZEL::beginClosingViews()
{
    m_blackView = std::make_shared<toolkit::View>(toolkit::Rect{0, 0, 320, 480});
    m_blackView->setBackgroundColor(toolkit::Color::black());
    if (m_activityIndicator != nullptr)
        m_activityIndicator->removeFromSuperview();
}

void ZEL::coverTabBarForClosing()
{
    if (m_tabBarController == nullptr)
        return;
    const toolkit::ViewPtr& view = m_tabBarController->view();
    view->setAlpha(0.0f);
    for (toolkit::ViewController* page : tabPages(*this))
        if (page != nullptr)
        {
            page->tabBarItem().enabled = false;
            // One space; assigning the literal trips a false -Wrestrict of g++ 12.
            std::string& title = page->tabBarItem().title;
            title.clear();
            title.push_back(' ');
        }
    view->setNeedsDisplay();
    view->setNeedsLayout();
    view->addSubview(m_blackView);
}

// Takes the module's views down and gives the window back to the game view. Each step tests its
// own pointer, so this also works when only some of the views were made.
void ZEL::destroyViews()
{
    if (m_blackView != nullptr)
    {
        m_blackView->removeFromSuperview();
        m_blackView.reset();
    }
    platformState().statusBarOrientation = m_savedStatusBarOrientation;
    // isViewLoaded is asked first so that view() is not called for a view that was never loaded.
    if (m_tabBarController != nullptr && m_tabBarController->isViewLoaded())
        m_tabBarController->view()->removeFromSuperview();
    if (m_glView != nullptr && m_window != nullptr)
    {
        // The game view goes back into the window at the full 320 by 480 frame.
        m_window->addSubview(m_glView->shared_from_this());
        m_glView->setFrame({0, 0, 320, 480});
    }
    if (m_activityIndicator != nullptr)
    {
        m_activityIndicator->removeFromSuperview();
        // With the pointer cleared, a later setSpinnerAlpha does nothing.
        m_activityIndicator.reset();
    }
}

void ZEL::showAlert(const std::string& title, const std::string& message)
{
    // Text 16 of the current language is the alert's third argument, converted because GetNSString
    // returns UTF-16. It is empty when no texts are loaded.
    auto alert =
        std::make_shared<toolkit::Alert>(title, message, zel::utf8(ZELcStr::GetNSString(16)));
    alert->show();
}
