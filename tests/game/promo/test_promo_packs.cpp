// File lookup, packs, the pack index, MD5 checks and the window file, read
// back from files our writers made.
#include "PromoFixtures.h"

#include "promo/ZEL.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace promotest;
namespace promo = writers::promo;

namespace
{

// Encodes the packs as the bytes of a "textures" file. EXPECT is used because ASSERT needs a void
// function: a failed encoding is reported with its error, and whatever bytes were made are still
// returned.
std::vector<std::uint8_t> packIndex(const std::vector<promo::IndexedPack>& packs)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(promo::encodePackIndex(packs, bytes, error)) << error;
    return bytes;
}

// The first pixel's red serves as an image's mark. 0 stands for no image or one without pixels, so
// an image that a test wants to recognise needs a red above 0.
std::uint8_t redOf(const zel::ImagePtr& image)
{
    return image == nullptr || image->rgba.empty() ? 0 : image->rgba[0];
}

class PromoPacks : public testing::Test
{
protected:
    // The pack index is static in ZELGame and outlives a test. Freeing it here, which happens even
    // after a failed ASSERT, keeps one test's packs out of the next one's lookups.
    void TearDown() override { ZELGame::FreePackIndex(); }
    PromoFolders folders;
};

TEST_F(PromoPacks, AResourceHidesADownloadedFileOfTheSameName)
{
    folders.writeDocument("both", bytesOf("document"));
    folders.writeDocument("only_document", bytesOf("document"));
    folders.writeResource("both", bytesOf("resource"));
    auto firstLine = [](const char* name)
    {
        std::FILE* file = zel::openFile(name);
        if (file == nullptr)
            return std::string("(none)");
        // Zeroed and read one byte short of its size, so the text stays terminated.
        char text[16] = {};
        std::fread(text, 1, sizeof(text) - 1, file);
        std::fclose(file);
        return std::string(text);
    };
    EXPECT_EQ(firstLine("both"), "resource");
    EXPECT_EQ(firstLine("only_document"), "document");
    EXPECT_EQ(firstLine("missing"), "(none)");
    EXPECT_FALSE(zel::fileExists("missing"));
    // A name with a folder never reaches outside the writable folder.
    EXPECT_EQ(firstLine("../x/both"), "(none)");
}

TEST_F(PromoPacks, PlainNamesOnly)
{
    struct Case
    {
        const char* name;
        bool plain;
    };
    // A dot is fine inside a name but not at its start; both kinds of slash, a space and an empty
    // name are refused.
    const Case cases[] = {{"ABCD_EN.ZEL", true}, {"a-b.c", true}, {".hidden", false},
                          {"../up", false},      {"a/b", false},  {"", false},
                          {"sp ace", false},     {"x\\y", false}};
    for (const Case& c : cases)
        EXPECT_EQ(zel::isPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(PromoPacks, AnOwnPackLoadsItsTextsImagesAndCover)
{
    const promo::Pack pack = samplePack(u"Comet Racer \u00e9\U0001F600");
    const promo::Bytes bytes = promo::encodePack(pack);
    folders.writeDocument("RACE_EN.ZEL", bytes);
    ZELGame game;
    game.SetCode("RACE");
    game.SetFileName("RACE_EN.ZEL");
    // The digest is taken over the very bytes written, since CheckForStatus() turns down an own
    // pack whose MD5 differs.
    game.SetMD5(zel::md5Text(bytes.data(), bytes.size()).c_str());
    // The value comes first, then the slot: slots 0, 1 and 2 get 1, 2 and 0.
    game.SetPriority(1, 0);
    game.SetPriority(2, 1);
    game.SetPriority(0, 2);
    game.CheckForStatus();
    ASSERT_TRUE(game.m_available);
    // -1 tells that the pack is a file of its own and not an entry of the pack index.
    EXPECT_EQ(game.m_packIndex, -1);
    ASSERT_TRUE(game.LoadRes());
    EXPECT_EQ(game.GetName(), pack.name);
    EXPECT_EQ(game.GetShortName(), pack.shortName);
    EXPECT_EQ(game.GetDescription(), pack.description);
    ASSERT_NE(game.GetSplash(), nullptr);
    EXPECT_EQ(game.GetSplash()->getImage()->width, 4);
    EXPECT_EQ(game.GetSplash()->getImage()->height, 6);
    EXPECT_FALSE(game.GetSplash()->isLandscape());
    EXPECT_EQ(redOf(game.GetIcon()), 20);
    ASSERT_TRUE(game.LoadScreenshots());
    EXPECT_EQ(redOf(game.GetScreenshot(0)), 30);
    EXPECT_EQ(redOf(game.GetScreenshot(2)), 50);
    EXPECT_TRUE(game.IsLandscape(0));
    EXPECT_FALSE(game.IsLandscape(1));
    game.ReleaseScreenshots();
    EXPECT_EQ(game.GetScreenshot(0), nullptr);
    EXPECT_FALSE(game.m_screenshotsLoaded);
}

TEST_F(PromoPacks, AGameOffBothCoverFlowPagesLoadsNoCover)
{
    folders.writeDocument("PLAN_EN.ZEL", promo::encodePack(samplePack(u"Planets")));
    const promo::Bytes bytes = promo::encodePack(samplePack(u"Planets"));
    ZELGame game;
    game.SetCode("PLAN");
    game.SetFileName("PLAN_EN.ZEL");
    game.SetMD5(zel::md5Text(bytes.data(), bytes.size()).c_str());
    // Slot 0 alone is positive, and that isn't enough for a cover; slots 1 and 2 hold 0 and -2. A
    // positive slot 1 does load one, as in the next test. The icon and the name load without it.
    game.SetPriority(3, 0);
    game.SetPriority(0, 1);
    game.SetPriority(-2, 2);
    game.CheckForStatus();
    ASSERT_TRUE(game.LoadRes());
    EXPECT_EQ(game.GetSplash(), nullptr);
    EXPECT_EQ(redOf(game.GetIcon()), 20);
    EXPECT_EQ(game.GetName(), u"Planets");
}

TEST_F(PromoPacks, ASharedBlockIsReadFromTheBlockItNamesAndReadingGoesOnAfterTheOffset)
{
    // The first pack's icon is shared by the second pack's cover and icon
    // and one of its screenshots.
    std::vector<promo::IndexedPack> packs = {{"ONE_EN.ZEL", samplePack(u"One")},
                                             {"TWO_EN.ZEL", samplePack(u"Two")}};
    std::vector<std::int32_t> offsets;
    // Where the first pack starts: a 4-byte count and 19 bytes for each of the two entries, 4 + 38
    // = 42. With this base encodePack() gives block offsets counted from the start of the whole
    // file, which is what sharedOffset needs.
    const std::int32_t firstBase = 4 + 19 * 2;
    promo::encodePack(packs[0].pack, &offsets, firstBase);
    // Offset 1 is the first pack's icon and offset 4 its last screenshot. The first pack isn't
    // changed after this, so its offsets still hold in the file written below.
    packs[1].pack.cover.sharedOffset = offsets[1];
    packs[1].pack.icon.sharedOffset = offsets[1];
    packs[1].pack.screenshots[1].sharedOffset = offsets[4];
    folders.writeResource("textures", packIndex(packs));
    ASSERT_TRUE(ZELGame::ReadPackIndex());
    ASSERT_EQ(ZELGame::s_packCount, 2);
    EXPECT_EQ(ZELGame::PackIndexForFile("TWO_EN.ZEL"), 1);
    EXPECT_EQ(ZELGame::PackIndexForFile("TWO"), -1);

    ZELGame game;
    // Neither a file name nor an MD5 is set: the code alone leads to the entry TWO_EN.ZEL.
    game.SetCode("TWO");
    game.SetPriority(1, 1);
    game.CheckForStatus();
    ASSERT_TRUE(game.m_available);
    EXPECT_EQ(game.m_packIndex, 1);
    ASSERT_TRUE(game.LoadRes());
    // The sample cover is 4 pixels wide, so a width of 3 shows that the first pack's icon was read
    // in its place. The right name, description and third screenshot show that reading then went
    // on in the second pack.
    EXPECT_EQ(game.GetSplash()->getImage()->width, 3);
    EXPECT_EQ(redOf(game.GetIcon()), 20);
    EXPECT_EQ(game.GetName(), u"Two");
    EXPECT_EQ(game.GetDescription(), u"About Two");
    ASSERT_TRUE(game.LoadScreenshots());
    EXPECT_EQ(redOf(game.GetScreenshot(0)), 30);
    EXPECT_EQ(redOf(game.GetScreenshot(1)), 50);
    EXPECT_EQ(redOf(game.GetScreenshot(2)), 50);
}

TEST_F(PromoPacks, TheMainShortTitleComesFromThisGamesOwnPack)
{
    // The wanted pack stands second, so simply taking the first entry would give "Other".
    folders.writeResource("textures", packIndex({{"OTHR_EN.ZEL", samplePack(u"Other")},
                                                 {"TEST_EN.ZEL", samplePack(u"Tennis Ace")}}));
    ASSERT_TRUE(ZELGame::ReadPackIndex());
    EXPECT_EQ(ZELGame::getMainShortTitle(), u"Tennis Ace");
    ZELGame::FreePackIndex();
    EXPECT_EQ(ZELGame::getMainShortTitle(), u"");
}

TEST_F(PromoPacks, MalformedPackIndexesAreRefused)
{
    const promo::Bytes good = packIndex({{"ONE_EN.ZEL", samplePack(u"One")}});
    struct Case
    {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    };
    // Byte 0 starts the count and byte 19 the first entry's offset, after 4 bytes of count and 15
    // of name. Numbers are little-endian: 00 10 00 00 is 4096 entries, and 00 00 00 80 has its
    // sign bit set.
    const Case cases[] = {
        {"negative count", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"count beyond the file", 0, {0x00, 0x10, 0x00, 0x00}},
        {"offset beyond the file", 19, {0xFF, 0xFF, 0xFF, 0x0F}},
        {"negative offset", 19, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases)
    {
        promo::Bytes bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.at));
        folders.writeResource("textures", bytes);
        EXPECT_FALSE(ZELGame::ReadPackIndex()) << c.what;
        EXPECT_EQ(ZELGame::s_packCount, 0) << c.what;
    }
}

TEST_F(PromoPacks, CutOrMalformedPacksFailWithoutCrashing)
{
    const promo::Bytes good = promo::encodePack(samplePack(u"Cut"));
    struct Case
    {
        const char* what;
        promo::Bytes bytes;
    };
    promo::Bytes selfShared;
    {
        promo::Pack pack = samplePack(u"Cut");
        pack.icon.sharedOffset = 1 << 30;
        selfShared = promo::encodePack(pack);
    }
    promo::Bytes hugeBlock = good;
    // Bytes 1 to 4 hold the first block's length, which becomes 0x7FFFFFFF, the largest signed
    // 32-bit value: a check for negative lengths alone wouldn't stop it.
    hugeBlock[1] = 0xFF;
    hugeBlock[2] = 0xFF;
    hugeBlock[3] = 0xFF;
    hugeBlock[4] = 0x7F;
    const Case cases[] = {
        {"cut in the icon", promo::Bytes(good.begin(), good.begin() + 120)},
        {"a shared offset outside the file", selfShared},
        {"a block longer than the file", hugeBlock},
        {"empty", {}},
    };
    for (const Case& c : cases)
    {
        folders.writeDocument("CUTS_EN.ZEL", c.bytes);
        ZELGame game;
        game.SetCode("CUTS");
        game.SetFileName("CUTS_EN.ZEL");
        // The digest matches the broken bytes, so the MD5 check can't be what refuses them;
        // LoadRes() has to find the damage itself.
        game.SetMD5(zel::md5Text(c.bytes.data(), c.bytes.size()).c_str());
        game.SetPriority(1, 1);
        game.CheckForStatus();
        EXPECT_FALSE(game.LoadRes()) << c.what;
        EXPECT_FALSE(game.m_resLoaded) << c.what;
    }
}

TEST_F(PromoPacks, TheMD5IsComparedWithMd5sum)
{
    if (!testsupport::haveProgram("md5sum"))
        GTEST_SKIP() << "no md5sum";
    const promo::Bytes bytes = promo::encodePack(samplePack(u"Digest"));
    folders.writeDocument("DIGS_EN.ZEL", bytes);
    const std::string listing = folders.document("digest.txt");
    ASSERT_EQ(testsupport::runCommand("md5sum '" + folders.document("DIGS_EN.ZEL") + "' > '" +
                                      listing + "'"),
              0);
    // md5sum prints the 32 digits first and in lower case, while MD5Matches() expects capitals.
    std::string md5 = testsupport::readTextFile(listing).substr(0, 32);
    for (char& c : md5)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(zel::MD5Matches("DIGS_EN.ZEL", md5.c_str()));
    std::string lower = testsupport::readTextFile(listing).substr(0, 32);
    // A digest without letters would read the same in both cases and make the next check
    // meaningless.
    EXPECT_EQ(lower == md5, false) << "the digest has letters, lower case must differ";
    EXPECT_FALSE(zel::MD5Matches("DIGS_EN.ZEL", lower.c_str()));
    EXPECT_FALSE(zel::MD5Matches("MISSING", md5.c_str()));
}

TEST_F(PromoPacks, AnOwnPackWithAnotherMD5IsNotUsed)
{
    const promo::Bytes bytes = promo::encodePack(samplePack(u"Stale"));
    folders.writeDocument("STAL_EN.ZEL", bytes);
    ZELGame game;
    game.SetCode("STAL");
    game.SetFileName("STAL_EN.ZEL");
    // Well formed but wrong, so it is the comparison that refuses the pack; the priority in slot 0
    // then drops from 1 to 0.
    game.SetMD5(std::string(32, 'A').c_str());
    game.SetPriority(1, 0);
    game.CheckForStatus();
    EXPECT_FALSE(game.m_available);
    EXPECT_EQ(game.GetPriority(0), 0);
}

TEST_F(PromoPacks, TheWindowFileGivesTheLookOfTheModuleLanguage)
{
    std::vector<promo::Bytes> images;
    // Reds 1 to 16 mark the common images by position; starting at 1 keeps them apart from the 0
    // that redOf() gives for no image.
    for (int i = 0; i < 16; ++i)
        images.push_back(png(2, 2, static_cast<std::uint8_t>(i + 1)));
    // Two images for each of six languages: language 2 gets the reds 100 + 2 * 2 = 104 and 105,
    // and language 5, the last, 110 and 111.
    for (int language = 0; language < 6; ++language)
        for (int i = 0; i < 2; ++i)
            images.push_back(png(1, 1, static_cast<std::uint8_t>(100 + language * 2 + i)));
    folders.writeResource("window", promo::encodeWindow(images));
    folders.writeResource("badge.png", png(7, 7, 77));
    ZEL zel(nullptr, nullptr, nullptr, 2);
    zel.loadWindow();
    EXPECT_EQ(redOf(zel.m_arrowUpImage), 1);
    EXPECT_EQ(redOf(zel.m_QuillmarImage), 3);
    EXPECT_EQ(redOf(zel.m_screenshotBackgroundImage), 14);
    ASSERT_NE(zel.m_backgroundTexture, nullptr);
    EXPECT_EQ(redOf(zel.m_backgroundTexture->getImage()), 15);
    EXPECT_EQ(redOf(zel.m_highlightTexture->getImage()), 16);
    ASSERT_NE(zel.m_newPriceTexture, nullptr);
    EXPECT_EQ(redOf(zel.m_secondBadgeTexture->getImage()), 104);
    EXPECT_EQ(redOf(zel.m_newPriceTexture->getImage()), 105);
    EXPECT_EQ(redOf(zel.m_badgeImage), 77);

    // Cut in the language blocks: what came before stays, the rest is none.
    promo::Bytes cut = promo::encodeWindow(images);
    cut.resize(cut.size() - 100);
    folders.writeResource("window", cut);
    // Language 5 comes last in the file, so its second image is lost to the cut, while the common
    // images ahead of it are still read.
    ZEL late(nullptr, nullptr, nullptr, 5);
    late.loadWindow();
    EXPECT_EQ(redOf(late.m_infoButtonImage), 8);
    EXPECT_EQ(late.m_newPriceTexture, nullptr);
}

} // namespace
