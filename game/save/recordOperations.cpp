// The save record's operations for the screens: profiles, the career state
// and the rank points after a match.
#include "SavedSettings.h"
#include "record.h"

#include "base/utils.h"
#include "irrTypes.h"

#include <algorithm>
#include <limits>

namespace
{

// One row of the rank table. A row holds from its firstPoints up to the next row's, so 59 points
// still use the row that starts at 10 and 60 points use the next one.
struct RankLevel
{
    irr::s32 firstPoints; // rank points from which the level holds
    irr::s32 win;
    irr::s32 loss;
    irr::s32 secondWinBonus;
};

// Rows must stay in ascending order of firstPoints, because rankLevel keeps the last row that
// fits. A loss also adds points from 10 upwards. The last row adds nothing, so a model's points
// stop growing once they reach 1010.
constexpr RankLevel kRankLevels[] = {
    {0, 2, 0, 0}, {10, 4, 1, 1}, {60, 6, 2, 2}, {210, 8, 3, 3}, {510, 10, 4, 4}, {1010, 0, 0, 0},
};

// Used both ways: a fresh draw is filled with ids from 95 up, and calcUserScore subtracts it to
// turn a name id back into a model number.
constexpr irr::s32 kFirstPlayerNameTextID = 95;
constexpr int kPartnerSlot = 2;
constexpr int kTournamentGameType = 2;
constexpr int kCareerModes = 2;

const RankLevel& rankLevel(irr::s32 points)
{
    // Starting at the first row gives negative points a valid level too.
    const RankLevel* level = &kRankLevels[0];
    for (const RankLevel& candidate : kRankLevels)
        if (points >= candidate.firstPoints)
            level = &candidate;
    return *level;
}

bool isSlot(int slot)
{
    return slot >= 0 && slot < record::MAX_USER_NUM;
}

bool isMode(int mode)
{
    return mode >= 0 && mode < kCareerModes;
}

// N is deduced from both arrays, so copying between arrays of different lengths does not compile.
template <class To, class From, std::size_t N> void copyAll(To (&to)[N], const From (&from)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        to[i] = static_cast<To>(from[i]);
}

template <class To, class From> void copyValue(To& to, const From& from)
{
    to = static_cast<To>(from);
}

// The career progress and the draw carry the same names in the file's
// blocks and in the game's copies: one copy serves both directions.
template <class To, class From> void copyCareer(To& to, const From& from)
{
    copyValue(to.ChoosePlayerID, from.ChoosePlayerID);
    copyValue(to.TournamentChoosePlayerID, from.TournamentChoosePlayerID);
    copyValue(to.NeedSelectPlayer, from.NeedSelectPlayer);
    copyValue(to.TournamentNeedSelectPlayer, from.TournamentNeedSelectPlayer);
    copyValue(to.CurOrder, from.CurOrder);
    copyAll(to.LastOffset, from.LastOffset);
    copyValue(to.LastActiveID, from.LastActiveID);
    copyAll(to.MatchStatus, from.MatchStatus);
}

template <class To, class From> void copyDraw(To& to, const From& from)
{
    copyAll(to.PlayerNameID, from.PlayerNameID);
    copyAll(to.PlayerID, from.PlayerID);
    copyAll(to.PlayerHasExit_OLD, from.PlayerHasExit_OLD);
    copyAll(to.PlayerHasExit, from.PlayerHasExit);
    copyValue(to.Match_Tree_Level, from.Match_Tree_Level);
    copyValue(to.OurPlayerIndex, from.OurPlayerIndex);
    copyValue(to.MatchNameTextID, from.MatchNameTextID);
    copyValue(to.MatchDescTextID, from.MatchDescTextID);
    copyValue(to.CupAnimID, from.CupAnimID);
}

// Adds to a stored count or score, holding at the ends of its range: a save
// that already holds the largest value must not overflow on the next match.
void addSaturated(irr::s32& total, irr::s32 step)
{
    // The built-in stores the wrapped sum in total even on overflow, so total is then overwritten
    // with the limit that the sign of step points to.
    if (__builtin_add_overflow(total, step, &total))
        total =
            step > 0 ? std::numeric_limits<irr::s32>::max() : std::numeric_limits<irr::s32>::min();
}

} // namespace

int record::careerMode() const
{
    // Any game type other than 2 counts as the World Tour, so the result is always a valid index
    // into inDraw and showMatch.
    return state.EnterGameType == kTournamentGameType ? 1 : 0;
}

int record::getCurProfileNums()
{
    gameSetting header;
    load(header);
    return static_cast<int>(std::count(std::begin(header.used), std::end(header.used), 1));
}

bool record::applyName(int slot, const unsigned short* name)
{
    userSetting block;
    if (!load(slot, block))
        return false;
    // save writes a block to the slot it names, so the number is set here rather than relying on
    // what the block held.
    block.slot = slot;
    convertUstringToStr(reinterpret_cast<unsigned char*>(block.name), name,
                        static_cast<int>(sizeof(block.name)));
    return save(block);
}

int record::createProfile(const unsigned short* name)
{
    gameSetting header;
    if (!load(header))
        return -1;
    // Counted from the file before this profile is marked, so 0 means that the new profile is the
    // first one.
    const int existing = getCurProfileNums();
    if (existing >= MAX_USER_NUM)
        return -1;
    const int slot = static_cast<int>(std::find(std::begin(header.used), std::end(header.used), 0) -
                                      std::begin(header.used));
    header.used[slot] = 1;
    // The block is written before the header. If that fails, the header on file still shows the
    // slot as unused and no half-made profile appears.
    if (!applyName(slot, name))
        return -1;
    if (existing == 0)
        header.curUserId = slot;
    if (!save(header))
        return -1;
    // Must follow the header's save, since initDataByUserSetting reads the current slot from the
    // file again.
    if (existing == 0)
        initDataByUserSetting();
    return slot;
}

int record::editProfile(int slot, const unsigned short* name)
{
    gameSetting header;
    if (!isSlot(slot) || !load(header) || header.used[slot] == 0)
        return -1;
    return applyName(slot, name) ? slot : -1;
}

int record::eraseProfile(int slot)
{
    gameSetting header;
    if (!isSlot(slot) || !load(header) || header.used[slot] == 0 || slot == header.curUserId)
        return -1;
    header.used[slot] = 0;
    if (!save(header))
        return -1;
    // createProfile changes only the slot number and name of the block it finds, so the old career
    // has to be reset here or the slot's next owner would inherit it.
    userSetting block;
    initUserSetting(slot, block);
    return slot;
}

int record::selectProfile(int slot)
{
    gameSetting header;
    if (!isSlot(slot) || !load(header) || header.used[slot] == 0)
        return -1;
    header.curUserId = slot;
    if (!save(header))
        return -1;
    initDataByUserSetting();
    return slot;
}

void record::initDataByGameSetting()
{
    gameSetting header;
    if (!load(header))
        return;
    applySavedSettings(header);
    match->setSoundVolumes(header.soundVolume, header.musicVolume);
}

int record::initDataByUserSetting()
{
    gameSetting header;
    if (!load(header) || header.curUserId < 0)
        return -1;
    // Only the upper bound needs the assertion; negative slots have already returned above.
    IRR_ASSERT(header.curUserId < MAX_USER_NUM);
    userSetting block;
    if (!load(header.curUserId, block))
        return -1;
    copyCareer(state, block.tourment);
    // Only the World Tour draw is copied here; the Tournament draw reaches the career state
    // through loadShowMatch(1).
    copyDraw(state, block.showMatch[0]);
    copyAll(state.LastInstantSettingChoice, block.lastInstantSettingChoice);
    copyAll(state.LastMultiSettingChoice, block.lastMultiSettingChoice);
    state.EnterGameType = block.enterGameType;
    // Both values start equal, so no gain exists until calcUserScore replaces them with a model's
    // points before and after a match.
    state.RankBone[0] = block.totalScore;
    state.OldRankBone[0] = block.totalScore;
    return header.curUserId;
}

void record::initTourment(tourmentSetting& setting)
{
    setting = tourmentSetting();
    setting.NeedSelectPlayer = 1;
    setting.TournamentNeedSelectPlayer = 1;
    setting.CurOrder = 1;
    setting.LastOffset[0] = -86;
    setting.LastOffset[1] = -2;
    // Only the first of the 15 events starts at 1; the reset above leaves the others at 0.
    setting.MatchStatus[0] = 1;
}

void record::initShowMatch(showMatchSetting& setting)
{
    setting = showMatchSetting();
    for (int i = 0; i < 10; ++i)
        setting.PlayerNameID[i] = kFirstPlayerNameTextID + i;
    for (int i = 0; i < 8; ++i)
    {
        setting.PlayerID[i] = i;
        setting.PlayerHasExit_OLD[i] = 1;
        setting.PlayerHasExit[i] = 1;
    }
    setting.Match_Tree_Level = 3;
    setting.MatchNameTextID = 404;
    setting.MatchDescTextID = 419;
}

void record::freshUserSetting(int slot, userSetting& setting)
{
    static constexpr irr::s32 kFreshChoices[4] = {0, 2, 1, 0};
    setting = userSetting();
    setting.slot = slot;
    initTourment(setting.tourment);
    for (showMatchSetting& draw : setting.showMatch)
        initShowMatch(draw);
    copyAll(setting.lastInstantSettingChoice, kFreshChoices);
    copyAll(setting.lastMultiSettingChoice, kFreshChoices);
    setting.isFirstEnterGame = 1;
    setting.tutorialFlags = 0;
}

void record::initUserSetting(int slot, userSetting& setting)
{
    freshUserSetting(slot, setting);
    save(setting);
}

void record::loadShowMatch(int mode)
{
    userSetting block;
    if (!isMode(mode) || !load(-1, block))
        return;
    const showMatchSetting& draw = block.showMatch[mode];
    copyDraw(state, draw);
    for (int k = 0; k < 5; ++k)
    {
        // Ten 16-bit attributes are stored in five 32-bit words, the even index in the low half. A
        // word of 0x00050003 gives 3 for the even index and 5 for the odd one.
        state.incAttributes[2 * k] = static_cast<irr::u16>(draw.attributes[k] & 0xFFFF);
        state.incAttributes[2 * k + 1] = static_cast<irr::u16>(draw.attributes[k] >> 16);
    }
}

bool record::saveShowMatch(bool inDraw)
{
    userSetting block;
    // The whole block is loaded first because the copies below replace only part of it; the saved
    // match's config, score and unfinished mark must survive.
    if (!load(-1, block))
        return false;
    const int mode = careerMode();
    block.tourment.inDraw[mode] = inDraw ? 1 : 0;
    copyCareer(block.tourment, state);
    showMatchSetting& draw = block.showMatch[mode];
    copyDraw(draw, state);
    for (int k = 0; k < 5; ++k)
        draw.attributes[k] = static_cast<irr::u32>(state.incAttributes[2 * k]) |
                             static_cast<irr::u32>(state.incAttributes[2 * k + 1]) << 16;
    return save(block);
}

int record::loadMatchState(int mode)
{
    userSetting block;
    if (!isMode(mode) || !load(-1, block))
        return mode;
    match->setDefaultMatchConfig(block.showMatch[mode].config);
    // The start-up function takes no arguments, so each mode has its own. The score is not read
    // now but from the file when the rule set runs that function.
    match->setScoreStartup(mode == 0 ? &initScoreInChampion : &initScoreInTourment);
    return mode;
}

static void restoreSavedScore(int mode)
{
    record& saved = record::getInstance();
    record::userSetting block;
    if (!saved.load(-1, block))
        return;
    saved.matchLink().setWorkingScore(block.showMatch[mode].home, block.showMatch[mode].away);
}

void initScoreInChampion()
{
    restoreSavedScore(0);
}

void initScoreInTourment()
{
    restoreSavedScore(1);
}

int record::saveMatchState(int mode)
{
    userSetting block;
    if (!isMode(mode) || !load(-1, block))
        return mode;
    showMatchSetting& draw = block.showMatch[mode];
    draw.config = match->defaultMatchConfig();
    match->getWorkingScore(draw.home, draw.away);
    save(block);
    return mode;
}

void record::matchQuit(bool unfinished, int mode)
{
    userSetting block;
    if (!isMode(mode) || !load(-1, block))
        return;
    block.showMatch[mode].unfinished = unfinished ? 1 : 0;
    // saveMatchState loads and saves a block of its own, so the mark must be on file first. Saving
    // this older block afterwards would undo the state it stored.
    if (save(block) && unfinished)
        saveMatchState(mode);
}

int record::rankPoints(int model)
{
    userSetting block;
    if (model < 0 || model >= kPlayerModels || !load(-1, block))
        return 0;
    return block.rankPoints[model];
}

bool record::incPlayerRank(bool won, int model, bool isLocal)
{
    userSetting block;
    // A player without a known model would have counted into another table entry.
    if (model < 0 || model >= kPlayerModels || !load(-1, block))
        return false;
    // The level comes from the points before this match. With 58 points, a win after a win adds 4
    // + 1 and gives 63; the next win is then paid from the 60 row, 6 + 2.
    const RankLevel& level = rankLevel(block.rankPoints[model]);
    irr::s32 points;
    if (won)
    {
        points = level.win + (block.lastMatchWon == 1 ? level.secondWinBonus : 0);
        addSaturated(block.wins[model], 1);
    }
    else
    {
        points = level.loss;
        addSaturated(block.losses[model], 1);
    }
    addSaturated(block.rankPoints[model], points);
    // A partner's result counts for the model's points, wins and losses, but leaves the profile's
    // total score and winning run alone.
    if (isLocal)
    {
        addSaturated(block.totalScore, points);
        // Changed only after the bonus above has been worked out, as that needs the earlier value.
        block.lastMatchWon = won ? 1 : 0;
    }
    return save(block);
}

void record::calcUserScore(bool won)
{
    // Name ids 95 to 104 become models 0 to 9, for example 97 becomes 2.
    const int local = match->playerNameTextID(match->localPlayerSlot()) - kFirstPlayerNameTextID;
    state.OldRankBone[0] = rankPoints(local);
    incPlayerRank(won, local, true);
    // Read back from the file instead of being added up here, so a refused or failed update shows
    // the same points before and after.
    state.RankBone[0] = rankPoints(local);
    if (!match->isWorkingMatchDoubles())
        return;
    const int partner = match->playerNameTextID(kPartnerSlot) - kFirstPlayerNameTextID;
    state.OldRankBone[1] = rankPoints(partner);
    incPlayerRank(won, partner, false);
    state.RankBone[1] = rankPoints(partner);
}
