// The tournament bracket: seeding a new draw, who is still in and who meets
// whom, and how a result moves the draw on.
#include "ShowMatch.h"

#include "main_menu.h"
#include "worldtour.h"

#include "match/Environment.h"
#include "save/record.h"

#include "os.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{

// Compared with main_menu::EnterGameType: Win reports a won final to worldtour only under the
// first value, and Lost opens a new draw only under the second.
constexpr int kWorldTourGameType = 1;
constexpr int kTournamentGameType = 2;
constexpr int kGroupSize = draw::kGroupSize;
constexpr int kMenStyleText = 201;
constexpr int kWomenStyleText = 203;

int ourPlayer()
{
    return ShowMatch::PlayerID[ShowMatch::OurPlayerIndex];
}

} // namespace

// Walks the bracket as a binary tree: node n has the children 2n and 2n + 1, and the leaves at
// level 3 are positions. FindWiner(1, 1) tries pairs 2 and 3, so positions 4 to 7 in that order. A
// true PlayerHasExit entry means still in, despite its name; a node outside the draw gives -1.
int ShowMatch::FindWiner(int level, int node)
{
    if (level > 2)
        return node >= 0 && node < kDrawPlayers && PlayerHasExit[node] ? node : -1;
    const int first = FindWiner(level + 1, 2 * node);
    return first >= 0 ? first : FindWiner(level + 1, 2 * node + 1);
}

int ShowMatch::GetOpponent(int level, int position)
{
    switch (level)
    {
    case 3:
        return position % 2 == 1 ? position - 1 : position + 1;
    case 2:
    {
        // Position 5 is in pair 2, so it meets whoever is left of pair 3, positions 6 and 7.
        const int pair = position / 2;
        return FindWiner(2, pair % 2 == 1 ? pair - 1 : pair + 1);
    }
    case 1:
    {
        const int half = position / 4;
        return FindWiner(1, half == 1 ? 0 : 1);
    }
    default:
        return position;
    }
}

void ShowMatch::SeedDraw(int player)
{
    draw::seed(gameCareer(), player);
}

void ShowMatch::OpenTournament(int nameText, int descText, int cupAnim, int player)
{
    Environment::MatchCaptionTextID = nameText;
    // Player numbers below kGroupSize are the men, so the player alone decides the style text.
    Environment::MatchStyleTextID = player < kGroupSize ? kMenStyleText : kWomenStyleText;
    Environment::MatchCityTextID = -1;
    Environment::MatchCountryTextID = -1;
    Match_Tree_Level = 3;
    CupAnimID = cupAnim;
    MatchNameTextID = nameText;
    MatchDescTextID = descText;
    SeedDraw(player);
}

void ShowMatch::Win()
{
    switch (Match_Tree_Level)
    {
    case 3:
    {
        int winner = 0;
        for (int i = 0; i < kDrawPlayers; ++i)
        {
            PlayerHasExit_OLD[i] = PlayerHasExit[i];
            // One winner is drawn per pair, at its even position, and kept for the odd one. The
            // user's pair overrides it: with OurPlayerIndex 5, winner is 1 at positions 4 and 5,
            // so 4 goes out and 5 stays.
            if (i % 2 == 0)
                winner = draw::randomBelow(2);
            if (i / 2 == OurPlayerIndex / 2)
                winner = OurPlayerIndex % 2;
            PlayerHasExit[i] = i % 2 == winner;
        }
        Match_Tree_Level = 2;
        break;
    }
    case 2:
    {
        std::copy(std::begin(PlayerHasExit), std::end(PlayerHasExit),
                  std::begin(PlayerHasExit_OLD));
        const int winner = draw::randomBelow(2);
        const int ourHalf = OurPlayerIndex / 4;
        // The first round left two players in the other half; counted numbers them 0 and 1 as they
        // are met, and the one equal to winner stays in.
        int counted = 0;
        for (int i = 0; i < kDrawPlayers; ++i)
        {
            if (i / 4 == ourHalf)
                PlayerHasExit[i] = i == OurPlayerIndex;
            else if (PlayerHasExit[i])
                PlayerHasExit[i] = counted++ == winner;
        }
        Match_Tree_Level = 1;
        break;
    }
    case 1:
        if (main_menu::EnterGameType == kWorldTourGameType)
            worldtour::Win();
        std::fill(std::begin(PlayerHasExit), std::end(PlayerHasExit), true);
        std::fill(std::begin(PlayerHasExit_OLD), std::end(PlayerHasExit_OLD), true);
        Match_Tree_Level = 3;
        break;
    default:
        break;
    }
    worldtour::incValue(ourPlayer(), true);
    record::getInstance().saveShowMatch(true);
}

void ShowMatch::Lost()
{
    record& save = record::getInstance();
    if (main_menu::EnterGameType == kTournamentGameType)
    {
        CareerState& career = save.career();
        record::userSetting profile;
        if (save.load(-1, profile))
        {
            // The stored profile is loaded first so that saving it changes just these two fields;
            // if the load fails nothing is written here, and the new draw still opens.
            profile.tourment.TournamentChoosePlayerID = career.TournamentChoosePlayerID;
            profile.tourment.TournamentNeedSelectPlayer = career.TournamentNeedSelectPlayer ? 1 : 0;
            if (!save.save(profile))
                irr::os::Printer::log("Cannot save the Tournament's player", irr::ELL_ERROR);
        }
        const int last = worldtour::kEvents - 1;
        OpenTournament(worldtour::MatchNameTextID[last], worldtour::MatchDescTextID[last],
                       worldtour::CupAnim[last], career.TournamentChoosePlayerID);
        save.saveShowMatch(false);
    }
    worldtour::incValue(ourPlayer(), false);
    save.saveShowMatch(true);
}
