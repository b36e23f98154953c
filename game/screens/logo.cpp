/*
 * Shows the start-up mark, then picks the first real screen from the saved settings. focus loads
 * the sheet and notes the time, and update draws the mark each frame until the time is up, when
 * decide runs once. decide settles the language before it builds a screen, and m_exit keeps it
 * from pushing a second one.
 */
#include "logo.h"

#include "input_name.h"
#include "select_language.h"
#include "splash.h"
#include "ui/SheetIds.h"

#include "base/GameClock.h"
#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "save/RecordLayout.h"
#include "save/record.h"
#include "ui/ASprite.h"
#include "ui/ASpriteManager.h"
#include "ui/DefaultDrawer.h"
#include "ui/Text.h"

#include "os.h"

#include <cstring>

static constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
static constexpr const char* kMenuTable = "STR_Menu_FULL";
// The sheets of the language choice and of the name entry.
static constexpr int kEntrySprites[] = {sheet::kKeyboard, sheet::kSelection2, sheet::kMainMenuBg,
                                        font::kMenuGreenBlueBig};
static constexpr int kFirstStartUsage = 2;

void Quillmar_logo::render(irr::video::IVideoDriver*)
{
    // The sheet is looked up at each draw, so a frame without it simply paints nothing.
    ASprite* sheet = ASpriteManager::getInstance()[sheet::kLogo];
    if (sheet != nullptr)
        sheet->PaintFrame(0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
}

logo::logo() : MenuScreen("logo", 0) {}

logo::~logo()
{
    delete m_logo;
}

void logo::initializeUI()
{
    createRootFrame(0);
    ASpriteManager::getInstance().LoadASprite(sheet::kLogo);
    finishBuild();
    // Frees the mark of an earlier focus, so that building the screen again does not leak it.
    delete m_logo;
    m_logo = new Quillmar_logo;
}

void logo::focus()
{
    initializeUI();
    registerListener();
    m_startTime = gameClock().getRealTime();
    Environment::GameState = -1;
}

void logo::update(float)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
    {
        if (m_rootDrawer != nullptr)
            renderables->push_back(m_rootDrawer);
        if (m_logo != nullptr)
            renderables->push_back(m_logo);
    }
    // The mark is queued above this test, so it stays on screen after the choice is made, until
    // the screen loses focus.
    if (m_exit || gameClock().getRealTime() - m_startTime <= kShowMilliseconds)
        return;
    decide();
    m_exit = true;
}

static void loadEntrySprites()
{
    for (const int sprite : kEntrySprites)
        ASpriteManager::getInstance().LoadASprite(sprite);
}

static void useLanguage(int language)
{
    Text* text = Text::getInstance();
    text->language = language;
    text->resolveTextRes(kMenuTable);
}

// A saved language is used as it is. Without one (-1) the system's language is taken, and if that
// is unknown too, the player chooses from a list shown in English. With the language known, a save
// with profiles leads to the splash screen and one without to the name entry.
void logo::decide()
{
    record& save = record::getInstance();
    record::gameSetting setting;
    const bool read = save.load(setting);
    if (!read)
    {
        // Saving what a failed read left would replace the player's
        // settings with zeros: the run goes on with the defaults instead.
        irr::os::Printer::log("The logo cannot read the saved settings; using the defaults",
                              irr::ELL_ERROR);
        const std::string fresh = record::freshImage();
        irr::u8 bytes[record::kHeaderSize];
        std::memcpy(bytes, fresh.data(), sizeof(bytes));
        decodeGameSetting(bytes, setting);
    }
    State* next = nullptr;
    if (setting.languageID == -1)
    {
        const int system = Text::getSysLanguage();
        if (system == -1)
        {
            useLanguage(Text::ENGLISH);
            loadEntrySprites();
            next = new select_language();
        }
        else
        {
            setting.languageID = system;
            // Written only over settings that were really read; defaults standing in for a failed
            // read stay in memory.
            if (read)
                save.save(setting);
        }
    }
    if (next == nullptr)
    {
        Environment::languageID = setting.languageID;
        useLanguage(setting.languageID);
        if (save.getCurProfileNums() != 0)
        {
            next = new splash();
        }
        else
        {
            loadEntrySprites();
            input_name::InputUsage = kFirstStartUsage;
            next = new input_name();
        }
    }
    // With no state machine to take the new screen, its reference is dropped here, or it would
    // leak.
    if (m_owner != nullptr)
        m_owner->push(next, false);
    else
        next->drop();
}

void logo::lose_focus()
{
    teardown();
    delete m_logo;
    m_logo = nullptr;
    ASpriteManager::getInstance().UnloadASprite(sheet::kLogo);
}
