// The scoring model of the match being played: points, games, sets and
// tie-breaks, the serve order in singles and doubles, serve faults and the
// rally's hit count. It knows nothing of the ball or the players; the score
// itself lives in the two Side records.
#pragma once

#include "MatchRuleListener.h"
#include "MatchSide.h"

#include "irrTypes.h"

#include <vector>

namespace matchmodel
{

class MatchStat;
struct MatchRuleConfig;

// A serve-order table: the player ids that serve in turn.
struct ServeOrderArray
{
    const irr::s32* table;
    irr::s32 count;
};

inline constexpr irr::s32 serverLoopRuleSingle[] = {0, 1};
inline constexpr irr::s32 serverLoopRuleSingleTB[] = {0, 0, 1, 1};
inline constexpr irr::s32 serverLoopRuleDouble[] = {0, 1, 2, 3};
inline constexpr irr::s32 serverLoopRuleDoubleTB[] = {0, 0, 1, 1, 2, 2, 3, 3};

inline constexpr ServeOrderArray serverLoopRuleSingleAry{serverLoopRuleSingle, 2};
inline constexpr ServeOrderArray serverLoopRuleSingleTBAry{serverLoopRuleSingleTB, 4};
inline constexpr ServeOrderArray serverLoopRuleDoubleAry{serverLoopRuleDouble, 4};
inline constexpr ServeOrderArray serverLoopRuleDoubleTBAry{serverLoopRuleDoubleTB, 8};

// Indexed by points.
inline constexpr const char* scoreMap[] = {"0", "15", "30", "40", "Win"};
// Indexed by points minus the lower side's points, past three points each.
inline constexpr const char* scoreMapTie[] = {"40", "ADV", "Win"};
// Receives a tie-break point number; every tie-break text overwrites it.
inline char tbStringBuf[16] = {};

// The working match's rule is made and deleted by mrutil (createNewMR,
// deleteMR); it owns its statistics. The score lives in Side::HOME and
// Side::AWAY, shared by every MatchRule.
class MatchRule
{
public:
    // Singles, three games a set, three sets, player 0 serving first; the
    // statistics listen from the start.
    MatchRule();
    ~MatchRule();
    MatchRule(const MatchRule&) = delete;
    MatchRule& operator=(const MatchRule&) = delete;

    // Configuration.
    void setGamesPerSet(irr::s32 games) { gamesPerSet = games; }
    void setSetsPerMatch(irr::s32 sets) { setsPerMatch = sets; }
    // Also picks the serve orders: two players in turn, or four.
    void setDoublePlay(bool doubles);
    // The first server of the match; the turn then follows the games played.
    void setMatchInitServerID(PlayerID id);
    // All four settings at once.
    void parseConfig(const MatchRuleConfig& config);
    // Player 1 serves every point into zone 1 while set.
    void overloadServe(bool overload) { serveOverloaded = overload; }
    irr::s32 getGamesPerSet() const { return gamesPerSet; }
    irr::s32 getSetsPerMatch() const { return setsPerMatch; }
    bool isDoublePlay() const { return doublePlay; }
    PlayerID getMatchInitServerID() const { return matchInitServerID; }
    MatchStat& getStatistics() { return *statistics; }
    // Always HOME.
    Side& getUserSide() { return userSide; }
    bool isUserSide(const Side& side) const { return &side == &userSide; }
    // The serving side, set as each game starts and after each point.
    Side& getCurInitServerSide() { return *curInitServerSide; }
    irr::s32 getRallyCount() const { return rallyCount; }
    // Faults of the current point, 0 or 1 between serves.
    irr::s32 getServeFaultCount() const { return serveFaultCount; }

    // Listeners are not owned: no reference is taken. Adding always succeeds;
    // removing is false for a listener not added.
    bool addMatchRuleListener(MatchRuleListener* listener);
    bool removeMatchRuleListener(MatchRuleListener* listener);

    // Flow. A true reset clears the score; false keeps a restored one.
    void startNewMatch(bool reset);
    // Each start tells the listeners, then starts the next level down; a new
    // game also clears the rally and the faults.
    void startNewSet(bool reset);
    void startNewGame(bool reset);
    void startNewRally();
    // Counts a stroke; the first of a point starts the rally.
    void addRallyCount();
    void resetRallyCount() { rallyCount = 0; }
    // A point for the side, then syncState.
    void addScore(Side& winner);
    // The second fault in a row is a point for the other side.
    void addServeFault(Side& server);
    // Settles the score after a change to the winner's side: ends the game,
    // set or match when it is over and tells the listeners.
    void syncState(Side& winner);

    // Direct score setting, none of which notifies.
    void setScore(Side& side, irr::s32 points) { side.points = points; }
    void setGamePoint(Side& side, irr::s32 games) { side.games = games; }
    void setSetPoint(Side& side, irr::s32 sets) { side.sets = sets; }
    // Zero the points; a set also the games, a match also the sets.
    void endGame();
    void endSet();
    void endMatch();

    // Queries.
    // By the games played, the first server and the serve order; in a
    // tie-break, by its points too. Player 1 while the serve is overloaded.
    PlayerID getServerID() const;
    // The server's opponent; in doubles the two opponents receive in turn,
    // point by point.
    PlayerID getServeReceiverID() const;
    PlayerID getPartnerID(PlayerID id) const { return matchmodel::getPartnerID(id); }
    // HOME for players 0 and 2, AWAY for 1 and 3.
    Side& getPlayerSide(PlayerID id) const { return *sideMapping[getPlayerIDValue(id) & 3]; }
    // The service box: 1 after an even number of points in the game, else 0.
    irr::s32 getServeZone() const;
    // The side whose stroke is in play: the server's once the serve is struck,
    // then alternating with each stroke.
    Side& getSendingSide() const;
    // Until the receiver has struck the ball.
    bool isServing() const { return rallyCount < 2; }
    // Both sides have gamesPerSet games.
    bool isTieBreak() const;
    // Level at 40 or beyond, outside a tie-break.
    bool isDeuce() const;
    // Four points (seven in a tie-break) and two ahead.
    bool isGameEnded() const;
    // gamesPerSet games and two ahead, or the tie-break won.
    bool isSetEnded() const;
    // A side has won most of setsPerMatch.
    bool isMatchEnded() const;
    // Whether the leader's next point ends the game, set or match; the
    // break point when the leader is not serving (never in a tie-break).
    // Without includeGamePoint (includeSetPoint) the game (set) is taken as
    // already won by the points' leader.
    bool isGamePoint() const;
    bool isBreakPoint() const;
    bool isSetPoint() const { return isSetPoint(true); }
    bool isSetPoint(bool includeGamePoint) const;
    bool isMatchPoint() const { return isMatchPoint(true); }
    bool isMatchPoint(bool includeSetPoint) const;
    // In a tie-break, after every six points.
    bool isCourtChange() const;
    // Null when the points are level.
    Side* getLeadingSide() const;
    // By how many points the leader leads.
    irr::s32 getLeadingPoint() const;
    irr::s32 getGameCount() const { return Side::HOME.games + Side::AWAY.games; }
    irr::s32 getSetCount() const { return Side::HOME.sets + Side::AWAY.sets; }
    // A tie-break number is written into tbStringBuf: copy it before asking
    // for the other side.
    const char* getScoreString(const Side& side) const;

private:
    template <typename... Args, typename... Values>
    void notify(void (MatchRuleListener::*event)(MatchRule&, Args...), Values&&... values);

    void notifyMatchStarted();
    void notifySetStarted();
    void notifyGameStarted(bool tieBreak);
    void notifyRallyStarted();
    void notifyScoreChanged(Side& winner, PlayerID nextServer, bool changeEnds);
    void notifyServeFaulted(Side& server, int count);
    void notifyDeuce(Side& winner);
    void notifyGamePoint(Side& leader, bool breakPoint);
    void notifySetPoint(Side& leader);
    void notifyMatchPoint(Side& leader);
    void notifyGameEnded(Side& winner);
    void notifySetEnded(Side& winner);
    void notifyMatchEnded(Side& winner);

    irr::s32 totalPointsInGame() const { return Side::HOME.points + Side::AWAY.points; }

    std::vector<MatchRuleListener*> listeners;
    MatchStat* statistics;
    const ServeOrderArray* tieBreakServeOrder = &serverLoopRuleSingleTBAry;
    const ServeOrderArray* serveOrder = &serverLoopRuleSingleAry;
    irr::s32 gamesPerSet = 3;
    irr::s32 setsPerMatch = 3;
    bool doublePlay = false;
    Side& userSide = Side::HOME;
    PlayerID matchInitServerID = PLAYER_0;
    irr::s32 matchInitServerValue = 0;
    Side* matchInitServerSide = &Side::HOME;
    Side* curInitServerSide = &Side::HOME;
    irr::s32 serveFaultCount = 0;
    irr::s32 rallyCount = 0;
    bool serveOverloaded = false;
};

// The rule of the match being played, made and destroyed through mrutil;
// null outside a match.
inline MatchRule* workingMRInstance = nullptr;

} // namespace matchmodel
