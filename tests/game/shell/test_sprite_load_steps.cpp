// The 2D asset load steps: which sprites each group loads and unloads per
// language, the fonts and their spacing, the menu steps' order, and the
// controls' layout step with a good, a short and a missing file.
#include "ControlsFixture.h"
#include "DataFolderDevice.h"
#include "LogCapture.h"

#include "base/DataFileList.h"
#include "base/Json.h"
#include "screens/Loader.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/SheetIds.h"
#include "ui/Text.h"

#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace
{

// Every sprite index the steps name.
constexpr int kSprites[] = {sheet::kInterface1,   sheet::kInterface2, sheet::kKeyboard,
                            sheet::kInGameSumary, sheet::kSelection1, sheet::kSelection2,
                            sheet::kSelection3,   sheet::kSelection4, sheet::kIngameInterface,
                            sheet::kResult,       sheet::kResultFR,   sheet::kResultDE,
                            sheet::kResultSP,     sheet::kResultIT,   sheet::kResultJP,
                            sheet::kResult2,      sheet::kHelp,       sheet::kUnusedSheet,
                            sheet::kTutorial,     sheet::kVpad};

// Puts a small file for each sheet in kSprites on the test device, so a load step can succeed for
// each of them and the tests can compare which ones it left cached. The language lives in the Text
// singleton and outlasts a test, so it is saved and put back.
class LoadSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writers::SpriteDescription sprite;
        sprite.modules = {{0, 0, 4, 4, 0}};
        sprite.frames.push_back({{{0, 0, 0, 0}}, -1, {0, 0, 0, 0}});
        for (const int index : kSprites)
            device.writeSprite(dataFileName(index), sprite, plainTexture(4, 4, 0xFFFFFFFF));
        previousLanguage = Text::getInstance()->language;
    }
    void TearDown() override { Text::getInstance()->language = previousLanguage; }

    // Looks the sheets up without loading them: a null entry means not cached. Only the indices in
    // kSprites are checked, so a step that loads a sheet outside that list goes unnoticed until
    // the list names it too.
    std::set<int> loaded() const
    {
        std::set<int> cached;
        for (const int index : kSprites)
            if (ASpriteManager::getInstance()[index] != nullptr)
                cached.insert(index);
        return cached;
    }

    DataFolderDevice device;
    int previousLanguage = 0;
};

TEST_F(LoadSteps, GroupsLoadAndUnloadTheirSpritesPerLanguage)
{
    struct Case
    {
        int language;
        std::set<int> inGame;
    };
    // Language 0 takes two result sheets, 1 to 5 take one each, and 9, which has no result sheet,
    // gets just the three shared ones.
    const Case cases[] = {
        {0,
         {sheet::kResult, sheet::kResult2, sheet::kIngameInterface, sheet::kTutorial,
          sheet::kHelp}},
        {1, {sheet::kResultFR, sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp}},
        {2, {sheet::kResultDE, sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp}},
        {3, {sheet::kResultSP, sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp}},
        {4, {sheet::kResultIT, sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp}},
        {5, {sheet::kResultJP, sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp}},
        {9, {sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp}},
    };
    for (const Case& c : cases)
    {
        ASpriteManager::getInstance().UnloadAll();
        Text::getInstance()->language = c.language;
        EXPECT_TRUE(LoadSpritesInGame(nullptr));
        EXPECT_EQ(loaded(), c.inGame) << c.language;
        EXPECT_TRUE(UnloadSpritesInGame(nullptr));
        EXPECT_EQ(loaded(), std::set<int>({sheet::kHelp})) << c.language;
    }

    ASpriteManager::getInstance().UnloadAll();
    Text::getInstance()->language = Text::ENGLISH;
    LoadSpritesInMenu();
    EXPECT_EQ(loaded(), std::set<int>({sheet::kKeyboard, sheet::kSelection2, sheet::kUnusedSheet,
                                       sheet::kInGameSumary, sheet::kInterface1, sheet::kInterface2,
                                       sheet::kSelection1}));
    // The menu group does not load these two, yet its unload step must drop them when they are
    // cached: of nine sheets six go and three stay.
    ASpriteManager::getInstance().LoadASprite(sheet::kSelection3);
    ASpriteManager::getInstance().LoadASprite(sheet::kSelection4);
    EXPECT_TRUE(UnloadSpritesInMenu(nullptr));
    EXPECT_EQ(loaded(),
              std::set<int>({sheet::kKeyboard, sheet::kInGameSumary, sheet::kUnusedSheet}));

    LoadSpritesInMenu();
    LoadSpritesInGame(nullptr);
    EXPECT_TRUE(UnloadAllSprite(nullptr));
    // Twelve sheets were cached, seven from the menus and five from the English match. Five stay,
    // among them the tutorial sheet, which UnloadSpritesInGame drops.
    EXPECT_EQ(loaded(), std::set<int>({sheet::kKeyboard, sheet::kInGameSumary, sheet::kUnusedSheet,
                                       sheet::kTutorial, sheet::kHelp}));
}

// The match's sprite steps after the menus: the sheets the menus still hold
// (the help sheet among them) come from the cache, the match's own sheets
// are decoded once each, and only the one its first frames paint is decoded
// during the load; the others wait for their first paint.
TEST_F(LoadSteps, TheMatchAfterTheMenusDecodesNoCachedSheetAgain)
{
    ASpriteManager& sprites = ASpriteManager::getInstance();
    sprites.UnloadAll();
    Text::getInstance()->language = Text::ENGLISH;
    std::map<std::string, int>& loads = device.recorder()->textureLoads;
    loads.clear();
    LoadSpritesInMenu();
    // The menu group leaves the help sheet out, so it is loaded by hand to be in the cache when
    // the match starts.
    sprites.LoadASprite(sheet::kHelp);
    // The menus have painted every sheet they hold.
    for (const int index : kSprites)
        if (ASprite* sprite = sprites[index])
        {
            // Asking for the texture is what triggers the decode, so this call takes the place of
            // a paint.
            ASSERT_NE(sprite->getTexture(), nullptr) << index;
        }
    const std::map<std::string, int> afterMenus = loads;
    ASSERT_EQ(afterMenus.count("help.bmp"), 1u);

    ASSERT_TRUE(UnloadSpritesInMenu(nullptr));
    ASSERT_TRUE(LoadSpritesInGame(nullptr));
    // Taking off the earlier counts leaves the new decodes. A sheet decoded once before and not
    // again gives 1 - 1 = 0 and is erased, so only names with new decodes are compared.
    std::map<std::string, int> decodedByTheLoad = loads;
    for (const auto& [name, count] : afterMenus)
        decodedByTheLoad[name] -= count;
    std::erase_if(decodedByTheLoad, [](const auto& entry) { return entry.second == 0; });
    EXPECT_EQ(decodedByTheLoad, (std::map<std::string, int>{{"Ingame_interface.bmp", 1}}));

    // The summary's and the tutorial's sheets when they are first painted.
    for (const int index :
         {sheet::kResult, sheet::kResult2, sheet::kTutorial, sheet::kHelp, sheet::kIngameInterface})
        ASSERT_NE(sprites[index]->getTexture(), nullptr) << index;
    // The counts cover the menus and the match together, so a 2 would mean that a sheet was
    // decoded a second time.
    for (const auto& [name, count] : loads)
        EXPECT_EQ(count, 1) << name;
}

TEST_F(LoadSteps, MenuStepsAreAppendedInOrderAndTheLastThreeLoadNothing)
{
    Loader loader;
    AppendSpritesLoadStep(loader);
    EXPECT_EQ(loader.pendingSteps(), 8u);
    // What each step adds to the sheets the steps before it loaded.
    const std::vector<int> added[] = {{sheet::kKeyboard, sheet::kSelection2},
                                      {sheet::kUnusedSheet, sheet::kInGameSumary},
                                      {sheet::kInterface1},
                                      {sheet::kInterface2},
                                      {sheet::kSelection1},
                                      {},
                                      {},
                                      {}};
    // Grows with each step, so a step that loads too much or too little, or drops an earlier
    // sheet, fails at its own turn. The full set equals the seven sheets of LoadSpritesInMenu.
    std::set<int> sprites;
    for (const std::vector<int>& step : added)
    {
        sprites.insert(step.begin(), step.end());
        // One update runs one step, even with no time passed.
        loader.update(0.0f);
        EXPECT_EQ(loaded(), sprites);
    }
    EXPECT_EQ(loader.pendingSteps(), 0u);
}

TEST_F(LoadSteps, FontsGetTheirSpacingAndTheLoadingFontStays)
{
    ASpriteFontManager& fonts = ASpriteFontManager::getInstance();
    fonts.UnloadAll();
    // A value other than the expected 0, so the check below shows that LoadFonts has an effect on
    // it.
    fonts[font::kMenuGreenBlueBig]->setLetterSpacing(9);
    EXPECT_TRUE(LoadFonts(nullptr));
    EXPECT_EQ(fonts[font::kMenuGreenBlueBig]->getLetterSpacing(), 0);
    EXPECT_EQ(fonts[font::kBigBlue]->getLetterSpacing(), 2);
    EXPECT_EQ(fonts[font::kSmallBlue]->getLetterSpacing(), 0);
    // The 5 is a marker: it survives in a font that is kept and is lost when the font is created
    // anew. kMidBlue keeps it, kSmallBlue falls back to 0.
    fonts[font::kMidBlue]->setLetterSpacing(5);
    fonts[font::kSmallBlue]->setLetterSpacing(5);
    EXPECT_TRUE(UnloadFont(nullptr));
    // The unloaded fonts come back new, with their default spacing.
    EXPECT_EQ(fonts[font::kBigBlue]->getLetterSpacing(), 0);
    EXPECT_EQ(fonts[font::kSmallBlue]->getLetterSpacing(), 0);
    EXPECT_EQ(fonts[font::kMidBlue]->getLetterSpacing(), 5);
}

TEST_F(LoadSteps, ControlsLayoutStepFillsTheControlsOrLeavesThemEmpty)
{
    VisualKeyboard& kb = VisualKeyboard::getInstance();
    Environment::HandType = 0;
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(writers::encodeRecord(*writers::findRecordFormat("KEYBOARDLAYOUT_LITE"),
                                      controlstest::bundleLayout(), bytes, error));
    device.write("KeyboardLayout_Lite.json", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // The default file system is global and the step reads the layout through it, so it is set
    // before the step and cleared at the end, before the device goes away.
    Json::setDefaultFileSystem(device.fileSystem);
    EXPECT_TRUE(LoadVisualKeyboard(nullptr));
    EXPECT_EQ(kb.hitTest({460, 20}), VisualKeyboard::AREA_BUTTON);
    EXPECT_EQ(kb.getPadHome(), irr::core::vector2di(65, 245));
    EXPECT_NE(kb.getCrosshair().getNode(), nullptr);
    // The controls are a singleton: without this the good layout could still answer the next
    // pass's hit test.
    kb.deinitialize();

    // Size 0 means no file at all, not an empty one; 223 keeps just the first 223 bytes of the
    // record.
    for (const std::size_t size : {std::size_t{223}, std::size_t{0}})
    {
        if (size == 0)
            std::filesystem::remove(device.folder.file("KeyboardLayout_Lite.json"));
        else
            device.write("KeyboardLayout_Lite.json",
                         std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 223));
        // A new capture for each pass, so the short file's error cannot pass for the missing
        // file's.
        LogCapture log;
        // The step returns true even when the layout cannot be read, so the failure shows only in
        // the log and in the empty controls.
        EXPECT_TRUE(LoadVisualKeyboard(nullptr));
        EXPECT_EQ(kb.hitTest({460, 20}), -1) << size;
        EXPECT_TRUE(log.contains("KeyboardLayout_Lite.json", irr::ELL_ERROR)) << size;
        kb.deinitialize();
    }
    Json::setDefaultFileSystem(nullptr);
}

} // namespace
