// The World Tour career: a new career, the moves after a won event and the
// career points after each match.
#include "worldtour.h"

#include "main_menu.h"

#include "save/record.h"

#include <algorithm>

namespace
{

constexpr int kWorldTourGameType = 1;
// Career points are saved in 16 bits: a value above this is not raised.
constexpr irr::u16 kMaxRaisedPoints = 65531;

void select(int event, int verticalLimit)
{
    worldtour::LastActiveID = event;
    worldtour::LastOffset[0] = -worldtour::Events[event].x;
    worldtour::LastOffset[1] =
        std::clamp(-worldtour::Events[event].y, -verticalLimit, verticalLimit);
}

} // namespace

void worldtour::ResetWordTour()
{
    tour::openStage(gameCareer(), 1);
    select(0, 100);
    record::getInstance().saveShowMatch(false);
}

void worldtour::Win()
{
    MatchStatus[LastActiveID] = kWon;
    bool stageGoesOn = false;
    for (int i = 0; i < kEvents; ++i)
        if (MatchStatus[i] != kWon && Events[i].order == CurOrder)
        {
            select(i, 100);
            stageGoesOn = true;
        }
    if (stageGoesOn || CurOrder >= kLastOrder)
        return;
    tour::openStage(gameCareer(), CurOrder + 1);
    for (int i = 0; i < kEvents; ++i)
        if (Events[i].order == CurOrder)
        {
            select(i, 75);
            break;
        }
}

void worldtour::incValue(int playerID, bool won)
{
    if (main_menu::EnterGameType != kWorldTourGameType || playerID < 0 || playerID >= 10)
        return;
    irr::u16& points = gameCareer().incAttributes[playerID];
    if (points > kMaxRaisedPoints)
        return;
    const int gain = isMajor(LastActiveID) ? (won ? 3 : 1) : (won ? 1 : 0);
    points = static_cast<irr::u16>(points + gain);
}
