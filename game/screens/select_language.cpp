/*
 * Shows one flag button per language and applies the choice. The kLanguages table ties each button
 * id to its language index, name text, flag picture and place, and both the building of the
 * buttons and the answer to a tap go through it. A tap swaps the string table and the language's
 * sprites, reads the save header to pick the next screen, pushes that screen, writes the language
 * back and starts the fade out. focus builds the screen and lose_focus takes it down.
 */
#include "select_language.h"

#include "input_name.h"
#include "option.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "save/record.h"
#include "shell/SpriteLoadSteps.h"
#include "ui/ASpriteManager.h"
#include "ui/Panel.h"
#include "ui/Text.h"
#include "ui/UIAnimator.h"

#include "os.h"

#include <string>

static constexpr int kHighlightFrame = 60;
static constexpr int kTitleText = 509;
static constexpr int kLabelChannel = 1;
static constexpr const char* kMenuTable = "STR_Menu_FULL";
// A flag's button is 58 by 40; its name stands 40 points right of the flag's
// centre. A new player clicks the name: the button answers from the flag's
// left edge to short of the next column's flag, 210 points on.
static constexpr int kFlagWidth = 58;
static constexpr int kFlagHeight = 40;
static constexpr int kNameHitWidth = 200;

// Button ids and language indices run in different orders and must not stand in for each other:
// the French button has id 3 but language 1.
struct LanguageRow
{
    int button;
    int language;
    int nameText;
    int flagFrame;
    int x, y;
};
// In the order the buttons are built.
static constexpr LanguageRow kLanguages[] = {
    {select_language::Widget_EN, 0, 510, 11, 46, 85},
    {select_language::Widget_FR, 1, 513, 9, 46, 135},
    {select_language::Widget_DE, 2, 511, 13, 46, 185},
    {select_language::Widget_SP, 3, 512, 39, 256, 85},
    {select_language::Widget_IT, 4, 514, 2, 256, 135},
    {select_language::Widget_JP, 5, 515, 58, 256, 185},
};

static const LanguageRow& rowOf(int id)
{
    for (const LanguageRow& row : kLanguages)
        if (row.button == id)
            return row;
    // The fallback is simply the first row, so the English row has to stay on top of the table.
    return kLanguages[0];
}

int select_language::languageOfButton(int id)
{
    return rowOf(id).language;
}

int select_language::nameTextOfButton(int id)
{
    return rowOf(id).nameText;
}

int select_language::flagFrameOfButton(int id)
{
    return rowOf(id).flagFrame;
}

select_language::select_language() : MenuScreen("select_language", WidgetCount) {}

void select_language::focus()
{
    initializeUI();
    Environment::GameState = 0;
    registerListener();
}

void select_language::initializeUI()
{
    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    const auto addPanel = [&](int index, const char* name, int height)
    {
        auto* panel = new ui::Panel(name, irr::core::position2d<irr::s32>(0, 0),
                                    irr::core::dimension2d<irr::s32>(480, height));
        root->addChild(panel);
        AddWidget(index, panel);
    };
    addPanel(Widget_BG, "Widget_BG", 320);
    // Indexed by widget id, not by table row: the empty entry 0 fills the place of Widget_BG, so
    // that Widget_EN = 1 finds its own name.
    static constexpr const char* kNames[] = {"",          "Widget_EN", "Widget_DE", "Widget_FR",
                                             "Widget_SP", "Widget_IT", "Widget_JP"};
    for (const LanguageRow& row : kLanguages)
    {
        ui::Button* button =
            createButton(kNames[row.button], row.x, row.y, kFlagWidth, kFlagHeight);
        button->m_hitSize = {kNameHitWidth, kFlagHeight};
        root->addChild(button);
        AddWidget(row.button, button);
        bindTap(button, *this, &select_language::_m_quit, row.button);
    }
    addTitleBar(Widget_title);

    initalizePanel("", Widget_BG, sheet::kKeyboard, -1, 1, 1);
    for (const LanguageRow& row : kLanguages)
    {
        UIWidgetAnimator* animator = initalizeMenuButton("", row.button, sheet::kSelection2, -1,
                                                         row.flagFrame, row.flagFrame, 0.0f);
        menuclip::forEachClip(
            animator,
            [&row](int state, CAnimation2D& clip)
            {
                // The highlight only while the finger is on the flag.
                if ((state == UIWidgetAnimator::Touch || state == UIWidgetAnimator::TouchIn) &&
                    !clip.m_frames.empty())
                    clip.m_frames[0] = {sheet::kSelection2, kHighlightFrame};
                if (Anim2DChanle* label = menuclip::childChannel(&clip, kLabelChannel))
                {
                    for (auto& key : label->Keys)
                    {
                        // The shift is multiplied by the key's own ScaleX and so has to come
                        // before the scale is reset: a key at 1.5 moves 60 points, but after the
                        // reset it would move only 40.
                        key->X += 40.0f * key->ScaleX;
                        key->ScaleX = key->ScaleY = 1.0f;
                        key->TextIndex = 0;
                        key->ColorR = key->ColorG = key->ColorB = 1.0f;
                    }
                }
                clip.SetChildChanleAnchor(kLabelChannel, 10);
                clip.m_texts.emplace_back(font::kMenuGreenBlueBig, row.nameText);
            });
        animator->ChangeState(UIWidgetAnimator::FadeIn);
    }
    initalizeTitleBar(Widget_title, kTitleText, 135.0f, 31);
    finishBuild();
}

// The screen has no loading: the frame's loader never runs here.
void select_language::update(float)
{
    updateBackground();
    checkExit();
}

void select_language::lose_focus()
{
    teardown();
}

static void unloadSprites(int language)
{
    for (const int sprite : languageSprites(language))
        ASpriteManager::getInstance().UnloadASprite(sprite);
}

bool select_language::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    playMenuSound(kSoundConfirm);
    Text* text = Text::getInstance();
    // Has to run while text->language still holds the old value; after the assignment below it
    // would unload the new language's sprites and leave the old ones loaded.
    unloadSprites(text->language);
    const int language = languageOfButton(event.handlerId);
    text->language = language;
    text->resolveTextRes(kMenuTable);

    record& save = record::getInstance();
    record::gameSetting header;
    // The header is read before the choice is stored in it. A languageID of -1 marks the first
    // start, and the write below replaces it, so the test works only on the value as loaded.
    const bool read = save.load(header);
    State* next = nullptr;
    if (!read)
    {
        // Writing back a header that failed to read would store zeros over
        // the player's settings: nothing is written, and the choice goes on
        // to the options as after a change of language.
        irr::os::Printer::log(
            ("The language choice cannot read the save file " + save.filePath()).c_str(),
            irr::ELL_ERROR);
        next = new option();
    }
    else if (header.languageID == -1)
    {
        // Set before the constructor runs, as the profile menu does with 0 for a new profile.
        input_name::InputUsage = 2;
        next = new input_name();
    }
    else
    {
        next = new option();
    }
    // With no owner to take it, the new screen is released here instead of leaking.
    if (m_owner != nullptr)
        m_owner->push(next, false);
    else
        next->drop();

    // A language choice also puts ServUnitType back to 0, in the running environment, in the
    // career state and, if the header was read, in the save.
    Environment::ServUnitType = save.career().ServUnitType = 0;
    if (read)
    {
        header.servUnitType = 0;
        header.languageID = language;
        if (!save.save(header))
            irr::os::Printer::log(
                ("The language choice cannot write the save file " + save.filePath()).c_str(),
                irr::ELL_ERROR);
    }
    Environment::languageID = language;
    // Choosing the language already in use unloads its sprites above and loads them again here.
    for (const int sprite : languageSprites(language))
        ASpriteManager::getInstance().LoadASprite(sprite);
    // From here a further tap returns at the top of the handler, before it can push a second
    // screen.
    m_quitting = true;
    requestFadeOut();
    return true;
}
