/*
 * Loads and unloads the sprite sheets, fonts and control layout, mostly as functions with the
 * loader's step signature. Small helpers pass sheet indices to ASpriteManager, and the public
 * steps differ mainly in the list they hand over. The match steps add the result sheets of the
 * language current at the time of the call. Steps give true even when an asset is missing, so a
 * failure here does not show in the return value.
 */
#include "SpriteLoadSteps.h"

#include "base/Json.h"
#include "base/JsonRecords.h"
#include "screens/Loader.h"
#include "ui/SheetIds.h"

#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/Text.h"
#include "ui/VisualKeyboard.h"

#include "os.h"

#include <initializer_list>
#include <string>

namespace
{

// The menus' sheets given back when the menus unload; the keyboard, the
// in-game summary and the unused sheet stay.
constexpr int kMenuSpritesUnloaded[] = {sheet::kInterface1, sheet::kInterface2, sheet::kSelection1,
                                        sheet::kSelection2, sheet::kSelection3, sheet::kSelection4};
// Fonts in loading order, with their extra character spacing (-1 keeps the default).
constexpr int kFonts[][2] = {{font::kMenuGreenBlueBig, 0},
                             {font::kBigBlue, 2},
                             {font::kSmallBlue, -1},
                             {font::kMidBlue, -1}};
// The loading screen's font stays.
constexpr int kFontsUnloaded[] = {font::kMenuGreenBlueBig, font::kBigBlue, font::kSmallBlue};
constexpr const char* kLayoutFile = "KeyboardLayout_Lite.json";

// A sprite's texture is decoded when it is first painted; the sheets a
// match paints from its first frame on are decoded in the load instead.
void decodeTexture(int sprite)
{
    // The sprite is requested through the manager to get its pointer; a null result means there is
    // nothing to decode. The call to getTexture is made for its effect and its result is dropped.
    if (ASprite* loaded = ASpriteManager::getInstance().LoadASprite(sprite))
        loaded->getTexture();
}

void load(std::initializer_list<int> sprites)
{
    for (const int sprite : sprites)
        ASpriteManager::getInstance().LoadASprite(sprite);
}

void unload(const std::vector<int>& sprites)
{
    for (const int sprite : sprites)
        ASpriteManager::getInstance().UnloadASprite(sprite);
}

// Read afresh at each call, so a load and its matching unload name the same result sheets only
// while the language stays the same.
int currentLanguage()
{
    return Text::getInstance()->language;
}

} // namespace

// English is the one language with two sheets, which is why the result is a list. An unknown
// language gives an empty list, and the loops over it then do nothing.
std::vector<int> languageSprites(int language)
{
    switch (language)
    {
    case Text::ENGLISH:
        return {sheet::kResult, sheet::kResult2};
    case Text::FRENCH:
        return {sheet::kResultFR};
    case Text::GERMAN:
        return {sheet::kResultDE};
    case Text::SPANISH:
        return {sheet::kResultSP};
    case Text::ITALIAN:
        return {sheet::kResultIT};
    case Text::JAPANESE:
        return {sheet::kResultJP};
    default:
        return {};
    }
}

bool LoadSpritesInMenu1(void*)
{
    load({sheet::kKeyboard, sheet::kSelection2});
    return true;
}

bool LoadSpritesInMenu11(void*)
{
    load({sheet::kUnusedSheet, sheet::kInGameSumary});
    return true;
}

bool LoadSpritesInMenu2(void*)
{
    load({sheet::kInterface1});
    return true;
}

bool LoadSpritesInMenu22(void*)
{
    load({sheet::kInterface2});
    return true;
}

bool LoadSpritesInMenu3(void*)
{
    load({sheet::kSelection1});
    return true;
}

// Loads nothing but still takes its place among the eight menu steps, as do the two steps after
// it.
bool LoadSpritesInMenu33(void*)
{
    return true;
}

bool LoadSpritesInMenu4(void*)
{
    return true;
}

bool LoadSpritesInMenu44(void*)
{
    return true;
}

bool LoadSpritesInGame(void*)
{
    for (const int sprite : languageSprites(currentLanguage()))
        load({sprite});
    load({sheet::kIngameInterface, sheet::kTutorial, sheet::kHelp});
    // Only this sheet is decoded ahead; the others loaded here wait until they are first painted.
    decodeTexture(sheet::kIngameInterface);
    return true;
}

// Run this before switching language: the sheets to release are looked up from the current
// language, not remembered from the load.
bool UnloadSpritesInGame(void*)
{
    unload(languageSprites(currentLanguage()));
    unload({sheet::kIngameInterface, sheet::kTutorial});
    return true;
}

bool UnloadSpritesInMenu(void*)
{
    // The constant array is copied into a vector because unload takes one.
    unload(std::vector<int>(std::begin(kMenuSpritesUnloaded), std::end(kMenuSpritesUnloaded)));
    return true;
}

bool UnloadAllSprite(void*)
{
    UnloadSpritesInMenu(nullptr);
    unload(languageSprites(currentLanguage()));
    unload({sheet::kIngameInterface});
    return true;
}

bool LoadFonts(void*)
{
    for (const auto& [index, spacing] : kFonts)
    {
        ASpriteFont* font = ASpriteFontManager::getInstance().LoadASpriteFont(index, 0);
        // A spacing of 0 is a real setting and is applied, so the test is for negative values:
        // kBigBlue gets 2, kMenuGreenBlueBig gets 0, and the two fonts with -1 are left alone. A
        // font that did not load is skipped and the loop goes on.
        if (font != nullptr && spacing >= 0)
            font->setLetterSpacing(spacing);
    }
    return true;
}

bool UnloadFont(void*)
{
    for (const int font : kFontsUnloaded)
        ASpriteFontManager::getInstance().UnloadASpriteFont(font);
    return true;
}

// Gives the controls either a full layout or an empty one before initialize runs, so they are not
// set up on leftover data. The step succeeds in both cases; a missing layout shows only in the
// log.
bool LoadVisualKeyboard(void*)
{
    VisualKeyboard& controls = VisualKeyboard::getInstance();
    json::KEYBOARDLAYOUT_LITE layout{};
    Json reader(kLayoutFile);
    // A missing or short layout would leave the controls reading garbage: they
    // get an empty layout instead, which takes no touch.
    if (reader.read(layout))
    {
        controls.setLayout(layout.bytes, sizeof layout.bytes);
        std::string field;
        long long value = 0;
        const char* consequence = "";
        // An unexpected value is only noted: the layout stays in use. The three variables are
        // filled by the call and mean something only when it gives true.
        if (controls.unexpectedLayoutValue(field, value, consequence))
            Json::noteUnexpected(kLayoutFile, field.c_str(), value, consequence);
    }
    else
    {
        irr::os::Printer::log("The match controls have no layout", kLayoutFile, irr::ELL_ERROR);
        controls.clearLayout();
    }
    // Has to follow both branches, since the layout must be settled by then.
    controls.initialize();
    decodeTexture(sheet::kVpad);
    return true;
}

void AppendSpritesLoadStep(Loader& loader)
{
    loader.append("LoadSpritesInMenu1", LoadSpritesInMenu1, nullptr);
    loader.append("LoadSpritesInMenu11", LoadSpritesInMenu11, nullptr);
    loader.append("LoadSpritesInMenu2", LoadSpritesInMenu2, nullptr);
    loader.append("LoadSpritesInMenu22", LoadSpritesInMenu22, nullptr);
    loader.append("LoadSpritesInMenu3", LoadSpritesInMenu3, nullptr);
    loader.append("LoadSpritesInMenu33", LoadSpritesInMenu33, nullptr);
    loader.append("LoadSpritesInMenu4", LoadSpritesInMenu4, nullptr);
    loader.append("LoadSpritesInMenu44", LoadSpritesInMenu44, nullptr);
}

// For callers without a loader. The last three menu steps load nothing, so leaving them out loads
// the same sheets as the full list.
void LoadSpritesInMenu()
{
    LoadSpritesInMenu1(nullptr);
    LoadSpritesInMenu11(nullptr);
    LoadSpritesInMenu2(nullptr);
    LoadSpritesInMenu22(nullptr);
    LoadSpritesInMenu3(nullptr);
}
