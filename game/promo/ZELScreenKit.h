// What the catalogue, information and review screens share: the module's
// texts as UTF-8, the title colour, the title and back button every screen
// shows, the two-line title form, and closing the module from a back button.
#pragma once

#include "platform/toolkit/Button.h"
#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"

#include "ZELImage.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace toolkit
{
class View;
class Window;
} // namespace toolkit

namespace zel::screens
{

constexpr toolkit::Color kTitleColor = toolkit::Color::rgb8(242, 62, 32);
// The phone's stock orange of the first label of a two-line title.
constexpr toolkit::Color kOrange = {1.0f, 0.5f, 0.0f, 1.0f};

// Text n of the module's table, UTF-8.
std::string text(int index);

// A screen's one-line title: bold system `size`, the title colour, clear,
// right-aligned.
std::shared_ptr<toolkit::Label> titleLabel(const toolkit::Rect& frame, const std::string& title,
                                           float size);
// A clear label of the font and colour.
std::shared_ptr<toolkit::Label> plainLabel(const toolkit::Rect& frame, const std::string& text,
                                           const toolkit::Font& font, const toolkit::Color& color,
                                           toolkit::TextAlignment alignment);
// Where every screen of the module has its back button.
constexpr toolkit::Rect kBackFrame{2, 5, 70, 36};
// The module's back button at kBackFrame.
std::shared_ptr<toolkit::Button> backButton(std::function<void()> action);
// The back button a tap at its centre would reach on the window now, and
// that centre in window points: none while an alert shows or while the
// button is hidden, faded out, disabled or covered.
bool shownBackButton(toolkit::Window& window, toolkit::Point& centre);

// The screens whose titles have a two-line form.
enum class TitleScreen
{
    WhatsNew,
    Icons,
    Information,
    Review,
};

struct TwoLineTitleLayout
{
    toolkit::Rect first;
    toolkit::Color firstColor;
    toolkit::Rect secondOneWord;
    float oneWordSize;
    toolkit::Rect secondSeveralWords;
    float severalWordsSize;
};

const TwoLineTitleLayout& twoLineTitleLayout(TitleScreen screen);

// The two labels of a title split at spaces: with several words the first
// shows the first word and the second the rest joined by single spaces; with
// one word only the second shows (the first is null). The review screen's
// single word longer than 8 characters takes bold 19.
std::array<std::shared_ptr<toolkit::Label>, 2> twoLineTitle(TitleScreen screen,
                                                            const std::string& title);

// The module closing from a screen's back button: every tab item off when
// asked, the tab bar back on the first page, its pages given up, then the
// closing state.
void closeModule(bool disableTabs);
// All four tab items on or off.
void enableTabItems(bool enabled);

toolkit::ImagePtr uiImage(const zel::ImagePtr& image);

// The width of one line of the text; 0 while the toolkit has no faces.
float textWidth(const std::string& text, const toolkit::Font& font);
// The size of the text laid out in the box: word-wrapped lines no wider than
// the box, as many as its height holds; the widest line by their height.
toolkit::Size measure(const std::string& text, const toolkit::Font& font, toolkit::Size box,
                      toolkit::LineBreak mode);

} // namespace zel::screens
