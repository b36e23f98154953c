// The rules the career and the tournament draw keep, shared by the save
// record (which checks what a profile brings back) and the career screens
// (which move the career on): the tour's calendar, the event statuses of a
// stage, the seeding of a draw and what a sound career and draw look like.
// They work on the game's copies and on the file's blocks alike.
#pragma once

#include "irrTypes.h"

#include <cstdlib>
#include <vector>

namespace tour
{

inline constexpr int kEvents = 15;
inline constexpr int kLastOrder = 10;

// Event statuses.
inline constexpr irr::s32 kLocked = 0;
inline constexpr irr::s32 kOpen = 1;
inline constexpr irr::s32 kEntered = 2;
inline constexpr irr::s32 kWon = 3;

// One event of the tour's calendar.
struct Event
{
    int order;    // the stage at which it is played, 1 to 10
    int court;    // the court its matches are played on
    int cup;      // the cup's animation in the draw's sprite
    int nameText; // its name and its one-line description
    int descText;
    int x, y; // its marker relative to the map's centre
    bool major;
};

inline constexpr Event kCalendar[kEvents] = {
    {1, 3, 3, 404, 419, 86, 2, false},     {2, 2, 5, 406, 421, -3, -39, false},
    {3, 5, 2, 411, 426, -120, -64, false}, {3, 2, 4, 413, 429, -117, 101, false},
    {4, 0, 2, 402, 417, -12, -63, true},   {5, 3, 0, 409, 424, -187, -64, false},
    {5, 2, 5, 414, 430, 142, 54, false},   {6, 6, 3, 412, 428, 199, 59, false},
    {6, 5, 0, 400, 415, -115, -45, true},  {7, 2, 1, 410, 425, -21, -29, false},
    {8, 5, 6, 407, 422, 7, -31, false},    {8, 1, 1, 401, 416, 205, 116, true},
    {9, 2, 7, 408, 423, 8, -60, false},    {9, 5, 4, 405, 420, 163, -18, false},
    {10, 4, 4, 403, 418, -2, -46, true},
};

// The status an event outside the current stage has.
constexpr irr::s32 statusOutsideStage(int event, int currentOrder)
{
    return kCalendar[event].order < currentOrder ? kWon : kLocked;
}

// Makes `order` the current stage: earlier events won, later ones locked,
// its own open.
template <class Career> void openStage(Career& career, int order)
{
    career.CurOrder = order;
    for (int i = 0; i < kEvents; ++i)
        career.MatchStatus[i] = kCalendar[i].order == order ? kOpen : statusOutsideStage(i, order);
}

// The stage, the selection and the statuses are in range and every event
// outside the current stage has the status its stage gives it.
template <class Career> bool careerIsSound(const Career& career)
{
    if (career.CurOrder < 1 || career.CurOrder > kLastOrder || career.LastActiveID < 0 ||
        career.LastActiveID >= kEvents)
        return false;
    for (int i = 0; i < kEvents; ++i)
    {
        const irr::s32 status = career.MatchStatus[i];
        const bool expected = kCalendar[i].order == career.CurOrder
                                  ? status >= kOpen && status <= kWon
                                  : status == statusOutsideStage(i, career.CurOrder);
        if (!expected)
            return false;
    }
    return true;
}

} // namespace tour

namespace draw
{

inline constexpr int kPlayers = 8;
inline constexpr int kRosterPlayers = 10;
inline constexpr int kGroupSize = 5;
inline constexpr int kRosterNameText = 95;
inline constexpr int kFirstGroupNames = 105;
inline constexpr int kSecondGroupNames = 120;
inline constexpr int kMadeUpNames = 15;
inline constexpr int kLastNameText = kSecondGroupNames + kMadeUpNames - 1;
// Rounds: 3 the first, 2 the semi-final, 1 the final.
inline constexpr int kFirstRound = 3;

inline int randomBelow(int n)
{
    return std::rand() % n;
}

// Takes the element at a random index out of the pool.
inline int drawFrom(std::vector<int>& pool)
{
    const auto at = pool.begin() + randomBelow(static_cast<int>(pool.size()));
    const int value = *at;
    pool.erase(at);
    return value;
}

// Places the player (0 to 9) at a random position and seven opponents
// around: a rival of the player's group under his own name, and six
// made-up names of the group played by the three other players of the
// group (one for the player's pair, one for the rest of the half, one for
// the other half). The random draws come in a fixed order: one seed, one
// draw.
template <class Draw> void seed(Draw& d, int player)
{
    const int groupStart = player < kGroupSize ? 0 : kGroupSize;
    std::vector<int> groupPool;
    for (int p = groupStart; p < groupStart + kGroupSize; ++p)
        if (p != player)
            groupPool.push_back(p);
    std::vector<int> namePool;
    for (int k = 0; k < kMadeUpNames; ++k)
        namePool.push_back(k);

    const int ours = randomBelow(kPlayers);
    d.OurPlayerIndex = ours;
    d.PlayerID[ours] = player;
    d.PlayerNameID[ours] = player + kRosterNameText;
    const int rival = (randomBelow(kPlayers - 1) + ours + 1) % kPlayers;
    const int rivalPlayer = drawFrom(groupPool);
    const int pairPlayer = drawFrom(groupPool);
    const int halfPlayer = drawFrom(groupPool);
    const int otherHalfPlayer = drawFrom(groupPool);
    const int firstName = player < kGroupSize ? kFirstGroupNames : kSecondGroupNames;
    for (int i = 0; i < kPlayers; ++i)
    {
        if (i == ours)
            continue;
        if (i == rival)
        {
            d.PlayerID[i] = rivalPlayer;
            d.PlayerNameID[i] = rivalPlayer + kRosterNameText;
            continue;
        }
        d.PlayerNameID[i] = drawFrom(namePool) + firstName;
        d.PlayerID[i] = i / 2 == ours / 2   ? pairPlayer
                        : i / 4 == ours / 4 ? halfPlayer
                                            : otherHalfPlayer;
    }
}

// How many positions of [first, first + count) are still in the draw.
template <class Draw> int stillIn(const Draw& d, int first, int count)
{
    int in = 0;
    for (int i = first; i < first + count; ++i)
        in += d.PlayerHasExit[i] ? 1 : 0;
    return in;
}

// What a draw in play is read with is usable: the round, the position, the
// players and the names in range; after the first round exactly one player
// left in each pair (semi-final) or each half (final), the user among them.
template <class Draw> bool isSound(const Draw& d)
{
    if (d.Match_Tree_Level < 1 || d.Match_Tree_Level > kFirstRound || d.OurPlayerIndex < 0 ||
        d.OurPlayerIndex >= kPlayers)
        return false;
    for (const irr::s32 id : d.PlayerID)
        if (id < 0 || id >= kRosterPlayers)
            return false;
    for (const irr::s32 name : d.PlayerNameID)
        if (name < kRosterNameText || name > kLastNameText)
            return false;
    if (d.Match_Tree_Level == kFirstRound)
        return true;
    const int group = d.Match_Tree_Level == 2 ? 2 : 4;
    for (int first = 0; first < kPlayers; first += group)
        if (stillIn(d, first, group) != 1)
            return false;
    return d.PlayerHasExit[d.OurPlayerIndex];
}

} // namespace draw
