#include "SpriteLoadSteps.h"

#include "Json.h"
#include "JsonRecords.h"
#include "Loader.h"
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

// The on-screen controls' sheet.
constexpr int kMenuSpritesUnloaded[] = {9, 11, 17, 19, 21, 23};
// Fonts in loading order, with their extra character spacing (-1 keeps the default).
constexpr int kFonts[][2] = {{50, 0}, {43, 2}, {47, -1}, {45, -1}};
// The loading screen's font stays.
constexpr int kFontsUnloaded[] = {50, 43, 47};
constexpr const char* kLayoutFile = "KeyboardLayout_Lite.json";

// A sprite's texture is decoded when it is first painted; the sheets a
// match paints from its first frame on are decoded in the load instead.
void decodeTexture(int sprite)
{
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

int currentLanguage()
{
    return Text::getInstance()->language;
}

} // namespace

std::vector<int> languageSprites(int language)
{
    switch (language)
    {
    case Text::ENGLISH:
        return {29, 41};
    case Text::FRENCH:
        return {31};
    case Text::GERMAN:
        return {33};
    case Text::SPANISH:
        return {35};
    case Text::ITALIAN:
        return {37};
    case Text::JAPANESE:
        return {39};
    default:
        return {};
    }
}

bool LoadSpritesInMenu1(void*)
{
    load({13, 19});
    return true;
}

bool LoadSpritesInMenu11(void*)
{
    load({54, 15});
    return true;
}

bool LoadSpritesInMenu2(void*)
{
    load({9});
    return true;
}

bool LoadSpritesInMenu22(void*)
{
    load({11});
    return true;
}

bool LoadSpritesInMenu3(void*)
{
    load({17});
    return true;
}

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
    decodeTexture(sheet::kIngameInterface);
    return true;
}

bool UnloadSpritesInGame(void*)
{
    unload(languageSprites(currentLanguage()));
    unload({sheet::kIngameInterface, sheet::kTutorial});
    return true;
}

bool UnloadSpritesInMenu(void*)
{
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
        if (controls.unexpectedLayoutValue(field, value, consequence))
            Json::noteUnexpected(kLayoutFile, field.c_str(), value, consequence);
    }
    else
    {
        irr::os::Printer::log("The match controls have no layout", kLayoutFile, irr::ELL_ERROR);
        controls.clearLayout();
    }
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

void LoadSpritesInMenu()
{
    LoadSpritesInMenu1(nullptr);
    LoadSpritesInMenu11(nullptr);
    LoadSpritesInMenu2(nullptr);
    LoadSpritesInMenu22(nullptr);
    LoadSpritesInMenu3(nullptr);
}
