// The choice between a singles and a doubles match of a single match: the
// set-up match goes on to the player selection, the direct match draws its
// players and court and starts at once.
#pragma once

#include "MenuScreen.h"
#include "court_select.h"

class single_double : public MenuScreen
{
public:
    enum single_doubleWidget
    {
        Widget_single,
        Widget_double,
        Widget_title,
        Widget_back,
        Widget_count = 5
    };

    single_double();

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    // Handler id 0 singles, 1 doubles.
    bool _m_quit(const Event& event);
    bool _m_quit2(const Event& event);

    // The direct match of singles (false) or doubles: the players drawn from
    // slots 0 to 4, the court drawn, the match length and texts set.
    static void prepareDirectMatch(bool doubles);

    // The city text of each court, one past its id.
    static constexpr const int (&kCourtCountryText)[court_select::kCourts] =
        court_select::CountryTextID;
};
