/*
 * Shows one game's page: its icon with a mirrored reflection, title, description, screenshot, and
 * buttons for the video and buy links. make builds the views once, without a game; setGame fills
 * them and lays out whatever depends on the size of the text and the screenshot, so one page can
 * serve several games in turn. setFrom stores the tag that openLink passes on as the link's
 * category. Button actions and the scroll view's delegate hold a plain pointer to the page, so the
 * delegate is taken off when the page goes away.
 */
#include "ZELGameInfoView.h"

#include "ZEL.h"
#include "ZELGame.h"
#include "ZELScreenKit.h"
#include "ZELSendInfo.h"
#include "ZELTrace.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/Utf8.h"

#include <algorithm>
#include <cmath>

namespace zel
{

namespace
{

constexpr float kPageWidth = 320;
constexpr float kPageHeight = 440;
constexpr toolkit::Rect kIconFrame = {10, 10, 63, 63};
constexpr float kDescriptionY = 102;

// Scroll events of every information page of the process.
int s_scrollEvents = 0;
// Counts how often a description was set again while scrolling, over all pages.
int s_redraws = 0;

// Read-only text: white on nothing, in "Arial" or its bold form.
std::shared_ptr<toolkit::Label> readOnlyText(const toolkit::Rect& frame, float size, bool bold)
{
    auto label =
        screens::plainLabel(frame, "", toolkit::Font::named(bold ? "Arial-BoldMT" : "Arial", size),
                            toolkit::Color::white(), toolkit::TextAlignment::Left);
    label->setNumberOfLines(0);
    label->setLineBreak(toolkit::LineBreak::WordWrap);
    label->setUserInteractionEnabled(false);
    return label;
}

} // namespace

// Samples the nearest source pixel for each pixel of the view, so the mirror matches the icon as
// stretched to the view, whatever the image's own size. The colours are copied as they are; only
// the alpha fades downward.
toolkit::ImagePtr reflectedImage(const toolkit::Image& image, int viewWidth, int viewHeight,
                                 int height)
{
    // Rules out the divisions by zero below and the negative sizes that the casts would turn into
    // huge ones.
    if (viewWidth <= 0 || viewHeight <= 0 || height <= 0 || image.width() <= 0 ||
        image.height() <= 0)
        return nullptr;
    // A mirror cannot show more rows than the view has; without the cap viewRow would fall below
    // 0.
    height = std::min(height, viewHeight);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(viewWidth) * height * 4);
    const std::vector<std::uint8_t>& source = image.rgba();
    for (int row = 0; row < height; ++row)
    {
        // Row 0 of the reflection is the view's last row: a mirror under it.
        const int viewRow = viewHeight - 1 - row;
        // With an image of 126 rows in a view of 63, reflection row 0 takes view row 62 and so
        // image row 62 × 126 / 63 = 124.
        const int sourceRow = std::min(image.height() - 1, viewRow * image.height() / viewHeight);
        // Measured at the middle of the row: with 40 rows the mask runs from 1 - 0.5 / 40 = 0.9875
        // down to 0.0125, never quite 1 or 0.
        const float mask = 1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(height);
        for (int column = 0; column < viewWidth; ++column)
        {
            const int sourceColumn =
                std::min(image.width() - 1, column * image.width() / viewWidth);
            // Widened before the multiplication, so the offset is not computed in int; the factor
            // 4 is the bytes of one RGBA pixel.
            const std::size_t from =
                (static_cast<std::size_t>(sourceRow) * image.width() + sourceColumn) * 4;
            const std::size_t to = (static_cast<std::size_t>(row) * viewWidth + column) * 4;
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), 3,
                        pixels.begin() + static_cast<std::ptrdiff_t>(to));
            // An opaque pixel in the first of 40 rows gets 255 × 0.9875 = 251.8, rounded to 252.
            pixels[to + 3] = static_cast<std::uint8_t>(std::lround(source[from + 3] * mask));
        }
    }
    return toolkit::Image::fromRgba(viewWidth, height, std::move(pixels));
}

GameInformationViewController::GameInformationViewController(const toolkit::ImagePtr& background)
    : m_background(background)
{
}

GameInformationViewController::~GameInformationViewController()
{
    trace(128, "Releasing GameInformationViewController\n");
    // Null when the page was constructed without make. The scroll view may be held elsewhere and
    // outlive the page, and would then call a dead delegate.
    if (scrollView != nullptr)
        scrollView->setDelegate(nullptr);
}

toolkit::ViewPtr GameInformationViewController::loadView()
{
    return std::make_shared<toolkit::View>(toolkit::Rect{0, 0, kPageWidth, kPageHeight});
}

std::shared_ptr<GameInformationViewController>
GameInformationViewController::make(const toolkit::ImagePtr& background)
{
    auto page = std::make_shared<GameInformationViewController>(background);
    const toolkit::ViewPtr& root = page->view();
    // The actions capture this plain pointer. A shared one would form a cycle, page to button to
    // action to page, and the page would never be released.
    GameInformationViewController* self = page.get();

    page->m_backgroundImageView = std::make_shared<toolkit::ImageView>(background);
    root->addSubview(page->m_backgroundImageView);
    page->m_backButton = screens::backButton([self] { self->popToPreviousView(); });
    root->addSubview(page->m_backButton);
    const std::string title = screens::text(13);
    // The length is taken after decoding, so a letter of several UTF-8 bytes does not count for
    // each byte. 18 still gets size 22, 19 gets 20.
    page->m_titleLabel[0] = screens::titleLabel(
        {70, 12, 240, 25}, title, toolkit::decodeUtf8(title).size() > 18 ? 20.0f : 22.0f);
    root->addSubview(page->m_titleLabel[0]);

    // Covers the page from 45 down, 395 high. The background, back button and title belong to the
    // root view instead, so they stay put while the content scrolls.
    page->scrollView =
        std::make_shared<toolkit::ScrollView>(toolkit::Rect{0, 45, kPageWidth, kPageHeight - 45});
    page->scrollView->setDelegate(self);
    root->addSubview(page->scrollView);

    page->imgIcon = std::make_shared<toolkit::ImageView>(kIconFrame);
    page->scrollView->addSubview(page->imgIcon);
    // Starts at 73, right under the icon, and is 40.95 high.
    page->imgIconReflection = std::make_shared<toolkit::ImageView>(
        toolkit::Rect{kIconFrame.x, kIconFrame.y + kIconFrame.height, kIconFrame.width,
                      kIconFrame.height * 0.65f});
    // Comes on top of the fade in the image itself, so even the first row shows at about 0.4 of
    // the icon's strength.
    page->imgIconReflection->setAlpha(0.4f);
    page->scrollView->addSubview(page->imgIconReflection);
    page->m_titleTextView = readOnlyText({75, 0, 200, 48}, 14, true);
    page->scrollView->addSubview(page->m_titleTextView);
    // The height of 400 is provisional; setGame replaces it with the measured one.
    page->m_descriptionTextView = readOnlyText({0, kDescriptionY, kPageWidth, 400}, 12, false);
    page->scrollView->addSubview(page->m_descriptionTextView);
    page->screenshotView = std::make_shared<toolkit::ImageView>();
    page->scrollView->addSubview(page->screenshotView);

    ZEL* module = ZEL::s_zelInstance;
    page->m_videoButton = std::make_shared<toolkit::Button>(toolkit::Rect{116, 43, 92, 42});
    page->m_buyButton = std::make_shared<toolkit::Button>(toolkit::Rect{220, 43, 92, 42});
    // Without a module the buttons exist but have no images, and openLink does nothing.
    if (module != nullptr)
    {
        page->m_videoButton->setImage(screens::uiImage(module->m_videoButtonImage));
        page->m_buyButton->setImage(screens::uiImage(module->m_buyButtonImage));
    }
    page->m_videoButton->setAction([self](toolkit::Button&) { self->openVideoLink(); });
    page->m_buyButton->setAction([self](toolkit::Button&) { self->openBuyLink(); });
    page->scrollView->addSubview(page->m_videoButton);
    page->scrollView->addSubview(page->m_buyButton);

    // The price lies over the button: from 43 + 21 - 29 = 35 down, 253 to 309 across, ending 3
    // short of the button's right edge. Only 56 wide, it may shrink from 17 to 8. It is added
    // after the button so that it is drawn above it.
    const toolkit::Rect buy = page->m_buyButton->frame();
    page->m_buyLabel = screens::plainLabel(
        {buy.x + 33, buy.y + buy.height / 2 - 29, buy.width - 36, 60}, "",
        toolkit::Font::system(17), toolkit::Color::white(), toolkit::TextAlignment::Center);
    page->m_buyLabel->setAdjustsFontSizeToFitWidth(true);
    page->m_buyLabel->setMinimumFontSize(8);
    page->scrollView->addSubview(page->m_buyLabel);
    return page;
}

void GameInformationViewController::setFrom(const std::string& tag)
{
    // The tag is at most 11 characters, as the link's category field holds.
    m_currentFrom = tag.substr(0, 11);
}

void GameInformationViewController::setGame(ZELGame* game, toolkit::NavigationController* from,
                                            bool isNewPrice)
{
    // The page is reused, so it goes back to the top at once, without animation.
    scrollView->setContentOffset({0, 0}, false);
    m_gotHereFrom = from;
    m_game = game;
    m_paramNewPrice = isNewPrice;
    // With no game the views keep their earlier content, but openLink finds a null m_game and does
    // nothing.
    if (game == nullptr)
        return;

    // Nothing is loaded here: LoadRes and LoadScreenshots must have run before, or the texts are
    // empty and the images null.
    m_titleTextView->setText(utf8(game->GetName()));
    // A game without a price for the country shows a fixed text instead.
    m_buyLabel->setText(game->GetPrice().has_value() ? *game->GetPrice() : screens::text(11));
    const std::string description = utf8(game->GetDescription());
    m_descriptionTextView->setText(description);
    const toolkit::ImagePtr icon = screens::uiImage(game->GetIcon());
    imgIcon->setImage(icon);
    const toolkit::ImagePtr shot = screens::uiImage(game->GetScreenshot(0));
    screenshotView->setImage(shot);

    // 63 × 0.65 = 40.95 is cut to 40 rows of pixels, which the view stretches over its frame.
    const int reflectionHeight = static_cast<int>(kIconFrame.height * 0.65f);
    imgIconReflection->setImage(
        icon != nullptr ? reflectedImage(*icon, static_cast<int>(kIconFrame.width),
                                         static_cast<int>(kIconFrame.height), reflectionHeight)
                        : nullptr);

    // Measured 10 narrower than the label, so the lines wrap no later than they will on screen;
    // 3000 caps the height.
    const toolkit::Size size = screens::measure(description, m_descriptionTextView->font(),
                                                {310, 3000}, toolkit::LineBreak::WordWrap);
    trace(128, "Text Size = %f:%f:\n", static_cast<double>(size.width),
          static_cast<double>(size.height));
    // Has to come before the screenshot is placed, because that position is taken from this frame.
    m_descriptionTextView->setFrame({0, kDescriptionY, kPageWidth, size.height + 40});

    const toolkit::Size shotSize = shot != nullptr ? shot->size() : toolkit::Size{};
    const toolkit::Rect text = m_descriptionTextView->frame();
    // Centred on the page, 25 below the text. With a text 200 high and a screenshot of 160 × 240,
    // the label ends at 102 + 240 = 342, the screenshot sits at x 80 from 367 to 607, and the
    // content is 617 high.
    screenshotView->setFrame(
        {160 - shotSize.width / 2, text.y + text.height + 25, shotSize.width, shotSize.height});
    const toolkit::Rect shotFrame = screenshotView->frame();
    scrollView->setContentSize({kPageWidth, shotFrame.y + shotFrame.height + 10});

    // Set for both cases, because the label may still be yellow from the previous game.
    m_buyLabel->setTextColor(m_paramNewPrice ? toolkit::Color::yellow() : toolkit::Color::white());
}

void GameInformationViewController::openLink(bool video)
{
    ZEL* module = ZEL::s_zelInstance;
    if (m_game == nullptr || module == nullptr)
        return;
    // The spinner, 32 wide at 144 and so centred on 160, appears only while the cheat state is
    // off. stopLoadingAnimation or leaving the page stops it.
    if (!module->getCheatState())
    {
        m_activity = std::make_shared<toolkit::ActivityIndicator>(
            toolkit::ActivityStyle::LargeWhite, toolkit::Rect{144, 224, 32, 32});
        m_activity->startAnimating();
        view()->addSubview(m_activity);
    }
    // The origin tag rides as the link's category; the core resolves the
    // link through the redirect server and opens it, or tells why not.
    const char* code = m_game->GetCode();
    // Passes 9 for video and 8 for buy, the same values as OpenVideoLink and OpenBuyLink of
    // ZELGame.
    module->openUrl(video ? videoLinkFor(code, m_currentFrom) : buyLinkFor(code, m_currentFrom),
                    module->getCheatState(), video ? 9 : 8);
}

void GameInformationViewController::openBuyLink()
{
    openLink(false);
}

void GameInformationViewController::openVideoLink()
{
    openLink(true);
}

void GameInformationViewController::stopLoadingAnimation()
{
    // Null until a link has been opened with the cheat state off.
    if (m_activity != nullptr)
        m_activity->stopAnimating();
}

void GameInformationViewController::popToPreviousView()
{
    if (m_gotHereFrom != nullptr)
        m_gotHereFrom->popViewController(true);
}

void GameInformationViewController::viewWillDisappear(bool animated)
{
    toolkit::ViewController::viewWillDisappear(animated);
    if (m_activity != nullptr && m_activity->isAnimating())
        m_activity->stopAnimating();
}

// The counter belongs to the process, not the page: events 3, 6, 9 and so on set the text again,
// whichever page they came from.
void GameInformationViewController::scrollViewDidScroll(toolkit::ScrollView&)
{
    // Setting the text again redraws it (the phone's text view left parts
    // of a long description undrawn while scrolling).
    if (++s_scrollEvents % 3 == 0)
    {
        // The copy keeps the argument apart from the label's own text while that is being
        // replaced.
        m_descriptionTextView->setText(std::string(m_descriptionTextView->text()));
        ++s_redraws;
    }
}

void GameInformationViewController::scrollViewWillBeginDragging(toolkit::ScrollView&)
{
    // Asks only for a repaint; the text is not set again and redraws() does not count it.
    m_descriptionTextView->setNeedsDisplay();
}

int GameInformationViewController::redraws()
{
    return s_redraws;
}

// Takes the views off the page, while the members keep them alive. It needs a page built by make,
// since the buttons and the scroll view are used without a null check.
void GameInformationViewController::removeViews()
{
    m_buyButton->setImage(nullptr);
    m_videoButton->setImage(nullptr);
    // The casts give the differently typed views one common type for the list. The second title
    // label is null until showTitle has made one, hence the check in the loop.
    for (const auto& view : {std::static_pointer_cast<toolkit::View>(m_backgroundImageView),
                             std::static_pointer_cast<toolkit::View>(m_backButton),
                             std::static_pointer_cast<toolkit::View>(m_titleTextView),
                             std::static_pointer_cast<toolkit::View>(scrollView),
                             std::static_pointer_cast<toolkit::View>(m_descriptionTextView),
                             std::static_pointer_cast<toolkit::View>(m_buyButton),
                             std::static_pointer_cast<toolkit::View>(imgIcon),
                             std::static_pointer_cast<toolkit::View>(screenshotView),
                             std::static_pointer_cast<toolkit::View>(imgIconReflection),
                             std::static_pointer_cast<toolkit::View>(m_buyLabel),
                             std::static_pointer_cast<toolkit::View>(m_titleLabel[0]),
                             std::static_pointer_cast<toolkit::View>(m_titleLabel[1])})
        if (view != nullptr)
            view->removeFromSuperview();
    scrollView->setDelegate(nullptr);
}

void GameInformationViewController::showTitle()
{
    // Replaces the single title from make with up to two lines. The old labels leave the page
    // before their pointers are overwritten, otherwise both titles would show; either new label
    // may be null.
    const auto labels = screens::twoLineTitle(screens::TitleScreen::Information, screens::text(13));
    for (int i = 0; i < 2; ++i)
    {
        if (m_titleLabel[i] != nullptr)
            m_titleLabel[i]->removeFromSuperview();
        m_titleLabel[i] = labels[static_cast<std::size_t>(i)];
        if (m_titleLabel[i] != nullptr)
            view()->addSubview(m_titleLabel[i]);
    }
}

} // namespace zel
