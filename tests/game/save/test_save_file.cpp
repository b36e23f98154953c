// The save file's layout and the start-up check that keeps, upgrades or
// recreates it.
#include "LogCapture.h"
#include "SaveFileTest.h"
#include "SaveFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Puts save files of every layout in a temporary folder, runs the start-up check on them and
// compares the file, the startup() result and the log with what is expected. Words are stored
// lowest byte first at fixed offsets: a header of 44 bytes, then four blocks of 628 bytes, so
// block n starts at 44 + 628 * n. Fresh files are spelled out byte by byte here, independent of
// the code under test, while filled ones come from fourProfiles() through encodeSaveImage(),
// usually with one thing damaged. A LogCapture only sees what happens after it is made, so its
// place in a test decides which messages count.
void putWord(Bytes& b, std::size_t offset, std::int32_t value)
{
    // Going through unsigned gives negative values their two's complement bytes: -86 is 0xFFFFFFAA
    // and is stored as AA FF FF FF.
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// A fresh profile block, written out field by field.
Bytes freshBlock(std::int32_t slot)
{
    // Starts from zeros, so every byte that is not set below is expected to be zero, padding
    // included.
    Bytes b(628, 0);
    putWord(b, 0, slot);
    const std::int32_t choices[] = {0, 2, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        putWord(b, 156 + 4 * i, choices[i]);
        putWord(b, 172 + 4 * i, choices[i]);
    }
    b[200] = 1;
    b[201] = 1;
    // The career starts at stage 1. The word at 216, the last active event, stays 0, and the one
    // at 220 opens the first event.
    putWord(b, 204, 1);
    putWord(b, 208, -86);
    putWord(b, 212, -2);
    putWord(b, 220, 1);
    // The two draws are 172 bytes each: 280 + 172 is 452, and 452 + 172 is 624, where the last
    // flag of the block lies.
    for (std::size_t draw : {280u, 452u})
    {
        for (int i = 0; i < 10; ++i)
            putWord(b, draw + 4 * i, 95 + i);
        // Eight positions hold players 0 to 7. The user's position, at draw + 92, stays 0.
        for (int i = 0; i < 8; ++i)
        {
            putWord(b, draw + 40 + 4 * i, i);
            b[draw + 72 + i] = 1;
            b[draw + 80 + i] = 1;
        }
        putWord(b, draw + 88, 3);
        putWord(b, draw + 96, 404);
        putWord(b, draw + 100, 419);
        putWord(b, draw + 132, 3);
        putWord(b, draw + 136, 3);
    }
    // Layout R blocks end just before this byte. The upgrade has to add it with the same value, 1.
    b[624] = 1;
    return b;
}

Bytes freshFile()
{
    Bytes b(44, 0);
    b[0] = 'i';
    // Nine words from offset 4 to 39. The first is the current profile, -1 for none, and the two
    // 75s are the music and sound volumes at 12 and 16. The last four header bytes stay 0.
    const std::int32_t header[] = {-1, -1, 75, 75, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        putWord(b, 4 + 4 * i, header[i]);
    for (int slot = 0; slot < 4; ++slot)
    {
        const Bytes block = freshBlock(slot);
        b.insert(b.end(), block.begin(), block.end());
    }
    return b;
}

// A file that cannot be opened gives an empty vector and no error, so a comparison with expected
// content fails by itself.
Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Values differ from slot to slot, so a block that ends up in the wrong place shows. Slot 2, for
// example, has the name player2, a total score of 102 and stage 7.
writers::SaveImage fourProfiles(char version)
{
    writers::SaveImage image;
    image.version = version;
    image.curUserId = 1;
    image.languageID = 2;
    image.musicVolume = 40;
    image.soundVolume = 60;
    image.controlType = 2;
    image.handType = 1;
    for (int n = 0; n < 4; ++n)
    {
        image.used[n] = 1;
        image.profiles[n].slot = n;
        image.profiles[n].name = "player" + std::to_string(n);
        image.profiles[n].totalScore = 100 + n;
        image.profiles[n].rankPoints[3] = 7 * n;
        image.profiles[n].lastMatchWon = n % 2;
        image.profiles[n].curOrder = 5 + n;
    }
    return image;
}

} // namespace

TEST_F(SaveFileTest, MissingFileBecomesAFreshFile)
{
    saved().inititalize();
    EXPECT_EQ(bytes(), freshFile());
}

TEST_F(SaveFileTest, CurrentFilesAreKeptAsTheyAre)
{
    // A current file may have 2556 bytes, or 3184 with 628 zeros after the last block, the size an
    // upgrade from layout R produces. Neither may be rewritten.
    for (std::size_t trailing : {std::size_t(0), std::size_t(628)})
    {
        writers::SaveImage image = fourProfiles('i');
        image.trailingZeros = trailing;
        const Bytes original = writers::encodeSaveImage(image);
        writeBytes(original);
        saved().inititalize();
        EXPECT_EQ(bytes(), original) << "size " << original.size();
    }
}

TEST_F(SaveFileTest, LayoutYGetsTheCurrentLetterAndKeepsItsData)
{
    Bytes original = writers::encodeSaveImage(fourProfiles('Y'));
    writeBytes(original);
    saved().inititalize();
    // Only the letter at offset 0 may change, so the expected file is the original with that one
    // byte replaced.
    original[0] = 'i';
    EXPECT_EQ(bytes(), original);
}

TEST_F(SaveFileTest, LayoutRBecomesACurrentFileWithItsProfilesMoved)
{
    const writers::SaveImage image = fourProfiles('R');
    const Bytes old = writers::encodeSaveImage(image);
    // 44 + 4 * 624, as blocks of layout R are four bytes shorter than current ones.
    ASSERT_EQ(old.size(), 2540u);
    writeBytes(old);
    saved().inititalize();

    const Bytes upgraded = bytes();
    // 44 + 4 * 628 is 2556, and another 628 bytes of zeros follow, which are checked further down.
    ASSERT_EQ(upgraded.size(), 3184u);
    EXPECT_EQ(upgraded[0], 'i');
    EXPECT_EQ(wordAt(upgraded, 4), 1);
    EXPECT_EQ(wordAt(upgraded, 12), 40);
    EXPECT_EQ(wordAt(upgraded, 16), 60);
    EXPECT_EQ(wordAt(upgraded, 28), 0) << "control type back to touch controls";
    EXPECT_EQ(wordAt(upgraded, 32), 1);
    // Each block moves four bytes further than the one before: slot 1 goes from 668 to 672, slot 3
    // from 1916 to 1928. The 624 old bytes must arrive unchanged, followed by the new flag.
    for (std::size_t n = 0; n < 4; ++n)
    {
        const std::size_t from = 44 + 624 * n;
        const std::size_t to = 44 + 628 * n;
        EXPECT_TRUE(std::equal(old.begin() + from, old.begin() + from + 624, upgraded.begin() + to))
            << "slot " << n;
        EXPECT_EQ(upgraded[to + 624], 1);
        EXPECT_EQ(upgraded[to + 625], 0);
    }
    EXPECT_TRUE(
        std::all_of(upgraded.begin() + 2556, upgraded.end(), [](auto b) { return b == 0; }));

    record::userSetting block;
    ASSERT_TRUE(saved().load(2, block));
    EXPECT_STREQ(block.name, "player2");
    EXPECT_EQ(block.totalScore, 102);
    // The fixture's career has a stage and no statuses: loading starts it
    // anew, the file keeps it.
    EXPECT_EQ(wordAt(upgraded, 44 + 628 * 2 + 204), 7);
}

TEST_F(SaveFileTest, LayoutRBlocksAreCheckedWhereTheyLie)
{
    // Slot 0 unused and full of garbage; slot 1 used and sound.
    writers::SaveImage image = fourProfiles('R');
    image.used[0] = 0;
    image.used[2] = 0;
    image.used[3] = 0;
    Bytes old = writers::encodeSaveImage(image);
    // If the check stepped by the current 628 bytes it would look for slot 1 at 672, not 668, and
    // if it ignored the used flags this garbage would condemn the whole file.
    std::fill(old.begin() + 44, old.begin() + 44 + 624, 0xFF);
    writeBytes(old);
    saved().inititalize();
    const Bytes upgraded = bytes();
    ASSERT_EQ(upgraded.size(), 3184u);
    record::userSetting block;
    ASSERT_TRUE(saved().load(1, block));
    EXPECT_STREQ(block.name, "player1");
}

TEST_F(SaveFileTest, LayoutRWithoutACurrentProfileIsUpgraded)
{
    writers::SaveImage image = fourProfiles('R');
    // -1 is the regular value for no current profile and must not count as damage, unlike the 4 in
    // the table below.
    image.curUserId = -1;
    writeBytes(writers::encodeSaveImage(image));
    saved().inititalize();
    ASSERT_EQ(bytes().size(), 3184u);
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    EXPECT_EQ(header.curUserId, -1);
    record::userSetting block;
    ASSERT_TRUE(saved().load(3, block));
    EXPECT_STREQ(block.name, "player3");
}

TEST_F(SaveFileTest, DamagedFilesAreRecreated)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*damage)(writers::SaveImage&, Bytes&);
    };
    // Layout R and Y files must have exactly the size of their layout, and a current file may not
    // exceed 3184 bytes. Header and profile values are tried one step outside their range, such as
    // volume 101. The name of sixteen letters fills its field and leaves no room for the ending
    // zero.
    const Case cases[] = {
        {"R: sound volume 101", [](writers::SaveImage& i, Bytes&) { i.soundVolume = 101; }},
        {"R: difficulty 3", [](writers::SaveImage& i, Bytes&) { i.difficulty = 3; }},
        {"R: unterminated name",
         [](writers::SaveImage& i, Bytes&) { i.profiles[2].name = "abcdefghijklmnop"; }},
        {"R: game type 1", [](writers::SaveImage& i, Bytes&) { i.profiles[0].gameType = 1; }},
        {"R: last match won 2",
         [](writers::SaveImage& i, Bytes&) { i.profiles[3].lastMatchWon = 2; }},
        {"R: draw flag 2", [](writers::SaveImage& i, Bytes&) { i.profiles[1].flags[0] = 2; }},
        {"R: slot index 4", [](writers::SaveImage& i, Bytes&) { i.profiles[1].slot = 4; }},
        {"R: current profile 4", [](writers::SaveImage& i, Bytes&) { i.curUserId = 4; }},
        {"R: cut short", [](writers::SaveImage&, Bytes& b) { b.resize(44 + 624 * 3); }},
        {"R: 3184 bytes", [](writers::SaveImage&, Bytes& b) { b.resize(3184, 0); }},
        {"Y: 3184 bytes",
         [](writers::SaveImage& i, Bytes& b)
         {
             i.version = 'Y';
             b.resize(3184, 0);
         }},
        {"i: too long",
         [](writers::SaveImage& i, Bytes& b)
         {
             i.version = 'i';
             b.resize(3185, 0);
         }},
        {"unknown letter", [](writers::SaveImage& i, Bytes&) { i.version = 'Q'; }},
    };
    for (const Case& c : cases)
    {
        // Each damage is applied to the image, then (idempotently) to its bytes.
        writers::SaveImage image = fourProfiles('R');
        Bytes content;
        // The first call sets the image, including the version letter, before it is encoded. What
        // it does to the still empty bytes is lost when they are assigned, so the second call is
        // the one that changes their size.
        c.damage(image, content);
        content = writers::encodeSaveImage(image);
        c.damage(image, content);
        // The copy kept by the case before would make this one ".bad.1".
        std::filesystem::remove(path + ".bad");
        writeBytes(content);
        saved().inititalize();
        EXPECT_EQ(bytes(), freshFile()) << c.what;
        EXPECT_EQ(saved().startup(), record::Startup::Replaced) << c.what;
        EXPECT_EQ(fileBytes(path + ".bad"), content) << c.what << ": the damaged file is kept";
    }
}

// A file longer than any save goes straight to being replaced, whatever its
// first letter says, and the log gives its real size.
TEST_F(SaveFileTest, OversizeFilesAreReplacedWithoutReadingTheirHeader)
{
    // 3185 is one byte more than the longest valid file, the tightest case, and 1 << 20 is a full
    // megabyte.
    for (std::size_t size :
         {std::size_t(3185), std::size_t(3186), std::size_t(5000), std::size_t(1) << 20})
    {
        // The header and the profiles are sound and carry the current letter, so only the size can
        // be the reason for replacing the file.
        Bytes content = writers::encodeSaveImage(fourProfiles('i'));
        content.resize(size, 0);
        std::filesystem::remove(path + ".bad");
        writeBytes(content);
        ::testing::internal::CaptureStdout();
        saved().inititalize();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("------- file sz = " + std::to_string(size) + "\n"), std::string::npos)
            << out;
        EXPECT_EQ(out.find("BAD DATA"), std::string::npos) << size;
        EXPECT_EQ(out.find("NEW_RECORD_VERSION"), std::string::npos)
            << size << ": the header of an oversize file is not read";
        EXPECT_EQ(saved().startup(), record::Startup::Replaced) << size;
        EXPECT_EQ(bytes(), freshFile()) << size;
        EXPECT_EQ(fileBytes(path + ".bad"), content) << size << ": the file is kept";
    }
}

// A file the game cannot use, or cannot even read, is the player's all the
// same: it is kept as it is, or beside its place, never lost.
TEST_F(SaveFileTest, TheSaveFileIsNeverLost)
{
    const Bytes current = writers::encodeSaveImage(fourProfiles('i'));
    struct Case
    {
        const char* what;
        bool unprivileged; // permission bits mean nothing to root
        std::function<void()> prepare;
        // Runs where the game would; 0 when every check holds.
        std::function<int()> run;
        std::function<void()> check;
    };
    // A file with no write bit for anyone stays as it is, whoever runs the
    // game: root, who passes every permission check, rewrote it with 0600.
    const auto makeReadOnly = [&]
    {
        writeBytes(current);
        std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    };
    // Step 1 is that start-up keeps and reads the file, step 2 that a save fails and says why. The
    // LogCapture is made in between, so the messages must come from the save.
    const auto saveOverReadOnly = [&]
    {
        saved().inititalize();
        record::userSetting block;
        record::gameSetting header;
        if (saved().startup() != record::Startup::Kept || !saved().load(1, block) ||
            std::string(block.name) != "player1" || !saved().load(header))
            return 1;
        LogCapture log;
        header.musicVolume = 3;
        return saved().save(header) ||
                       !log.contains("Cannot save the game: the save file is not writable",
                                     irr::ELL_ERROR) ||
                       !log.contains("Permission denied")
                   ? 2
                   : 0;
    };
    const auto keptReadOnly = [&]
    {
        EXPECT_EQ(bytes(), current);
        struct stat status;
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mode must still be 0444: neither a chmod nor a replacement by a new file may have
        // happened.
        EXPECT_EQ(status.st_mode & 07777, 0444u);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    };
    const Case cases[] = {
        {"a read-only file is read and kept byte for byte", true, makeReadOnly, saveOverReadOnly,
         keptReadOnly},
        {"a read-only file is kept whoever runs the game", false, makeReadOnly, saveOverReadOnly,
         keptReadOnly},
        {"an unreadable file is kept and reported", true,
         [&]
         {
             writeBytes(current);
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         [&]
         {
             LogCapture log;
             saved().inititalize();
             if (saved().startup() != record::Startup::Unreadable ||
                 !log.contains("Cannot read the save file", irr::ELL_ERROR) ||
                 !log.contains("Permission denied"))
                 return 1;
             // The game goes on with a fresh record in memory, and says saves fail.
             record::gameSetting header;
             if (!saved().load(header) || header.curUserId != -1 || header.musicVolume != 75)
                 return 2;
             // Cleared so that the message found next comes from the save and not from the
             // start-up before it.
             log.clear();
             return saved().save(header) || !log.contains("could not be read") ? 3 : 0;
         },
         [&]
         {
             // Gives the owner read access again, as the comparison below could not open the file
             // otherwise.
             std::filesystem::permissions(path, std::filesystem::perms::owner_read);
             EXPECT_EQ(bytes(), current);
             EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
         }},
        {"a cut-short current file keeps its profiles", false,
         [&] { writeBytes(Bytes(current.begin(), current.begin() + 1000)); },
         [&]
         {
             // Byte 1000 lies inside slot 1, which spans 672 to 1299, far enough in to keep its
             // name. Slot 2 starts at 1300, so it is read as zeros with only its slot number
             // filled in.
             saved().inititalize();
             record::userSetting first, second, third;
             if (saved().startup() != record::Startup::Kept || !saved().load(0, first) ||
                 !saved().load(1, second) || !saved().load(2, third))
                 return 1;
             return std::string(first.name) == "player0" && first.totalScore == 100 &&
                            std::string(second.name) == "player1" && third.slot == 2 &&
                            third.name[0] == 0
                        ? 0
                        : 2;
         },
         [&] { EXPECT_EQ(bytes(), Bytes(current.begin(), current.begin() + 1000)); }},
        {"a file one byte too long is kept as .bad and replaced", false,
         [&] { writeBytes(Bytes(3185, 'x')); },
         [&]
         {
             LogCapture log;
             saved().inititalize();
             if (saved().startup() != record::Startup::Replaced || !log.contains("kept as"))
                 return 1;
             // A second damaged file is kept beside the first, not over it.
             log.clear();
             writeBytes(Bytes(3185, 'y'));
             saved().inititalize();
             return saved().startup() == record::Startup::Replaced &&
                            log.contains("tennis_iphone_record.sav.bad.1")
                        ? 0
                        : 2;
         },
         [&]
         {
             EXPECT_EQ(bytes(), freshFile());
             EXPECT_EQ(fileBytes(path + ".bad"), Bytes(3185, 'x'));
             EXPECT_EQ(fileBytes(path + ".bad.1"), Bytes(3185, 'y'));
         }},
        {"past ten kept copies the oldest goes and the others move down", false,
         [&]
         {
             // Makes .bad and .bad.1 to .bad.9, each holding its own number, so the check can see
             // where every copy went.
             for (int i = 0; i < 10; ++i)
                 std::ofstream(path + ".bad" + (i == 0 ? "" : "." + std::to_string(i)))
                     << "copy " << i;
             writeBytes(Bytes(3185, 'z'));
         },
         [&]
         {
             LogCapture log;
             saved().inititalize();
             return saved().startup() == record::Startup::Replaced &&
                            log.contains("tennis_iphone_record.sav.bad.9") &&
                            log.contains("The oldest set-aside save file is removed: " + path +
                                         ".bad")
                        ? 0
                        : 1;
         },
         [&]
         {
             const auto text = [](const std::string& name)
             {
                 const Bytes b = fileBytes(name);
                 return std::string(b.begin(), b.end());
             };
             // Each copy moves down one place: copy 0 is gone, copy 1 takes the plain .bad name,
             // copy 9 becomes .bad.8, and the new file gets the freed .bad.9.
             EXPECT_EQ(text(path + ".bad"), "copy 1");
             EXPECT_EQ(text(path + ".bad.8"), "copy 9");
             EXPECT_EQ(fileBytes(path + ".bad.9"), Bytes(3185, 'z'));
             EXPECT_FALSE(std::filesystem::exists(path + ".bad.10"));
         }},
        {"a FIFO at the save path is reported, never waited on", false,
         [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         [&]
         {
             LogCapture log;
             // Opening a FIFO for reading normally blocks until somebody writes to it, so a
             // start-up that simply opened the path would hang here.
             saved().inititalize();
             if (saved().startup() != record::Startup::Unreadable ||
                 !log.contains("not a regular file", irr::ELL_ERROR))
                 return 1;
             record::gameSetting header;
             if (!saved().load(header) || header.musicVolume != 75)
                 return 2;
             return saved().save(header) ? 3 : 0;
         },
         [&]
         {
             // Looks at the type only, since reading the FIFO would block the test itself.
             EXPECT_EQ(std::filesystem::symlink_status(path).type(),
                       std::filesystem::file_type::fifo);
             EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
         }},
        {"a link at the save path is left alone, not followed", false,
         [&]
         {
             std::ofstream(folder.file("elsewhere")) << "elsewhere";
             // The target is relative to the link's own folder, so it names the file written in
             // the line above.
             std::filesystem::create_symlink("elsewhere", path);
         },
         [&]
         {
             saved().inititalize();
             record::gameSetting header;
             return saved().startup() == record::Startup::Unreadable && saved().load(header) &&
                            !saved().save(header)
                        ? 0
                        : 1;
         },
         [&]
         {
             EXPECT_TRUE(std::filesystem::is_symlink(path));
             EXPECT_EQ(fileBytes(folder.file("elsewhere")),
                       Bytes({'e', 'l', 's', 'e', 'w', 'h', 'e', 'r', 'e'}));
         }},
        {"under umask 000 the file is still the player's alone", false,
         [&] { writeBytes(current); },
         [&]
         {
             // With an empty umask a new file gets exactly the mode its creator asks for, so a
             // request for 0666 would show. The umask belongs to the whole process and is put back
             // before the lambda returns.
             const mode_t old = ::umask(0);
             saved().inititalize();
             record::gameSetting header;
             const bool saved_ = saved().load(header) && saved().save(header);
             // Removed so that the second start has to create the file anew. That new file is the
             // one whose permissions are checked.
             std::filesystem::remove(saved().filePath());
             saved().inititalize();
             ::umask(old);
             return saved_ && saved().startup() == record::Startup::Created ? 0 : 1;
         },
         [&]
         {
             EXPECT_EQ(std::filesystem::status(path).permissions(),
                       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
         }},
        {"a temporary file left by a crash is removed at start", false,
         [&]
         {
             writeBytes(current);
             std::ofstream(path + ".tmp") << "half a save";
         },
         [&]
         {
             saved().inititalize();
             return saved().startup() == record::Startup::Kept ? 0 : 1;
         },
         [&]
         {
             EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
             EXPECT_EQ(bytes(), current);
         }},
        {"a link planted as the temporary file is not written through", false,
         [&]
         {
             writeBytes(current);
             std::ofstream(folder.file("victim")) << "victim";
         },
         [&]
         {
             saved().inititalize();
             // The link is made after the start, because start-up removes a leftover temporary
             // file and would take the link away before the save meets it.
             std::filesystem::create_symlink("victim", saved().filePath() + ".tmp");
             record::gameSetting header;
             return saved().load(header) && saved().save(header) ? 0 : 1;
         },
         [&]
         {
             // Had the save opened the link for writing, its bytes would have gone into this file.
             EXPECT_EQ(fileBytes(folder.file("victim")), Bytes({'v', 'i', 'c', 't', 'i', 'm'}));
             EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases use the same path, so the folder is emptied first: a kept .bad copy, a link or
        // a FIFO from the case before would change the result.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        c.prepare();
        if (c.unprivileged)
        {
            const int result = testsupport::runUnprivileged(folder.path(), [&] { return c.run(); });
            // -1 means that the case could not be run as another user. It is then skipped with its
            // check, which relies on run() having happened.
            if (result == -1)
            {
                std::printf("[  SKIPPED ] %s: cannot run as an unprivileged user\n", c.what);
                continue;
            }
            EXPECT_EQ(result, 0);
        }
        else
            EXPECT_EQ(c.run(), 0);
        c.check();
    }
}

TEST_F(SaveFileTest, ACrashBeforeTheRenameKeepsThePreviousFile)
{
    saved().inititalize();
    const Bytes before = bytes();
    // Makes save() stop with the temporary file written but not yet renamed. The save file is only
    // ever replaced by that rename, so it must still hold its previous bytes.
    saved().setStopBeforeRename(true);
    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    header.musicVolume = 10;
    EXPECT_FALSE(saved().save(header));
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(std::filesystem::exists(path + ".tmp"));

    saved().setStopBeforeRename(false);
    saved().setSyncToDisk(true);
    // The temporary file left by the stopped save must not get in the way: the next save succeeds,
    // and the rename takes the file away.
    EXPECT_TRUE(saved().save(header));
    EXPECT_EQ(wordAt(bytes(), 12), 10);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(SaveFileTest, ASaveThatCannotBeWrittenIsReported)
{
    record::gameSetting header;
    EXPECT_FALSE(saved().save(header)) << "no file yet";
    // No fresh file can be made where the game starts: its saves say so,
    // and never that a file could not be read.
    saved().setFilePath(folder.file("missing/folder/record.sav"));
    saved().inititalize();
    // Made after the failed start, so only what the save itself says is examined.
    LogCapture log;
    EXPECT_FALSE(saved().save(header));
    EXPECT_TRUE(log.contains("the save file could not be written at start", irr::ELL_ERROR));
    EXPECT_FALSE(log.contains("could not be read"));
    record::userSetting block;
    // A valid slot, so the refusal comes from the file that could not be made and not from the
    // slot number.
    block.slot = 0;
    EXPECT_FALSE(saved().save(block));
}

TEST_F(SaveFileTest, OutOfRangeValuesAreResetOnLoad)
{
    // In a current file, values out of range do not condemn the file. Each is reset on its own
    // when it is loaded, and the sound values around it stay.
    writers::SaveImage image = fourProfiles('i');
    image.curUserId = 9;
    image.languageID = 6;
    image.musicVolume = 300;
    image.soundVolume = -1;
    image.difficulty = 7;
    image.controlType = -2;
    image.profiles[1].slot = 3;
    image.profiles[1].name = "abcdefghijklmnop";
    image.profiles[1].lastMatchWon = 5;
    Bytes content = writers::encodeSaveImage(image);
    // 44 + 628 is the start of slot 1. These two fields are written straight into the bytes, at
    // 888 and 1044.
    putWord(content, 44 + 628 + 216, 99);      // last active event
    putWord(content, 44 + 628 + 280 + 92, -3); // our player in the World Tour draw
    writeBytes(content);
    saved().inititalize();

    record::gameSetting header;
    ASSERT_TRUE(saved().load(header));
    EXPECT_EQ(header.curUserId, -1);
    EXPECT_EQ(header.languageID, -1);
    EXPECT_EQ(header.musicVolume, 75);
    EXPECT_EQ(header.soundVolume, 75);
    EXPECT_EQ(header.difficulty, 0);
    EXPECT_EQ(header.controlType, 0);
    // The stored current profile 9 was reset to none, so there is no profile to set up.
    EXPECT_EQ(saved().initDataByUserSetting(), -1);

    record::userSetting block;
    ASSERT_TRUE(saved().load(1, block));
    // The position in the file decides: the block says 3 but lies in slot 1.
    EXPECT_EQ(block.slot, 1);
    // The field holds sixteen bytes, so the last letter gives way to the ending zero.
    EXPECT_STREQ(block.name, "abcdefghijklmno");
    EXPECT_EQ(block.lastMatchWon, 0);
    EXPECT_EQ(block.tourment.LastActiveID, 0);
    // A broken draw is drawn anew.
    EXPECT_GE(block.showMatch[0].OurPlayerIndex, 0);
    EXPECT_LT(block.showMatch[0].OurPlayerIndex, 8);
}

TEST_F(SaveFileTest, SlotsOutsideTheFileAreRefused)
{
    saved().inititalize();
    record::userSetting block;
    for (int slot : {-2, 4, 1000})
        EXPECT_FALSE(saved().load(slot, block)) << slot;
    // -1 asks for the current profile, which a fresh file does not have.
    EXPECT_FALSE(saved().load(-1, block)) << "no current profile";
    block.slot = 4;
    EXPECT_FALSE(saved().save(block));
    // The refused save must not have touched a single byte.
    EXPECT_EQ(bytes(), freshFile());
}

TEST_F(SaveFileTest, AProfileBeyondTheEndOfTheFileReadsAsZeros)
{
    saved().inititalize();
    Bytes content = bytes();
    // Leaves 772 bytes: slot 0 whole and the first 100 bytes of slot 1. The file is cut after
    // start-up, so the load itself has to cope with the short block.
    content.resize(44 + 628 + 100);
    writeBytes(content);
    record::userSetting block;
    ASSERT_TRUE(saved().load(1, block));
    EXPECT_EQ(block.slot, 1);
    EXPECT_EQ(block.tourment.CurOrder, 1) << "a career of zeros starts anew";
    // A fresh block has 1 here, so the 0 shows that the lost part was filled with zeros and not
    // with a new profile's values.
    EXPECT_EQ(block.isFirstEnterGame, 0);
}
