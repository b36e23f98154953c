// The featured game's screenshot on the cover-flow pages: touching it opens
// that game's information page on the tab the module saw last.
#pragma once

#include "platform/toolkit/ImageView.h"

class ScreenshotView : public toolkit::ImageView
{
public:
    explicit ScreenshotView(const toolkit::Rect& frame = {});
    ~ScreenshotView() override;

    // The toolkit's time of the last touch, 0 before the first.
    double lastTouchTime() const { return m_lastTouchTime; }

    void touchesBegan(const toolkit::Touch& touch) override;

private:
    double m_lastTouchTime = 0.0;
};
