/*
 * Builds and runs the pause menu: a board of buttons, a foreground layer and a yes/no dialog,
 * faded in and out by clips. focus quiets the match, builds the widgets, painters and animators,
 * and then registers for input. A tap either opens the dialog or stores a pending action and
 * starts the fade-out. update advances the animations and, once the visible widgets have faded,
 * sets m_exit and carries the action out; resuming is the exception, as its message is sent while
 * the fade still runs. lose_focus tears the widgets down and lets the game state, sound queue and
 * keyboard go on.
 */
#include "igm.h"

#include "help.h"
#include "ig_hud.h"
#include "igm_option.h"
#include "main_game.h"
#include "main_menu.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "ui/TextIds.h"

#include "base/GameLink.h"
#include "base/Json.h"
#include "base/JsonRecords.h"
#include "base/PlatformServices.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "net/MPwrapper.h"
#include "shell/Game.h"
#include "sound/SoundManager.h"
#include "sound/SoundQueue.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DefaultDrawer.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VisualKeyboard.h"

#include "os.h"

#include <cstdio>
#include <cstring>
#include <memory>

static constexpr int kBoardFrame = 6;
static constexpr int kBoardFgFrame = 5;
static constexpr int kConfirmFrame = 10;
static constexpr int kConfirmFgFrame = 9;
static constexpr int kYesNoFrame = 11;
static constexpr int kYesNoPressedFrame = 12;
static constexpr int kWidePitch = 41;
static constexpr int kNarrowPitch = 34;
static constexpr int kBoardX = 45, kBoardY = 37, kBoardWidth = 390, kBoardHeight = 246;
static constexpr int kConfirmX = 111, kConfirmY = 96, kConfirmWidth = 257, kConfirmHeight = 127;
static constexpr int kFirstButtonY = 96;
// The board's centre, where its clips are drawn from.
static constexpr float kBoardCentreX = kBoardX + kBoardWidth / 2.0f;
// 45 + 195 gives 240 and 37 + 123 gives 160, so clip offsets are relative to the middle of a 480
// by 320 screen.
static constexpr float kBoardCentreY = kBoardY + kBoardHeight / 2.0f;
// The clips' channels: the picture, the label, the pressed look or overlay.
static constexpr int kPictureChannel = 0;
static constexpr int kLabelChannel = 1;
// This order holds for the clips as loaded. initButtonText swaps the last two in button clips,
// after which index 2 is the label and index 1 the pressed look.
static constexpr int kOverlayChannel = 2;
static constexpr float kTitleY = -92.0f;
static constexpr float kQuestionY = -28.0f;
static constexpr int kQuestionWrap = 240;
// A menu opened because the peer paused says so under its quit button.
static constexpr float kPeerPausedY = 42.0f;

using menuclip::blankCopy;
using menuclip::childChannel;
using menuclip::forEachClip;
using menuclip::insertChannel;

static constexpr std::pair<int, const char*> kBoardClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_Igm_FadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_Igm_FadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_Igm_Default.json"}};
static constexpr std::pair<int, const char*> kButtonClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_Igm_Button_FadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_Igm_Button_FadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_Igm_Button_Default.json"},
    {UIWidgetAnimator::Touch, "A2D_Igm_Button_Touch.json"}};

static bool isNetworkMatch()
{
    return Environment::GameMode == 1;
}

static void addRenderable(Renderable* drawable)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(drawable);
}

// Only records how the menu was opened; the widgets do not exist until focus builds them.
igm::igm(main_game* owner, bool openedByPeer, bool returning)
    : MenuScreen("igm", WidgetCount), m_openedByPeer(openedByPeer), m_match(owner),
      m_returning(returning)
{
}

igm::~igm() = default;

int igm::buttonPitch()
{
    // The narrow pitch is kept for EnterGameType 0 outside a network match. initButton derives the
    // picture from this value too, so a new pitch needs its own frames there.
    return main_menu::EnterGameType != 0 || isNetworkMatch() ? kWidePitch : kNarrowPitch;
}

std::vector<int> igm::shownButtons() const
{
    // The position in this list becomes the button's row, so hidden buttons leave no gap. A menu
    // opened by the peer has Quit alone; with EnterGameType 1 the player's own menu has everything
    // but Restart. The loop relies on consecutive ids from Resume to Quit.
    std::vector<int> shown;
    for (int id = Widget_Resume; id <= Widget_Quit; ++id)
    {
        const bool show = id == Widget_Quit ||
                          (id == Widget_Restart ? main_menu::EnterGameType == 0 && !m_openedByPeer
                                                : !m_openedByPeer);
        if (show)
            shown.push_back(id);
    }
    return shown;
}

bool igm::isConfirmShown() const
{
    const ui::Widget* confirm = GetWidget(Widget_ConfirmBoard);
    return confirm != nullptr && confirm->m_visible;
}

void igm::focus()
{
    SoundQueue::getInstance().m_hold = true;
    if (SoundManager* sound = SoundManager::getInstance())
        sound->stopAllSounds(true);
    // Played after stopAllSounds, which would otherwise cut off the menu's own sound.
    playMenuSound(m_returning ? kSoundBack : kSoundConfirm);
    VisualKeyboard::getInstance().setEnable(false);
    initializeUI();
    // Input is taken only once the widgets it refers to have been built.
    registerListener();
    Environment::GameState = 2;
    showStatusBar(true);
}

void igm::initializeUI()
{
    const int pitch = buttonPitch();
    // A short layout file used to stop the program: the menu builds with
    // layout value 0, which it gives no meaning.
    json::IGM layout{};
    if (!Json("igm.json").read(layout))
        irr::os::Printer::log("The pause menu's layout igm.json is short: layout value 0",
                              irr::ELL_WARNING);
    for (const int unused : {0, 1})
        noteUnusedLayoutValue("igm.json", unused, layout.values[unused]);
    ui::Frame* root = createRootFrame(layout.values[2]);

    auto* board = new ui::Panel("Widget_BGboard", {kBoardX, kBoardY}, {kBoardWidth, kBoardHeight});
    root->addChild(board);
    AddWidget(Widget_BGboard, board);

    const std::vector<int> shown = shownButtons();
    for (std::size_t place = 0; place < shown.size(); ++place)
        initButton(shown[place], static_cast<int>(place), pitch);
    initTitle();
    // Collects the painters that initButton and initTitle registered, so it has to run after both.
    InitChildEffect(pitch, shown);
    initalizeBGboard();
    initalizeSaveAndExit_BGboard();

    // Buttons that fade or slide with the board stay inside its button area.
    board->m_clipRect = {0, kFirstButtonY - 1, 480,
                         kFirstButtonY - 5 + pitch * static_cast<int>(shown.size())};

    // The board places the buttons in the frame it draws: it goes first.
    std::vector<UIAnimator*>& list = UIAnimationPlayer::GetInstance().m_animators;
    list.push_back(GetAnimator(Widget_BGboard));
    // Buttons left out of the list were never given an animator, so only the shown ids are added.
    for (const int id : shown)
        list.push_back(GetAnimator(id));
    for (const int slot :
         {Widget_FGboard, Widget_ConfirmBoard, Widget_Yes, Widget_No, Widget_ConfirmBoard_FG})
        list.push_back(GetAnimator(slot));
    finishBuild();
}

// The board's title, a text of its own painted where the board's clip
// places its title channel.
void igm::initTitle()
{
    auto* title = new ui::DynamicText("Widget_BGboard_Text", {kTitleTextX, kTitleTextY});
    title->m_text = ig_hud::toUString(kTitleText);
    GetWidget(Widget_BGboard)->addChild(title);
    AddWidget(Widget_BGboard_Text, title);
    auto* painter = new DynamicTextPainter;
    painter->m_font = font::kMidBlue;
    painter->m_widget = title;
    setPainter(Widget_BGboard_Text, painter);
}

void igm::initButton(int id, int place, int pitch)
{
    char name[16];
    std::snprintf(name, sizeof(name), "Widget_%d", id);
    // The height is one less than the pitch, which leaves a pixel between rows: at pitch 41, place
    // 2 covers 178 to 217 and place 3 starts at 219.
    ui::Button* button = createButton(name, 68, kFirstButtonY + place * pitch, 344, pitch - 1);
    GetWidget(Widget_BGboard)->addChild(button);
    AddWidget(id, button);
    bindTap(button, *this, &igm::Handle_Selection, id);

    const int frame = pitch == kWidePitch ? 14 : 3;
    auto* animator = new UIButtonAnimator;
    // Animators and widgets share the same slot numbers; fadedOut pairs them by index.
    m_animators[static_cast<std::size_t>(id)] = animator;
    animator->Bind(button);
    for (const auto& [state, file] : kButtonClips)
    {
        animator->InitStateAnimation2D(state, file);
        // The third entry names no picture, but it keeps an index of 2 in the clip's keys within
        // the list.
        animator->GetStateAnimation2D(state)->m_frames = {
            {sheet::kIngameInterface, frame}, {sheet::kIngameInterface, frame + 1}, {-1, -1}};
    }
    // Drawn where the board's clip places it, so that it fades with the board.
    animator->m_useLocalMatrix = 1;
    auto* painter = new UI_WidgetAnimator_SetLocalMat_Painter;
    painter->m_animator = animator;
    setPainter(id, painter);
    initButtonText(id, kButtonText[id - Widget_Resume], false);
    animator->ChangeState(UIWidgetAnimator::FadeIn);
}

void igm::initButtonText(int id, int text, bool centred)
{
    forEachClip(GetAnimator(id),
                [=](int state, CAnimation2D& clip)
                {
                    auto& channels = clip.m_data->ChildChanles;
                    // The pressed look lies under the label, not over it.
                    if (channels.size() > kOverlayChannel)
                    {
                        // Turns picture, label, overlay into picture, overlay, label. The channel
                        // is moved out before the erase, which then removes only an empty pointer.
                        // From here on kOverlayChannel is the index of the label, which is why the
                        // lookup below uses it.
                        std::unique_ptr<Anim2DChanle> overlay =
                            std::move(channels[kOverlayChannel]);
                        channels.erase(channels.begin() + kOverlayChannel);
                        channels.insert(channels.begin() + kLabelChannel, std::move(overlay));
                    }
                    clip.m_texts = {{font::kMidBlue, text}};
                    Anim2DChanle* label = childChannel(&clip, kOverlayChannel);
                    // A clip with fewer than three channels was not reordered and gets no label
                    // settings.
                    if (label == nullptr)
                        return;
                    label->AnchorFlags = centred ? 3 : 10;
                    for (auto& key : label->Keys)
                    {
                        key->TextIndex = 0;
                        // Yes and No carry their text at the button's centre, while the menu rows
                        // place it 150 to the left.
                        key->X = centred ? 0.0f : -150.0f;
                        key->Y = 0.0f;
                        // The touch clip keeps the colours of its file, so a pressed label can
                        // differ from the others, which are set to kLabelColour.
                        if (state == UIWidgetAnimator::Touch)
                            continue;
                        key->ColorR = kLabelColour[0];
                        key->ColorG = kLabelColour[1];
                        key->ColorB = kLabelColour[2];
                    }
                });
}

// The board's clips draw the board, the title and, through the buttons'
// painters, every shown button at its place.
void igm::InitChildEffect(int pitch, const std::vector<int>& shown)
{
    ui::Widget* board = GetWidget(Widget_BGboard);
    auto* animator = new UIPanelAnimator;
    m_animators[Widget_BGboard] = animator;
    animator->Bind(board);
    for (const auto& [state, file] : kBoardClips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        clip.m_frames = {{sheet::kIngameInterface, kBoardFrame}};
        clip.m_texts.clear();
        // The painter list must start empty, because the keys below use a button's place as its
        // painter index.
        clip.m_painters.clear();
        // The title channel draws the board's title widget through its painter.
        if (Anim2DChanle* title = childChannel(&clip, kLabelChannel))
        {
            title->AnchorFlags = 3;
            for (auto& key : title->Keys)
            {
                key->TextIndex = -1;
                // The buttons take painters 0 to shown.size() - 1 and the title comes right after
                // them: with four buttons it is number 4. The text index of -1 leaves the channel
                // to the painter.
                key->ISelfPainterIndex = static_cast<int>(shown.size());
                key->X = 0.0f;
                key->Y = kTitleY;
            }
        }
        if (Anim2DChanle* overlay = childChannel(&clip, kOverlayChannel))
            for (auto& key : overlay->Keys)
                key->AFrameIndex = -1;
        for (std::size_t place = 0; place < shown.size(); ++place)
        {
            // The copy is made from the board's picture channel, which gives the button keys to
            // fade by alongside the board.
            std::unique_ptr<Anim2DChanle> channel = blankCopy(clip, kPictureChannel);
            // This is the row's centre on the screen, turned into an offset from the board's
            // centre below. At pitch 41, place 1 gives 96 + 41 + 20 = 157, so the key's Y is 157 -
            // 160 = -3.
            const float y = static_cast<float>(kFirstButtonY) + static_cast<float>(place) * pitch +
                            (pitch - 1) / 2.0f;
            for (auto& key : channel->Keys)
            {
                key->ISelfPainterIndex = static_cast<int>(place);
                key->X = 240.0f - kBoardCentreX;
                key->Y = y - kBoardCentreY;
            }
            // The large index puts the channel behind the existing ones, so the title and overlay
            // channels keep their numbers.
            insertChannel(clip, INT32_MAX, std::move(channel));
            clip.m_painters.push_back(GetPainter(shown[place]));
        }
        clip.m_painters.push_back(GetPainter(Widget_BGboard_Text));
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
}

// A panel over the board's rectangle with one picture and a text (-1: none).
static UIWidgetAnimator* makePanelAnimator(ui::Widget* widget, int frame, int text,
                                           float textY = kQuestionY)
{
    auto* animator = new UIPanelAnimator;
    animator->Bind(widget);
    for (const auto& [state, file] : kBoardClips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        clip.m_frames = {{sheet::kIngameInterface, frame}};
        clip.m_texts.clear();
        if (text >= 0)
            clip.m_texts.emplace_back(font::kMidBlue, text);
        if (Anim2DChanle* label = childChannel(&clip, kLabelChannel))
        {
            label->AnchorFlags = 3;
            label->WrapWidth = kQuestionWrap;
            for (auto& key : label->Keys)
            {
                // Index 0 is set only when a text is given at build time. openConfirm later
                // replaces just the text entry, so the dialog has to be built with some question
                // for its label to show at all.
                key->TextIndex = text >= 0 ? 0 : -1;
                key->X = 0.0f;
                key->Y = textY;
            }
        }
        if (Anim2DChanle* overlay = childChannel(&clip, kOverlayChannel))
            for (auto& key : overlay->Keys)
                key->AFrameIndex = -1;
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    return animator;
}

void igm::initalizeBGboard()
{
    auto* foreground =
        new ui::Panel("Widget_FGboard", {kBoardX, kBoardY}, {kBoardWidth, kBoardHeight});
    m_root->addChild(foreground);
    AddWidget(Widget_FGboard, foreground);
    // The foreground covers the same rectangle as the board. For a menu opened by the peer its
    // text lies at 160 + 42 = 202, below the single Quit row, which ends at 136 at the wide pitch.
    m_animators[Widget_FGboard] =
        makePanelAnimator(foreground, kBoardFgFrame,
                          m_openedByPeer ? textids::menu::kOpponentPaused : -1, kPeerPausedY);
}

void igm::initalizeSaveAndExit_BGboard()
{
    auto* confirm = new ui::Panel("Widget_ConfirmSaveAndExit_Board", {kConfirmX, kConfirmY},
                                  {kConfirmWidth, kConfirmHeight});
    auto* foreground = new ui::Panel("Widget_ConfirmSaveAndExit_Board_FG", {kConfirmX, kConfirmY},
                                     {kConfirmWidth, kConfirmHeight});
    m_root->addChild(confirm);
    m_root->addChild(foreground);
    AddWidget(Widget_ConfirmBoard, confirm);
    AddWidget(Widget_ConfirmBoard_FG, foreground);
    m_animators[Widget_ConfirmBoard] = makePanelAnimator(confirm, kConfirmFrame, kRestartQuestion);
    m_animators[Widget_ConfirmBoard_FG] = makePanelAnimator(foreground, kConfirmFgFrame, -1);

    // Each answer is 115 wide, so Yes runs from 144 up to 259, exactly where No begins.
    const struct
    {
        int id;
        const char* name;
        int x;
        int text;
    } answers[] = {{Widget_Yes, "Widget_9", 144, kYesText}, {Widget_No, "Widget_10", 259, kNoText}};
    for (const auto& answer : answers)
    {
        ui::Button* button = createButton(answer.name, answer.x, 179, 115, 33);
        // As children of the dialog the answers are shown and hidden with it; openConfirm and
        // closeConfirm switch only the two panels.
        confirm->addChild(button);
        AddWidget(answer.id, button);
        bindTap(button, *this, &igm::Handle_Selection, answer.id);
        auto* animator = new UIButtonAnimator;
        m_animators[static_cast<std::size_t>(answer.id)] = animator;
        animator->Bind(button);
        for (const auto& [state, file] : kButtonClips)
        {
            animator->InitStateAnimation2D(state, file);
            animator->GetStateAnimation2D(state)->m_frames = {
                {sheet::kIngameInterface, kYesNoFrame},
                {sheet::kIngameInterface, kYesNoPressedFrame},
                {-1, -1}};
        }
        initButtonText(answer.id, answer.text, true);
        animator->ChangeState(UIWidgetAnimator::FadeIn);
    }
    for (ui::Widget* panel :
         {static_cast<ui::Widget*>(confirm), static_cast<ui::Widget*>(foreground)})
    {
        panel->m_visible = false;
        // Hidden widgets still hit-test: a hidden dialog takes no touches.
        panel->m_enabled = false;
    }
}

static void setShown(ui::Widget* widget, bool shown)
{
    if (widget == nullptr)
        return;
    widget->m_visible = shown;
    widget->m_enabled = shown;
}

void igm::openConfirm(int question, int confirmState)
{
    playMenuSound(kSoundConfirm);
    showStatusBar(false);
    setShown(GetWidget(Widget_BGboard), false);
    setShown(GetWidget(Widget_FGboard), false);
    setShown(GetWidget(Widget_ConfirmBoard), true);
    setShown(GetWidget(Widget_ConfirmBoard_FG), true);
    // The question is written into the clip of every state, since the dialog passes from its
    // fade-in clip to others while it is open.
    forEachClip(GetAnimator(Widget_ConfirmBoard),
                [question](int, CAnimation2D& clip) {
                    clip.m_texts = {{font::kMidBlue, question}};
                });
    // These animators were already set to fade in when the menu was built, so they are restarted
    // to play from the beginning now that the dialog is visible.
    for (const int slot : {Widget_ConfirmBoard, Widget_ConfirmBoard_FG, Widget_Yes, Widget_No})
        GetAnimator(slot)->ChangeState(UIWidgetAnimator::FadeIn);
    // Nothing is pending yet: the action is only remembered here, and the Yes button passes it to
    // startClosing.
    m_confirmState = confirmState;
}

const ui::Widget* igm::backButton() const
{
    // While the dialog is open No takes touches, so going back means declining the question;
    // otherwise it means resuming. A menu opened by the peer never creates a Resume button.
    const ui::Widget* no = firstTakingTouches({Widget_No});
    return no != nullptr ? no : GetWidget(Widget_Resume);
}

void igm::closeConfirm()
{
    showStatusBar(true);
    playMenuSound(kSoundBack);
    setShown(GetWidget(Widget_BGboard), true);
    setShown(GetWidget(Widget_FGboard), true);
    setShown(GetWidget(Widget_ConfirmBoard), false);
    setShown(GetWidget(Widget_ConfirmBoard_FG), false);
    // The board and its buttons have separate animators, so each is restarted for them to fade in
    // together again.
    GetAnimator(Widget_BGboard)->ChangeState(UIWidgetAnimator::FadeIn);
    GetAnimator(Widget_FGboard)->ChangeState(UIWidgetAnimator::FadeIn);
    for (const int id : shownButtons())
        GetAnimator(id)->ChangeState(UIWidgetAnimator::FadeIn);
}

void igm::startClosing(int action)
{
    // Stored before the fade begins, so that update finds the action from its next run on.
    m_pendingAction = action;
    Event none;
    _m_quit(none);
}

bool igm::_m_quit(const Event&)
{
    m_closing = true;
    // Hidden widgets are switched as well, which does no harm because fadedOut skips them.
    for (UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr)
            animator->ChangeState(UIWidgetAnimator::FadeOut);
    return true;
}

bool igm::Handle_Selection(const Event& event)
{
    switch (event.handlerId)
    {
    // Id 0 is the one value reported as not handled; unknown ids still count as handled.
    case 0:
        return false;
    case Widget_Resume:
        playMenuSound(kSoundConfirm);
        startClosing(ActionResume);
        break;
    case Widget_Restart:
        openConfirm(kRestartQuestion, ActionRestart);
        break;
    case Widget_Help:
    case Widget_Options:
        playMenuSound(kSoundConfirm);
        for (const int slot : {Widget_ConfirmBoard, Widget_ConfirmBoard_FG, Widget_Yes, Widget_No})
            if (UIWidgetAnimator* animator = GetAnimator(slot))
                animator->ChangeState(UIWidgetAnimator::FadeOut);
        startClosing(event.handlerId == Widget_Help ? ActionHelp : ActionOptions);
        break;
    case Widget_Quit:
        // Only the wording depends on the game type; the action after Yes is the same.
        openConfirm(main_menu::EnterGameType == 1   ? kQuitTourQuestion
                    : main_menu::EnterGameType == 2 ? kQuitTournamentQuestion
                                                    : kQuitQuestion,
                    ActionQuit);
        break;
    case Widget_Yes:
        playMenuSound(kSoundConfirm);
        startClosing(m_confirmState);
        break;
    case Widget_No:
        closeConfirm();
        break;
    default:
        break;
    }
    return true;
}

// Every animator of a shown widget has played its fade-out to the end.
bool igm::fadedOut() const
{
    for (std::size_t slot = 0; slot < m_animators.size(); ++slot)
    {
        const UIWidgetAnimator* animator = m_animators[slot];
        // Slots without an animator or whose widget is not visible must not hold the menu open,
        // such as the dialog when it was never asked for.
        const ui::Widget* widget = m_widgets[slot];
        if (animator == nullptr || widget == nullptr || !widget->IsVisible())
            continue;
        const CAnimation2D* fadeOut = animator->GetStateAnimation2D(UIWidgetAnimator::FadeOut);
        // Both conditions are needed: an animator in another state is not finished, even if its
        // fade-out clip happens to stand at its end.
        if (animator->m_state != UIWidgetAnimator::FadeOut || fadeOut == nullptr ||
            !fadeOut->IsAnimEnd())
            return false;
    }
    return true;
}

void igm::update(float)
{
    VisualKeyboard::getInstance().setEnable(false);
    if (m_rootDrawer != nullptr)
        addRenderable(m_rootDrawer);
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    addRenderable(&player);
    // Advancing first lets the fadedOut test below see this frame's progress.
    player.Update();

    // The peer's pause ends this menu when the peer resumes, the facade is gone or the match is no
    // longer a network one. The m_closing test keeps a Quit that the player has already confirmed
    // from being replaced by ActionCloseOnly.
    if (m_openedByPeer && !m_closing)
    {
        MPwrapper* facade = MPwrapper::GetInstance();
        if (!isNetworkMatch() || facade == nullptr || !facade->IsPeerPaused())
            startClosing(ActionCloseOnly);
    }
    if (m_closing && fadedOut())
        m_exit = true;
    // Called in every frame rather than only on exit, because resuming has to be reported during
    // the fade.
    runPendingAction();
}

State* igm::makeScreen(const char* name) const
{
    // A factory, when set, takes over for both screens. Without one, any name other than "help"
    // yields the options screen.
    if (s_factory != nullptr)
        return s_factory(name, m_match);
    if (std::strcmp(name, "help") == 0)
        return new help(0, m_match);
    return new igm_option(m_match);
}

void igm::runPendingAction()
{
    // This branch returns before m_actionDone is touched, so a network match sends the message
    // again on each update while the menu fades, not just once.
    if (m_pendingAction == ActionResume)
    {
        // The peer waits for this until the menu is gone.
        MPwrapper* facade = MPwrapper::GetInstance();
        if (isNetworkMatch() && facade != nullptr)
            facade->SendPaused(false);
        return;
    }
    if (!m_exit || m_actionDone)
        return;
    // Set before the switch, so further updates after m_exit cannot repeat a push, restart or
    // quit.
    m_actionDone = true;
    switch (m_pendingAction)
    {
    case ActionRestart:
        if (m_match != nullptr)
            m_match->need_restart();
        break;
    case ActionHelp:
        // The flag is raised before the help screen is made, so it already holds when that screen
        // starts.
        Game::getInstance().m_isHelpFromIGM = true;
        if (m_owner != nullptr)
            m_owner->push(makeScreen("help"), false);
        break;
    case ActionOptions:
        if (m_owner != nullptr)
            m_owner->push(makeScreen("igm_option"), false);
        break;
    case ActionQuit:
        if (m_match == nullptr)
            break;
        if (isNetworkMatch())
            m_match->need_quitMultiplayer();
        else
            m_match->need_quit();
        break;
    default:
        break;
    }
}

void igm::lose_focus()
{
    showStatusBar(false);
    teardown();
    // After a restart the keyboard stays disabled here; the other ways out switch back on what
    // focus and update turned off.
    if (m_pendingAction != ActionRestart)
        VisualKeyboard::getInstance().setEnable(true);
    Environment::GameState = 1;
    // Ends the hold that focus placed on the sound queue; without this it would outlast the menu.
    SoundQueue::getInstance().m_hold = false;
}
