/*
 * Queues the shared resource loading on the inherited loader and draws the picture and prompt
 * through a separate renderable, m_press. Each update advances the loader and copies its result
 * into m_press->m_ready, while the tap handler checks the pending count for itself. The resource
 * steps are queued just while main_menu::IsNeedInitRes is set, so a later visit does not repeat
 * them. The indicator shown in focus is taken down by LoadMisc, or by the tap handler when that
 * step was not queued.
 */
#include "splash.h"

#include "MenuBg_Render.h"
#include "main_menu.h"
#include "ui/SheetIds.h"

#include "base/DataFileList.h"
#include "base/GameLink.h"
#include "base/Json.h"
#include "base/JsonRecords.h"
#include "base/PlatformServices.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "save/record.h"
#include "shell/DebugInfo.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASprite.h"
#include "ui/ASpriteFont.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/DefaultDrawer.h"
#include "ui/Frame.h"
#include "ui/Text.h"
#include "ui/TextIds.h"

#include <cstdint>
#include <cstring>

static constexpr const char* kLayoutFile = "Splash.json";
static constexpr int kScreenHeight = 320;
static constexpr int kTitlePictureFrame = 2;
static constexpr const char* kMenuTable = "STR_Menu_FULL";
static constexpr int kPromptText = 0;
static constexpr int kCornerText = textids::menu::kTitleCorner;
static constexpr int kCentred = 3;
static constexpr int kLeftTop = 8;
static constexpr int kShadowBlue = static_cast<int>(0xFF1369BAu);
static constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);

// Blue at (x, y), then white one point up and left.
static void drawShadowed(int fontIndex, int textId, int x, int y, int flags)
{
    ASpriteFont* font = ASpriteFontManager::getInstance()[fontIndex];
    if (font == nullptr)
        return;
    // A transform left on the font's sheet by an earlier draw would otherwise carry over to this
    // text.
    if (ASprite* sheet = font->getSprite())
        sheet->m_localMatrix.makeIdentity();
    const UTF16String& text = Text::getInstance()->getText(kMenuTable, textId);
    const auto length = static_cast<unsigned>(text.size());
    font->DrawString(text, length, static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, 1.0f,
                     kShadowBlue, flags);
    font->DrawString(text, length, static_cast<float>(x - 1), static_cast<float>(y - 1), 0.0f, 1.0f,
                     1.0f, kWhite, flags);
}

void PressAnyKeyRender::render(irr::video::IVideoDriver*)
{
    if (m_ready)
    {
        if (ASprite* sheet = ASpriteManager::getInstance()[sheet::kSplash])
            sheet->PaintFrame(kTitlePictureFrame, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
        // The counter runs from 0 to 29 and the prompt shows at 16 to 29, so 14 frames in 30. It
        // counts drawn frames, not seconds, so the blink follows the frame rate.
        m_counter = (m_counter + 1) % kBlinkPeriod;
        if (m_counter > kBlinkShownAbove)
            drawShadowed(font::kMidBlue, kPromptText, 240, 302, kCentred);
    }
    drawShadowed(font::kSmallBlue, kCornerText, 2, 1, kLeftTop);
}

bool LoadA2DTable(void* index)
{
    // The entry number is carried in the pointer value itself; nothing is dereferenced. A number
    // outside the list is skipped and the step still returns true.
    const auto entry = static_cast<int>(reinterpret_cast<std::intptr_t>(index));
    if (entry >= 0 && entry < SCRIPT_H_FILE_COUNT)
        CAnimation2D::Push_QuickCatch(SCRIPT_H_FILE_LIST[entry]);
    return true;
}

bool LoadText(void*)
{
    return true;
}

splash::splash() : MenuScreen("splash", 0)
{
    m_escapeQuits = true;
}

splash::~splash()
{
    delete m_press;
}

void splash::focus()
{
    initializeUI();
    registerListener();
    DisplayIndicator(true);
    m_indicatorShown = true;
}

void splash::initializeUI()
{
    m_loader.initialize();
    // A short file used to stop the program; the reader logs its name and
    // the title builds at (0, 0).
    json::SPLASH layout{};
    Json(kLayoutFile).read(layout);
    // Values 1 and 2 are the ones passed to createRootFrame below.
    for (const int unused : {0, 3, 4})
        noteUnusedLayoutValue(kLayoutFile, unused, layout.values[unused]);
    // A frame this far out shows none of the title: it stays at the corner.
    if (layout.values[1] <= -kScreenHeight || layout.values[1] >= kScreenHeight)
    {
        Json::noteUnexpected(kLayoutFile, "layout value 1 (the title's position)", layout.values[1],
                             "which puts the title off the screen; 0 is used");
        layout.values[1] = 0;
    }
    // Value 1 serves as both coordinates, so 10 places the root at (10, 10). The check above lets
    // through -319 to 319.
    ui::Frame* root = createRootFrame(layout.values[2], layout.values[1], layout.values[1]);
    bindTap(root, *this, &splash::_m_quit, 0);
    // Loaded directly instead of as a queued step; lose_focus holds the matching unload.
    ASpriteManager::getInstance().LoadASprite(sheet::kSplash);
    if (main_menu::IsNeedInitRes)
    {
        AppendSpritesLoadStep(m_loader);
        for (std::intptr_t entry = 0; entry < SCRIPT_H_FILE_COUNT; ++entry)
            m_loader.append("A2DTable", LoadA2DTable, reinterpret_cast<void*>(entry));
        m_loader.append("LoadText", LoadText, nullptr);
        m_loader.append("LoadFont", LoadFonts, nullptr);
        // Queued after the sprites, clips, texts and fonts, so the indicator stays up while they
        // load.
        m_loader.append("LoadMisc", this, &splash::LoadMisc, nullptr);
        MenuBg_Render::getInstance();
        // Cleared when the steps are queued, not when they have run. This holds together because
        // _m_quit refuses a tap while any step is pending.
        main_menu::IsNeedInitRes = false;
    }
    finishBuild();
    // Building the screen again would otherwise leak the previous renderable.
    delete m_press;
    m_press = new PressAnyKeyRender;
}

bool splash::LoadMisc(void*)
{
    Environment::GameState = 0;
    hideIndicator();
    return true;
}

void splash::hideIndicator()
{
    // The flag pairs each hide with one show, so LoadMisc and _m_quit may both call this.
    if (m_indicatorShown)
        DisplayIndicator(false);
    m_indicatorShown = false;
}

void splash::update(float dt)
{
    // With no list to draw into, the frame adds nothing but loading still advances below.
    if (std::vector<Renderable*>* renderables = frameRenderables())
    {
        if (m_rootDrawer != nullptr)
            renderables->push_back(m_rootDrawer);
        if (m_press != nullptr)
            renderables->push_back(m_press);
    }
    const bool ready = m_loader.update(dt);
    if (m_press != nullptr)
        m_press->m_ready = ready;
}

bool splash::_m_quit(const Event&)
{
    if (m_loader.pendingSteps() != 0 || m_exit)
        return true;
    record& save = record::getInstance();
    record::gameSetting header;
    record::userSetting profile;
    save.load(header);
    // The name field has no terminator when all 16 bytes are used.
    char name[sizeof(profile.name) + 1] = {};
    // If no profile loads, the name stays empty and that is what the debug check receives.
    if (save.load(-1, profile))
        std::memcpy(name, profile.name, sizeof(profile.name));
    DebugInfo::getInstance().m_enabled = isDebugProfileName(name);
    State* next = new main_menu();
    // Without a state machine nobody takes the new state over, so its reference is dropped here.
    if (m_owner != nullptr)
        m_owner->push(next, false);
    else
        next->drop();
    m_exit = true;
    // With nothing queued the step that hides the indicator never runs: it
    // would stay over the main menu.
    hideIndicator();
    return true;
}

void splash::lose_focus()
{
    teardown();
    delete m_press;
    // Cleared because the destructor deletes m_press too, and update tests it for null.
    m_press = nullptr;
    ASpriteManager::getInstance().UnloadASprite(sheet::kSplash);
}
