/*
 * Shows the current page as the white dot in a centred row, and turns one page forward or back
 * when a touch ends in its right or left half. Both setters end in one clamp, and only a touch
 * that really changes the page runs the action.
 */
#include "platform/toolkit/PageControl.h"

#include "platform/toolkit/Shapes.h"

#include <algorithm>

namespace toolkit
{

PageControl::PageControl(const Rect& frame) : View(frame) {}

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(0, pages);
    // Clamped again because fewer pages may leave the current one out of range: page 4 becomes 1
    // when the count drops to 2.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page)
{
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
}

Rect PageControl::dotRect(int page) const
{
    const Rect area = bounds();
    const float row = DotPitch * static_cast<float>(pages_ - 1) + DotSize;
    const float left = area.x + (area.width - row) / 2;
    return {left + DotPitch * static_cast<float>(page), area.y + (area.height - DotSize) / 2,
            DotSize, DotSize};
}

void PageControl::touchesBegan(const Touch&) {}

void PageControl::touchesEnded(const Touch& touch)
{
    const Point at = touch.locationIn(*this);
    if (!bounds().contains(at))
        return;
    const Rect area = bounds();
    const int before = current_;
    setCurrentPage(at.x >= area.x + area.width / 2 ? current_ + 1 : current_ - 1);
    if (current_ != before && action_)
        action_(*this);
}

void PageControl::draw(DrawContext& context)
{
    if (pages_ == 0 || (pages_ == 1 && hidesForSinglePage_))
        return;
    for (int page = 0; page < pages_; ++page)
        fillEllipse(context, dotRect(page),
                    page == current_ ? Color::white() : Color::gray(1, 0.35f));
}

} // namespace toolkit
