/*
 * Fills the idle module with numbered games and opens its tabs, so page tests run on known
 * content. The constructor picks the catalogue maker, fills the records and lists and only then
 * builds the tabs; tests go on by selecting tabs, tapping and moving the run loop's clock.
 */
#include "PageModule.h"

#include "promo/ZELGame.h"
#include "promo/ZELcStr.h"

#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/TabBarController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace promotest
{

// Keeps the background it was given, so a test can check which image reached the page.
RecordingCatalogPage::RecordingCatalogPage(const zel::ImagePtr& background)
    : info(background), page(std::make_shared<toolkit::ViewController>())
{
}

// The stand-in catalogue page, with or without its information page.
static zel::PageMakers coverFlowMakers(bool withInformationPage)
{
    // Starts from the makers in force, so only the catalogue page is replaced.
    zel::PageMakers makers = ZEL::s_pageMakers;
    if (withInformationPage)
        makers.catalog = [](const zel::ImagePtr& background)
        { return std::make_unique<RecordingCatalogPage>(background); };
    else
        makers.catalog = [](const zel::ImagePtr&) { return std::make_unique<PlainCatalogPage>(); };
    return makers;
}

PageModule::PageModule(int games, bool withInformationPage)
    : IdleModule(coverFlowMakers(withInformationPage))
{
    module_->m_gameCount = games;
    for (int i = 0; i < games; ++i)
    {
        ZELGame& record = game(i);
        const std::string code = "G00" + std::to_string(i);
        record.SetCode(code.c_str());
        const std::string name = "Game " + std::to_string(i);
        record.m_name = std::u16string(name.begin(), name.end());
        // Game 2 is left without a price, to give the pages one such case.
        if (i != 2)
            record.SetPrice(std::to_string(i) + ",99 EUR");
        // The shade tells games apart: 40, 100, 160 and 220 for games 0 to 3. A fifth would give
        // 280, which wraps to 24 in a byte.
        const auto shade = static_cast<std::uint8_t>(40 + 60 * i);
        record.SetScreenshot(solidImage(20, 30, {shade, 200, 0, 255}), 0);
        // Slot 1 is the landscape picture, 30 wide by 20 high; slots 0 and 2 are portrait.
        record.SetScreenshot(solidImage(30, 20, {shade, 0, 200, 255}), 1);
        record.SetScreenshot(solidImage(20, 30, {200, shade, 0, 255}), 2);
        // The four lists share the same records, so a change to one game shows in each list.
        module_->m_featuredList[i] = &record;
        module_->m_whatsNewList[i] = &record;
        module_->m_catalogList[i] = &record;
        module_->m_nameList[i] = &record;
    }
    module_->m_featuredCount = module_->m_whatsNewCount = module_->m_catalogCount =
        module_->m_nameCount = games;
    // The lists and counts are complete before the tabs are built over them.
    module_->InitTabs(glView_.get());
    selectTab(0);
}

WhatsNewViewController& PageModule::featured()
{
    return *dynamic_cast<WhatsNewViewController*>(module_->m_featuredController.get());
}

WhatsNewViewController& PageModule::whatsNew()
{
    return *dynamic_cast<WhatsNewViewController*>(module_->m_whatsNewController.get());
}

RecordingCatalogPage& PageModule::catalog()
{
    // Valid only for a module made with the information page; otherwise the controller has another
    // type and the cast gives null.
    return *dynamic_cast<RecordingCatalogPage*>(module_->m_catalogController.get());
}

double PageModule::now() const
{
    return toolkit::RunLoop::main().now();
}

void PageModule::stepTo(double seconds)
{
    // Whole ticks from the start, so that a long run does not drift.
    const auto last = static_cast<long>(std::floor(seconds / WhatsNewViewController::kTickSeconds));
    // From 2.5 ticks to a target of 5.2, this steps to 3, 4 and 5, and the last step covers the
    // remaining 0.2. A target already passed steps nothing.
    for (auto tick =
             static_cast<long>(std::floor(now() / WhatsNewViewController::kTickSeconds)) + 1;
         tick <= last; ++tick)
        window_->step(static_cast<double>(tick) * WhatsNewViewController::kTickSeconds);
    if (now() < seconds)
        window_->step(seconds);
}

void PageModule::selectTab(int index)
{
    toolkit::TabBarController& tabs = *module_->m_tabBarController;
    tabs.setSelectedIndex(index);
    // Current and last tab are set alike, so the module sees no tab change pending.
    module_->m_currentTab = tabs.selectedViewController();
    module_->m_lastTab = module_->m_currentTab;
}

void PageModule::tap(float x, float y)
{
    // Both touches fall at one point with no clock step between them, so timers do not run during
    // a tap.
    window_->touch(toolkit::TouchPhase::Began, x, y);
    window_->touch(toolkit::TouchPhase::Ended, x, y);
}

} // namespace promotest
