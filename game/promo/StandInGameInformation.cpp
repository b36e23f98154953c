/*
 * Builds a simple game information page in code: a black view with an optional background, a back
 * button, a title and the game's name. The constructor assembles the page once, and setGame later
 * fills in the name and remembers the navigation controller to return to. The back button pops
 * that controller. Each setGame call also adds an entry to m_shown with the origin tag current at
 * that moment, so setFrom has to come before the setGame it belongs to.
 */
#include "StandInGameInformation.h"

#include "WhatsNewViewController.h"
#include "ZEL.h"
#include "ZELGame.h"
#include "ZELcStr.h"

#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/NavigationController.h"

namespace
{
constexpr int kTitleText = 13;
constexpr toolkit::Rect kPageFrame{0, 0, 320, 440};
constexpr toolkit::Rect kBackFrame{2, 5, 70, 36};
constexpr toolkit::Rect kTitleFrame{70, 12, 240, 25};
constexpr toolkit::Rect kNameFrame{10, 60, 300, 30};
} // namespace

StandInGameInformation::StandInGameInformation(const zel::ImagePtr& background)
    : m_page(std::make_shared<toolkit::ViewController>())
{
    auto view = std::make_shared<toolkit::View>(kPageFrame);
    view->setBackgroundColor(toolkit::Color::black());
    if (const toolkit::ImagePtr image = zel::toUiImage(background))
    {
        auto backgroundView = std::make_shared<toolkit::ImageView>(image);
        view->addSubview(backgroundView);
    }
    const ZEL* module = ZEL::s_zelInstance;
    m_backButton = std::make_shared<toolkit::Button>(kBackFrame);
    // Without a module the button has no image, but its action is still set below.
    if (module != nullptr)
        m_backButton->setImage(zel::toUiImage(module->m_backButtonImage));
    // The action captures this, so the button must not be pressed after this object is gone, even
    // if something else still holds the page.
    m_backButton->setAction([this](toolkit::Button&) { popToPreviousView(); });
    view->addSubview(m_backButton);

    m_titleLabel = std::make_shared<toolkit::Label>(kTitleFrame);
    m_titleLabel->setFont(toolkit::Font::boldSystem(22));
    m_titleLabel->setTextColor(toolkit::Color::rgb8(242, 62, 32));
    m_titleLabel->setBackgroundColor(toolkit::Color::clear());
    m_titleLabel->setTextAlignment(toolkit::TextAlignment::Right);
    m_titleLabel->setText(zel::utf8(ZELcStr::GetNSString(kTitleText)));
    view->addSubview(m_titleLabel);

    m_nameLabel = std::make_shared<toolkit::Label>(kNameFrame);
    m_nameLabel->setFont(toolkit::Font::named("Arial-BoldMT", 18));
    m_nameLabel->setTextColor(toolkit::Color::white());
    m_nameLabel->setBackgroundColor(toolkit::Color::clear());
    m_nameLabel->setAdjustsFontSizeToFitWidth(true);
    view->addSubview(m_nameLabel);
    m_page->setView(view);
}

StandInGameInformation::~StandInGameInformation() = default;

toolkit::ViewController* StandInGameInformation::controller()
{
    return m_page.get();
}

void StandInGameInformation::setFrom(const std::string& tag)
{
    // The link origin tag is at most 11 characters.
    m_currentFrom = tag.substr(0, 11);
}

void StandInGameInformation::setGame(ZELGame* game, toolkit::NavigationController* from,
                                     bool isNewPrice)
{
    // Kept as a plain pointer, so the controller must still exist when the back button is pressed.
    m_gotHereFrom = from;
    m_shown.push_back({game, from, isNewPrice, m_currentFrom});
    // A null game clears the name, so the previous game's name does not stay on the page; its
    // entry in m_shown is still made.
    m_nameLabel->setText(game != nullptr ? zel::utf8(game->GetName()) : std::string());
}

void StandInGameInformation::popToPreviousView()
{
    // Before the first setGame, or after one with a null controller, the back button does nothing.
    if (m_gotHereFrom != nullptr)
        m_gotHereFrom->popViewController(true);
}
