// The promotion files `tennis-data promo` makes, read by the module and
// served by tennis-server.
#include "PromoFixtures.h"

#include "base/ShellGlobals.h"
#include "promo/ZEL.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"
#include "promo/ZELSettings.h"
#include "promo/ZELUpdater.h"
#include "promo/ZELcStr.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace promotest;
namespace fs = std::filesystem;

namespace
{

// Runs tennis-data twice for the whole suite, into two separate folders, since generating the
// files is the slow part. Each test then points g_SourcePath at the first folder and drives the
// module from there. TearDown frees the pack index, which ZELGame holds statically, so one test's
// index doesn't reach the next.
class PromoBundle : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        out = new testsupport::TempDir;
        again = new testsupport::TempDir;
        const std::string tool = (testsupport::binDir() / "tennis-data").string();
        const std::string data = (testsupport::sourceDir() / "data").string();
        // built is true only if both runs exit with 0. The && skips the second run when the first
        // fails, and SetUp then stops each test before it can read a half-written folder.
        built = testsupport::runCommand(tool + " promo '" + data + "' '" + out->path().string() +
                                        "' > /dev/null") == 0 &&
                testsupport::runCommand(tool + " promo '" + data + "' '" + again->path().string() +
                                        "' > /dev/null") == 0;
    }
    static void TearDownTestSuite()
    {
        delete out;
        delete again;
    }
    void SetUp() override
    {
        ASSERT_TRUE(built);
        std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", out->path().c_str());
    }
    void TearDown() override { ZELGame::FreePackIndex(); }

    static testsupport::TempDir* out;
    static testsupport::TempDir* again;
    static bool built;
    PromoFolders folders;
};

testsupport::TempDir* PromoBundle::out = nullptr;
testsupport::TempDir* PromoBundle::again = nullptr;
bool PromoBundle::built = false;

TEST_F(PromoBundle, TheSameSourcesGiveTheSameBytes)
{
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out->path()))
    {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), out->path());
        EXPECT_EQ(testsupport::readTextFile(entry.path()),
                  testsupport::readTextFile(again->path() / relative))
            << relative;
    }
    // Without a lower bound an empty output folder would pass, because the loop above would
    // compare nothing.
    EXPECT_GT(files, 6 + 6 + 6);
}

TEST_F(PromoBundle, TheModuleReadsEveryFile)
{
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s", out->path().c_str());
    // The last argument is a zero-based index into the languages of the identity file, and here
    // index 2 reads back as "DE".
    ZEL zel(nullptr, nullptr, nullptr, 2);
    ASSERT_TRUE(zel.InitZELData());
    EXPECT_STREQ(ZEL::s_zelDataLang, "DE");
    std::snprintf(ZEL::s_zelDataLocale, sizeof(ZEL::s_zelDataLocale), "DE");
    ASSERT_TRUE(ZELGame::ReadPackIndex());
    EXPECT_FALSE(ZELGame::getMainShortTitle().empty());
    zel.ReadConfig();
    // An empty catalogue would skip every check in the loop, so it stops the test here.
    ASSERT_GT(zel.m_gameCount, 0);
    for (int i = 0; i < zel.m_gameCount; ++i)
    {
        ZELGame& game = *zel.m_games[static_cast<std::size_t>(i)];
        // CheckForStatus has to come first: it finds the game's pack and sets m_available, and
        // LoadRes then reads from that pack.
        game.CheckForStatus();
        EXPECT_TRUE(game.m_available) << game.GetCode();
        EXPECT_TRUE(game.LoadRes()) << game.GetCode();
        EXPECT_TRUE(game.LoadScreenshots()) << game.GetCode();
        ASSERT_NE(game.GetIcon(), nullptr);
        EXPECT_EQ(game.GetIcon()->width, 57);
        EXPECT_TRUE(game.GetPrice().has_value()) << game.GetCode();
        EXPECT_TRUE(game.IsLandscape(1));
        EXPECT_FALSE(game.IsLandscape(0));
        // A splash is optional, so its size is checked just for the games that have one.
        if (game.GetSplash() != nullptr)
        {
            EXPECT_EQ(game.GetSplash()->getImage()->width, 161);
            EXPECT_EQ(game.GetSplash()->getImage()->height, 255);
        }
    }
    zel.loadWindow();
    ASSERT_NE(zel.m_bgImage, nullptr);
    EXPECT_EQ(zel.m_bgImage->width, 320);
    EXPECT_EQ(zel.m_bgImage->height, 480);
    EXPECT_NE(zel.m_newPriceTexture, nullptr);
    EXPECT_NE(zel.m_badgeImage, nullptr);
    // The buffers must exist before LoadTexts fills them. Each pass loads one language over the
    // last, and Free ends the use after the final one.
    ZELcStr::AllocStringBuffers();
    for (int language = 0; language < ZELcStr::kLanguageCount; ++language)
    {
        ASSERT_TRUE(ZELcStr::LoadTexts(language)) << language;
        for (int text = 0; text < ZELcStr::kTextCount; ++text)
            EXPECT_FALSE(ZELcStr::GetNSString(text).empty()) << language << " " << text;
    }
    ZELcStr::Free();
}

TEST_F(PromoBundle, TheServedCatalogueDownloadsItsPacks)
{
    CatalogueServer server((out->path() / "promo-catalogue").string());
    ASSERT_NE(server.port(), 0);
    // This is a copy, so the changes made through settings() below leave it as it was, and the
    // last line can put the whole set back.
    const zel::Settings saved = zel::settings();
    zel::settings().reachability = 2;
    zel::settings().cataloguePort = server.port();
    zel::settings().catalogueServer = "http://127.0.0.1:" + std::to_string(server.port());
    ZEL zel(nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(zel.InitZELData());
    std::snprintf(ZEL::s_zelDataLocale, sizeof(ZEL::s_zelDataLocale), "US");
    ASSERT_TRUE(ZELGame::ReadPackIndex());
    ZELUpdater updater;
    updater.initAndDownloadConfig();
    // The download runs on its own, so the state means something only once isRunning is false.
    // State 2 is the successful end.
    waitFor([&] { return !updater.isRunning(); });
    ASSERT_EQ(updater.getState(), 2);
    // The configuration is read after the download because a downloaded one takes precedence over
    // the one in the resources.
    zel.ReadConfig();
    int downloaded = 0;
    for (int i = 0; i < zel.m_gameCount; ++i)
    {
        ZELGame& game = *zel.m_games[static_cast<std::size_t>(i)];
        game.CheckForStatus();
        // Games whose pack ships with the program need no download. The others are fetched one at
        // a time, each waited for before the next starts.
        if (game.m_available)
            continue;
        updater.UpdateGame(&game);
        waitFor([&] { return !updater.isRunning(); });
        ASSERT_EQ(updater.getState(), 2) << game.GetCode();
        EXPECT_EQ(updater.deliverFinishedGame(), &game);
        // The status is taken again so that m_available reflects the pack that has just arrived,
        // before LoadRes opens it.
        game.CheckForStatus();
        EXPECT_TRUE(game.m_available);
        EXPECT_TRUE(game.LoadRes());
        ++downloaded;
    }
    // Proves that at least one game went through the download path, since the loop would also pass
    // if every pack had shipped.
    EXPECT_GT(downloaded, 0);
    zel::settings() = saved;
}

} // namespace
