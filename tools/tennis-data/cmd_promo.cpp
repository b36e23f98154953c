// tennis-data promo DATA_DIR OUT_DIR: the promotion module's files and the
// catalogue that tennis-server serves; tennis-data promo dump FILE: any of
// them printed through the module's own readers.
#include "Command.h"

#include "OutputFile.h"
#include "PngWriter.h"
#include "PromoArt.h"
#include "PromoWriter.h"
#include "StringTableWriter.h"
#include "Utf8Text.h"

#include "base/ShellGlobals.h"
#include "promo/ZEL.h"
#include "promo/ZELConfig.h"
#include "promo/ZELFiles.h"
#include "promo/ZELGame.h"
#include "promo/ZELcStr.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace tennisdata
{

namespace fs = std::filesystem;
namespace promo = writers::promo;

// Builds the promotion files from the text sources under promo/, or prints one of them through the
// classes that read it in the game. build reads and checks the sources, draws each game once, and
// then encodes packs, index, configurations and window, queueing every result in one OutputBatch
// whose commit is the last step. The offsets and MD5 sums tie these stages together, so their
// order matters. dump works through the module's global state: it sets the source folder and the
// language, then chooses a reader by the file's name.
static int runPromo(const Args& args);

TENNIS_DATA_COMMAND(promoCommand, "promo",
                    "promo DATA_DIR OUT_DIR\n"
                    "       promo dump FILE\n\n"
                    "  DATA_DIR  the repository's data/ (reads promo/ in it)\n"
                    "  OUT_DIR   gets zeldata, ZELConfig, textures, window, strings.bar and\n"
                    "            badge.png, and promo-catalogue/ for tennis-server --catalogue\n"
                    "  FILE      one of those files, a pack (.ZEL), a configuration or a\n"
                    "            price-state file",
                    "build the promotion module's files, or print one", runPromo);

namespace
{

// The pack's file name is appended directly, so the closing slash has to stay. The loopback host
// means that a client finds these packs only on its own machine.
constexpr const char* kPackServer = "http://127.0.0.1:8780/packs/";

// The position of a code in languages is the language index used for the text table, so the order
// in identity.txt counts.
struct Identity
{
    std::string game, version, title;
    std::vector<std::string> languages;
};

// shipped decides where the packs go: into "textures" with the program, or into single files for
// the catalogue server.
struct Game
{
    promo::ConfigGame entry;
    bool shipped = false;
    promo::GameArt art;
    std::string shortName, description;
};

// Empty fields between two tabs are kept, but a tab at the end of the line adds no empty last
// field: "a", tab, tab, "b" gives three fields, "a", tab gives one.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Blank lines and lines starting with "#" are left out. The rest is added to what lines already
// holds, and a source above 1 MiB is refused.
bool readLines(const fs::path& path, std::vector<std::string>& lines, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!writers::readInputFile(path.string(), 1 << 20, bytes, error))
        return false;
    std::stringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return true;
}

// Lines without exactly two fields and unknown keys are passed over; the check at the end is what
// catches a missing game code or language list.
bool readIdentity(const fs::path& dir, Identity& identity, std::string& error)
{
    std::vector<std::string> lines;
    if (!readLines(dir / "identity.txt", lines, error))
        return false;
    for (const std::string& line : lines)
    {
        const std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != 2)
            continue;
        if (fields[0] == "game")
            identity.game = fields[1];
        else if (fields[0] == "version")
            identity.version = fields[1];
        else if (fields[0] == "title")
            identity.title = fields[1];
        else if (fields[0] == "languages")
        {
            std::stringstream in(fields[1]);
            for (std::string code; in >> code;)
                identity.languages.push_back(code);
        }
    }
    // Later loops run to kLanguageCount and index languages without a check of their own, so the
    // count has to be exact here.
    if (identity.game.size() != 4 || identity.languages.size() != ZELcStr::kLanguageCount)
    {
        error = "identity.txt: a four-character game and six languages are needed";
        return false;
    }
    return true;
}

// The fields are, in order: code, three priorities, new-price flag, shipped flag, theme, hue,
// title, short name, price list and description. The description comes last, so leaving it empty
// gives 11 fields and the line is refused.
bool readCatalogue(const fs::path& dir, std::vector<Game>& games, std::string& error)
{
    std::vector<std::string> lines;
    if (!readLines(dir / "catalogue.txt", lines, error))
        return false;
    for (const std::string& line : lines)
    {
        const std::vector<std::string> f = splitTabs(line);
        if (f.size() != 12 || f[0].size() != 4)
        {
            error = "catalogue.txt: a line without its 12 fields: " + line;
            return false;
        }
        Game game;
        game.entry.code = f[0];
        for (int i = 0; i < 3; ++i)
            game.entry.priority[i] = std::stoi(f[1 + static_cast<std::size_t>(i)]);
        // The two flags are spelled differently in the source: "1" for a new price, "yes" for a
        // shipped game. Any other text counts as no.
        game.entry.hasNewPrice = f[4] == "1";
        game.shipped = f[5] == "yes";
        game.art.theme = std::stoi(f[6]);
        game.art.hue = std::stof(f[7]);
        game.art.title = f[8];
        game.shortName = f[9];
        game.entry.priceList = f[10];
        game.description = f[11];
        games.push_back(game);
    }
    return true;
}

bool png(promo::Canvas& canvas, promo::Bytes& bytes, std::string& error)
{
    return writers::encodePng(canvas.image(), bytes, error);
}

// The pictures of one game: cover, icon, three screenshots.
bool drawGame(const promo::GameArt& art, promo::Pack& pack, std::string& error)
{
    // The || chain stops at the first step that fails, so error still holds that step's message.
    promo::Canvas cover(161, 255), icon(57, 57);
    if (!promo::drawCover(art, cover, error) || !promo::drawIcon(art, icon, error) ||
        !png(cover, pack.cover.image, error) || !png(icon, pack.icon.image, error))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        // The middle screenshot lies on its side, 240 by 160; the first and the last stand
        // upright, 160 by 240.
        promo::Canvas shot(i == 1 ? 240 : 160, i == 1 ? 160 : 240);
        if (!promo::drawScreenshot(art, i, shot, error) ||
            !png(shot, pack.screenshots[i].image, error))
            return false;
    }
    return true;
}

std::u16string utf16(const std::string& utf8)
{
    std::u16string text;
    writers::utf8ToUtf16(utf8, text);
    return text;
}

// Adds the bytes to the batch under this path. The files are put in place by the commit at the end
// of build.
bool write(writers::OutputBatch& outputs, const fs::path& path, const promo::Bytes& bytes,
           std::string& error)
{
    return outputs.add(path.string(), bytes, error);
}

struct WindowPiece
{
    int width, height;
};
// The index into this table is also the number given to drawWindowImage and the image's place in
// the window file, so an entry can't be moved alone. Entry 8, for example, is the 320 by 480 one.
constexpr WindowPiece kWindowPieces[16] = {
    {32, 20}, {32, 20},   {200, 40},
    {92, 42}, {70, 36},   {71, 41},
    {80, 30}, {24, 24},   {320, 480},
    {30, 30}, {30, 30},   {30, 30},
    {30, 30}, {310, 210}, {promo::kBackgroundTextureWidth, promo::kBackgroundTextureHeight},
    {64, 64},
};
// The badge words are indexed by language number, as the text table is, so a change of the
// language order has to be made here too.
const char* const kNewBadge[6] = {"NEW", "NEUF", "NEU", "NUOVO", "NUEVO", "新作"};
const char* const kPriceBadge[6] = {"SALE", "PROMO", "PREIS", "SALDI", "OFERTA", "セール"};

// Puts 28 images in a row: the 16 window pieces, then a "new" and a price badge for each language.
// A badge therefore sits at 16 + 2 * language + i, which makes the price badge of language 2 image
// 21.
bool buildWindow(promo::Bytes& bytes, promo::Bytes& badge, std::string& error)
{
    std::vector<promo::Bytes> images;
    for (int i = 0; i < 16; ++i)
    {
        promo::Canvas canvas(kWindowPieces[i].width, kWindowPieces[i].height);
        promo::Bytes image;
        if (!promo::drawWindowImage(i, canvas, error) || !png(canvas, image, error))
            return false;
        images.push_back(image);
    }
    for (int language = 0; language < 6; ++language)
        for (int i = 0; i < 2; ++i)
        {
            promo::Canvas canvas(40, 40);
            promo::Bytes image;
            if (!promo::drawBadge(i == 0 ? kNewBadge[language] : kPriceBadge[language],
                                  i == 0 ? 0x2E6EDEFF : 0xF23E20FF, canvas, error) ||
                !png(canvas, image, error))
                return false;
            images.push_back(image);
        }
    bytes = promo::encodeWindow(images);
    // The separate badge is drawn once, with the English word and the colour of the price badges,
    // and becomes badge.png.
    promo::Canvas canvas(40, 40);
    return promo::drawBadge("NEW", 0xF23E20FF, canvas, error) && png(canvas, badge, error);
}

// The text table of every language, from promo/strings/LANG.txt.
bool readTextTable(const fs::path& dir, const Identity& identity, promo::Bytes& table,
                   std::string& error)
{
    // texts and limits grow together, one entry per language, so that encodeTextTable can match
    // each language's strings with its own limit.
    std::vector<std::vector<std::u16string>> texts;
    std::vector<int> limits;
    for (int language = 0; language < ZELcStr::kLanguageCount; ++language)
    {
        std::vector<std::uint8_t> source;
        std::vector<std::u16string> strings;
        const fs::path path = dir / "strings" / (identity.languages[language] + ".txt");
        // The parse runs only if the read worked. Either way error holds the reason, and the path
        // is put in front of it because several language files are read in turn.
        if (!writers::readInputFile(path.string(), 1 << 20, source, error) ||
            !writers::parseStringSource(std::string(source.begin(), source.end()), strings, error))
        {
            error = path.string() + ": " + error;
            return false;
        }
        // Texts are looked up by their number, so one missing or extra string would shift all that
        // follow it.
        if (strings.size() != ZELcStr::kTextCount)
        {
            error = path.string() + ": 41 texts are needed";
            return false;
        }
        texts.push_back(strings);
        limits.push_back(ZELcStr::LANG_INFO[language].codeUnits);
    }
    return promo::encodeTextTable(texts, limits, table, error);
}

// Every source is read before anything is written, and nothing replaces the
// files until all of them are made: a missing language's table used to fail
// after "zeldata" was already rewritten.
int build(const fs::path& dataDir, const fs::path& outDir)
{
    std::string error;
    const fs::path dir = dataDir / "promo";
    Identity identity;
    std::vector<Game> games;
    promo::Bytes table;
    if (!readIdentity(dir, identity, error) || !readCatalogue(dir, games, error) ||
        !readTextTable(dir, identity, table, error))
        return fail(error);
    // An empty catalogue would replace the games on offer with none.
    if (games.empty())
        return fail((dir / "catalogue.txt").string() + " lists no games");
    const fs::path catalogue = outDir / "promo-catalogue";
    std::error_code ec;
    fs::create_directories(catalogue / "config", ec);
    fs::create_directories(catalogue / "packs", ec);
    if (ec)
        return fail("cannot create '" + catalogue.string() + "': " + ec.message());

    // The identity and the text table.
    writers::OutputBatch outputs;
    // The identity and the text table are only queued here; a failure further down still leaves
    // the old files in place.
    if (!write(outputs, outDir / "zeldata",
               promo::encodeIdentity({identity.game, identity.version, identity.languages}),
               error) ||
        !write(outputs, outDir / "strings.bar", table, error))
        return fail(error);

    // Packs: this game's own and the shipped ones in "textures", the others
    // on the catalogue server; each game's pictures are drawn once.
    struct Drawn
    {
        // Pictures and texts that are the same in every language. The short name stays UTF-8
        // beside the pack and is converted when the pack of a language is made.
        promo::Pack pack;
        std::string shortName;
        bool shipped;
        std::string code;
    };
    // The program's own game comes first and the catalogue's games follow in file order. This
    // order carries over to the pack index, so it also decides the pack numbers.
    std::vector<Drawn> drawn;
    {
        Drawn own;
        own.code = identity.game;
        own.shipped = true;
        own.shortName = identity.title;
        promo::GameArt art{identity.title, 95.0f, 3};
        if (!drawGame(art, own.pack, error))
            return fail(error);
        own.pack.name = utf16(identity.title);
        own.pack.description = utf16("Our own tennis game.");
        drawn.push_back(own);
    }
    for (const Game& game : games)
    {
        Drawn d;
        d.code = game.entry.code;
        d.shipped = game.shipped;
        if (!drawGame(game.art, d.pack, error))
            return fail(error);
        d.pack.name = utf16(game.art.title);
        d.shortName = game.shortName;
        d.pack.description = utf16(game.description);
        drawn.push_back(d);
    }
    std::vector<promo::IndexedPack> shipped;
    std::int32_t offset = 0;
    std::size_t packCount = 0;
    // A shipped game counts once per language, because each language gets a pack of its own in the
    // index.
    for (const Drawn& d : drawn)
        packCount += d.shipped ? identity.languages.size() : 0;
    // Packs start behind the index, which takes 4 bytes and 19 more per pack. With the program's
    // own game and two shipped ones in six languages that is 18 packs, so the first starts at 4 +
    // 19 * 18 = 346. The number is needed before any pack is encoded, since picture positions are
    // counted from the start of the file.
    offset = 4 + 19 * static_cast<std::int32_t>(packCount);
    std::map<std::string, promo::Bytes> downloadable;
    for (const Drawn& d : drawn)
    {
        // Picture positions of this game's first language. It is declared inside the game loop, so
        // that no game refers to the pictures of another.
        std::vector<std::int32_t> blocks;
        for (std::size_t language = 0; language < identity.languages.size(); ++language)
        {
            // A copy per language, because the shared offsets set below must not reach the drawn
            // original.
            promo::Pack pack = d.pack;
            pack.shortName = utf16(d.shortName);
            // The configurations further down build the same name again to find the pack, for
            // example "ABCD_EN.ZEL" for the code ABCD and the language EN. Both places have to
            // change together.
            const std::string name = d.code + "_" + identity.languages[language] + ".ZEL";
            // A pack for download is a file by itself and has no neighbour to borrow pictures
            // from, so it is encoded with all its images and without a starting offset.
            if (!d.shipped)
            {
                downloadable[name] = promo::encodePack(pack);
                continue;
            }
            // The other languages' packs share the first one's pictures.
            if (!blocks.empty())
            {
                // The order must be the one in which encodePack reports its offsets, since
                // blocks[b] is given to the block at place b.
                promo::ImageBlock* shared[5] = {&pack.cover, &pack.icon, &pack.screenshots[0],
                                                &pack.screenshots[1], &pack.screenshots[2]};
                for (int b = 0; b < 5; ++b)
                    shared[b]->sharedOffset = blocks[static_cast<std::size_t>(b)];
            }
            std::vector<std::int32_t> offsets;
            // encodePack gets the pack's own start, fills offsets with the places of its pictures,
            // and its size moves the start on to the next pack: 1000 bytes at 346 put the next one
            // at 1346.
            offset += static_cast<std::int32_t>(promo::encodePack(pack, &offsets, offset).size());
            // Only the first language's pack holds the pictures, so only its offsets are kept for
            // the others.
            if (blocks.empty())
                blocks = offsets;
            // The pack itself is stored, and encodePackIndex encodes it when it writes the file.
            // Its layout has to come out as measured here, in the same order, or the shared
            // offsets would point at the wrong bytes.
            shipped.push_back({name, pack});
        }
    }
    promo::Bytes textures;
    if (!promo::encodePackIndex(shipped, textures, error) ||
        !write(outputs, outDir / "textures", textures, error))
        return fail(error);
    // The map hands the packs over sorted by name, so the order of writing does not depend on the
    // catalogue.
    for (const auto& [name, bytes] : downloadable)
        if (!write(outputs, catalogue / "packs" / name, bytes, error))
            return fail(error);

    // The configurations: the program's own with the shipped games, and the
    // server's per language with every game.
    std::vector<promo::ConfigGame> resource;
    for (const Game& game : games)
        if (game.shipped)
        {
            // Works on a copy, since the same entry is used again for the server's configurations.
            // The pack of a shipped game is not downloaded, so its MD5 field just gets 32
            // characters to fill it.
            promo::ConfigGame entry = game.entry;
            entry.md5 = std::string(32, '0');
            resource.push_back(entry);
        }
    promo::Bytes bytes;
    if (!promo::encodeConfig(resource, bytes, error) ||
        !write(outputs, outDir / "ZELConfig", bytes, error))
        return fail(error);
    for (const std::string& language : identity.languages)
    {
        std::vector<promo::ConfigGame> entries;
        for (const Game& game : games)
        {
            promo::ConfigGame entry = game.entry;
            entry.md5 = std::string(32, '0');
            if (!game.shipped)
            {
                // File name, address and sum differ by language, which is why each language gets a
                // configuration of its own.
                entry.fileName = entry.code + "_" + language + ".ZEL";
                entry.url = kPackServer + entry.fileName;
                // The subscript finds the very bytes queued under "packs", so the sum matches the
                // file that is served. A name spelled differently from the one used in the pack
                // loop would add an empty entry and hash nothing.
                const promo::Bytes& pack = downloadable[entry.fileName];
                entry.md5 = zel::md5Text(pack.data(), pack.size());
            }
            entries.push_back(entry);
        }
        if (!promo::encodeConfig(entries, bytes, error) ||
            !write(outputs, catalogue / "config" / ("ZELCFG_" + language), bytes, error))
            return fail(error);
    }

    promo::Bytes window, badge;
    // commit stands last in the chain, so it runs only when the window, the badge and everything
    // queued before them were made.
    if (!buildWindow(window, badge, error) || !write(outputs, outDir / "window", window, error) ||
        !write(outputs, outDir / "badge.png", badge, error) || !outputs.commit(error))
        return fail(error);
    return 0;
}

// ---------------------------------------------------------------- dump

std::string sizeOf(const zel::ImagePtr& image)
{
    // A missing image is printed as "none", a loaded one as its size, such as "161x255".
    return image == nullptr ? "none"
                            : std::to_string(image->width) + "x" + std::to_string(image->height);
}

void printGame(ZELGame& game)
{
    std::printf("  name \"%s\", short \"%s\"\n  description \"%s\"\n",
                zel::utf8(game.GetName()).c_str(), zel::utf8(game.GetShortName()).c_str(),
                zel::utf8(game.GetDescription()).c_str());
    // The splash is an object around its image and may itself be missing, so it is tested before
    // its image is asked for; the other pictures are passed straight to sizeOf.
    std::printf("  cover %s, icon %s, screenshots %s %s %s\n",
                game.GetSplash() ? sizeOf(game.GetSplash()->getImage()).c_str() : "none",
                sizeOf(game.GetIcon()).c_str(), sizeOf(game.GetScreenshot(0)).c_str(),
                sizeOf(game.GetScreenshot(1)).c_str(), sizeOf(game.GetScreenshot(2)).c_str());
}

// The caller must have set the pack index first, and for a pack in its own file also the file
// name. Success needs both the main resources and the screenshots.
bool loadPack(ZELGame& game)
{
    game.m_available = true;
    game.SetPriority(1, 1);
    return game.LoadRes() && game.LoadScreenshots();
}

// Takes the bare file name, so dump has to put the folder into g_SourcePath before the call.
int dumpConfig(const std::string& name)
{
    std::FILE* file = zel::openFile(name.c_str());
    if (file == nullptr)
        return fail("cannot open " + name);
    std::int32_t count = 0;
    bool mismatch = false;
    const bool head = zel::readConfigHead(file, count, mismatch);
    std::printf("configuration %s, %d games\n", mismatch ? "of another version" : "v1.3.1", count);
    // Starting from the result of the head keeps the loop from reading entries after a bad one.
    // The first unreadable entry ends the loop too, while those before it stay printed.
    bool good = head;
    for (int i = 0; good && i < count; ++i)
    {
        zel::ConfigEntry entry;
        good = zel::readConfigEntry(file, entry);
        if (good)
            std::printf("%s priorities %d %d %d%s\n  prices %s\n  MD5 %s\n  URL %s\n  file %s\n",
                        entry.code.c_str(), entry.priority[0], entry.priority[1], entry.priority[2],
                        entry.hasNewPrice ? ", new price" : "", entry.priceList.c_str(),
                        entry.md5.c_str(), entry.url.c_str(), entry.fileName.c_str());
    }
    // Both outcomes come through here, so the file is closed before the failure is reported.
    std::fclose(file);
    return good ? 0 : fail(name + ": unreadable");
}

int dump(const fs::path& path)
{
    // The module's readers would wait on a pipe, read a device, or take a
    // file of gigabytes for an empty one, and say only that it is unreadable.
    std::string error;
    if (!writers::checkInputFile(path.string(), writers::LargestInputFile, error))
        return fail(error);
    const std::string name = path.filename().string();
    // The readers are given file names without a folder, so the folder goes into the module's
    // global. absolute is needed for a plain name such as "zeldata", whose parent path would
    // otherwise be empty.
    std::snprintf(g_SourcePath, sizeof(g_SourcePath), "%s",
                  fs::absolute(path).parent_path().string().c_str());
    // Gives the module a language for the files that don't bring one, before the ZEL object is
    // made.
    std::snprintf(ZEL::s_zelDataLang, sizeof(ZEL::s_zelDataLang), "EN");
    ZEL zel(nullptr, nullptr, nullptr, 0);
    if (name == "zeldata")
    {
        if (!zel.InitZELData())
            return fail("zeldata: unreadable");
        std::printf("game %s, version %s, %d languages, language 0: %s\n", ZEL::s_zelDataGame,
                    ZEL::s_zelDataVersion, ZEL::s_zelDataLangs, ZEL::s_zelDataLang);
        return 0;
    }
    if (name == "ZELConfig" || name.rfind("ZELCFG_", 0) == 0)
        return dumpConfig(name);
    // A price-state file is plain text of at most 999 bytes here and is printed as it stands,
    // without a reader of the module.
    if (name.rfind("priceUpdate_", 0) == 0)
    {
        std::vector<std::uint8_t> bytes;
        if (!writers::readInputFile(path.string(), 999, bytes, error))
            return fail(error);
        std::printf("%s\n", std::string(bytes.begin(), bytes.end()).c_str());
        return 0;
    }
    if (name == "textures")
    {
        // Fills the static pack table and its count, which the loop below runs over, so it has to
        // succeed first.
        if (!ZELGame::ReadPackIndex())
            return fail("textures: unreadable");
        std::printf("%d packs\n", ZELGame::s_packCount);
        for (int i = 0; i < ZELGame::s_packCount; ++i)
        {
            std::printf("%s at %d\n", ZELGame::s_packs[static_cast<std::size_t>(i)].name,
                        ZELGame::s_packs[static_cast<std::size_t>(i)].offset);
            // A new object for every pack, so nothing loaded from one pack can show up in the
            // printout of the next.
            ZELGame game;
            game.m_packIndex = i;
            if (!loadPack(game))
                return fail("textures: pack " + std::to_string(i) + " unreadable");
            printGame(game);
        }
        return 0;
    }
    // The length test makes sure that something stands in front of the extension and keeps the
    // subtraction from wrapping.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".ZEL")
    {
        ZELGame game;
        game.SetFileName(name.c_str());
        // The index -1 stands for no place in "textures"; the pack is found by the file name set
        // above.
        game.m_packIndex = -1;
        if (!loadPack(game))
            return fail(name + ": unreadable");
        printGame(game);
        return 0;
    }
    if (name == "window")
    {
        // The number of languages normally comes from "zeldata", which is not read on this path,
        // so it is set by hand before the window is loaded.
        ZEL::s_zelDataLangs = 6;
        zel.loadWindow();
        std::printf("arrows %s %s, logo %s, buttons %s %s %s %s %s, background %s\n",
                    sizeOf(zel.m_arrowUpImage).c_str(), sizeOf(zel.m_arrowDownImage).c_str(),
                    sizeOf(zel.m_QuillmarImage).c_str(), sizeOf(zel.m_buyButtonImage).c_str(),
                    sizeOf(zel.m_backButtonImage).c_str(), sizeOf(zel.m_videoButtonImage).c_str(),
                    sizeOf(zel.m_sendButtonImage).c_str(), sizeOf(zel.m_infoButtonImage).c_str(),
                    sizeOf(zel.m_bgImage).c_str());
        std::printf("tabs %s %s %s %s, frame %s\n", sizeOf(zel.m_bsTabIcon).c_str(),
                    sizeOf(zel.m_wnTabIcon).c_str(), sizeOf(zel.m_catalogTabIcon).c_str(),
                    sizeOf(zel.m_feedbackTabIcon).c_str(),
                    sizeOf(zel.m_screenshotBackgroundImage).c_str());
        // These textures are held by pointers that may be empty, so the pointer is tested before
        // its image is measured.
        auto texture = [](const std::unique_ptr<ZELTexture>& t)
        { return t ? sizeOf(t->getImage()) : std::string("none"); };
        std::printf("textures %s %s, badges %s %s\n", texture(zel.m_backgroundTexture).c_str(),
                    texture(zel.m_highlightTexture).c_str(),
                    texture(zel.m_secondBadgeTexture).c_str(),
                    texture(zel.m_newPriceTexture).c_str());
        // loadWindow's outcome is judged by this texture alone. The sizes are printed first, so a
        // failed load still shows which pictures came through.
        return zel.m_newPriceTexture ? 0 : fail("window: unreadable");
    }
    if (name == "strings.bar")
    {
        // The buffers must exist before the first LoadTexts and are freed after the last language.
        ZELcStr::AllocStringBuffers();
        for (int language = 0; language < ZELcStr::kLanguageCount; ++language)
        {
            // Each language is printed right after it is loaded, because GetNSString takes only a
            // text number and no language.
            if (!ZELcStr::LoadTexts(language))
                return fail("strings.bar: language " + std::to_string(language) + " unreadable");
            std::printf("language %d\n", language);
            for (int i = 0; i < ZELcStr::kTextCount; ++i)
                std::printf("  %2d %s\n", i, zel::utf8(ZELcStr::GetNSString(i)).c_str());
        }
        ZELcStr::Free();
        return 0;
    }
    return fail("no promotion file: " + name);
}

} // namespace

static int runPromo(const Args& args)
{
    // Tested first because both forms have two arguments. A data folder named just "dump" is
    // therefore taken as the command and has to be given as "./dump".
    if (args.size() == 2 && args[0] == "dump")
        return dump(args[1]);
    if (args.size() != 2)
        return usageError(promoCommand);
    std::error_code ec;
    // Comes before the output folder is made, so a mistyped DATA_DIR leaves no empty folder
    // behind.
    if (!fs::is_directory(args[0], ec))
        return fail("no data folder '" + args[0] + "'");
    fs::create_directories(args[1], ec);
    return build(args[0], args[1]);
}

} // namespace tennisdata
