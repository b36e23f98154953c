// The identity file, the configuration, prices and their marks, the pack
// status of each game and the display lists.
#include "PromoFixtures.h"

#include "promo/ZEL.h"
#include "promo/ZELConfig.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"

#include <gtest/gtest.h>

using namespace promotest;
namespace promo = writers::promo;

namespace
{

// Each test writes its own small resource and document files through folders, then reads them with
// a fresh ZEL. shipPacks must run before readCatalogue when a game is meant to be available,
// because the status check looks the packs up in the index. TearDown frees that index, as it is
// shared by all ZELGame objects.
class PromoCatalogue : public testing::Test
{
protected:
    void TearDown() override { ZELGame::FreePackIndex(); }

    // Games with the pack index holding "%s_EN.ZEL" for each code.
    void shipPacks(const std::vector<std::string>& codes)
    {
        // A code such as "AAAA" becomes the entry "AAAA_EN.ZEL", and the sample pack carries the
        // code as its text. The index is written as the resource "textures" and read back at once.
        std::vector<promo::IndexedPack> packs;
        for (const std::string& code : codes)
            packs.push_back(
                {code + "_EN.ZEL", samplePack(std::u16string(code.begin(), code.end()))});
        promo::Bytes bytes;
        std::string error;
        ASSERT_TRUE(promo::encodePackIndex(packs, bytes, error)) << error;
        folders.writeResource("textures", bytes);
        ASSERT_TRUE(ZELGame::ReadPackIndex());
    }

    // Follows the order the records need: ReadConfig sets m_gameCount and the codes,
    // CheckForStatus finds the packs, LoadRes reads them. The result of LoadRes is not checked, so
    // a catalogue may include games without a pack.
    void readCatalogue(ZEL& zel)
    {
        zel.ReadConfig();
        for (int i = 0; i < zel.m_gameCount; ++i)
        {
            zel.m_games[static_cast<std::size_t>(i)]->CheckForStatus();
            zel.m_games[static_cast<std::size_t>(i)]->LoadRes();
        }
    }

    std::vector<std::string> codes(ZELGame* const* list, int count)
    {
        std::vector<std::string> result;
        // A null entry turns into "(hole)", so a gap in a display list shows up as a failed
        // comparison instead of a crash.
        for (int i = 0; i < count; ++i)
            result.push_back(list[i] != nullptr ? list[i]->GetCode() : "(hole)");
        return result;
    }

    PromoFolders folders;
};

TEST_F(PromoCatalogue, TheIdentityFileGivesCodeVersionAndTheLanguagesCode)
{
    folders.writeResource(
        "zeldata", promo::encodeIdentity({"TEST", "1.2.0", {"EN", "FR", "DE", "IT", "SP", "JP"}}));
    // Index 4 counts from zero, so it picks the fifth language of the file, "SP".
    ZEL zel(nullptr, nullptr, nullptr, 4);
    ASSERT_TRUE(zel.InitZELData());
    EXPECT_STREQ(ZEL::s_zelDataGame, "TEST");
    EXPECT_STREQ(ZEL::s_zelDataVersion, "1.2.0");
    EXPECT_EQ(ZEL::s_zelDataLangs, 6);
    EXPECT_STREQ(ZEL::s_zelDataLang, "SP");

    struct Case
    {
        const char* what;
        promo::Bytes bytes;
    };
    promo::Bytes negative = promo::encodeIdentity({"TEST", "1.2.0", {"EN"}});
    // One byte of a valid file is overwritten. The set top bit of 0xF0 is what turns the language
    // count negative.
    negative[11] = 0xF0;
    const Case cases[] = {
        {"fewer languages than the index", promo::encodeIdentity({"TEST", "1.2.0", {"EN", "FR"}})},
        {"negative count", negative},
        {"cut", promo::Bytes(8, 'A')},
    };
    // The same ZEL is read again on purpose. It still holds "SP" from the good file when the first
    // case runs, so the empty string shows that a failed read clears the language instead of
    // keeping the old one.
    for (const Case& c : cases)
    {
        folders.writeResource("zeldata", c.bytes);
        EXPECT_FALSE(zel.InitZELData()) << c.what;
        EXPECT_STREQ(ZEL::s_zelDataLang, "") << c.what;
    }
}

TEST_F(PromoCatalogue, CentredListsPutTheBestInTheMiddle)
{
    struct Case
    {
        std::vector<int> priorities; // of games A, B, C, ...
        std::vector<std::string> list;
        int selected;
    };
    // The lowest number is the best priority and goes to index count / 2; the rest alternate left
    // and right of it. With 1, 2, 3, 4 the best, GAMA, lands at 4 / 2 = 2, GAMB at 1, GAMC at 3
    // and GAMD at 0. With five games GAME takes index 2, then GAMD 1, GAMC 3, GAMB 0 and GAMA 4.
    const Case cases[] = {
        {{1, 2, 3, 4}, {"GAMD", "GAMB", "GAMA", "GAMC"}, 2},
        {{5, 4, 3, 2, 1}, {"GAMB", "GAMD", "GAME", "GAMC", "GAMA"}, 2},
        {{7}, {"GAMA"}, 0},
        {{}, {}, 0},
    };
    for (const Case& c : cases)
    {
        ZEL zel(nullptr, nullptr, nullptr, 0);
        std::vector<ZELGame*> source;
        for (std::size_t i = 0; i < c.priorities.size(); ++i)
        {
            ZELGame& game = *zel.m_games[i];
            game.SetCode((std::string("GAM") + static_cast<char>('A' + i)).c_str());
            // A game that isn't available counts as priority 0 and would be left out of the list.
            game.m_available = true;
            // The second argument is the priority column, and it must match the column passed to
            // MakeListOfGamesAccordingToPrio below, here 1.
            game.SetPriority(c.priorities[i], 1);
            source.push_back(&game);
        }
        // A value no list here could produce, so the check proves that the call writes the
        // selection even when the list is empty.
        zel.m_selected[0] = 99;
        zel.MakeListOfGamesAccordingToPrio(source.data(), static_cast<int>(source.size()),
                                           zel.m_whatsNewList, zel.m_whatsNewCount, 1, true, 0);
        EXPECT_EQ(codes(zel.m_whatsNewList, zel.m_whatsNewCount), c.list);
        EXPECT_EQ(zel.m_selected[0], c.selected);
    }
}

TEST_F(PromoCatalogue, ListsKeepSourceOrderAmongEqualsAndLeaveOutUnlistedPriorities)
{
    ZEL zel(nullptr, nullptr, nullptr, 0);
    // Priorities from 1 to 1048574 are listed. 0, -3, 1048575 and 0x7FFFFFFF fall outside, and
    // CCCC drops out for want of a pack. EEEE with 1 leads, AAAA and GGGG share 2 and keep their
    // source order, and HHHH sits on the upper limit.
    const std::vector<std::pair<const char*, int>> games = {
        {"AAAA", 2},  {"BBBB", 0}, {"CCCC", 2},       {"DDDD", 1048575},   {"EEEE", 1},
        {"FFFF", -3}, {"GGGG", 2}, {"HHHH", 1048574}, {"IIII", 0x7FFFFFFF}};
    std::vector<ZELGame*> source;
    for (std::size_t i = 0; i < games.size(); ++i)
    {
        zel.m_games[i]->SetCode(games[i].first);
        zel.m_games[i]->m_available = true;
        zel.m_games[i]->SetPriority(games[i].second, 0);
        source.push_back(zel.m_games[i].get());
    }
    zel.m_games[2]->m_available = false; // no pack: priority 0 everywhere
    // With false the list is in plain ascending order, not centred, and -1 stands where the
    // centred calls name a slot of m_selected.
    zel.MakeListOfGamesAccordingToPrio(source.data(), static_cast<int>(source.size()),
                                       zel.m_catalogList, zel.m_catalogCount, 0, false, -1);
    EXPECT_EQ(codes(zel.m_catalogList, zel.m_catalogCount),
              (std::vector<std::string>{"EEEE", "AAAA", "GGGG", "HHHH"}));
}

TEST_F(PromoCatalogue, NamesSortByTheirCodeUnits)
{
    ZEL zel(nullptr, nullptr, nullptr, 0);
    // Comparison is by the number of each code unit, not by a language's alphabet: 'Z' (0x5A)
    // comes before 'a' (0x61), and U+00C9 comes after all the unaccented letters.
    const std::u16string names[] = {u"beta", u"Alpha", u"\u00c9clair", u"Zulu", u"alpha", u"Beta"};
    ZELGame* list[6];
    for (int i = 0; i < 6; ++i)
    {
        zel.m_games[static_cast<std::size_t>(i)]->m_name = names[i];
        list[i] = zel.m_games[static_cast<std::size_t>(i)].get();
    }
    ZEL::sortGamesByName(list, 6);
    std::vector<std::u16string> sorted;
    for (ZELGame* game : list)
        sorted.push_back(game->GetName());
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"Alpha", u"Beta", u"Zulu", u"alpha", u"beta",
                                                   u"\u00c9clair"}));
}

TEST_F(PromoCatalogue, PriceListsTakeTheLastMatchingClosedPair)
{
    struct Case
    {
        std::string list;
        const char* country;
        std::optional<std::string> price;
    };
    // Parsing stops at the first pair that is malformed, and the pairs read before it still count.
    // Among those, the last one for the country wins, which is why "DE:1,99;DE:0,99;" gives
    // "0,99".
    const Case cases[] = {
        {"DE:1,99 \u20ac;FR:2,49 \u20ac;", "DE", "1,99 \u20ac"},
        {"DE:1,99;DE:0,99;", "DE", "0,99"},
        {"FR:1;DE:2", "DE", std::nullopt}, // the last pair lacks its ';'
        {"DE:2;:3;DE:4;", "DE", "2"},      // an empty country ends the list
        {"DE:;DE:4;", "DE", std::nullopt}, // an empty price ends it too
        {"US:$0.99;", "DE", std::nullopt},
        {"", "DE", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel::priceForCountry(c.list, c.country), c.price) << c.list;

    std::string many;
    // The loop makes 201 pairs priced 0 to 200. The parser keeps 200 of them, so the last one is
    // dropped and the last match is 199.
    for (int i = 0; i < 201; ++i)
        many += "DE:" + std::to_string(i) + ";";
    EXPECT_EQ(zel::parsePriceList(many).size(), 200u);
    EXPECT_EQ(zel::priceForCountry(many, "DE"), "199");
}

TEST_F(PromoCatalogue, TheConfigurationFillsTheRecords)
{
    // Needed before the catalogue is read, or the status check would find no pack and m_available
    // would be false.
    shipPacks({"AAAA", "BBBB"});
    folders.writeResource("ZELConfig", config({configGame("AAAA", 1, 2, 3, "FR:1;DE:3,49;"),
                                               configGame("BBBB", 4, 5, 0, "US:1;")}));
    ZEL zel(nullptr, nullptr, nullptr, 0);
    readCatalogue(zel);
    ASSERT_EQ(zel.m_gameCount, 2);
    const ZELGame& a = *zel.m_games[0];
    EXPECT_STREQ(a.GetCode(), "AAAA");
    // Columns count from zero, so column 2 is the third number given to configGame.
    EXPECT_EQ(a.GetPriority(2), 3);
    EXPECT_EQ(a.GetPrice(), "3,49");
    EXPECT_EQ(a.GetURL(), "http://catalogue.test/packs/AAAA.ZEL");
    EXPECT_STREQ(a.GetFileName(), "AAAA_EN.ZEL");
    EXPECT_TRUE(a.m_available);
    // BBBB has a price for the US alone, so there is no price for DE, which differs from an empty
    // one.
    EXPECT_EQ(zel.m_games[1]->GetPrice(), std::nullopt);

    // A downloaded configuration comes before the resource one.
    folders.writeDocument("ZELCFG_EN_DE", config({configGame("BBBB", 1, 1, 1)}));
    ZEL second(nullptr, nullptr, nullptr, 0);
    second.ReadConfig();
    // The resource file lists two games and the downloaded one lists one, so the count alone tells
    // which file was read.
    ASSERT_EQ(second.m_gameCount, 1);
    EXPECT_STREQ(second.m_games[0]->GetCode(), "BBBB");
}

TEST_F(PromoCatalogue, MalformedConfigurationsEndTheRead)
{
    const promo::Bytes good =
        config({configGame("AAAA", 1, 1, 1, "DE:1;"), configGame("BBBB", 2, 2, 2, "DE:2;")});
    const std::size_t firstEntry = 10;
    const std::size_t priceLength = firstEntry + 17;
    // The offsets follow the first entry: the price list's 4-byte length at 27, its 5 bytes
    // "DE:1;", then 32 more bytes up to the one-byte URL length at 27 + 4 + 5 + 32 = 68. The URL
    // is 36 bytes long, so the file name's length is at 68 + 1 + 36 = 105. A change to the URL or
    // price in the fixture moves these.
    const std::size_t urlLength = priceLength + 4 + 5 + 32;
    auto with = [&](std::size_t at, std::vector<std::uint8_t> patch)
    {
        // Patches a copy, so each case has one broken field and the rest of the file stays valid.
        promo::Bytes bytes = good;
        std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<long>(at));
        return bytes;
    };
    struct Case
    {
        const char* what;
        promo::Bytes bytes;
        int games;
    };
    // Numbers are little-endian: FF FF 00 00 is a length of 65535, and 00 00 00 80 is negative as
    // a signed 32-bit value. A fault in the first entry leaves no games; the last case cuts 20
    // bytes off the second entry, and the first one is kept.
    const Case cases[] = {
        {"version", with(0, {'v', '1', '.', '2'}), 0},
        {"count over 100", with(6, {101, 0, 0, 0}), 0},
        {"negative count", with(6, {0xFF, 0xFF, 0xFF, 0xFF}), 0},
        {"price list past the end", with(priceLength, {0xFF, 0xFF, 0, 0}), 0},
        {"negative price list", with(priceLength, {0, 0, 0, 0x80}), 0},
        {"negative URL length", with(urlLength, {0x80}), 0},
        {"file name over 15", with(urlLength + 1 + 36, {16}), 0},
        {"second entry cut", promo::Bytes(good.begin(), good.end() - 20), 1},
    };
    for (const Case& c : cases)
    {
        folders.writeResource("ZELConfig", c.bytes);
        ZEL zel(nullptr, nullptr, nullptr, 0);
        // Starts from a wrong count, so an expected 0 must have been written by ReadConfig.
        zel.m_gameCount = 7;
        zel.ReadConfig();
        EXPECT_EQ(zel.m_gameCount, c.games) << c.what;
    }
}

TEST_F(PromoCatalogue, ZeroGamesGiveEmptyLists)
{
    folders.writeResource("ZELConfig", config({}));
    ZEL zel(nullptr, nullptr, nullptr, 0);
    zel.ReadConfig();
    EXPECT_EQ(zel.m_gameCount, 0);
    // C++ has no arrays of length zero, so the source has one null entry that the count of 0 keeps
    // out of use.
    ZELGame* source[1] = {};
    zel.MakeListOfGamesAccordingToPrio(source, 0, zel.m_featuredList, zel.m_featuredCount, 2, true,
                                       1);
    EXPECT_EQ(zel.m_featuredCount, 0);
    EXPECT_EQ(zel.m_selected[1], 0);
}

TEST_F(PromoCatalogue, AShippedPackFallsBackToTheLanguageOnlyName)
{
    std::vector<promo::IndexedPack> packs = {{"AAAA_EN_DE.ZEL", samplePack(u"A")},
                                             {"BBBB_EN.ZEL", samplePack(u"B")}};
    promo::Bytes bytes;
    std::string error;
    ASSERT_TRUE(promo::encodePackIndex(packs, bytes, error)) << error;
    folders.writeResource("textures", bytes);
    ASSERT_TRUE(ZELGame::ReadPackIndex());
    struct Case
    {
        const char* code;
        const char* fileName;
        bool available;
        int index;
    };
    // The name with language and country is matched for AAAA, the shorter one for BBBB. CCCC is in
    // neither form, so it keeps the shorter name with index -1. The index is the pack's position
    // in the file.
    const Case cases[] = {
        {"AAAA", "AAAA_EN_DE.ZEL", true, 0},
        {"BBBB", "BBBB_EN.ZEL", true, 1},
        {"CCCC", "CCCC_EN.ZEL", false, -1},
    };
    for (const Case& c : cases)
    {
        ZELGame game;
        game.SetCode(c.code);
        game.CheckForStatus();
        EXPECT_EQ(game.m_available, c.available) << c.code;
        EXPECT_EQ(game.m_packIndex, c.index) << c.code;
        EXPECT_STREQ(game.GetFileName(), c.fileName);
    }
    // A name with a folder never becomes a file name.
    ZELGame evil;
    evil.SetCode("EVIL");
    evil.SetFileName("../../x");
    evil.CheckForStatus();
    EXPECT_FALSE(evil.m_available);
}

// Plays two program runs over the same folders. The first saves the marks to a document; the
// second compares the new configuration with the old one and combines the result with the saved
// marks.
TEST_F(PromoCatalogue, PriceMarksAcrossTwoRuns)
{
    shipPacks({"SAME", "DOWN", "LATE"});
    // First run: the resource configuration, nothing saved yet.
    folders.writeResource("ZELConfig", config({configGame("SAME", 1, 1, 1, "DE:1;"),
                                               configGame("DOWN", 1, 1, 1, "DE:2;"),
                                               configGame("LATE", 1, 1, 1, "DE:3;")}));
    {
        ZEL zel(nullptr, nullptr, nullptr, 0);
        readCatalogue(zel);
        zel.setPriceUpdatedValues();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(zel.m_games[static_cast<std::size_t>(i)]->m_priceUpdated);
        zel.m_games[0]->m_priceUpdated = true; // marked and kept
        zel.savePricesStates();
        // The file is each code followed directly by 1 or 0, in the order of the games.
        EXPECT_EQ(testsupport::readTextFile(folders.document("priceUpdate_EN_DE")),
                  "SAME1DOWN0LATE0");
        EXPECT_TRUE(zel.getSavePriceStateForGame("SAME"));
        EXPECT_FALSE(zel.getSavePriceStateForGame("DOWN"));
        // A code that isn't in the file reads as unmarked.
        EXPECT_FALSE(zel.getSavePriceStateForGame("NONE"));
    }
    // Second run: a downloaded configuration changes two prices.
    folders.writeDocument("ZELCFG_EN_DE_old", config({configGame("SAME", 1, 1, 1, "DE:1;"),
                                                      configGame("DOWN", 1, 1, 1, "DE:2;"),
                                                      configGame("LATE", 1, 1, 1, "DE:3;")}));
    // DOWN goes from 2 to 1,50 and LATE from 3 to 2,50, while SAME stays at 1.
    folders.writeDocument("ZELCFG_EN_DE", config({configGame("SAME", 1, 1, 1, "DE:1;"),
                                                  configGame("DOWN", 1, 1, 1, "DE:1,50;"),
                                                  configGame("LATE", 1, 1, 1, "DE:2,50;")}));
    for (const bool downloaded : {true, false})
    {
        ZEL zel(nullptr, nullptr, nullptr, 0);
        // No updater runs here, so the flag is set by hand, and before setPriceUpdatedValues. With
        // false the prices are not compared, and DOWN and LATE keep their saved 0.
        zel.m_configDownloaded = downloaded;
        readCatalogue(zel);
        zel.setPriceUpdatedValues();
        EXPECT_TRUE(zel.m_games[0]->m_priceUpdated) << "unchanged keeps the saved mark";
        EXPECT_EQ(zel.m_games[1]->m_priceUpdated, downloaded) << "changed in this run";
        EXPECT_EQ(zel.m_games[2]->m_priceUpdated, downloaded);
    }
}

TEST_F(PromoCatalogue, ThePriceStateTextIsReadWithinItsBytes)
{
    struct Case
    {
        const char* text;
        const char* code;
        bool marked;
    };
    // The first entry for a code decides, so "AAAA0AAAA1" is unmarked, unlike price lists, where
    // the last one wins. A code at the very end with no digit after it counts as unmarked, and so
    // does an empty code.
    const Case cases[] = {{"AAAA1BBBB0", "AAAA", true}, {"AAAA1BBBB0", "BBBB", false},
                          {"AAAA1BBBB", "BBBB", false}, {"AAAA0AAAA1", "AAAA", false},
                          {"", "AAAA", false},          {"AAAA1", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(zel::priceStateFor(c.text, c.code), c.marked) << c.text << " " << c.code;
}

} // namespace
