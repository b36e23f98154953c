/*
 * Turns the save file's header and profile structs into byte blocks and back. A cursor moves
 * through the block while one list of calls per struct names the fields in file order; the
 * cursor's template flag decides whether a call stores or fetches. Both directions run the same
 * list, so the order of calls is the file format: adding, moving or removing one shifts what
 * follows, up to the next fixed offset.
 */
#include "RecordLayout.h"

#include <cstring>

namespace
{

// Walks a block field by field, writing or reading at each field's offset.
template <bool Writing> class Fields
{
public:
    using Byte = std::conditional_t<Writing, irr::u8, const irr::u8>;

    // Keeps only the pointer, so the block must outlive the cursor and be large enough for each
    // offset the lists reach.
    explicit Fields(Byte* block) : bytes(block) {}

    void at(long fieldOffset) { offset = fieldOffset; }

    template <class Int> void integer(Int& value)
    {
        // Shifting makes the byte order independent of the machine: 419 is 0x1A3 and is stored as
        // A3 01 00 00, and -2 as FE FF FF FF, which the cast restores on reading.
        irr::u32 bits = 0;
        if constexpr (Writing)
        {
            bits = static_cast<irr::u32>(value);
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = static_cast<irr::u8>(bits >> (8 * i));
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                bits |= static_cast<irr::u32>(bytes[offset + i]) << (8 * i);
            value = static_cast<Int>(bits);
        }
        offset += 4;
    }

    template <class Int, std::size_t N> void integers(Int (&values)[N])
    {
        for (Int& value : values)
            integer(value);
    }

    template <class Small> void byte(Small& value)
    {
        if constexpr (Writing)
            bytes[offset] = static_cast<irr::u8>(value);
        else
            value = static_cast<Small>(bytes[offset]);
        offset += 1;
    }

    template <class Small, std::size_t N> void byteArray(Small (&values)[N])
    {
        for (Small& value : values)
            byte(value);
    }

private:
    Byte* bytes;
    long offset = 0;
};

// One description of each layout serves both directions.
template <bool Writing, class Setting> void headerFields(Fields<Writing>& f, Setting& s)
{
    f.at(0);
    f.byte(s.version);
    // Skips bytes 1 to 3 so that the integers start on a multiple of four.
    f.at(4);
    f.integer(s.curUserId);
    f.integer(s.languageID);
    f.integer(s.musicVolume);
    f.integer(s.soundVolume);
    f.integer(s.difficulty);
    f.integer(s.servUnitType);
    f.integer(s.controlType);
    f.integer(s.handType);
    f.integer(s.reorientationType);
    f.byteArray(s.used);
}

template <bool Writing, class Tour> void tourmentFields(Fields<Writing>& f, Tour& t)
{
    f.at(188);
    f.byteArray(t.inDraw);
    f.at(192);
    f.integer(t.ChoosePlayerID);
    f.integer(t.TournamentChoosePlayerID);
    f.byte(t.NeedSelectPlayer);
    f.byte(t.TournamentNeedSelectPlayer);
    // The two flags fill bytes 200 and 201; the jump leaves two padding bytes.
    f.at(204);
    f.integer(t.CurOrder);
    f.integers(t.LastOffset);
    f.integer(t.LastActiveID);
    f.integers(t.MatchStatus);
}

// A draw takes 172 bytes: its six scores start 148 in and fill 24. The draw at 280 therefore ends
// at 452, where the second starts, and that one ends at 624.
template <bool Writing, class Draw> void showMatchFields(Fields<Writing>& f, Draw& d, long start)
{
    f.at(start);
    f.integers(d.PlayerNameID);
    f.integers(d.PlayerID);
    f.byteArray(d.PlayerHasExit_OLD);
    f.byteArray(d.PlayerHasExit);
    f.integer(d.Match_Tree_Level);
    f.integer(d.OurPlayerIndex);
    f.integer(d.MatchNameTextID);
    f.integer(d.MatchDescTextID);
    f.integer(d.CupAnimID);
    f.integers(d.attributes);
    f.integer(d.unfinished);
    f.integer(d.config.gamesPerSet);
    f.integer(d.config.setsPerMatch);
    f.integer(d.config.firstServer);
    f.byte(d.config.doubles);
    f.byte(d.config.secondFlag);
    f.at(start + 148);
    f.integer(d.home.points);
    f.integer(d.away.points);
    f.integer(d.home.games);
    f.integer(d.away.games);
    f.integer(d.home.sets);
    f.integer(d.away.sets);
}

template <bool Writing, class User> void userFields(Fields<Writing>& f, User& u)
{
    f.at(0);
    f.integer(u.slot);
    f.byteArray(u.name);
    f.integer(u.totalScore);
    f.integers(u.rankPoints);
    f.integers(u.wins);
    f.integers(u.losses);
    f.integer(u.lastMatchWon);
    f.byte(u.flag);
    f.at(152);
    f.integer(u.enterGameType);
    f.integers(u.lastInstantSettingChoice);
    f.integers(u.lastMultiSettingChoice);
    tourmentFields(f, u.tourment);
    showMatchFields(f, u.showMatch[0], 280);
    showMatchFields(f, u.showMatch[1], 452);
    f.at(624);
    f.byte(u.isFirstEnterGame);
    f.byte(u.tutorialFlags);
}

} // namespace

void encodeGameSetting(const record::gameSetting& setting, irr::u8 (&bytes)[record::kHeaderSize])
{
    // Clears the gaps the jumps leave unwritten, so equal settings give equal bytes.
    std::memset(bytes, 0, sizeof(bytes));
    Fields<true> fields(bytes);
    // The shared list needs a mutable reference because decoding assigns through it; the storing
    // cursor only reads, so the setting stays unchanged.
    headerFields(fields, const_cast<record::gameSetting&>(setting));
}

void decodeGameSetting(const irr::u8 (&bytes)[record::kHeaderSize], record::gameSetting& setting)
{
    Fields<false> fields(bytes);
    headerFields(fields, setting);
}

void encodeUserSetting(const record::userSetting& setting, irr::u8 (&bytes)[record::kBlockSize])
{
    std::memset(bytes, 0, sizeof(bytes));
    Fields<true> fields(bytes);
    userFields(fields, const_cast<record::userSetting&>(setting));
}

void decodeUserSetting(const irr::u8 (&bytes)[record::kBlockSize], record::userSetting& setting)
{
    // Values come out as stored, with no range check; record::load runs validate on them
    // afterwards.
    Fields<false> fields(bytes);
    userFields(fields, setting);
}
