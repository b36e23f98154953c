// The World Tour map: the fifteen events of the tour with their courts,
// cups, texts and map markers, and the career progress through them. The
// progress statics are the game's career state, which the save record keeps.
#pragma once

#include "MenuScreen.h"

#include "save/CareerRules.h"
#include "save/CareerState.h"

#include "irrTypes.h"
#include "position2d.h"

#include <array>
#include <cstddef>

constexpr std::array<int, tour::kEvents> tourColumn(int tour::Event::*field)
{
    std::array<int, tour::kEvents> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = tour::kCalendar[i].*field;
    return values;
}

class worldtour : public MenuScreen
{
public:
    static constexpr int kEvents = tour::kEvents;
    static constexpr int kLastOrder = tour::kLastOrder;
    static constexpr irr::s32 kLocked = tour::kLocked;
    static constexpr irr::s32 kOpen = tour::kOpen;
    static constexpr irr::s32 kEntered = tour::kEntered;
    static constexpr irr::s32 kWon = tour::kWon;

    // The calendar: per event its stage, court, cup, texts, marker and
    // whether it is a major event (more career points, a larger marker).
    static constexpr const tour::Event (&Events)[kEvents] = tour::kCalendar;
    static bool isMajor(int event) { return event >= 0 && event < kEvents && Events[event].major; }

    // The table's columns under the names the screens use.
    static constexpr std::array<int, kEvents> MatchOrder = tourColumn(&tour::Event::order);
    static constexpr std::array<int, kEvents> MatchCourt = tourColumn(&tour::Event::court);
    static constexpr std::array<int, kEvents> CupAnim = tourColumn(&tour::Event::cup);
    static constexpr std::array<int, kEvents> MatchNameTextID = tourColumn(&tour::Event::nameText);
    static constexpr std::array<int, kEvents> MatchDescTextID = tourColumn(&tour::Event::descText);
    static inline const std::array<irr::core::position2di, kEvents> MatchPos = []
    {
        std::array<irr::core::position2di, kEvents> places{};
        for (std::size_t i = 0; i < places.size(); ++i)
            places[i] = {tour::kCalendar[i].x, tour::kCalendar[i].y};
        return places;
    }();

    // Per event: 0 locked, 1 open, 2 entered, 3 won.
    static inline irr::s32 (&MatchStatus)[kEvents] = gameCareer().MatchStatus;
    // The stage being played (an event's order), from 1; the event last
    // selected on the map; the career's player (a roster slot).
    static inline irr::s32& CurOrder = gameCareer().CurOrder;
    static inline irr::s32& LastActiveID = gameCareer().LastActiveID;
    // The map's scroll offset (x, y).
    static inline irr::s32 (&LastOffset)[2] = gameCareer().LastOffset;
    static inline irr::s32& ChoosePlayerID = gameCareer().ChoosePlayerID;
    // No tour in progress: the next one starts with a player choice.
    static inline bool& NeedSelectPlayer = gameCareer().NeedSelectPlayer;

    // Starts a new career at stage 1 and saves it with no draw in progress.
    static void ResetWordTour();
    // The final of the selected event was won: the event is won and the
    // career moves on to the next event of the stage or the next stage.
    // Does not save; the caller does.
    static void Win();
    // Career points for the player after one match of a World Tour draw.
    static void incValue(int playerID, bool won);

    // The map screen.
    enum worldtourWidget
    {
        Widget_title,
        Widget_back,
        Widget_map,
        Widget_InfoPanel,
        Widget_InfoText,
        // Event e's marker is at Widget_MatchCheckButton + e.
        Widget_MatchCheckButton,
        Widget_count = Widget_MatchCheckButton + kEvents
    };

    worldtour();

    // Builds the map at its last scroll offset; lose_focus keeps the offset and
    // takes the page down.
    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    // A loading step: the interface sprites; always done.
    bool ReLoadSprite(void*);
    // Back to the new-or-continue screen.
    bool _m_back(const Event& event);
    // A marker tapped: the first tap selects it and scrolls it to the middle,
    // the second enters its event (open becomes entered) and shows the draw.
    bool _m_quit(const Event& event);
    // A swipe of more than 100 points over the map selects the next event of
    // the stage not yet won.
    bool _m_nextmatch(const Event& event);

private:
    void buildMarker(int event);
    void buildInfoPanels();
    void showSelection();
};
