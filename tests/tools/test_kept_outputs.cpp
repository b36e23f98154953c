// A writing verb whose sources are missing, empty or partial is refused with
// a line naming what is wrong, and what it would have replaced stays byte for
// byte as it was, with nothing left beside it: an empty data folder once made
// empty archives over a whole bundle, with no word said.
#include "DataTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using datatool::readText;

// Every file under the folder, by its path inside it, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    // Keys are paths relative to the folder with forward slashes, and a directory gets the marker
    // "(folder)" in place of bytes, so an added or removed empty directory changes the map too.
    // The map sorts its keys, so two snapshots compare equal whatever order the iterator walks in.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).generic_string()] =
            entry.is_regular_file() ? readText(entry.path().string()) : "(folder)";
    return files;
}

// Creates missing parent folders and replaces any file already there. Binary mode writes "\n" and
// zero bytes as given. The stream is a temporary, so it is closed by the end of the statement and
// a command started afterwards reads the whole text.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The text without its lines that start with `start`.
std::string withoutLines(const std::string& text, const std::string& start)
{
    std::string kept;
    for (std::size_t at = 0; at < text.size();)
    {
        // One past the line's newline, or the text's size when the last line has none. For "9
        // a\n10 b" (8 characters) the first pass gives min(3, 7) + 1 = 4; the second finds no
        // newline and gives min(npos, 7) + 1 = 8. The loop condition rules out empty text, so
        // size() - 1 cannot wrap.
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        if (text.compare(at, start.size(), start) != 0)
            kept += text.substr(at, end - at);
        at = end;
    }
    return kept;
}

// One refused run: how the sources are made (in `data`, emptied first, or
// beside it), the command line, and a part of the line it must print.
struct Refusal
{
    const char* what;
    // Receives the path of `data`, which already exists and is empty. Left as {}, the command runs
    // against that empty folder.
    std::function<void(const fs::path& folder)> prepare;
    std::string arguments;
    // Looked for anywhere in the run's stderr, so a fragment is enough; a trailing "\n" also pins
    // where the line ends.
    const char* message;
};

// Runs the tool inside a temporary folder with a fixed layout: `full` holds the complete sources
// that copies are taken from, `data` the sources of the current refusal, `out` the outputs under
// watch and `err` the last run's messages. `err` lies outside `out`, so it never shows up in a
// snapshot.
class KeptOutputs : public testing::Test
{
protected:
    void SetUp() override
    {
        datatool::copyDataFolder(dir.file("full"));
        fs::create_directories(dir.file("out"));
    }

    int run(const std::string& arguments)
    {
        // The shell changes into the folder first, which is why the command lines can use relative
        // paths. When the arguments chain a second call with &&, the redirections apply to that
        // last call only, so `err` then holds its messages and not those of the first.
        return testsupport::runCommand("cd '" + dir.path().string() + "' && " + datatool::tool() +
                                       " " + arguments + " >/dev/null 2>err");
    }

    // A copy of the repository's data folder as `data`, changed by `change`.
    void copyData(const std::function<void(const fs::path& data)>& change = {})
    {
        // Cleared first because fs::copy without an overwrite option fails on files that already
        // exist, and because leftovers of an earlier change would mix with the new copy.
        fs::remove_all(dir.file("data"));
        fs::copy(dir.file("full"), dir.file("data"), fs::copy_options::recursive);
        if (change)
            change(dir.file("data"));
    }

    // Each refusal leaves `out` as the good run left it.
    void expectRefused(const std::vector<Refusal>& refusals)
    {
        // Taken once, before the loop, so each refusal is measured against the good run and not
        // against whatever the previous refusal left.
        const std::map<std::string, std::string> before = snapshot(dir.file("out"));
        // With nothing in `out` the comparisons below would prove nothing. A failure here returns
        // from this helper only; the calling test goes on.
        ASSERT_FALSE(before.empty());
        for (const Refusal& refusal : refusals)
        {
            SCOPED_TRACE(refusal.what);
            fs::remove_all(dir.file("data"));
            fs::create_directories(dir.file("data"));
            if (refusal.prepare)
                refusal.prepare(dir.file("data"));
            // Exactly 1 is the tool's refusal; another non-zero status, such as that of a crash,
            // fails the test.
            EXPECT_EQ(run(refusal.arguments), 1) << refusal.arguments;
            const std::string err = readText(dir.file("err"));
            EXPECT_NE(err.find(refusal.message), std::string::npos) << err;
            // A leftover temporary file fails this as well as changed bytes, since it adds a key
            // to the map. Comparing inside EXPECT_TRUE keeps whole archives out of the failure
            // message.
            EXPECT_TRUE(snapshot(dir.file("out")) == before) << "the output is unchanged";
        }
    }

    testsupport::TempDir dir;
};

TEST_F(KeptOutputs, ABundleIsNeverReplacedFromIncompleteSources)
{
    // The bundle the build made, as a player's copy of it.
    const char* const bundle[] = {
        "Actor.pak",   "a2d.pak",     "playfield.pak",    "scripted_data.pak", "sprites.pak",
        "strings.pak", "texture.pak", "m_gamebegins.mis", "m_lose.mis",        "m_menu.mis",
        "m_title.mis", "m_win.mis",   "oconf.bar"};
    for (const char* name : bundle)
        fs::copy_file(testsupport::binDir() / name, dir.file("out/" + std::string(name)));
    // Turns a change to a full copy into a `prepare` step. The inner lambda captures `change` by
    // value because it runs later, inside expectRefused, when the argument passed here is gone. It
    // ignores the path it is given, as copyData rebuilds `data` itself.
    const auto copy = [&](const std::function<void(const fs::path&)>& change)
    { return [this, change](const fs::path&) { copyData(change); }; };
    const std::string line = "bundle data out";
    // Messages of the form "(missing or empty): sound/music.txt\n" check that the named source is
    // the only one reported: another before or after it would break the match.
    expectRefused({
        {"an empty folder",
         {},
         line,
         "lacks the bundle's sources (missing or empty): "
         "a2d/clips.json, fonts.json, match/clips.txt"},
        {"no folder at all", {}, "bundle nowhere out", "no data folder 'nowhere'"},
        {"only the archives' own folders",
         [&](const fs::path& data)
         { fs::copy(dir.file("full/bundle"), data / "bundle", fs::copy_options::recursive); },
         line, "sound/voices.txt, strings/*.txt"},
        {"no music", copy([](const fs::path& data) { fs::remove(data / "sound/music.txt"); }), line,
         "(missing or empty): sound/music.txt\n"},
        {"an empty font list",
         copy([](const fs::path& data) { writeFile(data / "fonts.json", ""); }), line,
         "(missing or empty): fonts.json\n"},
        {"no string tables",
         copy(
             [](const fs::path& data)
             {
                 fs::remove_all(data / "strings");
                 // The folder is put back empty, so the case is a folder without tables and not a
                 // missing folder.
                 fs::create_directories(data / "strings");
             }),
         line, "(missing or empty): strings/*.txt\n"},
        {"no sheets",
         copy(
             [](const fs::path& data)
             {
                 // The sheets stay in the folder but no longer match *.json. Should the iterator
                 // meet a renamed sheet again, it only gains another ".old", which still does not
                 // match.
                 for (const fs::directory_entry& sheet : fs::directory_iterator(data / "sheets"))
                     fs::rename(sheet.path(), sheet.path().string() + ".old");
             }),
         line, "(missing or empty): sheets/*.json\n"},
        // Found wanting only once every archive is made: none is replaced.
        {"music that describes nothing",
         copy([](const fs::path& data) { writeFile(data / "sound/music.txt", "# none yet\n"); }),
         line, "sound/music.txt describes no music"},
    });
    // Nor is a folder made for a bundle that could not be made.
    copyData([](const fs::path& data)
             { writeFile(data / "strings/STR_Menu_FULL.EN.txt", "1\ta\n1\tb\n"); });
    // `fresh` does not exist beforehand, unlike `out`. The sources are complete here, so the run
    // gets past the check for missing ones and fails on the repeated index 1.
    EXPECT_EQ(run("bundle data fresh"), 1);
    EXPECT_NE(readText(dir.file("err")).find("index 1 is given twice"), std::string::npos)
        << readText(dir.file("err"));
    EXPECT_FALSE(fs::exists(dir.file("fresh")));
}

TEST_F(KeptOutputs, NoWritingVerbReplacesAFileFromLessThanItNeeds)
{
    struct Verb
    {
        const char* what;
        // Makes the sources beside `data` and the outputs in `out`.
        std::string made;
        // Run against the outputs that `made` has just left in `out`, and aimed at those same
        // paths.
        std::vector<Refusal> refusals;
    };
    // These sources lie beside `data`, because expectRefused empties `data` before each refusal.
    writeFile(dir.file("a.txt"), "a");
    writeFile(dir.file("b.txt"), "b");
    writeFile(dir.file("lines.txt"), "one\ntwo\n");
    writeFile(dir.file("sprite.json"),
              R"({"texture": {"width": 4, "height": 4, "fill": [{"rect": [0, 0, 4, 4],
                  "argb": "FF00FF00"}]}, "modules": [[0, 0, 4, 4]], "frames": [[[0, 0, 0, 0]]]})");
    // Read by the good `font sprite` run, so the test depends on this font being installed at this
    // path.
    const std::string face = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const auto promoCopy = [&](const std::function<void(const fs::path& promo)>& change)
    {
        // Copies only the promo folder into the empty `data`, then hands `change` that subfolder,
        // not `data`. `change` is captured by value since the returned function outlives this
        // call.
        return [this, change](const fs::path& data)
        {
            fs::copy(dir.file("full/promo"), data / "promo", fs::copy_options::recursive);
            change(data / "promo");
        };
    };
    const auto matchCopy = [&](const std::function<void(const fs::path& match)>& change)
    {
        return [this, change](const fs::path& data)
        {
            fs::copy(dir.file("full/match"), data / "match", fs::copy_options::recursive);
            change(data / "match");
        };
    };
    // Each verb has a good run and its refusals. The two character lists differ on purpose: two
    // zero bytes are read as a list with no characters, while an empty file is not accepted as a
    // list, and the expected messages tell them apart.
    const Verb verbs[] = {
        {"pack",
         "pack out/files.pak a.txt b.txt",
         {{"a missing file", {}, "pack out/files.pak missing.txt", "missing.txt"},
          {"one file of two missing", {}, "pack out/files.pak a.txt missing.txt", "missing.txt"},
          {"a folder", {}, "pack out/files.pak data", "is a folder"}}},
        {"promo",
         "promo full out",
         {{"no promotion sources", {}, "promo data out", "identity.txt"},
          {"a language's texts missing",
           promoCopy([](const fs::path& promo) { fs::remove(promo / "strings/SP.txt"); }),
           "promo data out", "SP.txt"},
          {"a catalogue of no games",
           promoCopy([](const fs::path& promo)
                     { writeFile(promo / "catalogue.txt", "# nothing on offer\n"); }),
           "promo data out", "lists no games"}}},
        {"sprite make",
         "sprite make sprite.json out/sprite.bsprite",
         {{"a missing description",
           {},
           "sprite make data/none.json out/sprite.bsprite",
           "none.json"},
          {"an empty description", [](const fs::path& data) { writeFile(data / "empty.json", ""); },
           "sprite make data/empty.json out/sprite.bsprite", "empty.json"},
          {"a description without modules",
           [](const fs::path& data)
           { writeFile(data / "bare.json", R"({"texture": {"width": 4, "height": 4}})"); },
           "sprite make data/bare.json out/sprite.bsprite", "the description has no modules"}}},
        {"font sprite",
         "font chartable out/charTable.txt ab && " + datatool::tool() + " font sprite " + face +
             " 12 out/charTable.txt out/font.bsprite",
         {{"a character list of no characters",
           [](const fs::path& data) { writeFile(data / "none.txt", std::string(2, '\0')); },
           "font sprite " + face + " 12 data/none.txt out/font.bsprite", "lists no characters"},
          {"an empty character list",
           [](const fs::path& data) { writeFile(data / "empty.txt", ""); },
           "font sprite " + face + " 12 data/empty.txt out/font.bsprite",
           "is not a character list"},
          {"a missing face",
           {},
           "font sprite data/none.ttf 12 out/charTable.txt out/font.bsprite",
           "none.ttf"},
          {"a list of no text", {}, "font chartable out/charTable.txt ''", "hold no characters"}}},
        {"strings make",
         "strings make lines.txt out/table.bin",
         {{"an empty source", [](const fs::path& data) { writeFile(data / "empty.txt", ""); },
           "strings make data/empty.txt out/table.bin", "holds no strings"},
          {"a missing source", {}, "strings make data/none.txt out/table.bin", "none.txt"}}},
        {"scene",
         "scene player 3 out/player.bdae --data full && " + datatool::tool() +
             " scene court 2 out --data full",
         {{"no player sources", {}, "scene player 3 out/player.bdae --data data", "players.txt"},
          {"a player model missing",
           matchCopy(
               [](const fs::path& match)
               {
                   const fs::path players = match / "players.txt";
                   // Only a line beginning with "9 " is dropped; one beginning "19 " stays, as the
                   // prefix is compared at the line's start.
                   writeFile(players, withoutLines(readText(players.string()), "9 "));
               }),
           "scene player 3 out/player.bdae --data data", "model 9 is missing"},
          {"no court sources", {}, "scene court 2 out --data data", "courts.json"},
          {"a court description of no courts",
           [this](const fs::path& data)
           {
               const std::string text = readText(dir.file("full/match/courts.json"));
               const std::string list = "\"courts\": [";
               // Keeps the file up to and including the opening bracket, then closes the list and
               // the object, which leaves a list of no courts. The marker must match the file's
               // spacing exactly: if it were not found, npos + 11 would wrap to 10 and keep just
               // ten characters.
               writeFile(data / "match/courts.json",
                         text.substr(0, text.find(list) + list.size()) + "]}\n");
           },
           "scene court 2 out --data data", "must list the 7 courts"}}},
    };
    for (const Verb& verb : verbs)
    {
        SCOPED_TRACE(verb.what);
        // Emptied for each verb, so the snapshot holds this verb's outputs alone.
        fs::remove_all(dir.file("out"));
        fs::create_directories(dir.file("out"));
        // Ends the whole test, later verbs included, if the good run fails, since the refusals
        // would have no proper output to protect.
        ASSERT_EQ(run(verb.made), 0) << readText(dir.file("err"));
        expectRefused(verb.refusals);
    }
}

} // namespace
