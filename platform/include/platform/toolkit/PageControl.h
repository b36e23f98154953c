// A row of dots, one per page, the current one brighter, centred in the
// view. A tap on the right half of the control moves to the next page, on
// the left half to the previous one, and tells the action of the change.
#pragma once

#include "platform/toolkit/View.h"

#include <functional>

namespace toolkit
{

class PageControl : public View
{
public:
    static constexpr float DotSize = 7;
    static constexpr float DotPitch = 16; // centre to centre

    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return pages_; }
    // Negative counts are 0; the current page stays within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }

    // Called after a tap changed the page (not after setCurrentPage).
    using Action = std::function<void(PageControl&)>;
    void setValueChangedAction(Action action) { action_ = std::move(action); }

    // Where the dot of a page is drawn, in the view's bounds.
    Rect dotRect(int page) const;

    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesMoved(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    void draw(DrawContext& context) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    Action action_;
};

} // namespace toolkit
