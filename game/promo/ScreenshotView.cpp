/*
 * A touch opens the information page through the last tab page, if there is one, and its time is
 * recorded either way from the main run loop's clock.
 */
#include "ScreenshotView.h"

#include "WhatsNewViewController.h"
#include "ZELTrace.h"

#include "platform/toolkit/RunLoop.h"

ScreenshotView::ScreenshotView(const toolkit::Rect& frame) : toolkit::ImageView(frame)
{
    setUserInteractionEnabled(true);
}

ScreenshotView::~ScreenshotView()
{
    zel::trace(128, "Releasing ScreenshotView\n");
}

void ScreenshotView::touchesBegan(const toolkit::Touch&)
{
    if (WhatsNewViewController* page = WhatsNewViewController::lastTabPage())
        page->openGameInformation();
    m_lastTouchTime = toolkit::RunLoop::main().now();
}
