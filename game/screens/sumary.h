// The post-match summary: the match's duration, each row's player and
// counts, the score and the rank points. The match screen fills the
// statics before it pushes the summary over the match. The rank points are
// the game's career state, which the save record keeps.
#pragma once

#include "shell/CareerState.h"
#include "shell/State.h"

#include "irrTypes.h"

class main_game;

// Stand-in for the summary screen: it lies over the match, which keeps
// playing and drawing under it, until the match screen leaves.
class sumary : public State
{
public:
    explicit sumary(main_game* owner) : State("sumary"), m_owner(owner) { sInstance = this; }
    ~sumary() override
    {
        if (sInstance == this)
            sInstance = nullptr;
    }

    main_game* getMatchScreen() const { return m_owner; }

    static inline sumary* sInstance = nullptr;
    static inline irr::s32 Hour = 0;
    static inline irr::s32 Minute = 0;
    static inline irr::s32 Second = 0;
    static inline irr::s32 OurScore = 0;
    static inline irr::s32 OtherScore = 3;
    static inline irr::s32 WINS[2] = {};
    static inline irr::s32 LOSE[2] = {};
    static inline irr::f32 ACES[2] = {};
    static inline irr::s32 ErrorsCount[2] = {};
    static inline irr::s32 SmashPoint[2] = {};
    static inline irr::s32 (&RankBone)[2] = gameCareer().RankBone;
    static inline irr::s32 (&OldRankBone)[2] = gameCareer().OldRankBone;
    static inline irr::s32 CurPlayer[2] = {0, 1};
    static constexpr irr::s32 RankTextID[6] = {498, 499, 500, 501, 502, 503};
    static constexpr irr::s32 PlayerSpriteID[10] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37};
    static inline irr::s32 ShowSumaryPlayerCount = 2;
    static inline irr::s32 CurStep = 0;
    // 0 while the player has not picked an option.
    static inline irr::s32 choice = 0;

private:
    main_game* m_owner;
};
