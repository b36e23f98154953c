// The built bundle's 2D content read as the game reads it: every sprite and
// font of the asset list, the character list, the string tables in six
// languages, the clips and their list; glyphs and the loading screen drawn
// on real GL; and the bundle built again to the same bytes.
#include "InterfaceWorld.h"
#include "LandscapeDevice.h"
#include "SpriteWriter.h"
#include "TennisVersion.h"
#include "TestSupport.h"

#include "base/DataFileList.h"
#include "base/DynamicJson.h"
#include "base/JsonReader.h"
#include "base/ShellGlobals.h"
#include "match/Environment.h"
#include "platform/Platform.h"
#include "platform/Screenshot.h"
#include "screens/InGameHelpPainter.h"
#include "screens/Loader.h"
#include "screens/court_select.h"
#include "screens/worldtour.h"
#include "shell/EAGLView.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/Text.h"
#include "ui/TextIds.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "IrrlichtDevice.h"
#include "SIrrCreationParameters.h"
#include "ui/SheetIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr const char* kArchives[] = {"texture.pak", "sprites.pak", "a2d.pak", "strings.pak",
                                     "playfield.pak"};
constexpr const char* kTables[] = {"STR_Menu_FULL", "STR_InGame_FULL"};
constexpr int kFonts[] = {font::kBigBlue, font::kMidBlue, font::kSmallBlue,
                          font::kMenuGreenBlueBig};

std::vector<std::uint8_t> readAll(irr::io::IFileSystem* fileSystem, const char* name)
{
    std::vector<std::uint8_t> bytes;
    irr::io::IReadFile* file = fileSystem->createAndOpenFile(name);
    if (file == nullptr)
        return bytes;
    bytes.resize(static_cast<std::size_t>(file->getSize()));
    if (!bytes.empty())
        file->read(bytes.data(), static_cast<irr::u32>(bytes.size()));
    file->drop();
    return bytes;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// A device over the bundle with the null driver, installed as the global
// device; the caches and the string tables are emptied afterwards.
class BundleContent : public testing::Test
{
protected:
    void SetUp() override
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.WindowWidth = 320;
        parameters.WindowHeight = 480;
        device = irr::createDeviceEx(parameters);
        ASSERT_NE(device, nullptr);
        previous = global_device;
        global_device = device;
        fileSystem = device->getFileSystem();
        ASSERT_TRUE(ui.mountArchives(device, kArchives)) << "the built bundle";
    }
    void TearDown() override
    {
        ui.unmount();
        global_device = previous;
        if (device != nullptr)
            device->drop();
    }

    std::vector<UTF16String> table(const std::string& name, const char* language)
    {
        const std::string file = name + "." + language + ".bin";
        const std::vector<std::uint8_t> bytes = readAll(fileSystem, file.c_str());
        std::vector<UTF16String> strings;
        EXPECT_TRUE(parseStringTable(bytes.data(), bytes.size(), file.c_str(), strings)) << file;
        return strings;
    }

    testsupport::InterfaceWorld ui;
    irr::IrrlichtDevice* device = nullptr;
    irr::IrrlichtDevice* previous = nullptr;
    irr::io::IFileSystem* fileSystem = nullptr;
};

// A frame that exists and shows something.
bool hasFrame(const ASprite& sprite, int frame)
{
    return frame < sprite.getFrameCount() && sprite.getFModules(frame) > 0;
}

// The width of a frame's pieces from its leftmost to its rightmost pixel.
int frameWidth(const ASprite& sprite, int frame)
{
    int left = 1 << 30, right = -(1 << 30);
    for (int i = 0; i < sprite.getFModules(frame); ++i)
    {
        int module = 0, dx = 0, dy = 0, flags = 0;
        if (!sprite.getFModule(frame, i, module, dx, dy, flags) || (flags & 0x10))
            continue;
        left = std::min(left, dx);
        right = std::max(right, dx + sprite.getModuleWidth(module));
    }
    return right - left;
}

int frameHeight(const ASprite& sprite, int frame)
{
    int top = 1 << 30, bottom = -(1 << 30);
    for (int i = 0; i < sprite.getFModules(frame); ++i)
    {
        int module = 0, dx = 0, dy = 0, flags = 0;
        if (!sprite.getFModule(frame, i, module, dx, dy, flags) || (flags & 0x10))
            continue;
        top = std::min(top, dy);
        bottom = std::max(bottom, dy + sprite.getModuleHeight(module));
    }
    return bottom - top;
}

TEST_F(BundleContent, EverySpriteOfTheAssetListLoadsWithAPowerOfTwoTexture)
{
    struct Needs
    {
        int index;
        std::vector<int> frames;
        std::vector<int> animations;
    };
    const std::vector<Needs> needs = {
        {sheet::kMainMenuBg, {1}, {1, 2}},
        {sheet::kInterface1, {64, 65}, {}},
        {sheet::kVpad,
         {0, 17, 18, 21, 22, 32, 33},
         {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
        {sheet::kIngameInterface, {7, 8, 20, 21, 22, 23}, {}},
        {sheet::kHelp, {80, 81, 82, 83, 84}, {}},
        {sheet::kSplash, {0, 1, 2}, {}},
        {sheet::kLogo, {0}, {}},
        // The court selection: the attribute icons; the courts' pictures,
        // the wheel's highlights and the courts' flags.
        {sheet::kInterface1, {66, 67, 117, 118, 119, 120, 121, 122}, {}},
        {sheet::kSelection2,
         {9,  11, 13, 16, 21, 29, 31, 63, 64, 65, 66, 67,
          68, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80},
         {}},
    };
    int checked = 0;
    for (int spriteIndex = 0; spriteIndex < DATA_H_FILE_COUNT; ++spriteIndex)
    {
        const std::string name = DATA_H_FILE_LIST[spriteIndex];
        if (name.size() < 8 || name.substr(name.size() - 8) != ".bsprite")
            continue;
        EXPECT_EQ(DATA_H_FILE_LIST[spriteIndex + 1], writers::spriteTextureName(name)) << name;
        ASprite* sprite = ASpriteManager::getInstance().LoadASprite(spriteIndex);
        ASSERT_NE(sprite, nullptr) << name;
        ASSERT_TRUE(sprite->isValid()) << name;
        EXPECT_TRUE(isPowerOfTwo(sprite->getTextureWidth())) << name;
        EXPECT_TRUE(isPowerOfTwo(sprite->getTextureHeight())) << name;
        EXPECT_TRUE(hasFrame(*sprite, 0) || sprite->getFrameCount() > 1) << name;
        for (const Needs& need : needs)
            if (need.index == spriteIndex)
            {
                for (int frame : need.frames)
                    EXPECT_TRUE(hasFrame(*sprite, frame)) << name << " frame " << frame;
                for (int animation : need.animations)
                    EXPECT_GT(sprite->getAFrameCount(animation), 0)
                        << name << " animation " << animation;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 27);

    // The painters' measures: a 110-pixel fill, a 128-pixel track and a
    // 34-pixel thumb, a slider bar longer than the knob's 104-pixel travel.
    ASprite& bars = *ASpriteManager::getInstance()[sheet::kInterface1];
    EXPECT_EQ(frameWidth(bars, 65), 110);
    ASprite& match = *ASpriteManager::getInstance()[sheet::kIngameInterface];
    EXPECT_EQ(frameHeight(match, 7), 128);
    EXPECT_EQ(frameHeight(match, 8), 34);
    EXPECT_GE(frameWidth(match, 22), 104);
    EXPECT_EQ(frameWidth(match, 22), frameWidth(match, 23));
}

TEST_F(BundleContent, EveryCharacterOfEveryTableHasAGlyphInEveryFont)
{
    std::set<char16_t> used;
    for (const char* name : kTables)
        for (const char* language : LANGS)
            for (const UTF16String& text : table(name, language))
                for (unsigned short c : text)
                    if (c >= 32 && !(c == '|' && std::string(language) == "JP"))
                        used.insert(static_cast<char16_t>(c));
    ASSERT_GT(used.size(), 150u) << "six languages use accents, kana and kanji";

    for (int index : kFonts)
    {
        ASpriteFont* font = ASpriteFontManager::getInstance().LoadASpriteFont(index, 0);
        ASSERT_NE(font, nullptr) << index;
        ASprite* sprite = font->getSprite();
        ASSERT_NE(sprite, nullptr) << index;
        const int glyphs = sprite->getFModules(0);
        EXPECT_GT(font->getLineHeight(), 8) << index;
        EXPECT_LT(font->getLineHeight(), 256) << index;
        for (int g = 0; g < glyphs; ++g)
        {
            int module = 0, dx = 0, dy = 0, flags = 0;
            ASSERT_TRUE(sprite->getFModule(0, g, module, dx, dy, flags));
            EXPECT_LT(sprite->getModuleWidth(module), 256) << index << " glyph " << g;
            EXPECT_LT(sprite->getModuleHeight(module), 256) << index << " glyph " << g;
        }
        for (char16_t c : used)
        {
            const auto found = ASpriteFont::m_CharIndexTable.find(c);
            ASSERT_NE(found, ASpriteFont::m_CharIndexTable.end())
                << "U+" << std::hex << static_cast<int>(c) << " is not in charTable.txt";
            EXPECT_GT(found->second, 0) << "glyph 0 is the box of missing characters";
            EXPECT_LT(found->second, glyphs) << index;
        }
    }
    // Printable ASCII is there whether a text uses it or not; glyph 0 is a
    // character no text uses.
    for (char16_t c = u' '; c <= u'~'; ++c)
        EXPECT_EQ(ASpriteFont::m_CharIndexTable.count(c), 1u) << static_cast<char>(c);
    const std::vector<std::uint8_t> list = readAll(fileSystem, "charTable.txt");
    ASSERT_GE(list.size(), 4u);
    const char16_t first = static_cast<char16_t>(list[2] | (list[3] << 8));
    EXPECT_EQ(used.count(first), 0u);
}

// The layout takes pixels off some fonts' advances (the space of the middle blue font,
// every glyph of the big menu font); the glyph cells give them back.
TEST_F(BundleContent, WordsKeepAVisibleGapInEveryFont)
{
    static int glyphs[ASpriteFont::MAX_STRING], xs[ASpriteFont::MAX_STRING],
        ys[ASpriteFont::MAX_STRING], marks[ASpriteFont::MAX_STRING];
    const auto width = [&](ASpriteFont& font, const char16_t* text)
    {
        const UTF16String string(text, text + std::char_traits<char16_t>::length(text));
        int count = 0;
        font.ArrangString(string, static_cast<int>(string.size()), 0, glyphs, xs, ys, marks, count);
        return ASpriteFont::_text_w;
    };
    for (int index : kFonts)
    {
        ASpriteFont* font = ASpriteFontManager::getInstance().LoadASpriteFont(index, 0);
        ASSERT_NE(font, nullptr);
        EXPECT_GE(width(*font, u"n n") - width(*font, u"nn"), 3) << "font " << index;
        EXPECT_GE(width(*font, u"nn"), 2 * font->getLineHeight() / 3) << "font " << index;
    }
}

// Every text the code asks for, as the one list the code names its texts
// from, is in the built tables in every language.
TEST_F(BundleContent, EveryTextTheGameAsksForExistsInAllSixLanguages)
{
    Text& text = *Text::getInstance();
    for (int language = Text::ENGLISH; language <= Text::JAPANESE; ++language)
    {
        text.language = language;
        for (const textids::TextRun& run : textids::kAskedTexts)
            for (int index = run.first; index <= run.last; ++index)
                EXPECT_FALSE(text.getText(run.table, index).empty())
                    << LANGS[language] << " " << run.table << " text " << index;
        for (const char* name : kTables)
            for (int blanked : textids::kBlankedIndices)
                EXPECT_TRUE(text.getText(name, blanked).empty()) << name << " " << blanked;
        // The title's corner names the version the program reports.
        const std::string release = std::string(TENNIS_VERSION).substr(0, 3);
        const UTF16String& corner = text.getText(textids::kMenuTable, textids::menu::kTitleCorner);
        EXPECT_NE(std::string(corner.begin(), corner.end()).find("v" + release), std::string::npos)
            << LANGS[language];
    }
    // The same caption differs by language, and Japanese reads in Japanese.
    text.language = Text::ENGLISH;
    const UTF16String english = text.getText("STR_Menu_FULL", 9);
    text.language = Text::JAPANESE;
    EXPECT_NE(text.getText("STR_Menu_FULL", 9), english);
    const UTF16String& hint = text.getText("STR_Menu_FULL", 460);
    EXPECT_NE(hint.find(u'|'), UTF16String::npos) << "break opportunities in Japanese";
    EXPECT_GE(hint[0], 0x3000);
}

TEST_F(BundleContent, TheTablesDecodeToTheirSourcesIndependently)
{
    if (!testsupport::haveProgram("python3"))
        GTEST_SKIP() << "no python3";
    testsupport::TempDir dir;
    // Reads each source by its own rules and each record with Python's
    // UTF-16 codec; prints the first difference.
    std::ofstream(dir.file("check.py")) << R"(import glob, os, sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
sources = sorted(glob.glob(os.path.join(sys.argv[2], '*.txt')))
assert len(sources) == 12, sources
for source in sources:
    expected = {}
    for line in open(source, encoding='utf-8').read().split('\n'):
        if not line or line.startswith('#'):
            continue
        index, text = line.split('\t', 1)
        expected[int(index)] = text.replace('\\\\', '\0').replace('\\n', '\n').replace('\0', '\\')
    data = archive.read(os.path.basename(source)[:-4] + '.bin')
    records, pos = [], 2
    while pos + 2 <= len(data):
        length = data[pos] | data[pos + 1] << 8
        records.append(data[pos + 2:pos + 2 + length].decode('utf-16-le'))
        pos += 2 + length
    if pos != len(data) or len(records) != max(expected) + 1:
        sys.exit('%s: %d records' % (source, len(records)))
    for i, record in enumerate(records):
        if record != expected.get(i, ''):
            sys.exit('%s: record %d is %r' % (source, i, record))
)";
    const std::string command = "python3 " + dir.file("check.py") + " " +
                                (testsupport::binDir() / "strings.pak").string() + " " +
                                (testsupport::sourceDir() / "data" / "strings").string();
    EXPECT_EQ(testsupport::runCommand(command), 0);
}

// The clips' sources: name and form of each.
std::vector<std::pair<std::string, std::string>> clipSources()
{
    const std::string text = readText(testsupport::sourceDir() / "data" / "a2d" / "clips.json");
    JsonReader reader(text.data(), static_cast<int>(text.size()));
    DynamicJson root;
    root.deserializeFrom(reader);
    std::vector<std::pair<std::string, std::string>> clips;
    if (const auto* list = any_cast<std::vector<any>>(&root.getValue("clips")))
        for (const any& item : *list)
            if (const JObject* clip = any_cast<JObject>(&item))
            {
                JObject copy = *clip;
                clips.emplace_back(*any_cast<std::string>(&copy.getValue("name")),
                                   *any_cast<std::string>(&copy.getValue("form")));
            }
    return clips;
}

TEST_F(BundleContent, EveryClipLoadsInItsFormAndTheListNamesThem)
{
    const auto clips = clipSources();
    ASSERT_EQ(clips.size(), 81u);
    std::set<std::string> forms;
    for (const auto& [name, form] : clips)
    {
        const std::vector<std::uint8_t> bytes = readAll(fileSystem, name.c_str());
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(isAnim2DBinary(bytes.data(), bytes.size()), form == "binary") << name;
        std::string problem;
        std::unique_ptr<Anim2DData> clip =
            form == "binary" ? parseAnim2DBinary(bytes.data(), bytes.size(), problem)
                             : parseAnim2DJson(bytes.data(), bytes.size(), problem);
        ASSERT_NE(clip, nullptr) << name << ": " << problem;
        EXPECT_TRUE(problem.empty()) << name << ": " << problem;
        EXPECT_GT(clip->TimeRange, 0.0f) << name;
        EXPECT_GE(clip->RootChanle->Keys.size(), 2u) << name;
        forms.insert(form);
    }
    EXPECT_EQ(forms.size(), 2u) << "both forms are in use";

    // The channels' convention (data/a2d/README.md): the root draws
    // nothing, child 0 image entry 0, child 1 text entry 0, child 2 the
    // pressed look or the overlay; the key family adds the bubble.
    const auto isTouch = [](const std::string& name)
    { return name.find("Touch") != std::string::npos; };
    for (const char* name :
         {"A2D_LeftFadeIn.json", "A2D_FadeOut.json", "A2D_MainMenu_Default.json", "A2D_Touch.json",
          "A2D_MainMenu_Touch.json", "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchIn2.json",
          "A2D_MainMenu_TouchOut.json", "A2D_MainMenu_FadeIn.json", "A2D_MainMenu_FadeOut.json",
          "A2D_Key_FadeIn.json", "A2D_Key_FadeOut.json", "A2D_Key_Default.json",
          "A2D_Key_Touch.json", "A2D_Key_TouchIn.json", "A2D_Key_TouchOut.json"})
    {
        const std::vector<std::uint8_t> bytes = readAll(fileSystem, name);
        std::unique_ptr<Anim2DData> clip = parseAnim2D(bytes.data(), bytes.size(), name);
        ASSERT_NE(clip, nullptr) << name;
        const bool key = std::string(name).rfind("A2D_Key_", 0) == 0;
        ASSERT_EQ(clip->ChildChanles.size(), key && isTouch(name) ? 4u : 3u) << name;
        for (const auto& k : clip->RootChanle->Keys)
            EXPECT_EQ(k->AFrameIndex, -1) << name;
        for (const auto& k : clip->ChildChanles[0]->Keys)
            EXPECT_EQ(k->AFrameIndex, 0) << name;
        EXPECT_GE(clip->ChildChanles[1]->Keys.size(), 2u) << name;
        for (const auto& k : clip->ChildChanles[1]->Keys)
            EXPECT_EQ(k->TextIndex, 0) << name;
        for (const auto& k : clip->ChildChanles[2]->Keys)
            EXPECT_EQ(k->AFrameIndex, isTouch(name) ? 1 : 2) << name;
        if (clip->ChildChanles.size() > 3)
        {
            for (const auto& k : clip->ChildChanles[3]->Keys)
                EXPECT_EQ(k->TextIndex, 1) << name;
        }
        if (std::string(name).find("Default") != std::string::npos)
        {
            EXPECT_TRUE(clip->IsLoop) << name;
            for (const auto& channel : clip->ChildChanles)
                EXPECT_GE(channel->Keys.size(), 2u) << name;
        }
        if (std::string(name).find("Fade") != std::string::npos)
        {
            EXPECT_LE(clip->TimeRange, 15.0f) << name;
        }
    }

    std::set<std::string> listed;
    for (int i = 0; i < SCRIPT_H_FILE_COUNT; ++i)
    {
        ASSERT_NE(SCRIPT_H_FILE_LIST[i], nullptr) << i;
        EXPECT_TRUE(fileSystem->existFile(SCRIPT_H_FILE_LIST[i])) << SCRIPT_H_FILE_LIST[i];
        listed.insert(SCRIPT_H_FILE_LIST[i]);
    }
    EXPECT_EQ(SCRIPT_H_FILE_LIST[SCRIPT_H_FILE_COUNT], nullptr);
    for (const auto& clip : clips)
        EXPECT_EQ(listed.count(clip.first), 1u) << clip.first << " is not preloaded";
}

TEST(BundleBuild, TheSameSourcesGiveTheSameBytes)
{
    testsupport::TempDir dir;
    const std::string tool = (testsupport::binDir() / "tennis-data").string();
    const std::string data = (testsupport::sourceDir() / "data").string();
    // The build made the bundle beside the program in a run of its own: this
    // second run from the same sources must give the same bytes.
    ASSERT_EQ(testsupport::runCommand(tool + " bundle " + data + " " + dir.file("again")), 0);
    for (const char* archive : kArchives)
    {
        const std::string again = readText(dir.file(std::string("again/") + archive));
        EXPECT_FALSE(again.empty()) << archive;
        EXPECT_EQ(again, readText(testsupport::binDir() / archive)) << archive;
    }
}

// Each entry of a built archive by name, with the method the data tool's
// listing gives it ("stored" or "deflated").
std::map<std::string, std::string> entryMethods(const char* archive)
{
    testsupport::TempDir dir;
    const std::string tool = (testsupport::binDir() / "tennis-data").string();
    EXPECT_EQ(testsupport::runCommand(tool + " ls " + (testsupport::binDir() / archive).string() +
                                      " > " + dir.file("list.txt")),
              0)
        << archive;
    std::ifstream list(dir.file("list.txt"));
    std::map<std::string, std::string> methods;
    std::string method, line;
    while (list >> method && std::getline(list, line))
        methods[line.substr(line.rfind(' ') + 1)] = method;
    return methods;
}

TEST(BundleBuild, TheFirstFramesPictureIsStoredAndTheOtherSheetsDeflated)
{
    std::set<std::string> stored, deflated;
    for (const auto& [name, method] : entryMethods("sprites.pak"))
        if (name.find(".bmp") != std::string::npos)
            (method == "stored" ? stored : deflated).insert(name);
    EXPECT_EQ(stored, std::set<std::string>{"quillmar.bmp"});
    EXPECT_TRUE(deflated.count("bigblue.bmp")) << "a menu sheet";
}

// A match loads every effect; deflating them would save only a quarter.
TEST(BundleBuild, TheSoundsAreStored)
{
    int sounds = 0;
    for (const auto& [name, method] : entryMethods("scripted_data.pak"))
    {
        if (name.find(".wav") == std::string::npos)
            continue;
        ++sounds;
        EXPECT_EQ(method, "stored") << name;
    }
    EXPECT_GT(sounds, 0);
}

// The bundle drawn by the real driver on the headless context.
class BundlePixels : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!landscape.open(phone))
            GTEST_SKIP() << "no headless OpenGL ES";
        device = landscape.device();
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        ASSERT_TRUE(ui.mount(device, kArchives, false)) << "the built bundle";
    }
    void TearDown() override
    {
        if (device == nullptr)
            return;
        ui.unmount();
        landscape.close();
    }

    template <class Draw> void frame(Draw draw)
    {
        phone.screen().bind();
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0), nullptr, nullptr);
        ASprite::Begin2D();
        draw();
        ASprite::End2D();
        driver->endScene();
        pixels = platform::readLandscape(phone.screen(), phone.rotation());
    }
    int brightness(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
        return pixels[i] + pixels[i + 1] + pixels[i + 2];
    }

    platform::Platform phone;
    testsupport::LandscapeDevice landscape;
    testsupport::InterfaceWorld ui;
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    std::vector<irr::u8> pixels;
};

TEST_F(BundlePixels, GlyphsFallInsideTheTextsBoxInEveryFont)
{
    const std::vector<std::pair<int, std::u16string>> texts = {{Text::ENGLISH, u"Tennis Hint"},
                                                               {Text::JAPANESE, u"ヒント試合"}};
    constexpr int x0 = 40, y0 = 120;
    for (int index : kFonts)
        for (const auto& [language, text] : texts)
        {
            Environment::languageID = language;
            ASpriteFont* font = ASpriteFontManager::getInstance()[index];
            ASSERT_NE(font, nullptr);
            const UTF16String string(text.begin(), text.end());
            frame(
                [&]
                {
                    font->DrawString(string, static_cast<unsigned>(string.size()), x0, y0, 0.0f,
                                     1.0f, 1.0f, static_cast<int>(0xFFFFFFFF), 0);
                });
            const int w = ASpriteFont::_text_w, h = ASpriteFont::_text_h;
            ASSERT_GT(w, 20) << index;
            // The big menu font places its glyphs a pixel left and advances 3 pixels
            // less than they are wide, so its last glyph reaches past the
            // measured width.
            const int left = index == font::kMenuGreenBlueBig ? x0 - 1 : x0;
            const int right = index == font::kMenuGreenBlueBig ? x0 + w + 3 : x0 + w;
            int inside = 0, outside = 0;
            for (int y = 0; y < platform::LandscapeHeight; ++y)
                for (int x = 0; x < platform::LandscapeWidth; ++x)
                {
                    if (brightness(x, y) < 3 * 96)
                        continue;
                    const bool in = x >= left && x < right && y >= y0 && y < y0 + h;
                    ++(in ? inside : outside);
                }
            EXPECT_GT(inside, w * h / 12) << "font " << index << " language " << language;
            EXPECT_EQ(outside, 0) << "font " << index << " language " << language;
        }
}

// A decimal number reads as one: the blank columns on either side of its
// comma or full stop are no wider than between two of its digits, and one
// more (the players' heights, "1,90 m", showed "1 ,90 m").
TEST_F(BundlePixels, ADecimalStopSitsAsCloseAsTheDigitsInEveryFont)
{
    constexpr int x0 = 40, y0 = 120;
    for (int index : kFonts)
        for (const std::u16string number : {u"1,90", u"1.90", u"4,20"})
        {
            ASpriteFont* font = ASpriteFontManager::getInstance()[index];
            ASSERT_NE(font, nullptr);
            // The columns that show ink with the first n characters drawn.
            const auto inkWith = [&](std::size_t n)
            {
                const UTF16String string(number.begin(), number.begin() + n);
                frame(
                    [&]
                    {
                        font->DrawString(string, static_cast<unsigned>(n), x0, y0, 0.0f, 1.0f, 1.0f,
                                         static_cast<int>(0xFFFFFFFF), 0);
                    });
                std::vector<bool> ink(platform::LandscapeWidth, false);
                for (int x = 0; x < platform::LandscapeWidth; ++x)
                    for (int y = y0 - 4; y < y0 + font->getLineHeight() + 4; ++y)
                        ink[x] = ink[x] || brightness(x, y) >= 3 * 96;
                return ink;
            };
            // Between the ink drawn so far and the next character's own.
            std::vector<int> gaps;
            std::vector<bool> before = inkWith(1);
            for (std::size_t n = 2; n <= number.size(); ++n)
            {
                const std::vector<bool> with = inkWith(n);
                int right = -1, left = platform::LandscapeWidth;
                for (int x = 0; x < platform::LandscapeWidth; ++x)
                {
                    if (before[x])
                        right = x;
                    if (with[x] && !before[x])
                        left = std::min(left, x);
                }
                gaps.push_back(left - right - 1);
                before = with;
            }
            const std::string shown(number.begin(), number.end());
            EXPECT_LE(gaps[0], gaps[2] + 1) << "before the stop, font " << index << " " << shown;
            EXPECT_LE(gaps[1], gaps[2] + 1) << "after the stop, font " << index << " " << shown;
        }
}

TEST_F(BundlePixels, TheLoadingScreenShowsAHintOverItsBackground)
{
    // Hint 3 in both hand layouts, then the three others.
    struct Case
    {
        int lowBits;
        int handType;
    };
    for (const Case& pick : {Case{3, 0}, Case{3, 1}, Case{0, 0}, Case{1, 0}, Case{2, 0}})
    {
        unsigned seed = 1;
        for (;; ++seed)
        {
            std::srand(seed);
            if ((std::rand() & 3) == pick.lowBits)
                break;
        }
        std::srand(seed);
        Environment::HandType = pick.handType;
        Loader loader;
        loader.initialize();
        ASSERT_TRUE(loader.hasHint());
        frame([&] { loader.render(driver); });
        Environment::HandType = 0;
        const std::string name =
            "hint " + std::to_string(pick.lowBits) + " hand " + std::to_string(pick.handType);
        const auto colourAt = [&](int x, int y)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * platform::LandscapeWidth + x) * 4;
            return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
        };
        const auto count = [&](int x0, int y0, int x1, int y1, auto test)
        {
            int found = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    found += test(colourAt(x, y)) ? 1 : 0;
            return found;
        };
        const auto lit = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 3 * 200; };
        EXPECT_GT(colourAt(10, 100)[2], colourAt(10, 100)[0] + 40) << name << ": the blue sky";
        EXPECT_GT(count(190, 52, 290, 76, lit), 40) << name << ": the title";
        EXPECT_GT(count(20, 185, 460, 262, lit), 200) << name << ": the hint text";
        EXPECT_GT(
            count(150, 90, 330, 170, [](const std::array<int, 3>& c) { return c[1] > c[2] + 30; }),
            200)
            << name << ": the picture's green court";
        EXPECT_GT(count(170, 268, 310, 294, lit), 20) << name << ": the waiting animation";
        EXPECT_EQ(count(0, 20, 120, 50, lit), 0) << name << ": nothing else on the sky";
        if (const char* keep = std::getenv("TENNIS_KEEP_SCREENSHOT"))
            platform::writePng(std::string(keep) + std::to_string(pick.lowBits) +
                                   std::to_string(pick.handType) + ".png",
                               pixels, platform::LandscapeWidth, platform::LandscapeHeight);
    }
}

// The lines of the string as the font arranges it centred within the wrap
// width; ASpriteFont::_text_w and _text_h hold its measured box after.
int arrange(ASpriteFont& font, const UTF16String& string, int wrapWidth)
{
    static int glyphs[ASpriteFont::MAX_STRING], xs[ASpriteFont::MAX_STRING],
        ys[ASpriteFont::MAX_STRING], marks[ASpriteFont::MAX_STRING];
    font.m_wrapWidth = wrapWidth;
    int count = 0;
    const int lines = font.ArrangString(string, static_cast<int>(string.size()), 17, glyphs, xs, ys,
                                        marks, count);
    font.m_wrapWidth = INT_MAX;
    return lines;
}

// check(language) with the string tables and the fonts in each language.
void inEveryLanguage(const std::function<void(int)>& check)
{
    for (int language = Text::ENGLISH; language <= Text::JAPANESE; ++language)
    {
        Text::getInstance()->language = language;
        Environment::languageID = language;
        check(language);
    }
}

// Every text of the loading hints, the help pages and the tutorial's panels,
// with the desktop's keys beside the touches, fits its box in every language:
// within the line width it wraps to, and from where it starts down to what
// lies below it.
TEST_F(BundleContent, TheHelpTextsFitTheirBoxesInEveryLanguage)
{
    struct Box
    {
        const char* place;
        int lineWidth;
        int top;    // the text's first line, flags 17 (centred, from the top)
        int bottom; // the first pixel row the text may not reach
        std::vector<int> texts;
    };
    const Box boxes[] = {
        // Title above the picture on one line; the hint text from y 185 down
        // to the waiting animation at 280 within 440 pixels of line width.
        {"loading hint", 440, 185, 272, {457, 460, 461, 462, 463, 464, 465, 466}},
        // Under a page's picture (or the title), down to the arrows' tops.
        {"help page with a picture", 390, 185, 260, {451, 452, 455, 458, 460, 461, 463, 465, 466}},
        {"help page of text", 390, 90, 260, {450, 459}},
        {"help page's button captions", 130, 185, 260, {545, 546}},
        // Under a panel's picture, inside the panel's frame (y 40 to 308).
        {"tutorial panel", 390, 185, 300, {450, 451, 452, 455, 459, 460, 461, 462, 463, 465, 466,
                                           473, 474, 475, 478, 482, 483, 484, 485, 486, 489}},
    };
    ASpriteFont* font = ASpriteFontManager::getInstance().LoadASpriteFont(font::kMidBlue, 0);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kHelp), nullptr);
    Text& text = *Text::getInstance();
    inEveryLanguage(
        [&](int language)
        {
            for (const Box& box : boxes)
                for (int index : box.texts)
                {
                    const UTF16String& string = text.getText("STR_Menu_FULL", index);
                    EXPECT_FALSE(string.empty()) << LANGS[language] << " " << index;
                    arrange(*font, string, box.lineWidth);
                    EXPECT_LE(ASpriteFont::_text_w, box.lineWidth)
                        << box.place << ", " << LANGS[language] << " " << index;
                    EXPECT_LE(box.top + ASpriteFont::_text_h, box.bottom)
                        << box.place << ", " << LANGS[language] << " " << index;
                }
            EXPECT_EQ(arrange(*font, text.getText("STR_Menu_FULL", 457), 440), 1)
                << LANGS[language];
        });
}

// Every text a screen draws on one line in a bounded place (a button's face,
// the part of it its icon leaves, a row's caption before its arrows, a
// selector's value between them, a title's half of the bar, the opening
// banner's lines, a player's card, the match's score box and banners) fits
// its box in every language, measured with the font's own advance widths;
// and so does every line of the tutorial's panels and questions.
TEST_F(BundleContent, EveryBoundedTextFitsItsBoxInEveryLanguage)
{
    // What a text keeps clear of its box's edges, or of the picture beside it.
    constexpr int margin = 4;
    struct Box
    {
        const char* place;
        int font;
        int width; // the widest line that stays inside
        std::vector<int> texts;
    };
    const Box boxes[] = {
        // On the main menu's small faces (159 wide) labels from 12 inside the
        // left edge to 6 inside the right one: their icons stand above them.
        {"main menu's small button", font::kMenuGreenBlueBig, 141, {35, 39}},
        // The faces whose icon (a 48-point picture 38 right of the centre on
        // the 233-point faces, its disc's ink 2 inside) stands beside the
        // label: from the label's start (98 or 83 left of the centre) to the
        // icon's ink. On the 155-point face the icon stands 18 right of the
        // centre, higher than the label, whose letters from 69 left of the
        // centre meet its disc's lower left 24 right of the centre.
        {"wide menu button beside its icon",
         font::kMenuGreenBlueBig,
         138 - 2 * margin,
         {34, 36, 151, 149, 150}},
        {"multiplayer room's button beside its icon",
         font::kMenuGreenBlueBig,
         123 - 2 * margin,
         {154, 155}},
        {"leaderboard button beside its icon", font::kMenuGreenBlueBig, 93 - 2 * margin, {156}},
        // From 98 left of the centre to 4 short of the picture in the face's
        // upper right: the new and continue badges from 18 right of the
        // centre, the singles player from 41, the doubles pair from 19.
        {"new or continue button", font::kMenuGreenBlueBig, 112, {10, 11}},
        {"singles button", font::kMenuGreenBlueBig, 135, {205}},
        {"doubles button", font::kMenuGreenBlueBig, 113, {206}},
        // Centred on the 82-point face, 6 inside each edge.
        {"small button", font::kMidBlue, 70, {1, 2, 5, 6}},
        // The help menu's and the profile menu's entries, centred on their
        // 208-point faces; the login form's buttons on their 106-point faces.
        {"menu list's button", font::kMenuGreenBlueBig, 192, {233, 249, 442, 230, 231, 232}},
        {"form's button", font::kMidBlue, 94, {144, 145}},
        // A heading centred 135 points from the middle keeps to its half.
        {"title bar",
         font::kMidBlue,
         200,
         {33, 34, 35, 36, 37, 39, 55, 56, 57, 58, 233, 249, 250, 251, 261, 509}},
        // The options' captions from x 120 to 3 short of the left arrow's
        // picture (x 227, or 277 on the rows whose arrows stand further
        // right), the sliders' captions to 3 short of the slider (x 290).
        {"options' caption before the arrows", font::kMenuGreenBlueBig, 104, {259, 527}},
        {"options' caption before the far arrows", font::kMenuGreenBlueBig, 154, {543}},
        {"options' caption before a slider", font::kMenuGreenBlueBig, 167, {254, 255}},
        // Values centred between the arrows' pictures (263 to 367, or 313 to
        // 367 where the left arrow stands further right), 2 clear of each.
        {"options' value between the arrows",
         font::kMidBlue,
         104 - 2 * margin,
         {209, 210, 211, 528, 529}},
        {"options' value between the near arrows", font::kMidBlue, 50, {21, 22}},
        // The match settings: captions from x 95 to 3 short of the left
        // arrow's picture (x 197 on the difficulty row, 277 below), values
        // centred between the arrows' pictures (to 347).
        {"match settings' caption before the arrows", font::kMenuGreenBlueBig, 99, {193}},
        {"match settings' caption before the far arrows", font::kMenuGreenBlueBig, 179, {194, 195}},
        {"match settings' value between the arrows", font::kMidBlue, 106, {209, 210, 211}},
        {"match settings' value between the near arrows",
         font::kMidBlue,
         26,
         {236, 237, 238, 239, 240, 241}},
        // The court's panel: the country from x 15 and the city from x 78 up
        // to the divider at x 185; the surface centred at x 228, 43 right
        // of the divider; the climate centred at x 418, 54 short of the
        // panel's edge.
        {"court panel's country", font::kMenuGreenBlueBig, 165, {61, 64, 67, 70, 73, 76, 79}},
        {"court panel's city", font::kSmallBlue, 104, {60, 63, 66, 69, 72, 75, 78}},
        {"court panel's surface", font::kSmallBlue, 80, {212, 213, 214}},
        {"court panel's climate", font::kSmallBlue, 102, {531, 532}},
        // The pause menu's options: captions from x 90 to 3 short of the
        // hand row's left arrow (x 205) or of the slider's bar (x 242); the
        // hand's value centred between the arrows (236 to 345).
        {"pause options' caption before the arrows", font::kMidBlue, 112, {527}},
        {"pause options' caption before a slider", font::kMidBlue, 149, {254, 255}},
        {"pause options' value between the arrows", font::kMidBlue, 100, {528, 529}},
        // The pause menu's answers, centred on their 115-point plates.
        {"pause menu's answer", font::kMidBlue, 103, {5, 6}},
        // A player's name from 110 left of his card's centre to 2 short of
        // the end of the name's band (34 right of the centre).
        {"player's card",
         font::kMenuGreenBlueBig,
         142,
         {95, 96, 97, 98, 99, 100, 101, 102, 103, 104}},
        // The language names, 40 points right of the flag's centre, up to
        // the end of the button's tap area (200 points from the flag's left).
        {"language's name", font::kMenuGreenBlueBig, 131, {510, 511, 512, 513, 514, 515}},
        // The score box's side names, centred 35 right of the board's left
        // edge, between the serve marker's right (18) and the name plate's
        // end (52); in doubles the pair's name centred at 64, up to the
        // 81-point plate's end.
        {"score box's side", font::kSmallBlue, 34 - 2 * margin, {13, 14, 15}},
        {"score box's pair", font::kSmallBlue, 34 - 2 * margin, {13}},
        // The serve's speed caption on its 120-point plate.
        {"speed banner's caption", font::kSmallBlue, 120 - 2 * margin, {223}},
    };
    // The opening banner's first line: the event's name across the inner
    // plate, 144 left and right of the banner's centre.
    Box banner{"opening banner's first line",
               font::kMenuGreenBlueBig,
               288,
               {34, 39, textids::menu::kMultiplayerMatchCaption}};
    for (const int name : worldtour::MatchNameTextID)
        banner.texts.push_back(name);
    for (const int index : kFonts)
        ASSERT_NE(ASpriteFontManager::getInstance().LoadASpriteFont(index, 0), nullptr) << index;
    const Text& text = *Text::getInstance();
    // The match's banners: the point's news on its 300-point plate (a title
    // naming a side, or a point's kind with its count), the match point on
    // the big 380-point plate (drawn at up to 1.2 times its size, plate and
    // all).
    const int sides[] = {textids::menu::kSideComputer, textids::menu::kSideYou,
                         textids::menu::kSideOpponent};
    const auto inGame = [&](int id) { return text.getText(textids::kInGameTable, id); };
    const auto menu = [&](int id) { return text.getText(textids::kMenuTable, id); };
    const auto bannerTitles = [&]
    {
        std::vector<UTF16String> titles = {
            inGame(textids::ingame::kDeuce),
            inGame(textids::ingame::kBreakPoint) + UTF16String{' ', '3'},
            inGame(textids::ingame::kSetPoint) + UTF16String{' ', '3'},
            menu(textids::menu::kFirstServeFault)};
        for (const int side : sides)
            for (const UTF16String& first :
                 {inGame(textids::ingame::kPointTo), inGame(textids::ingame::kAdvantageTitle),
                  inGame(textids::ingame::kGame), menu(textids::menu::kSet)})
                titles.push_back(first + UTF16String(1, ' ') + menu(side));
        return titles;
    };
    const auto widthOf = [&](int font, int id)
    {
        arrange(*ASpriteFontManager::getInstance()[font], text.getText("STR_Menu_FULL", id),
                INT_MAX);
        return ASpriteFont::_text_w;
    };
    std::vector<const Box*> all;
    for (const Box& box : boxes)
        all.push_back(&box);
    all.push_back(&banner);
    inEveryLanguage(
        [&](int language)
        {
            for (const Box* box : all)
                for (const int index : box->texts)
                {
                    const UTF16String& string = text.getText("STR_Menu_FULL", index);
                    EXPECT_FALSE(string.empty()) << LANGS[language] << " " << index;
                    EXPECT_EQ(
                        arrange(*ASpriteFontManager::getInstance()[box->font], string, INT_MAX), 1)
                        << LANGS[language] << " text " << index << ", " << box->place;
                    EXPECT_LE(ASpriteFont::_text_w, box->width)
                        << LANGS[language] << " text " << index << " is " << ASpriteFont::_text_w
                        << " wide in the " << box->place << " of " << box->width;
                }
            // The banner's second line: the round or the city (small font)
            // from the left and the match's kind up to the right, at least 8
            // apart.
            std::vector<int> places = {242, 243, 244};
            for (const int city : court_select::CityTextID)
                places.push_back(city);
            for (const int place : places)
                for (const int kind : {201, 203, 205, 206})
                    EXPECT_LE(widthOf(font::kSmallBlue, place) + 8 + widthOf(font::kMidBlue, kind),
                              288)
                        << LANGS[language] << " texts " << place << " and " << kind
                        << " on the opening banner's second line";
            for (const UTF16String& title : bannerTitles())
            {
                EXPECT_EQ(
                    arrange(*ASpriteFontManager::getInstance()[font::kSmallBlue], title, INT_MAX),
                    1);
                EXPECT_LE(ASpriteFont::_text_w, 300 - 2 * margin)
                    << LANGS[language] << " banner " << std::string(title.begin(), title.end())
                    << " is " << ASpriteFont::_text_w << " wide";
            }
            arrange(*ASpriteFontManager::getInstance()[font::kBigBlue],
                    inGame(textids::ingame::kMatchPoint), INT_MAX);
            EXPECT_LE(ASpriteFont::_text_w, 380 - 2 * margin) << LANGS[language] << " match point";
        });
    // The tutorial's panels of text on their 418 by 264 frame centred on the
    // screen, and its question in its 300 by 180 frame: centred at y 120,
    // between the frame's top band (to y 100) and the answers (from y 180).
    struct Wrapped
    {
        const char* place;
        int wrap, width, height;
        std::vector<int> texts;
    };
    const Wrapped wrapped[] = {
        {"tutorial panel of text",
         InGameHelpPainter::kPanelWrap,
         418 - 2 * margin,
         264 - 2 * margin,
         {445, 446, 447, 468}},
        {"tutorial question",
         InGameHelpPainter::kQuestionWrap,
         300 - 2 * margin,
         2 * (180 - 120) - 2 * margin,
         {448}},
    };
    inEveryLanguage(
        [&](int language)
        {
            for (const Wrapped& box : wrapped)
                for (const int index : box.texts)
                {
                    arrange(*ASpriteFontManager::getInstance()[font::kMidBlue], menu(index),
                            box.wrap);
                    EXPECT_LE(ASpriteFont::_text_w, box.width)
                        << LANGS[language] << " text " << index << ", " << box.place;
                    EXPECT_LE(ASpriteFont::_text_h, box.height)
                        << LANGS[language] << " text " << index << ", " << box.place;
                }
        });
}

} // namespace
