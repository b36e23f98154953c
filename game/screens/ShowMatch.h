// The tournament draw: the eight players of an event's draw, who is still
// in, the round reached and the event's texts (the game's career state,
// which the save record keeps), the bracket's operations, and the screen
// that shows the draw before each of the user's matches.
#pragma once

#include "MenuScreen.h"

#include "save/CareerRules.h"
#include "save/CareerState.h"
#include "ui/CAnimation2D.h"
#include "ui/Painters.h"

#include "irrTypes.h"

#include <memory>

class ShowMatch : public MenuScreen
{
public:
    static constexpr int kDrawPlayers = draw::kPlayers;
    // The round of a new draw, and of one that is finished.
    static constexpr int kFinalLevel = draw::kFirstRound;

    // 3 first round, 2 semi-final, 1 final.
    static inline irr::s32& Match_Tree_Level = gameCareer().Match_Tree_Level;
    // The user's position, 0 to 7.
    static inline irr::s32& OurPlayerIndex = gameCareer().OurPlayerIndex;
    // Per position: the roster player who plays it, whether still in, and
    // whether still in before the last won match.
    static inline irr::s32 (&PlayerID)[kDrawPlayers] = gameCareer().PlayerID;
    static inline bool (&PlayerHasExit)[kDrawPlayers] = gameCareer().PlayerHasExit;
    static inline bool (&PlayerHasExit_OLD)[kDrawPlayers] = gameCareer().PlayerHasExit_OLD;
    // Per position the name's text; entries 8 and 9 are kept, never shown.
    static inline irr::s32 (&PlayerNameID)[10] = gameCareer().PlayerNameID;
    // The event's name, description and cup clip.
    static inline irr::s32& MatchNameTextID = gameCareer().MatchNameTextID;
    static inline irr::s32& MatchDescTextID = gameCareer().MatchDescTextID;
    static inline irr::s32& CupAnimID = gameCareer().CupAnimID;

    // The lowest position under bracket node (level, node) still in the
    // draw, or -1: level 3 is a position, 2 a pair, 1 a half, 0 the draw.
    static int FindWiner(int level, int node);
    // The position the given one meets in the round of the level (3 first
    // round, 2 semi-final, 1 final); any other level gives the position.
    static int GetOpponent(int level, int position);
    // Places the player (0 to 9) and seven opponents at random.
    static void SeedDraw(int player);
    // A new draw with its captions: name, description and cup texts.
    static void OpenTournament(int nameText, int descText, int cupAnim, int player);
    // The user's match of the current round was won: the other matches of
    // the round are decided at random and the draw moves on; saved.
    static void Win();
    // The user's match was lost; saved. A Tournament starts a new draw.
    static void Lost();

    // The screen.
    enum Widgets
    {
        Widget_title = 0,
        Widget_back = 1,
        Widget_ok = 2,
        Widget_Panel = 3,
        Widget_InfoPanel = 4,
        Widget_InfoText = 5,
        Widget_count = 6
    };

    ShowMatch();
    ~ShowMatch() override;

    // Saves the draw as in progress (logging a failure), then shows it.
    void focus() override;
    void update(float dt) override;
    void lose_focus() override;

    void initializeUI();
    bool ReLoadSprite(void*);
    // Back (id 1) and OK (id 2).
    bool _m_quit(const Event& event);

    // The bracket's clip of an animator state (0 FadeIn, 1 FadeOut, 2
    // Default) for the draw as it stands, without its lists.
    static std::unique_ptr<CAnimation2D> bracketClip(int state);
    AnimPainter& cupPainter() { return m_cup; }

private:
    void buildBracket();
    void buildInfoPanel();

    AnimPainter m_cup;
};
