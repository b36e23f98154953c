// The World Tour map: the fifteen events of the tour with their courts,
// cups, texts and map markers, and the career progress through them. The
// progress statics are the game's career state, which the save record keeps.
#pragma once

#include "MenuScreen.h"

#include "shell/CareerState.h"

#include "irrTypes.h"
#include "position2d.h"

class worldtour : public MenuScreen
{
public:
    static constexpr int kEvents = 15;

    // Step of the tour at which each event is played.
    static constexpr int MatchOrder[kEvents] = {1, 2, 3, 3, 4, 5, 5, 6, 6, 7, 8, 8, 9, 9, 10};
    static constexpr int MatchCourt[kEvents] = {3, 2, 5, 2, 0, 3, 2, 6, 5, 2, 5, 1, 2, 5, 4};
    static constexpr int CupAnim[kEvents] = {3, 5, 2, 4, 2, 0, 5, 3, 0, 1, 6, 1, 7, 4, 4};
    static constexpr int MatchNameTextID[kEvents] = {404, 406, 411, 413, 402, 409, 414, 412,
                                                     400, 410, 407, 401, 408, 405, 403};
    static constexpr int MatchDescTextID[kEvents] = {419, 421, 426, 429, 417, 424, 430, 428,
                                                     415, 425, 422, 416, 423, 420, 418};
    // Each event's marker on the map.
    static inline const irr::core::position2di MatchPos[kEvents] = {
        {86, 2},     {-3, -39},  {-120, -64}, {-117, 101}, {-12, -63},
        {-187, -64}, {142, 54},  {199, 59},   {-115, -45}, {-21, -29},
        {7, -31},    {205, 116}, {8, -60},    {163, -18},  {-2, -46}};

    // Per event: 0 locked, 1 open, 3 won.
    static inline irr::s32 (&MatchStatus)[kEvents] = gameCareer().MatchStatus;
    static inline irr::s32& CurOrder = gameCareer().CurOrder;
    static inline irr::s32& LastActiveID = gameCareer().LastActiveID;
    // The map's scroll offset (x, y).
    static inline irr::s32 (&LastOffset)[2] = gameCareer().LastOffset;
    static inline irr::s32& ChoosePlayerID = gameCareer().ChoosePlayerID;
    // No tour in progress: the next one starts with a player choice.
    static inline bool& NeedSelectPlayer = gameCareer().NeedSelectPlayer;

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

    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    bool ReLoadSprite(void*);
    bool _m_back(const Event& event);
    bool _m_quit(const Event& event);
    bool _m_nextmatch(const Event& event);

private:
    void buildMarker(int event);
    void buildInfoPanels();
    void showSelection();
};
