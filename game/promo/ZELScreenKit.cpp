/*
 * Builds the labels, titles and back button that the module's screens share, measures text for
 * them, and shuts the module down. The title helpers all end in plainLabel, so each label comes
 * out clear and takes its font, colour and alignment from one place. Back buttons are made at
 * kBackFrame, and the search for the one on show recognises them by that same frame. The measuring
 * functions give zero until the shared text engine is ready. The functions that need the module
 * reach it through ZEL::s_zelInstance and do without it when it is null.
 */
#include "ZELScreenKit.h"

#include "ZEL.h"
#include "ZELcStr.h"

#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Utf8.h"
#include "platform/toolkit/Window.h"

#include <algorithm>
#include <cmath>

#include <sstream>
#include <vector>

namespace zel::screens
{

std::string text(int index)
{
    return zel::utf8(ZELcStr::GetNSString(index));
}

std::shared_ptr<toolkit::Label> plainLabel(const toolkit::Rect& frame, const std::string& text,
                                           const toolkit::Font& font, const toolkit::Color& color,
                                           toolkit::TextAlignment alignment)
{
    auto label = std::make_shared<toolkit::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(toolkit::Color::clear());
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<toolkit::Label> titleLabel(const toolkit::Rect& frame, const std::string& title,
                                           float size)
{
    return plainLabel(frame, title, toolkit::Font::boldSystem(size), kTitleColor,
                      toolkit::TextAlignment::Right);
}

toolkit::ImagePtr uiImage(const zel::ImagePtr& image)
{
    return zel::toUiImage(image);
}

// The caller's action takes no argument, so a lambda owns it and drops the button it is handed.
// The action must not be empty, as calling an empty std::function throws. With no module instance
// the button still works but has no image.
std::shared_ptr<toolkit::Button> backButton(std::function<void()> action)
{
    auto button = std::make_shared<toolkit::Button>(kBackFrame);
    if (ZEL::s_zelInstance != nullptr)
        button->setImage(uiImage(ZEL::s_zelInstance->m_backButtonImage));
    button->setAction([action = std::move(action)](toolkit::Button&) { action(); });
    return button;
}

// Depth-first search that stops at the first match; centre is written only when true is returned.
// A button that fails a test does not end the search, since its children and siblings are still
// tried.
static bool findBackButton(toolkit::View& view, toolkit::Window& window, toolkit::Point& centre)
{
    auto* button = dynamic_cast<toolkit::Button*>(&view);
    if (button != nullptr && button->frame() == kBackFrame && button->enabled())
    {
        const toolkit::Point middle =
            button->convertTo({kBackFrame.width / 2, kBackFrame.height / 2}, nullptr);
        // The hit test takes the middle of the frame, (35, 18) in the button's own points,
        // converted to the window. Getting another view back means a tap there would not reach
        // this button.
        if (window.hitTest(middle) == button)
        {
            centre = middle;
            return true;
        }
    }
    for (const toolkit::ViewPtr& child : view.subviews())
        if (findBackButton(*child, window, centre))
            return true;
    return false;
}

bool shownBackButton(toolkit::Window& window, toolkit::Point& centre)
{
    return window.alerts().empty() && findBackButton(window, window, centre);
}

const TwoLineTitleLayout& twoLineTitleLayout(TitleScreen screen)
{
    // The rows are in the order of TitleScreen, whose value is the index: a new screen needs its
    // row at the same position.
    static const TwoLineTitleLayout layouts[] = {
        {{140, 0, 160, 20}, kTitleColor, {120, 10, 180, 20}, 22, {120, 19, 180, 20}, 19},
        {{140, 0, 160, 21}, kOrange, {120, 10, 180, 25}, 22, {120, 19, 180, 25}, 19},
        {{140, 0, 160, 21}, kOrange, {120, 10, 180, 21}, 22, {120, 19, 180, 21}, 19},
        {{140, 0, 160, 20}, kOrange, {120, 10, 180, 20}, 22, {120, 19, 180, 20}, 19},
    };
    return layouts[static_cast<int>(screen)];
}

// Splitting with the stream drops leading, trailing and repeated white space. An empty title still
// gives a second label, with no text, so callers need to test only the first for null.
std::array<std::shared_ptr<toolkit::Label>, 2> twoLineTitle(TitleScreen screen,
                                                            const std::string& title)
{
    std::vector<std::string> words;
    std::istringstream split(title);
    for (std::string word; split >> word;)
        words.push_back(word);
    const TwoLineTitleLayout& layout = twoLineTitleLayout(screen);
    std::array<std::shared_ptr<toolkit::Label>, 2> labels;
    if (words.size() > 1)
    {
        labels[0] = plainLabel(layout.first, words[0], toolkit::Font::boldSystem(19),
                               layout.firstColor, toolkit::TextAlignment::Right);
        std::string rest;
        // No space goes before the first word added: "One Two Three" leaves "Two Three" for the
        // second label.
        for (std::size_t i = 1; i < words.size(); ++i)
            rest += (i > 1 ? " " : "") + words[i];
        labels[1] = plainLabel(layout.secondSeveralWords, rest,
                               toolkit::Font::boldSystem(layout.severalWordsSize), kTitleColor,
                               toolkit::TextAlignment::Right);
    }
    else
    {
        const std::string word = words.empty() ? std::string() : words[0];
        float size = layout.oneWordSize;
        // The length is counted in decoded characters, not bytes: a word of 7 two-byte letters is
        // 14 bytes long but keeps size 22, while one of 9 letters drops to 19.
        if (screen == TitleScreen::Review && toolkit::decodeUtf8(word).size() > 8)
            size = 19;
        labels[1] = plainLabel(layout.secondOneWord, word, toolkit::Font::boldSystem(size),
                               kTitleColor, toolkit::TextAlignment::Right);
    }
    return labels;
}

float textWidth(const std::string& text, const toolkit::Font& font)
{
    toolkit::TextEngine& engine = toolkit::TextEngine::shared();
    return engine.ready() ? engine.measureWidth(text, font) : 0.0f;
}

toolkit::Size measure(const std::string& text, const toolkit::Font& font, toolkit::Size box,
                      toolkit::LineBreak mode)
{
    (void)mode;
    toolkit::TextEngine& engine = toolkit::TextEngine::shared();
    if (!engine.ready())
        return {};
    const float lineHeight = engine.metrics(font).lineHeight;
    std::vector<std::u32string> lines = engine.wrap(toolkit::decodeUtf8(text), font, box.width);
    const std::size_t held =
        lineHeight > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(box.height / lineHeight))
                       : 1;
    if (lines.size() > held)
        lines.resize(held);
    float width = 0;
    for (const std::u32string& line : lines)
        width = std::max(width, std::min(box.width, engine.measureWidth(line, font)));
    // Rounding up comes after the multiplication, so 3 lines of 18.4 give 56, not 57.
    return {std::ceil(width), std::ceil(lineHeight * static_cast<float>(lines.size()))};
}

void enableTabItems(bool enabled)
{
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr || module->m_tabBarController == nullptr)
        return;
    for (const toolkit::ViewControllerPtr& page : module->m_tabBarController->viewControllers())
        page->tabBarItem().enabled = enabled;
}

void closeModule(bool disableTabs)
{
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr)
        return;
    if (module->m_tabBarController != nullptr)
    {
        // Must come before the pages are given up: enableTabItems walks the tab bar's page list,
        // and would find nobody to disable once it is empty.
        if (disableTabs)
            enableTabItems(false);
        module->m_tabBarController->setSelectedIndex(0);
        module->m_tabBarController->setViewControllers({});
    }
    // The closing state is set even when there is no tab bar to empty.
    module->setState(STATE_CLOSING);
}

} // namespace zel::screens
