/*
 * Builds and runs the front menu: eight buttons over a full-screen touch area, a scrolling help
 * ticker, and a promotion module that can take over the screen. focus reads the save, then
 * initializeUI either queues loading steps or builds at once; both ways, widgets come before their
 * animators and LoadMisc ends the build. update serves loading first, then an active promotion,
 * then the menu itself. A tap picks the next screen and hands it to leave; while m_quitting is set
 * the handlers ignore input and update waits for the fade-outs before raising m_exit.
 */
#include "main_menu.h"

#include "MenuBg_Render.h"
#include "ZEL_Render.h"
#include "helpmenu.h"
#include "new_continu.h"
#include "option.h"
#include "single_double.h"
#include "splash.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "worldtour.h"

#include "base/DataFileList.h"
#include "base/GameLink.h"
#include "base/PlatformServices.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "mpmenu/multiple_menu.h"
#include "rules/MRConfigManager.h"
#include "save/record.h"
#include "shell/EAGLView.h"
#include "shell/Game.h"
#include "shell/SpriteLoadSteps.h"
#include "sound/SoundManager.h"
#include "ui/ASpriteFontManager.h"
#include "ui/ASpriteManager.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"

#include <algorithm>
#include <cstdint>

static constexpr int kEventDown = 1;
static constexpr int kNoText = -1;
static constexpr int kLabelChannel = 1;
static constexpr int kOverlayChannel = 2;
static constexpr int kTitleText = 33;
static constexpr int kLabelAnchor = 72;
static constexpr int kLeftAnchor = 10;
// Where a mode button's label may start at the earliest, from the left of
// its face.
static constexpr float kLabelInset = 12.0f;
// X of the help text's first and last keys: the text travels 118 + 512 = 630 units to the left
// during the clip.
static constexpr float kTickerTextStartX = 118.0f;
static constexpr float kTickerTextEndX = -512.0f;

// The sheets that the promotion module needs the memory of.
static constexpr int kPromotionFreedSprites[] = {sheet::kKeyboard, sheet::kSelection2,
                                                 sheet::kHelp,     sheet::kUnusedSheet,
                                                 sheet::kTutorial, sheet::kInGameSumary};

// The list takes bare pointers, so a drawable must stay alive until the frame is drawn; the
// callers pass a member of the screen and singletons. Without a list the drawable is dropped for
// that frame.
static void registerDrawable(Renderable* drawable)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(drawable);
}

static void stopMusic()
{
    if (SoundManager* manager = Game::getInstance().m_soundManager)
        manager->stopMusic(true);
}

// Finishes in one call and returns true, so it serves both as a loading step (through LoadMisc2)
// and as a direct call from initializeUI and OnExitZEL.
bool LoadSpriteHere(void*)
{
    ASpriteManager& sprites = ASpriteManager::getInstance();
    sprites.LoadASprite(sheet::kSelection2);
    sprites.LoadASprite(sheet::kSelection4);
    return true;
}

static bool unloadSoundBuffers(void*)
{
    // The manager's result becomes the step's result; with no manager the step returns true so
    // that loading is not held up.
    if (SoundManager* manager = Game::getInstance().m_soundManager)
        return manager->unLoadAllBufferSfx(nullptr);
    return true;
}

// Draws only when the module is both created and active, so it does nothing until LoadZEL has run.
void ZEL_Render::render(irr::video::IVideoDriver*)
{
    if (!IsZEL_Created || !IsActive)
        return;
    // A true result from ZEL_Draw ends the module. Both flags drop before the menu is told: update
    // reads IsActive right after this call to go on with the menu in the same frame, and a later
    // EnterZEL passes its guard only when both are false.
    if (ZEL_Draw() && IsActive)
    {
        IsActive = false;
        IsZEL_Created = false;
        if (m_menu != nullptr)
            m_menu->OnExitZEL(nullptr);
    }
}

main_menu::main_menu() : MenuScreen("main_menu", WidgetCount), m_zel(new ZEL_Render(this))
{
    m_escapeQuits = true;
    // These flags are static and outlive the screen, so a new menu clears them or it would start
    // with the module seemingly running.
    ZEL_Render::IsZEL_Created = false;
    ZEL_Render::IsActive = false;
}

main_menu::~main_menu()
{
    delete m_zel;
}

void main_menu::focus()
{
    record& save = record::getInstance();
    record::gameSetting header;
    record::userSetting profile;
    save.load(header);
    // If the profile cannot be loaded, IsFirstEnterGame and TutorialMode keep the values they had.
    if (save.load(-1, profile))
    {
        Environment::IsFirstEnterGame = profile.isFirstEnterGame != 0;
        // The tutorial is recorded per control type, one bit each. With tutorialFlags 1, control
        // type 2 tests 1 & 2 = 0 and the tutorial is on; another type tests 1 & 1 = 1 and it is
        // off.
        const int doneBit = Environment::ControlType == 2 ? 0x2 : 0x1;
        Environment::TutorialMode = (profile.tutorialFlags & doneBit) == 0;
    }
    hasEnterMainMenu = true;
    ZEL_SendInfo(Environment::languageID);
    initializeUI();
    Environment::GameState = 0;
}

// Picks one of three routes by what is already in memory: a full load the first time, a reload of
// the menu's resources when its sheets are gone, or a direct build without queued steps.
void main_menu::initializeUI()
{
    m_loader.initialize();
    if (IsNeedInitRes)
    {
        AppendSpritesLoadStep(m_loader);
        // One step per table entry; the index itself travels in the pointer argument, so
        // LoadA2DTable must not treat it as an address.
        for (std::intptr_t entry = 0; entry < SCRIPT_H_FILE_COUNT; ++entry)
            m_loader.append("A2DTable", LoadA2DTable, reinterpret_cast<void*>(entry));
        m_loader.append("LoadText", LoadText, nullptr);
        m_loader.append("LoadFont", LoadFonts, nullptr);
        m_loader.append("LoadWidget", this, &main_menu::LoadWidget, nullptr);
        m_loader.append("LoadA2DScript", this, &main_menu::LoadA2DScript, nullptr);
        m_loader.append("LoadMisc", this, &main_menu::LoadMisc, nullptr);
        m_loader.append("LoadMisc2", this, &main_menu::LoadMisc2, nullptr);
        MenuBg_Render::getInstance();
        // Cleared as soon as the steps are queued, so the next focus takes one of the two shorter
        // routes.
        IsNeedInitRes = false;
    }
    else if (ASpriteManager::getInstance()[sheet::kSelection1] == nullptr)
    {
        // The Selection1 sheet stands for the whole menu set: when it is missing, the in-game
        // sprites are unloaded before the menu's are loaded, so that both sets need not fit in
        // memory together.
        m_loader.append("UnloadGameSprites", UnloadSpritesInGame, nullptr);
        AppendSpritesLoadStep(m_loader);
        m_loader.append("LoadWidget", this, &main_menu::LoadWidget, nullptr);
        m_loader.append("LoadA2DScript", this, &main_menu::LoadA2DScript, nullptr);
        m_loader.append("LoadMisc", this, &main_menu::LoadMisc, nullptr);
        m_loader.append("UnloadSoundBuffer", unloadSoundBuffers, nullptr);
        m_loader.append("LoadMisc", this, &main_menu::LoadMisc2, nullptr);
    }
    else
    {
        // The loader stays empty here, and the build steps run in the same order as when queued:
        // LoadA2DScript reads widget sizes, so LoadWidget must come first.
        LoadSpriteHere();
        LoadWidget(nullptr);
        LoadA2DScript(nullptr);
        LoadMisc(nullptr);
    }
    m_quitting = false;
}

bool main_menu::LoadMisc2(void*)
{
    return LoadSpriteHere();
}

// Creates the widget tree: root, full-screen button, then the buttons, title and info panel as its
// children. A widget's index is both its slot in the screen and the id its handlers receive.
bool main_menu::LoadWidget(void*)
{
    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    struct ButtonRow
    {
        int index;
        const char* name;
        int x, y, width, height;
        // Sends the tap to _m_quit2 instead of _m_quit.
        bool quit2;
    };
    static constexpr ButtonRow kButtons[] = {
        {Widget_Exhibition, "Widget_Exhibition", 231, 23, 233, 80, false},
        {Widget_Instant, "Widget_Instant", 31, 40, 159, 67, false},
        {Widget_WorldTour, "Widget_WorldTour", 15, 111, 233, 80, false},
        {Widget_Tournament, "Widget_Tournament", 285, 118, 159, 67, false},
        {Widget_HelpMenu, "Widget_HelpMenu", 11, 273, 56, 44, false},
        {Widget_MultiPlayer, "Widget_MultiPlayer", 143, 194, 233, 80, false},
        {Widget_g, "Widget_g", 413, 273, 56, 44, true},
        {Widget_OptionButton, "Widget_OptionButton", 5, 200, 70, 70, true},
    };

    // Touches outside the buttons arrive here and reach _m_drag with id -1, which is how the help
    // text gets cleared.
    ui::Button* full = createButton("Widget_FullScreen", 0, 0, 480, 320);
    root->addChild(full);
    AddWidget(Widget_FullScreen, full);
    full->make_event(kEventMove, *this, &main_menu::_m_drag, -1);
    full->make_event(kEventDown, *this, &main_menu::_m_drag, -1);
    full->make_event(kEventDragRelease, *this, &main_menu::_m_drag, -1);
    for (const ButtonRow& row : kButtons)
    {
        ui::Button* button = createButton(row.name, row.x, row.y, row.width, row.height);
        full->addChild(button);
        AddWidget(row.index, button);
        bindTap(button, *this, row.quit2 ? &main_menu::_m_quit2 : &main_menu::_m_quit, row.index);
        // Move and down both report the button, so the help text follows a finger sliding from one
        // button to another without a tap.
        button->make_event(kEventMove, *this, &main_menu::_m_drag, row.index);
        button->make_event(kEventDown, *this, &main_menu::_m_drag, row.index);
    }
    ui::Button* title = createButton("Widget_Title", 0, 0, 480, 35);
    full->addChild(title);
    AddWidget(Widget_Title, title);
    auto* infoPanel =
        new ui::Panel("Widget_OptionButtonnfoPanel", irr::core::position2d<irr::s32>(113, 279),
                      irr::core::dimension2d<irr::s32>(254, 32));
    // The help text scrolls in from the bar's right end: it must not be
    // drawn beyond the bar.
    infoPanel->m_clipRect = irr::core::rect<irr::s32>(122, 279, 357, 311);
    full->addChild(infoPanel);
    AddWidget(Widget_OptionButtonnfoPanel, infoPanel);
    // As wide as the panel's clip: it starts at 122 and 122 + 235 = 357, the clip's right edge.
    auto* infoText =
        new ui::Panel("Widget_OptionButtonnfoText", irr::core::position2d<irr::s32>(122, 279),
                      irr::core::dimension2d<irr::s32>(235, 32));
    infoPanel->addChild(infoText);
    AddWidget(Widget_OptionButtonnfoText, infoText);
    return true;
}

// The ticker's Default clip: played once over `length` ticks with a one-tick
// fade at each end; every child channel's second key at the end.
static void reshapeTicker(CAnimation2D* clip, float length)
{
    if (clip == nullptr)
        return;
    Anim2DData& data = *clip->m_data;
    data.IsLoop = false;
    data.TimeRange = length;
    // Moves the second key to the end, so a child's motion from its first key lasts the whole
    // clip. Channels with fewer than two keys are left alone.
    for (const std::unique_ptr<Anim2DChanle>& channel : data.ChildChanles)
        if (channel != nullptr && channel->Keys.size() >= 2)
            channel->Keys[1]->KeyTime = length;
    Anim2DChanle* root = data.RootChanle.get();
    if (root == nullptr || root->Keys.empty())
        return;
    // Two copies of the first key go in after it: keys A, B become A, A, A, B. The resize then
    // drops whatever lies beyond four, so the clip holds A's pose until the last tick.
    for (int copy = 0; copy < 2; ++copy)
        root->Keys.insert(root->Keys.begin() + 1, std::make_unique<Anim2DKey>(*root->Keys[0]));
    root->Keys.resize(4);
    // For a length of 100 the keys fall at 0, 1, 99 and 100 with alpha 0, 1, 1, 0.
    const float times[4] = {0.0f, 1.0f, length - 1.0f, length};
    const float alphas[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (int key = 0; key < 4; ++key)
    {
        root->Keys[static_cast<std::size_t>(key)]->KeyTime = times[key];
        root->Keys[static_cast<std::size_t>(key)]->ColorA = alphas[key];
    }
    // The end has alpha 0, so a reshaped clip is invisible until its time is set back.
    clip->ForceEnd();
}

using menuclip::childChannel;
using menuclip::forEachClip;
using menuclip::moveChannelLast;

UIWidgetAnimator* main_menu::initalizeEffect(const char*, int index, int sprite, int frame1,
                                             int frame2, int frame3, float startTime)
{
    return buildAnimator(menuclips::kMainMenuEffect, index, sprite, frame1, frame2, frame3,
                         &startTime);
}

void main_menu::buildInfoTicker()
{
    UIWidgetAnimator* panel =
        initalizePanel("", Widget_OptionButtonnfoPanel, sheet::kInterface1, 83, 83, 83);
    forEachClip(panel,
                [](int, CAnimation2D& clip)
                {
                    if (Anim2DChanle* channel = childChannel(&clip, kLabelChannel))
                        for (auto& key : channel->Keys)
                            key->Y = -11.0f;
                    if (Anim2DChanle* channel = childChannel(&clip, kOverlayChannel))
                        for (auto& key : channel->Keys)
                            key->AFrameIndex = -1;
                });
    reshapeTicker(panel->GetStateAnimation2D(UIWidgetAnimator::Default), kInfoPanelTicks);
    panel->ChangeState(UIWidgetAnimator::Default);

    UIWidgetAnimator* text = initalizePanel("", Widget_OptionButtonnfoText, -1, -1, -1, -1);
    forEachClip(text,
                [](int, CAnimation2D& clip)
                {
                    // Gives each clip its one text slot, empty for now. _m_drag and emptyTicker
                    // rewrite slot 0 and skip clips that have none.
                    clip.m_texts.emplace_back(font::kMidBlue, kNoText);
                    clip.SetChildChanleAnchor(kLabelChannel, kLeftAnchor);
                });
    CAnimation2D* scroll = text->GetStateAnimation2D(UIWidgetAnimator::Default);
    reshapeTicker(scroll, kInfoTextTicks);
    if (Anim2DChanle* label = childChannel(scroll, kLabelChannel); label && !label->Keys.empty())
    {
        // The label's last key was moved to the clip's end by reshapeTicker, so the scroll takes
        // the full length; these two positions must be set after that call.
        label->Keys.front()->X = kTickerTextStartX;
        label->Keys.back()->X = kTickerTextEndX;
    }
    text->ChangeState(UIWidgetAnimator::Default);
    // ChangeState rewinds the clip it enters: both start at their end, hidden.
    panel->GetStateAnimation2D(UIWidgetAnimator::Default)->ForceEnd();
    scroll->ForceEnd();
}

// Gives the widgets their animators. It needs the widgets from LoadWidget, because buildMode
// dereferences GetWidget to read the button's width.
bool main_menu::LoadA2DScript(void*)
{
    buildInfoTicker();

    struct ModeButton
    {
        int index;
        int face, pressedPicture, picture;
        float start;
        int pressedFace;
        float dx, dy;
        // Text ids drawn on the button; a negative entry is skipped.
        int texts[2];
    };
    static constexpr ModeButton kModes[] = {
        {Widget_WorldTour, 21, 2, 0, -6.0f, 20, -98.0f, 29.0f, {36, -1}},
        {Widget_Exhibition, 21, 5, 4, -12.0f, 20, -98.0f, 29.0f, {34, -1}},
        {Widget_Instant, 23, 7, 6, -12.0f, 22, -81.0f, 25.0f, {39, -1}},
        {Widget_Tournament, 23, 9, 8, -6.0f, 22, -78.0f, 25.0f, {35, -1}},
    };
    const auto buildMode = [this](const ModeButton& mode)
    {
        UIWidgetAnimator* animator =
            initalizeMenuButton("", mode.index, sheet::kInterface2, mode.face, mode.pressedPicture,
                                mode.picture, mode.start);
        // The moves are measured from the button's centre: on the 159-point
        // buttons (half-width 79.5) they would start the label on the
        // face's left edge, so the label is kept the inset inside the face.
        const float leftmost =
            kLabelInset - static_cast<float>(GetWidget(mode.index)->m_size.Width) / 2.0f;
        forEachClip(animator,
                    [&mode, leftmost](int state, CAnimation2D& clip)
                    {
                        for (const int text : mode.texts)
                            if (text >= 0)
                                clip.m_texts.emplace_back(font::kMenuGreenBlueBig, text);
                        // The Touch state swaps the background frame for the pressed one, for
                        // example 21 for 20 on the wide buttons.
                        if (state == UIWidgetAnimator::Touch && !clip.m_frames.empty())
                            clip.m_frames[0] = {sheet::kInterface2, mode.pressedFace};
                        Anim2DChanle* label = childChannel(&clip, kLabelChannel);
                        if (label == nullptr)
                            return;
                        for (auto& key : label->Keys)
                        {
                            // For a key at X 0 and scale 1, a 233-wide button gives max(-98, 12 -
                            // 116.5) = -98, so the move stands; a 159-wide one with dx -81 gives
                            // max(-81, 12 - 79.5) = -67.5, so the inset wins. The move is scaled
                            // with the key, so the label keeps its place on a face that grows or
                            // shrinks.
                            key->X = std::max(key->X + key->ScaleX * mode.dx, leftmost);
                            key->Y += key->ScaleY * mode.dy;
                        }
                        label->AnchorFlags = kLabelAnchor;
                    });
    };
    for (const ModeButton& mode : kModes)
        buildMode(mode);
    initalizeEffect("", Widget_HelpMenu, sheet::kMainMenuBg, -1, 29, 29, 0.0f);
    // The one mode button with two texts, so each of its clips gets two text entries.
    buildMode({Widget_MultiPlayer, 21, 3, 1, -18.0f, 20, -98.0f, 29.0f, {151, 35}});
    initalizeEffect("", Widget_g, sheet::kMainMenuBg, -1, 28, 28, 0.0f);
    initalizeEffect("", Widget_OptionButton, sheet::kInterface2, -1, 32, 32, 0.0f);

    initalizeTitleBar(Widget_Title, kTitleText);
    return true;
}

// Must be the last build step, as it finishes the build from the widgets and animators made before
// it.
bool main_menu::LoadMisc(void*)
{
    finishBuild();
    registerListener();
    return true;
}

// Undoes both locks of EnterZEL: the buttons' enabled flags and the game-wide input block.
bool main_menu::EnableInput(void*)
{
    for (int index = Widget_WorldTour; index <= Widget_OptionButton; ++index)
        if (ui::Widget* widget = GetWidget(index))
            widget->m_enabled = true;
    Game::getInstance().m_isInputBlocked = false;
    return true;
}

// Disables the buttons only; the game-wide block is set by EnterZEL itself.
bool main_menu::DisableInput(void*)
{
    for (int index = Widget_WorldTour; index <= Widget_OptionButton; ++index)
        if (ui::Widget* widget = GetWidget(index))
            widget->m_enabled = false;
    return true;
}

// Each stage returns early while it owns the frame, so the menu is neither animated nor drawn
// during loading or the promotion.
void main_menu::update(float dt)
{
    if (!m_loader.update(dt))
    {
        registerDrawable(&m_loader);
        return;
    }
    if (ZEL_Render::IsActive)
    {
        m_zel->render(nullptr);
        // render clears IsActive when the module ends, having already called OnExitZEL, so this
        // second test tells a running module from one that finished in this frame.
        if (ZEL_Render::IsActive)
            return;
        // OnExitZEL has just reloaded resources, so the loader is asked again before the menu is
        // drawn.
        if (!m_loader.update(dt))
        {
            registerDrawable(&m_loader);
            return;
        }
    }
    else
    {
        // Runs on every frame without the module. After a promotion, input therefore comes back
        // one update later than the picture, since the frame that ends it takes the other branch.
        EnableInput(nullptr);
    }
    if (m_quitting)
    {
        for (const int index : {Widget_OptionButtonnfoPanel, Widget_OptionButtonnfoText})
            if (ui::Widget* widget = GetWidget(index))
                widget->m_visible = false;
    }
    // The background enters the list ahead of the widgets' player.
    registerDrawable(MenuBg_Render::getInstance());
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    registerDrawable(&player);
    player.Update();
    if (!m_quitting)
        return;
    // The ticker is hidden at once and not waited for.
    for (int index = 0; index < WidgetCount; ++index)
    {
        if (index == Widget_OptionButtonnfoPanel || index == Widget_OptionButtonnfoText)
            continue;
        const UIWidgetAnimator* animator = GetAnimator(index);
        // Widgets without an animator have nothing to fade and do not delay the exit.
        if (animator == nullptr)
            continue;
        const CAnimation2D* fadeOut = animator->GetStateAnimation2D(UIWidgetAnimator::FadeOut);
        // One animator that has not entered FadeOut, has no such clip, or is still playing it
        // keeps the menu up for another frame. An animator added to this menu therefore needs a
        // FadeOut clip that ends.
        if (animator->m_state != UIWidgetAnimator::FadeOut || fadeOut == nullptr ||
            !fadeOut->IsAnimEnd())
            return;
    }
    m_exit = true;
}

// Sets the global match choices for the tapped mode, creates the next screen and passes it to
// leave. A tap during the fade-out is swallowed, so a second screen is never created.
bool main_menu::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    State* next = nullptr;
    matchmodel::MatchRuleConfig& config = matchmodel::MRConfigManager::getDefault();
    switch (event.handlerId)
    {
    case Widget_WorldTour:
        EnterGameType = 1;
        Environment::GameMode = 0;
        config.doublePlay = false;
        next = new new_continu();
        break;
    case Widget_Instant:
    case Widget_Exhibition:
        IsInstant = event.handlerId == Widget_Exhibition;
        EnterGameType = 0;
        // doublePlay is not touched on this path, unlike the World Tour, Tournament and
        // multiplayer ones.
        Environment::GameMode = 0;
        next = new single_double();
        break;
    case Widget_Tournament:
        EnterGameType = 2;
        // The Tournament is played on the court of the World Tour's last event.
        Environment::Court = worldtour::MatchCourt[14];
        Environment::GameMode = 0;
        config.doublePlay = false;
        next = new new_continu();
        break;
    case Widget_HelpMenu:
        // Help leaves EnterGameType as it was, so the career below receives the earlier value
        // again.
        next = new helpmenu();
        break;
    case Widget_MultiPlayer:
        EnterGameType = 3;
        next = new multiple_menu(multiple_menu::ONLINE_MENU_UI, -1);
        break;
    // An id without a case plays the sound and keeps the menu up.
    default:
        playMenuSound(kSoundConfirm);
        return true;
    }
    record::getInstance().career().EnterGameType = EnterGameType;
    leave(next, kSoundConfirm);
    if (event.handlerId == Widget_MultiPlayer)
    {
        // Set after leave, so the multiplayer screen's constructor and leave itself still see the
        // previous mode.
        Environment::GameMode = 1;
        config.doublePlay = false;
    }
    return true;
}

// Handles the two corner buttons outside the mode choice: options leaves the menu, while the other
// starts the promotion inside it, with no change of screen.
bool main_menu::_m_quit2(const Event& event)
{
    if (m_quitting)
        return true;
    if (event.handlerId == Widget_OptionButton)
        leave(new option(), kSoundConfirm);
    else if (event.handlerId == Widget_g)
    {
        stopMusic();
        EnterZEL();
    }
    return true;
}

// Blanks the text and puts both clips at their transparent end, so bar and text vanish together.
void main_menu::emptyTicker()
{
    forEachClip(GetAnimator(Widget_OptionButtonnfoText),
                [](int, CAnimation2D& clip)
                {
                    if (!clip.m_texts.empty())
                        clip.m_texts[0] = {font::kMidBlue, kNoText};
                });
    for (const int index : {Widget_OptionButtonnfoText, Widget_OptionButtonnfoPanel})
        if (UIWidgetAnimator* animator = GetAnimator(index))
            if (CAnimation2D* clip = animator->GetStateAnimation2D(UIWidgetAnimator::Default))
                clip->ForceEnd();
}

// Gives both clips the same time, so the bar and its text start in step.
void main_menu::restartTicker()
{
    for (const int index : {Widget_OptionButtonnfoText, Widget_OptionButtonnfoPanel})
        if (UIWidgetAnimator* animator = GetAnimator(index))
            if (CAnimation2D* clip = animator->GetStateAnimation2D(UIWidgetAnimator::Default))
                clip->m_time = kTickerDelay;
}

// Shows the help text of the button under the finger and clears it when no button is held. Ids 0
// to 7 index HelpText, and -1 comes from the full-screen area.
bool main_menu::_m_drag(const Event& event)
{
    if (m_quitting)
        return true;
    const int id = event.handlerId;
    if (id >= 0 && id < 8)
    {
        const int text = HelpText[id];
        bool restart = false;
        forEachClip(GetAnimator(Widget_OptionButtonnfoText),
                    [&](int state, CAnimation2D& clip)
                    {
                        if (clip.m_texts.empty())
                            return;
                        // Repeated move events on one button must not restart the scroll, so a
                        // clip already showing this text for the same id is left alone. Once
                        // emptied, the slot no longer matches and the same button starts it again.
                        if (clip.m_texts[0].second == text && id == lastdrag_Id)
                            return;
                        clip.m_texts[0] = {font::kMidBlue, text};
                        // The text goes into every state's clip that has a slot, but only a change
                        // in the Default clip, the one that scrolls, restarts the ticker.
                        restart = restart || state == UIWidgetAnimator::Default;
                    });
        if (restart)
            restartTicker();
        // Updated after the loop, so that all clips are compared with the previous id.
        lastdrag_Id = id;
    }
    else if (id == -1)
    {
        // The full-screen area can report a touch while a button is still held; the text then
        // stays.
        for (int index = Widget_WorldTour; index <= Widget_OptionButton; ++index)
            if (const ui::Widget* widget = GetWidget(index); widget && widget->m_state != 0)
                return true;
        lastdrag_Id = -1;
        emptyTicker();
    }
    return true;
}

// Blocks input, frees the menu's sprites and fonts, and only then creates the module, which needs
// that memory. What is released here has to be reloaded by OnExitZEL before the menu draws again.
void main_menu::EnterZEL()
{
    Environment::GameState = 3;
    stopMusic();
    // A module already created or active is not created twice, nor are the sheets unloaded again.
    if (ZEL_Render::IsActive || ZEL_Render::IsZEL_Created)
        return;
    ZEL_Render::IsActive = true;
    Game::getInstance().m_isInputBlocked = true;
    DisableInput(nullptr);
    UnloadAllSprite(nullptr);
    ASpriteManager& sprites = ASpriteManager::getInstance();
    for (const int sprite : kPromotionFreedSprites)
        sprites.UnloadASprite(sprite);
    UnloadFont(nullptr);
    sprites.UnloadASprite(sheet::kMainMenuBg);
    ASpriteFontManager::getInstance().UnloadASpriteFont(font::kMidBlue);
    LoadZEL(nullptr);
}

// The created flag is raised after ZEL_New; until then render draws nothing.
bool main_menu::LoadZEL(void*)
{
    ZEL_New(Environment::languageID);
    ZEL_Render::IsZEL_Created = true;
    return true;
}

// Called from render when the module ends. It reloads the background, the ticker's font, the menu
// sheets and the remaining fonts, and resets the ticker so that no help text from before the
// promotion reappears. Input stays blocked until update next calls EnableInput.
bool main_menu::OnExitZEL(void*)
{
    Environment::GameState = 0;
    showStatusBar(false);
    ASpriteManager::getInstance().LoadASprite(sheet::kMainMenuBg);
    ASpriteFontManager::getInstance().LoadASpriteFont(font::kMidBlue, 0);
    LoadSpritesInMenu();
    LoadSpriteHere();
    lastdrag_Id = -1;
    emptyTicker();
    LoadFonts(nullptr);
    return true;
}

// The pointer is cleared because the destructor deletes it too; deleting null does nothing, so the
// renderer is freed once whether or not the screen lost focus first.
void main_menu::lose_focus()
{
    teardown();
    delete m_zel;
    m_zel = nullptr;
}
