// The save record: the file "tennis_iphone_record.sav" in the writable
// folder, holding the game-wide settings and four player profiles. Every
// operation reads the blocks it needs from the file and writes them back;
// nothing is cached between operations.
#pragma once

#include "CareerState.h"
#include "irrTypes.h"

#include <cstdio>
#include <string>

// The match rules' side of the save record: the default match configuration
// and the working match's score, which a career match saves and resumes.
class RecordMatchLink
{
public:
    struct MatchConfig
    {
        irr::s32 gamesPerSet = 3;
        irr::s32 setsPerMatch = 3;
        irr::s32 firstServer = 0;
        irr::u8 doubles = 0;
        irr::u8 secondFlag = 0;
    };
    struct SideScore
    {
        irr::s32 points = 0;
        irr::s32 games = 0;
        irr::s32 sets = 0;
    };

    virtual ~RecordMatchLink() = default;

    virtual void setSoundVolumes(irr::s32 /*sfxVolume*/, irr::s32 /*musicVolume*/) {}
    virtual MatchConfig defaultMatchConfig() { return config; }
    virtual void setDefaultMatchConfig(const MatchConfig& saved) { config = saved; }
    // The function the rule set runs when it restarts a match.
    virtual void setScoreStartup(void (* /*startup*/)()) {}
    // False when no match is running.
    virtual bool getWorkingScore(SideScore& /*home*/, SideScore& /*away*/) { return false; }
    virtual void setWorkingScore(const SideScore& /*home*/, const SideScore& /*away*/) {}
    virtual bool isWorkingMatchDoubles() { return false; }
    // The local player's slot in the working match: 0, or 1 on the joining
    // device of a network match.
    virtual irr::s32 localPlayerSlot() { return 0; }
    // Name text id of the player in a slot of the working match (95 to 104).
    virtual irr::s32 playerNameTextID(irr::s32 /*slot*/) { return 95; }

private:
    MatchConfig config;
};

class record
{
public:
    static constexpr int MAX_USER_NUM = 4;
    static constexpr int kPlayerModels = 10;
    static constexpr int kTourEvents = 15;
    static constexpr long kHeaderSize = 44;
    static constexpr long kBlockSize = 628;
    static constexpr long kOldBlockSize = 624;
    static constexpr long kFileSize = kHeaderSize + MAX_USER_NUM * kBlockSize;
    static constexpr long kUpgradedFileSize = kFileSize + kBlockSize;
    static constexpr const char* kFileName = "tennis_iphone_record.sav";

    struct gameSetting
    {
        irr::c8 version = 0;
        // The current profile's slot; -1 none.
        irr::s32 curUserId = 0;
        // As the game's language id; -1 not chosen yet.
        irr::s32 languageID = 0;
        // The volumes, 0 to 100.
        irr::s32 musicVolume = 0;
        irr::s32 soundVolume = 0;
        // 0 to 2.
        irr::s32 difficulty = 0;
        irr::s32 servUnitType = 0;
        // 0 fixed pad, 1 floating pad, 2 tilt.
        irr::s32 controlType = 0;
        irr::s32 handType = 0;
        irr::s32 reorientationType = 0;
        // Per slot, 1 for a profile in use.
        irr::u8 used[MAX_USER_NUM] = {};
    };

    struct tourmentSetting
    {
        irr::u8 inDraw[2] = {};
        irr::s32 ChoosePlayerID = 0;
        irr::s32 TournamentChoosePlayerID = 0;
        irr::u8 NeedSelectPlayer = 0;
        irr::u8 TournamentNeedSelectPlayer = 0;
        irr::s32 CurOrder = 0;
        irr::s32 LastOffset[2] = {};
        irr::s32 LastActiveID = 0;
        irr::s32 MatchStatus[kTourEvents] = {};
    };

    struct showMatchSetting
    {
        irr::s32 PlayerNameID[10] = {};
        irr::s32 PlayerID[8] = {};
        irr::u8 PlayerHasExit_OLD[8] = {};
        irr::u8 PlayerHasExit[8] = {};
        irr::s32 Match_Tree_Level = 0;
        irr::s32 OurPlayerIndex = 0;
        irr::s32 MatchNameTextID = 0;
        irr::s32 MatchDescTextID = 0;
        irr::s32 CupAnimID = 0;
        irr::u32 attributes[5] = {};
        irr::s32 unfinished = 0;
        RecordMatchLink::MatchConfig config;
        RecordMatchLink::SideScore home;
        RecordMatchLink::SideScore away;
    };

    struct userSetting
    {
        irr::s32 slot = 0;
        irr::c8 name[16] = {};
        irr::s32 totalScore = 0;
        irr::s32 rankPoints[kPlayerModels] = {};
        irr::s32 wins[kPlayerModels] = {};
        irr::s32 losses[kPlayerModels] = {};
        irr::s32 lastMatchWon = 0;
        irr::u8 flag = 0;
        irr::s32 enterGameType = 0;
        irr::s32 lastInstantSettingChoice[4] = {};
        irr::s32 lastMultiSettingChoice[4] = {};
        tourmentSetting tourment;
        showMatchSetting showMatch[2];
        irr::u8 isFirstEnterGame = 1;
        irr::u8 tutorialFlags = 0;
    };

    static record& getInstance();

    // Where the file lives: by default in the writable folder; an empty path
    // restores that.
    void setFilePath(const std::string& path)
    {
        overridePath = path;
        unreadable = false;
        unwritable = false;
    }
    // Empty when the writable folder cannot be found.
    std::string filePath() const;
    // Whether the file is brought to disk before it replaces the old one.
    void setSyncToDisk(bool sync) { syncToDisk = sync; }
    // Test hook: a save stops after writing its temporary file, as a crash would.
    void setStopBeforeRename(bool stop) { stopBeforeRename = stop; }

    CareerState& career() { return state; }
    // Not owned; null restores the built-in link that only keeps the config.
    void setMatchLink(RecordMatchLink* link);
    RecordMatchLink& matchLink() { return *match; }

    // What the last start-up check did with the file.
    enum class Startup
    {
        Kept,       // a current file, kept as it is
        Upgraded,   // an older layout, brought to the current one
        Created,    // there was no file: a fresh one was made
        Replaced,   // unusable: kept beside it as ".bad" and replaced by a fresh one
        Unreadable, // could not be read: a fresh record in memory, saves refused
    };

    // The start-up check: keeps, upgrades or recreates the file.
    void inititalize();
    Startup startup() const { return startupResult; }
    // Replaces the file with a fresh one: default settings, four unused profiles.
    bool createFreshFile();
    // The bytes of a fresh file.
    static std::string freshImage();

    // Opens the file read-only into the record's handle (closing any before).
    bool getFileHandle();
    // Replaces the file with an empty one, through a temporary file.
    bool createFile();
    void closeFile();

    // False when the block cannot be read or written; a load resets values out
    // of range (logging it), a save also applies the settings to the game.
    bool load(gameSetting& setting);
    bool save(const gameSetting& setting);
    // Slot -1 is the current profile.
    bool load(int slot, userSetting& setting);
    // Into the block's own slot; false for a slot outside 0 to 3.
    bool save(const userSetting& setting);

    // getCurProfileNums counts the profiles in use (0 to 4). The others take
    // UTF-16 names cut to the 16-byte field and return the slot they acted on
    // (0 to 3), or -1 when refused or not saved: no free slot, an unused slot,
    // or the current profile to erase.
    int getCurProfileNums();
    // The first profile made becomes the current one.
    int createProfile(const unsigned short* name);
    int editProfile(int slot, const unsigned short* name);
    int eraseProfile(int slot);
    int selectProfile(int slot);

    // Applies the saved settings (volumes, difficulty, controls) to the game.
    void initDataByGameSetting();
    // Copies the current profile's career into the career state; its slot, or -1.
    int initDataByUserSetting();

    // Fills the block with a fresh profile for the slot and saves it.
    void initUserSetting(int slot, userSetting& setting);
    static void freshUserSetting(int slot, userSetting& setting);
    static void initTourment(tourmentSetting& setting);
    static void initShowMatch(showMatchSetting& setting);

    // Mode 0 is the World Tour, 1 the Tournament; other modes do nothing.
    // The draw of a mode, to and from the career state.
    void loadShowMatch(int mode);
    // Into the current profile: the career and the draw of the career state's
    // mode, with whether a draw is in progress; false when not saved.
    bool saveShowMatch(bool inDraw);

    // A saved match's settings and score, for resuming it; both return mode.
    int loadMatchState(int mode);
    int saveMatchState(int mode);
    // Marks the mode's match unfinished (saving its state) or finished.
    void matchQuit(bool unfinished, int mode);

    // Ranks the local player (and a doubles partner) after a match, keeping
    // the points before and after in the career state.
    void calcUserScore(bool won);
    // Adds the rank level's points for a win (with a bonus after a win) or a
    // loss to the player model 0 to 9; false for another model or a failed save.
    bool incPlayerRank(bool won, int model, bool isLocal);

private:
    record();

    bool readAt(long offset, void* buffer, long size);
    bool writeAt(long offset, const void* buffer, long size);
    bool replaceFile(const std::string& bytes);
    bool upgradeOldLayout(const std::string& old);
    bool keepBadCopy(const std::string& path);
    void runInMemory();
    void runWithoutAFile();
    bool applyName(int slot, const unsigned short* name);
    int rankPoints(int model);
    int careerMode() const;

    std::FILE* file = nullptr;
    std::string overridePath;
    bool syncToDisk = true;
    bool stopBeforeRename = false;
    // The file could not be read at start: loads come from this fresh image
    // and nothing is written over the file.
    bool unreadable = false;
    // ...because no fresh file could be written there (a full disk, a folder
    // that cannot be written), not because one could not be read.
    bool unwritable = false;
    std::string memoryImage;
    Startup startupResult = Startup::Kept;
    CareerState& state = gameCareer();
    RecordMatchLink defaultLink;
    RecordMatchLink* match = &defaultLink;
};

// The rule set's start-up functions of a resumed career match: they put the
// saved score of the World Tour or the Tournament mode on the working match.
void initScoreInChampion();
void initScoreInTourment();
