// The module's cover-flow pages as the tests drive them: the idle module, its
// four pages made by `InitTabs`, a catalogue holding the stand-in information
// page, and games given by hand.
#pragma once

#include "IdleModule.h"

#include "promo/StandInGameInformation.h"
#include "promo/WhatsNewViewController.h"

#include "platform/toolkit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace promotest
{

// A catalogue page holding the stand-in information page; counts its
// badge refreshes.
class RecordingCatalogPage final : public zel::CatalogPage
{
public:
    explicit RecordingCatalogPage(const zel::ImagePtr& background);
    zel::GameInformationPage* infoPage() override { return &info; }
    void loadIconList() override { ++iconListLoads; }
    toolkit::ViewController* controller() override { return page.get(); }
    void setGameList() override {}
    void unhighlightIcons() override {}
    void removeViews() override {}

    StandInGameInformation info;
    std::shared_ptr<toolkit::ViewController> page;
    int iconListLoads = 0;
};

// A catalogue page without an information page of its own.
class PlainCatalogPage final : public zel::CatalogPage
{
public:
    toolkit::ViewController* controller() override { return page.get(); }
    void setGameList() override {}
    void unhighlightIcons() override {}
    void removeViews() override {}

    std::shared_ptr<toolkit::ViewController> page = std::make_shared<toolkit::ViewController>();
};

class PageModule : public IdleModule
{
public:
    // `games` records in every cover-flow list; game i has the code "G00i",
    // the name "Game i", the price "i,99 EUR" (none for i = 2) and three
    // screenshots: portrait, landscape, portrait. Without
    // `withInformationPage` the catalogue has no information page.
    explicit PageModule(int games = 3, bool withInformationPage = true);

    WhatsNewViewController& featured();
    WhatsNewViewController& whatsNew();
    RecordingCatalogPage& catalog();
    StandInGameInformation& info() { return catalog().info; }

    // The run loop's time, stepped in slideshow ticks up to the time.
    void stepTo(double seconds);
    double now() const;
    // Selects a tab as a tap would and lets the module's update see it.
    void selectTab(int index);
    // A tap (began, then ended) at a window point.
    void tap(float x, float y);
};

} // namespace promotest
