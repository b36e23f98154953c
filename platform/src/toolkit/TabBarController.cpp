/*
 * Shows one of several pages above a bar of tabs and switches between them. Taps, setSelectedIndex
 * and a new list of pages all lead to select, which swaps the views and sends the pages their
 * appearance calls; only taps are reported to the delegate. The controller's own appearance calls
 * are passed on to the selected page, and appeared_ records whether the controller is on show, so
 * that a switch made off screen sends none. Pages point back to the controller with a bare pointer
 * that is set and cleared here.
 */
#include "platform/toolkit/TabBarController.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"

#include <algorithm>
#include <map>

namespace toolkit
{

namespace
{

const Color BarColour = Color::gray(0.1f);
const Color SelectedBackground = Color::gray(1, 0.12f);
const Color SelectedTint = Color::rgb8(40, 150, 255);
const Color ItemTint = Color::gray(0.6f);
const Color BadgeColour = Color::rgb8(220, 20, 20);

// The icon's shape in white: its alpha is what the bar draws, tinted.
ImagePtr whiteMask(const Image& icon)
{
    // Works on a copy, so the icon keeps its own colours.
    std::vector<std::uint8_t> rgba = icon.rgba();
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    return Image::fromRgba(icon.width(), icon.height(), std::move(rgba));
}

} // namespace

// The bar: one item per page, evenly spaced; an item is picked by a touch
// that begins and ends on it.
class TabBarView : public View
{
public:
    explicit TabBarView(TabBarController& owner)
        : View({0, 480 - TabBarController::BarHeight, 320, TabBarController::BarHeight}),
          owner_(owner)
    {
        setBackgroundColor(BarColour);
    }

    int itemAt(Point p) const
    {
        const int count = static_cast<int>(owner_.pages_.size());
        if (count == 0 || !bounds().contains(p))
            return -1;
        const float width = bounds().width / static_cast<float>(count);
        // Five items on a bar of 320 are 64 wide each, so an x of 130 falls on item 2. The clamp
        // catches a quotient that rounds up to the count at the right edge.
        return std::clamp(static_cast<int>(p.x / width), 0, count - 1);
    }

    void touchesBegan(const Touch& touch) override { pressed_ = itemAt(touch.locationIn(*this)); }
    // Moves leave the pressed item alone, so a finger that slides off and comes back still picks
    // it.
    void touchesMoved(const Touch&) override {}
    void touchesCancelled(const Touch&) override { pressed_ = -1; }
    void touchesEnded(const Touch& touch) override
    {
        const int item = itemAt(touch.locationIn(*this));
        const bool same = item >= 0 && item == pressed_;
        // Cleared before select, which calls out to pages and the delegate.
        pressed_ = -1;
        if (same)
            owner_.select(item, true);
    }

    void draw(DrawContext& context) override
    {
        const auto& pages = owner_.pages_;
        if (pages.empty())
            return;
        TextEngine& text = TextEngine::shared();
        const float width = bounds().width / static_cast<float>(pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i)
        {
            const TabBarItem& item = pages[i]->tabBarItem();
            const float left = width * static_cast<float>(i);
            const bool selected = static_cast<int>(i) == owner_.selected_;
            if (selected)
                context.fillRect({left + 2, 2, width - 4, bounds().height - 4}, SelectedBackground);
            Color tint = selected ? SelectedTint : ItemTint;
            if (!item.enabled)
                tint.a *= 0.4f;
            if (item.icon)
            {
                const ImagePtr& mask = maskFor(item.icon);
                const Size size = item.icon->size();
                // Icons shrink to fit 30 by 30 but do not grow: 60 by 40 gives 0.5 and is drawn at
                // 30 by 20. The floor of 1 avoids dividing by zero.
                const float fit = std::min(
                    {1.0f, 30 / std::max(size.width, 1.0f), 30 / std::max(size.height, 1.0f)});
                const Size shown{size.width * fit, size.height * fit};
                context.drawImage(*mask,
                                  {left + (width - shown.width) / 2, 4 + (30 - shown.height) / 2,
                                   shown.width, shown.height},
                                  tint);
            }
            if (!item.title.empty())
            {
                const Font font = Font::boldSystem(10);
                const std::u32string title = decodeUtf8(item.title);
                const float w = text.measureWidth(title, font);
                text.drawLine(context, title, font, {left + (width - w) / 2, 35},
                              selected ? Color::white() : tint);
            }
            if (!item.badge.empty())
                drawBadge(context, item.badge, left + width / 2 + 6);
        }
    }

private:
    void drawBadge(DrawContext& context, const std::string& badge, float left)
    {
        TextEngine& text = TextEngine::shared();
        const Font font = Font::boldSystem(13);
        const std::u32string label = decodeUtf8(badge);
        // At least as wide as it is high, so a short label gets a square box.
        const float w = std::max(18.0f, text.measureWidth(label, font) + 10);
        // Starts just right of the item's middle, but is pulled back where it would come closer
        // than 1 to the bar's right edge.
        const Rect box{std::min(left, bounds().width - w - 1), 1, w, 18};
        // A rounded look from two overlapping rectangles.
        context.fillRect({box.x + 3, box.y, box.width - 6, box.height}, BadgeColour);
        context.fillRect({box.x, box.y + 3, box.width, box.height - 6}, BadgeColour);
        const float lineHeight = text.metrics(font).lineHeight;
        text.drawLine(context, label, font,
                      {box.x + (box.width - text.measureWidth(label, font)) / 2,
                       box.y + (box.height - lineHeight) / 2},
                      Color::white());
    }

    // Makes a mask once per icon and keeps it by the icon's address. An address can be used again
    // after an icon is gone, so the weak pointer must still lead to this very icon, or the mask is
    // made anew. The icon must not be null; draw checks that first.
    const ImagePtr& maskFor(const ImagePtr& icon)
    {
        auto it = masks_.find(icon.get());
        if (it == masks_.end() || it->second.first.lock() != icon)
        {
            masks_[icon.get()] = {icon, whiteMask(*icon)};
            it = masks_.find(icon.get());
        }
        return it->second.second;
    }

    TabBarController& owner_;
    int pressed_ = -1;
    std::map<const Image*, std::pair<std::weak_ptr<Image>, ImagePtr>> masks_;
};

TabBarController::TabBarController() = default;

TabBarController::~TabBarController()
{
    // A page may live on with another owner, and its back pointer must not dangle.
    for (const auto& page : pages_)
        page->parent_ = nullptr;
}

ViewPtr TabBarController::loadView()
{
    // The bar sets its own frame at the bottom of a 320 by 480 area, so the two sizes must agree.
    auto container = std::make_shared<View>(Rect{0, 0, 320, 480});
    container->addSubview(bar_ ? bar_ : (bar_ = std::make_shared<TabBarView>(*this)));
    return container;
}

View& TabBarController::tabBar()
{
    // The bar is created in loadView, so the view has to be loaded before bar_ is used.
    view();
    return *bar_;
}

int TabBarController::itemAt(Point pointInBar) const
{
    return bar_ ? static_cast<const TabBarView&>(*bar_).itemAt(pointInBar) : -1;
}

// The old page leaves the screen before the list is replaced, because selected_ still indexes the
// old list. Old parents are cleared before new ones are set; the other way round, a page in both
// lists would end up without a parent.
void TabBarController::setViewControllers(std::vector<ViewControllerPtr> pages)
{
    ViewControllerPtr old = selected_ >= 0 ? pages_[static_cast<std::size_t>(selected_)] : nullptr;
    if (old && appeared_)
        old->viewWillDisappear(false);
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    if (old && appeared_)
        old->viewDidDisappear(false);
    for (const auto& page : pages_)
        page->parent_ = nullptr;
    pages_ = std::move(pages);
    for (const auto& page : pages_)
        page->parent_ = this;
    // With an old index of 0 left in place, select(0) would take the new page for the one already
    // on show and return early.
    selected_ = -1;
    if (!pages_.empty())
        select(0, false);
}

void TabBarController::setSelectedIndex(int index)
{
    select(index, false);
}

void TabBarController::select(int index, bool fromTap)
{
    if (index < 0 || index >= static_cast<int>(pages_.size()))
        return;
    // Held by its own pointer, so the page survives a callback that replaces the list.
    ViewControllerPtr page = pages_[static_cast<std::size_t>(index)];
    // A disabled item refuses taps only; setSelectedIndex can still show its page.
    if (fromTap && !page->tabBarItem().enabled)
        return;
    if (index == selected_)
    {
        // A tap on the tab on show takes its navigation back to the root.
        if (fromTap)
        {
            if (auto* nav = dynamic_cast<NavigationController*>(page.get()))
                nav->popToRootViewController(true);
            if (delegate_)
                delegate_->tabBarControllerDidSelect(*this, *page);
        }
        return;
    }
    ViewControllerPtr old = selected_ >= 0 ? pages_[static_cast<std::size_t>(selected_)] : nullptr;
    // Read once, so that the calls before and after the swap go out in pairs even if a callback
    // changes appeared_.
    const bool visible = appeared_;
    if (old && visible)
        old->viewWillDisappear(false);
    selected_ = index;
    view();
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    const ViewPtr& pageView = page->view();
    // Framed before the appearance call, so the page already has its size above the bar when it is
    // told.
    pageView->setFrame({0, 0, view()->bounds().width, view()->bounds().height - BarHeight});
    if (visible)
        page->viewWillAppear(false);
    // Index 0 puts the page behind the bar.
    view()->insertSubview(pageView, 0);
    if (old && visible)
        old->viewDidDisappear(false);
    if (visible)
        page->viewDidAppear(false);
    if (fromTap && delegate_)
        delegate_->tabBarControllerDidSelect(*this, *page);
}

ViewController* TabBarController::selectedViewController() const
{
    return selected_ < 0 ? nullptr : pages_[static_cast<std::size_t>(selected_)].get();
}

void TabBarController::viewWillAppear(bool animated)
{
    // Stays set until viewDidDisappear. A page selected in between gets its appearance calls from
    // select; one selected earlier gets them from here.
    appeared_ = true;
    if (ViewController* page = selectedViewController())
        page->viewWillAppear(animated);
}

void TabBarController::viewDidAppear(bool animated)
{
    if (ViewController* page = selectedViewController())
        page->viewDidAppear(animated);
}

void TabBarController::viewWillDisappear(bool animated)
{
    if (ViewController* page = selectedViewController())
        page->viewWillDisappear(animated);
}

void TabBarController::viewDidDisappear(bool animated)
{
    // Cleared only at the end, so a switch made while the controller is disappearing still sends
    // its calls.
    appeared_ = false;
    if (ViewController* page = selectedViewController())
        page->viewDidDisappear(animated);
}

} // namespace toolkit
