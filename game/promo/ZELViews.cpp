// The module's side of the view toolkit: the spinner, the tab bar and its
// pages, window interaction, alerts and the closing cover.
#include "ZEL.h"

#include "ZELcStr.h"

#include "shell/PlatformState.h"

void ZEL::createSpinner() {}

void ZEL::setSpinnerAlpha(float /*alpha*/) {}

void ZEL::setWindowInteraction(bool enabled)
{
    platformState().windowInteraction = enabled;
}

ui::ViewController* ZEL::selectedTab() const
{
    return m_currentTab;
}

void ZEL::enableTabItems(bool /*enabled*/) {}

void ZEL::beginClosingViews() {}

void ZEL::coverTabBarForClosing() {}

void ZEL::destroyViews() {}

void ZEL::InitTabs(ui::View* glView)
{
    m_reviewController = s_pageMakers.review(m_bgImage);
    m_whatsNewController = s_pageMakers.coverFlow(glView, 0, 1);
    m_featuredController = s_pageMakers.coverFlow(glView, 1, 0);
    m_catalogController = s_pageMakers.catalog(m_bgImage);
    enableTabItems(false);
}

void ZEL::showAlert(const std::string& title, const std::string& message)
{
    PlatformAlert& alert = platformState().alert;
    alert.shown = true;
    alert.title = title;
    alert.message = message;
    alert.button = zel::utf8(ZELcStr::GetNSString(16));
}
