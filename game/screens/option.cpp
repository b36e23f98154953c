/*
 * Builds a scrolling list of two volume sliders and three selectors beside two buttons that lead
 * to further screens. initializeUI reads the settings into the static CurChoice and CurSlideValue,
 * then creates the scroll panel, its rows and their animators from the tables in the class. The
 * base class works on the same arrays and reports changes through OnChangeSelector and
 * OnChangeSlider, which store and save them. Leaving pushes the next state first and then fades
 * this one out, with update watching for the end of the fade.
 */
#include "option.h"

#include "OptionRows.h"
#include "main_menu.h"
#include "profile.h"
#include "select_language.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/StateMachine.h"
#include "match/Environment.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/Slide.h"
#include "ui/SlidePainters.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"

#include "irrTypes.h"

#include <cstdio>
#include <iterator>

static constexpr int kTitleText = 37;
static constexpr int kFirstRowCentre = 78;
// The clip's overlay picture (frame entry 2) is drawn right after the row's
// background: drawn after the texts, it would cover them. The texts follow
// it, the value first in a selector row.
static constexpr int kOverlayChannel = 2;
static constexpr int kTextChannel = 2;
static constexpr int kValueChannel = kTextChannel;

using menuclip::childChannel;
using menuclip::forEachClip;

// The profile and language buttons left of the list: one face, each its own
// pressed picture.
struct SideButton
{
    int index;
    const char* name;
    MenuBox box;
    int pressedFace;
};
static constexpr int kSideButtonFace = 114;
static constexpr SideButton kSideButtons[] = {
    {option::Widget_Profile, "Widget_Profile", {12, 54, 62, 56}, 115},
    {option::Widget_Language, "Widget_Language", {12, 126, 62, 56}, 116}};

// The same three clips as the rows use in InitChildEffect, so the scroll bar fades in and out
// along with the list.
static constexpr std::pair<int, const char*> kScrollClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_LeftFadeIn.json"},
    {UIWidgetAnimator::Default, "A2D_MainMenu_Default.json"},
    {UIWidgetAnimator::FadeOut, "A2D_FadeOut.json"}};

// The base class is handed the tables and the two value arrays of this class. They are static, so
// they already exist while the base constructor runs.
option::option()
    : OptionScreen("option", WidgetCount,
                   {kSelectors, CurChoice, ChoiceCount, ChoiceTextID, ChoiceWidgetID, kSliders,
                    CurSlideValue, Widget_Slide, Widget_Option_VScroll, Widget_VScrollBar})
{
}

void option::focus()
{
    initializeUI();
    registerListener();
}

void option::initializeUI()
{
    // Must precede the rows: buildRow passes CurSlideValue to the slides, and the selector texts
    // are built from the current choices.
    readSettings();
    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    addTitleBar(Widget_title);

    // The scroll panel has to exist before the first row, since buildRow looks it up by id and
    // adds the row to it without a null test.
    buildScroll(root);
    int centre = kFirstRowCentre;
    for (const int index : kRows)
    {
        buildRow(index, centre);
        centre += kRowStep;
    }
    // Runs after the loop because it changes the arrows and animators that buildRow has made for
    // the hand row.
    applyHandRowRule();

    for (const SideButton& row : kSideButtons)
    {
        bindTap(placeButton(row.index, row.name, root, row.box), *this, &option::HandleButtonBig,
                row.index);
        buildAnimator(menuclips::kOptionButton, row.index, sheet::kInterface1, kSideButtonFace,
                      row.pressedFace, row.pressedFace);
    }
    addBackButton(Widget_back, *this, &option::HandleButtonBig);
    initalizeBackButton(Widget_back, menuclips::kOptionButton);
    initalizeTitleBar(Widget_title, kTitleText, 135.0f, 31);
    finishBuild();
}

void option::buildScroll(ui::Widget* root)
{
    // The whole travel of the bar's 175 points covers the two steps.
    const optionrows::ScrollLayout layout = {100,
                                             36,
                                             330,
                                             230,
                                             0,
                                             41,
                                             480,
                                             266,
                                             440,
                                             36,
                                             40,
                                             230,
                                             static_cast<float>(kRowStep),
                                             kScrollRange,
                                             static_cast<float>(kRowStep),
                                             175.0f /
                                                 (kScrollRange / static_cast<float>(kRowStep))};
    // With a range of 148 and a step of 74 there are two steps, so the last value of the layout is
    // 175 / 2 = 87.5 points of bar travel per step.
    ui::VScrollPanel* panel = nullptr;
    ui::VScroll* bar = nullptr;
    optionrows::makeScroll(root, layout, panel, bar);
    bindScroll(panel, bar);
    // The panel itself shows only the bar, at the bar's centre.
    buildScrollAnimator(bar, {35, 210, sheet::kInterface1, 10, 11}, kScrollClips,
                        static_cast<int>(std::size(kScrollClips)), 195.0f, 0.0f);
    UIAnimationPlayer::GetInstance().m_animators.push_back(GetAnimator(Widget_Option_VScroll));
}

// Makes one row: a tappable panel in the scroll list, then either a slide or a pair of arrows. The
// animator is created before the arrows.
void option::buildRow(int index, int centre)
{
    char name[24];
    std::snprintf(name, sizeof(name), "Widget_Button%d", index);
    ui::Widget* scroll = GetWidget(Widget_Option_VScroll);
    auto* row = new ui::Panel(name, {100, centre - 37}, {330, 74});
    scroll->addChild(row);
    AddWidget(index, row);
    bindTap(row, *this, &option::HandleButtonBig, index);

    // Rows below index 8 are sliders: 6 and 7 give k = 0 and 1, with the slides at ids 27 and 28.
    // Rows 8, 11 and 12 are the selectors 0, 3 and 4.
    const bool slider = index < ChoiceWidgetID[0];
    if (slider)
    {
        const int k = index - Widget_Button;
        std::snprintf(name, sizeof(name), "Widget_Slide%d", k);
        ui::AdjustableSlide* slide =
            optionrows::makeVolumeSlide(name, 290, centre - 37, 125, 74, CurSlideValue[k]);
        row->addChild(slide);
        AddWidget(Widget_Slide + k, slide);
        addSlidePainter(k, slide, {sheet::kInterface1, 8, 9, 6, 7, 1});
    }
    InitChildEffect(index);
    UIAnimationPlayer::GetInstance().m_animators.push_back(GetAnimator(index));
    if (slider)
        return;

    const int n = index - ChoiceWidgetID[0];
    // The left arrow stands at 210 or, for these selectors, at 260, while the right one stays at
    // 350. InitChildEffect repeats this condition for the value's offset, so the two must change
    // together.
    const int xLeft = n == Serve || n == Reorientation ? 260 : 210;
    // Arrow ids are the base plus the selector: the hand row, n = 3, gets 19 and 25.
    // SetButtonEnable and applyHandRowRule find the arrows by the same sums.
    addArrows(row, n, Widget_Left + n, Widget_Right + n,
              {xLeft, 350, centre - 35, 70, 70, sheet::kInterface1, 2, 4});
}

void option::InitChildEffect(int index)
{
    const bool selector = index >= ChoiceWidgetID[0];
    // Negative for a slider row, for example 6 - 8 = -2, so it may be used as a selector only
    // where selector is true.
    const int n = index - ChoiceWidgetID[0];
    UIWidgetAnimator* animator =
        selector ? static_cast<UIWidgetAnimator*>(new UIChangeImageAnimator) : new UIPanelAnimator;
    if (!placeRowAnimator(index, animator))
        return;
    std::vector<std::pair<int, const char*>> clips = {
        {UIWidgetAnimator::FadeIn, "A2D_LeftFadeIn.json"},
        {UIWidgetAnimator::Default, "A2D_MainMenu_Default.json"},
        {UIWidgetAnimator::FadeOut, "A2D_FadeOut.json"}};
    // Selector rows have a fourth state, played when the value changes. It starts from the default
    // clip and gets the same edits as the others in the loop.
    if (selector)
        clips.emplace_back(UIWidgetAnimator::Change, "A2D_MainMenu_Default.json");
    for (const auto& [state, file] : clips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        if (Anim2DChanle* background = childChannel(&clip, 0))
            for (auto& key : background->Keys)
                key->ScaleX = key->ScaleY = 1.0f;
        // The texts that came with the clip are cleared below, so its own label must not refer to
        // one of them; the caption and value are added separately.
        if (Anim2DChanle* label = childChannel(&clip, 1))
            for (auto& key : label->Keys)
                key->TextIndex = -1;
        clip.m_frames = {{sheet::kInterface1, 0}, {sheet::kInterface1, 1}, {sheet::kInterface1, 1}};
        clip.m_texts.clear();
        clip.m_painters.clear();
        auto& channels = clip.m_data->ChildChanles;
        if (channels.size() > kOverlayChannel)
        {
            // Turns background, label, overlay into background, overlay, label. The pointer is
            // moved out before the erase, which then removes only the emptied entry, and the
            // overlay goes back in at position 1. A clip with fewer than three channels is left as
            // it is.
            std::unique_ptr<Anim2DChanle> overlay = std::move(channels[kOverlayChannel]);
            channels.erase(channels.begin() + kOverlayChannel);
            channels.insert(channels.begin() + 1, std::move(overlay));
        }

        addCaption(clip, 0, kTextChannel, -145.0f, 2.0f, font::kMenuGreenBlueBig,
                   CaptionTextID[index - Widget_Button], nullptr);
        // The value is added after the caption at the same channel, 2, and so ends up ahead of it,
        // where SetItemGray looks for it. Its offset centres it between the arrows: 210 + 70 = 280
        // and 350 have their middle at 315, which is 50 right of the row's centre, 265. With the
        // left arrow at 260 the middle is 340, hence 75.
        if (selector)
            addValue(clip, state, 0, kValueChannel, n,
                     n == Serve || n == Reorientation ? 75.0f : 50.0f, kValueBlue);
        else
            addSlideBar(clip, 0, INT32_MAX, index - Widget_Button, 80.0f, 0.0f);
    }
    // Started only once all the states have their edited clips, so the first one shown already has
    // the row's pictures and texts.
    animator->ChangeState(UIWidgetAnimator::FadeIn);
}

// Disables the hand row's arrows and greys its value when ControlType is 2. SetButtonEnable
// changes pictures only, so m_enabled is set here as well. The rule is applied while the screen is
// built, so a later change of ControlType shows at the next build.
void option::applyHandRowRule()
{
    const bool enabled = Environment::ControlType != 2;
    for (const int index : {Widget_Left + Hand, Widget_Right + Hand})
        if (ui::Widget* arrow = GetWidget(index))
            arrow->m_enabled = enabled;
    SetButtonEnable(Widget_Left + Hand, enabled, true);
    SetButtonEnable(Widget_Right + Hand, enabled, false);
    SetItemGray(ChoiceWidgetID[Hand], !enabled);
}

void option::SetButtonEnable(int index, bool enabled, bool left)
{
    // Pictures 2 and 3 are the left arrow enabled and disabled, 4 and 5 the right one.
    const int frame = enabled ? (left ? 2 : 4) : (left ? 3 : 5);
    forEachClip(GetAnimator(index),
                [frame](int, CAnimation2D& clip)
                {
                    // Entry 0 is left alone; entries 1 and 2 both get the picture, as far as the
                    // clip has them.
                    for (std::size_t entry = 1; entry < 3 && entry < clip.m_frames.size(); ++entry)
                        clip.m_frames[entry] = {sheet::kInterface1, frame};
                });
}

void option::SetItemGray(int index, bool grey)
{
    forEachClip(GetAnimator(index),
                [grey](int, CAnimation2D& clip)
                {
                    // Depends on the channel order made in InitChildEffect. On a slider row, which
                    // has no value, this channel would be another text, so only selector rows
                    // belong here.
                    Anim2DChanle* value = childChannel(&clip, kValueChannel);
                    if (value == nullptr)
                        return;
                    for (auto& key : value->Keys)
                    {
                        key->ColorR = grey ? kGrey : kValueBlue[0];
                        key->ColorG = grey ? kGrey : kValueBlue[1];
                        key->ColorB = grey ? kGrey : kValueBlue[2];
                    }
                });
}

// The screen has no loading: the frame's loader never runs here.
void option::update(float)
{
    updateBackground();
    checkFadingExit();
}

void option::lose_focus()
{
    teardown();
}

// Serves the side buttons, the back button and the rows. The sound plays on each tap, even during
// the fade, but a next screen is made only while m_quitting is false.
bool option::HandleButtonBig(const Event& event)
{
    State* next = nullptr;
    switch (event.handlerId)
    {
    case Widget_Profile:
        playMenuSound(kSoundConfirm);
        if (!m_quitting)
            next = new profile();
        break;
    case Widget_Language:
        playMenuSound(kSoundConfirm);
        if (!m_quitting)
            next = new select_language();
        break;
    case Widget_back:
        playMenuSound(kSoundBack);
        if (!m_quitting)
            next = new main_menu();
        break;
    // Taps on the rows arrive here too, because buildRow binds them to this handler; they change
    // nothing and are reported as handled.
    default:
        return true;
    }
    if (next == nullptr)
        return true;
    // Without a state machine nobody would take over the new screen, so its reference is dropped.
    if (m_owner != nullptr)
        m_owner->push(next, false);
    else
        next->drop();
    _m_quit(event);
    return true;
}

bool option::_m_quit(const Event&)
{
    // Keeps a fade that is already running from being started again.
    if (!m_quitting)
        fadeOutAll();
    return true;
}

void option::OnChangeSelector(int selector)
{
    playMenuSound(kSoundSelect);
    // CurChoice must already hold the new value when this is called, since that entry is what gets
    // stored and then saved.
    optionrows::storeSelector(selector, CurChoice[selector]);
    optionrows::saveSelectors();
}

void option::OnChangeSlider(int slider)
{
    // Stored before the sound below, which would otherwise play at the old volume. Slider 0 gives
    // this audible sample; slider 1 makes no sound of its own here.
    optionrows::storeVolume(slider, CurSlideValue[slider]);
    // Heard at the new volume, also when it did not change.
    if (slider == 0)
        playMenuSound(kSoundConfirm);
    optionrows::saveVolumes();
}
