// A plain game information page, in place of the catalogue's own until that
// exists: the background, a back button, the title and the game's name. It
// keeps what it was asked to show, so that the pages that push it can be
// checked.
#pragma once

#include "ZELPages.h"

#include <memory>
#include <string>
#include <vector>

namespace toolkit
{
class Button;
class Label;
class NavigationController;
} // namespace toolkit

class StandInGameInformation final : public zel::GameInformationPage
{
public:
    // One `setGame` call and the origin tag set before it.
    struct Shown
    {
        ZELGame* game = nullptr;
        toolkit::NavigationController* from = nullptr;
        bool isNewPrice = false;
        std::string origin;
    };

    explicit StandInGameInformation(const zel::ImagePtr& background);
    ~StandInGameInformation() override;

    toolkit::ViewController* controller() override;
    void setFrom(const std::string& tag) override;
    void setGame(ZELGame* game, toolkit::NavigationController* from, bool isNewPrice) override;
    void stopLoadingAnimation() override { ++m_stops; }
    // Back: pops the navigation controller that pushed the page.
    void popToPreviousView();

    const std::vector<Shown>& shown() const { return m_shown; }
    int stops() const { return m_stops; }
    const std::string& origin() const { return m_currentFrom; }
    toolkit::Label& nameLabel() const { return *m_nameLabel; }

private:
    std::shared_ptr<toolkit::ViewController> m_page;
    std::shared_ptr<toolkit::Button> m_backButton;
    std::shared_ptr<toolkit::Label> m_titleLabel;
    std::shared_ptr<toolkit::Label> m_nameLabel;
    toolkit::NavigationController* m_gotHereFrom = nullptr;
    std::string m_currentFrom;
    std::vector<Shown> m_shown;
    int m_stops = 0;
};
