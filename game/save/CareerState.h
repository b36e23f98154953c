// The game's copies of what the save record keeps: the settings of the
// options screens, the career progress of the World Tour and the Tournament
// mode, the draw shown by the draw screen and the summary's rank points. The
// save record fills them from the file and writes them back; the screens
// read and change them between.
#pragma once

#include "irrTypes.h"

struct CareerState
{
    // Environment: the options.
    irr::s32 MusicVolume = 75;
    irr::s32 SoundVolume = 75;
    irr::s32 GameHardEsayType = 0;
    irr::s32 ServUnitType = 0;
    irr::s32 ControlType = 0;
    irr::s32 HandType = 0;
    irr::s32 ReorientationType = 1;

    // Environment: the Tournament mode and the match-settings screen.
    irr::s32 TournamentChoosePlayerID = 0;
    bool TournamentNeedSelectPlayer = true;
    irr::s32 LastInstantSettingChoice[4] = {0, 2, 1, 0};
    irr::s32 LastMultiSettingChoice[4] = {0, 2, 1, 0};
    irr::u16 incAttributes[10] = {};

    // worldtour
    irr::s32 ChoosePlayerID = 0;
    bool NeedSelectPlayer = true;
    irr::s32 CurOrder = 1;
    irr::s32 LastOffset[2] = {-86, -2};
    irr::s32 LastActiveID = 0;
    irr::s32 MatchStatus[15] = {1};

    // ShowMatch: the tournament draw.
    irr::s32 PlayerNameID[10] = {95, 96, 97, 98, 99, 100, 101, 102, 103, 104};
    irr::s32 PlayerID[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    bool PlayerHasExit_OLD[8] = {true, true, true, true, true, true, true, true};
    bool PlayerHasExit[8] = {true, true, true, true, true, true, true, true};
    irr::s32 Match_Tree_Level = 3;
    irr::s32 OurPlayerIndex = 0;
    irr::s32 MatchNameTextID = 404;
    irr::s32 MatchDescTextID = 419;
    irr::s32 CupAnimID = 0;

    // sumary: rank points of the local player (0) and the partner (1).
    irr::s32 RankBone[2] = {};
    irr::s32 OldRankBone[2] = {};

    // main_menu: 1 World Tour, 2 Tournament, 0 other.
    irr::s32 EnterGameType = 0;
};

// The game's one career state: the save record reads and writes it, and the
// career statics of the World Tour map, the tournament draw and the summary
// are its fields, so each value exists once. Before any profile is loaded
// its World Tour, draw and rank values are all zero.
CareerState& gameCareer();
