#include "option.h"

#include "MenuClipEdit.h"
#include "OptionRows.h"
#include "main_menu.h"
#include "profile.h"
#include "select_language.h"

#include "match/Environment.h"
#include "shell/StateMachine.h"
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

static constexpr int kMenuSprite = 7;
static constexpr int kInterfaceSprite = 9;
static constexpr int kTitleFont = 45;
static constexpr int kCaptionFont = 50;
static constexpr int kValueFont = 45;
static constexpr int kTitleText = 37;
static constexpr int kBackText = 2;
static constexpr int kFirstRowCentre = 78;
// The text entries of a row's clips.
static constexpr int kCaptionEntry = 0;
static constexpr int kValueEntry = 1;
// The clip's overlay picture (frame entry 2) is drawn right after the row's
// background: drawn after the texts, it would cover them. The texts follow
// it, the value first in a selector row.
static constexpr int kOverlayChannel = 2;
static constexpr int kTextChannel = 2;
static constexpr int kValueChannel = kTextChannel;

using menuclip::blankCopy;
using menuclip::childChannel;
using menuclip::forEachClip;
using menuclip::insertChannel;

option::option() : MenuScreen("option", WidgetCount) {}

void option::focus()
{
    initializeUI();
    registerListener();
}

UIWidgetAnimator* option::initalizeButton(const char*, int index, int sprite, int frame1,
                                          int frame2, int frame3)
{
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kOptionButton, index, sprite, frame1, frame2, frame3);
    if (index == Widget_back)
        menuclip::addText(animator, kTitleFont, kBackText);
    return animator;
}

UIWidgetAnimator* option::initalizePanel(const char*, int index, int sprite, int frame1, int frame2,
                                         int frame3)
{
    UIWidgetAnimator* animator =
        buildAnimator(menuclips::kPanel, index, sprite, frame1, frame2, frame3);
    if (index == Widget_title)
        menuclip::addTitle(animator, 135.0f, kTitleFont, kTitleText);
    return animator;
}

void option::initializeUI()
{
    CurChoice[Difficulty] = Environment::GameHardEsayType;
    CurChoice[Serve] = Environment::ServUnitType;
    CurChoice[Control] = Environment::ControlType;
    CurChoice[Hand] = Environment::HandType;
    CurChoice[Reorientation] = Environment::ReorientationType;
    // A setting outside its values (a damaged save) shows and steps from
    // the first value instead of indexing past the text table.
    for (int n = 0; n < kSelectors; ++n)
        if (CurChoice[n] < 0 || CurChoice[n] >= ChoiceCount[n])
            CurChoice[n] = 0;
    CurSlideValue[0] = Environment::SoundVolume;
    CurSlideValue[1] = Environment::MusicVolume;

    int layout[3];
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);
    auto* title = new ui::Panel("Widget_title", {0, 0}, {480, 35});
    root->addChild(title);
    AddWidget(Widget_title, title);

    buildScroll(root);
    int centre = kFirstRowCentre;
    for (const int index : kRows)
    {
        buildRow(index, centre);
        centre += kRowStep;
    }
    applyHandRowRule();

    const struct
    {
        int index;
        const char* name;
        int x, y, width, height;
    } buttons[] = {{Widget_Profile, "Widget_Profile", 12, 54, 62, 56},
                   {Widget_Language, "Widget_Language", 12, 126, 62, 56},
                   {Widget_back, "Widget_back", 9, 273, 82, 44}};
    for (const auto& row : buttons)
    {
        ui::Button* button = createButton(row.name, row.x, row.y, row.width, row.height);
        root->addChild(button);
        AddWidget(row.index, button);
        bindTap(button, *this, &option::HandleButtonBig, row.index);
    }
    initalizeButton("", Widget_Profile, kInterfaceSprite, 114, 115, 115);
    initalizeButton("", Widget_Language, kInterfaceSprite, 114, 116, 116);
    initalizeButton("", Widget_back, kMenuSprite, 33, 34, 34);
    initalizePanel("", Widget_title, kMenuSprite, -1, 31, 31)->m_align = 17;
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
    ui::VScrollPanel* panel = nullptr;
    ui::VScroll* bar = nullptr;
    optionrows::makeScroll(root, layout, panel, bar);
    AddWidget(Widget_Option_VScroll, panel);
    panel->make_event(kEventMove, *this, &option::onscroll, Widget_Option_VScroll);
    panel->make_event(kEventDragRelease, *this, &option::onscroll, Widget_Option_VScroll);
    AddWidget(Widget_VScrollBar, bar);
    bar->make_event(kEventMove, *this, &option::onscroll, Widget_VScrollBar);
    bar->make_event(kEventDragRelease, *this, &option::onscroll, Widget_VScrollBar);

    auto* barPainter = new VScrollPainter(bar);
    barPainter->m_thumbLength = 35;
    barPainter->m_trackLength = 210;
    barPainter->m_margin = 1;
    barPainter->m_sprite = kInterfaceSprite;
    barPainter->m_trackFrame = 10;
    barPainter->m_thumbFrame = 11;
    setPainter(Widget_VScrollBar, barPainter);

    auto* animator = new UIPanelAnimator;
    m_animators[Widget_Option_VScroll] = animator;
    animator->Bind(panel);
    for (const auto& [state, file] : {std::pair<int, const char*>{0, "A2D_LeftFadeIn.json"},
                                      {2, "A2D_MainMenu_Default.json"},
                                      {1, "A2D_FadeOut.json"}})
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        clip->m_frames.clear();
        clip->m_texts.clear();
        // The panel itself shows only the bar, at the bar's centre.
        if (Anim2DChanle* channel = childChannel(clip, 0))
            for (auto& key : channel->Keys)
            {
                key->ISelfPainterIndex = 0;
                key->X = 195.0f;
                key->Y = 0.0f;
            }
        clip->m_painters.push_back(barPainter);
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

void option::buildRow(int index, int centre)
{
    char name[24];
    std::snprintf(name, sizeof(name), "Widget_Button%d", index);
    ui::Widget* scroll = GetWidget(Widget_Option_VScroll);
    auto* row = new ui::Panel(name, {100, centre - 37}, {330, 74});
    scroll->addChild(row);
    AddWidget(index, row);
    bindTap(row, *this, &option::HandleButtonBig, index);

    const bool slider = index < ChoiceWidgetID[0];
    if (slider)
    {
        const int k = index - Widget_Button;
        std::snprintf(name, sizeof(name), "Widget_Slide%d", k);
        ui::AdjustableSlide* slide =
            optionrows::makeVolumeSlide(name, 290, centre - 37, 125, 74, CurSlideValue[k]);
        row->addChild(slide);
        AddWidget(Widget_Slide + k, slide);
        slide->make_event(kEventDragRelease, *this, &option::_valueChanged, k);
        auto* painter = new AdjustableSlidePainter(slide);
        painter->m_sprite = kInterfaceSprite;
        painter->m_barFrameActive = 8;
        painter->m_barFrameInactive = 9;
        painter->m_knobFrameActive = 6;
        painter->m_knobFrameInactive = 7;
        painter->m_activeWhileTouched = 1;
        setPainter(Widget_Slide + k, painter);
    }
    InitChildEffect(index);
    UIAnimationPlayer::GetInstance().m_animators.push_back(GetAnimator(index));
    if (slider)
        return;

    const int n = index - ChoiceWidgetID[0];
    const int xLeft = n == Serve || n == Reorientation ? 260 : 210;
    for (int side = 0; side < 2; ++side)
    {
        const int arrowIndex = (side == 0 ? Widget_Left : Widget_Right) + n;
        std::snprintf(name, sizeof(name), side == 0 ? "Widget_Left_%d" : "Widget_Right_%d", n);
        ui::Button* arrow = createButton(name, side == 0 ? xLeft : 350, centre - 35, 70, 70);
        row->addChild(arrow);
        AddWidget(arrowIndex, arrow);
        const int frame = side == 0 ? 2 : 4;
        initalizeButton("", arrowIndex, kInterfaceSprite, -1, frame, frame);
        bindTap(arrow, *this, side == 0 ? &option::_m_left : &option::_m_right, n);
    }
}

void option::InitChildEffect(int index)
{
    ui::Widget* row = GetWidget(index);
    IRR_ASSERT(row);
    if (row == nullptr)
        return;
    const bool selector = index >= ChoiceWidgetID[0];
    const int n = index - ChoiceWidgetID[0];
    UIWidgetAnimator* animator =
        selector ? static_cast<UIWidgetAnimator*>(new UIChangeImageAnimator) : new UIPanelAnimator;
    UIWidgetAnimator*& slot = m_animators[static_cast<std::size_t>(index)];
    delete slot;
    slot = animator;
    animator->Bind(row);
    std::vector<std::pair<int, const char*>> clips = {
        {UIWidgetAnimator::FadeIn, "A2D_LeftFadeIn.json"},
        {UIWidgetAnimator::Default, "A2D_MainMenu_Default.json"},
        {UIWidgetAnimator::FadeOut, "A2D_FadeOut.json"}};
    if (selector)
        clips.emplace_back(UIWidgetAnimator::Change, "A2D_MainMenu_Default.json");
    for (const auto& [state, file] : clips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        if (state == UIWidgetAnimator::Change)
            clip.m_data->IsLoop = false;
        if (Anim2DChanle* background = childChannel(&clip, 0))
            for (auto& key : background->Keys)
                key->ScaleX = key->ScaleY = 1.0f;
        if (Anim2DChanle* label = childChannel(&clip, 1))
            for (auto& key : label->Keys)
                key->TextIndex = -1;
        clip.m_frames = {{kInterfaceSprite, 0}, {kInterfaceSprite, 1}, {kInterfaceSprite, 1}};
        clip.m_texts.clear();
        clip.m_painters.clear();
        auto& channels = clip.m_data->ChildChanles;
        if (channels.size() > kOverlayChannel)
        {
            std::unique_ptr<Anim2DChanle> overlay = std::move(channels[kOverlayChannel]);
            channels.erase(channels.begin() + kOverlayChannel);
            channels.insert(channels.begin() + 1, std::move(overlay));
        }

        std::unique_ptr<Anim2DChanle> caption = blankCopy(clip, 0);
        caption->AnchorFlags = 10;
        for (auto& key : caption->Keys)
        {
            key->TextIndex = kCaptionEntry;
            key->X = -145.0f;
            key->Y = 2.0f;
        }
        insertChannel(clip, kTextChannel, std::move(caption));
        clip.m_texts.emplace_back(kCaptionFont, CaptionTextID[index - Widget_Button]);

        if (selector)
        {
            std::unique_ptr<Anim2DChanle> value = blankCopy(clip, 0);
            value->AnchorFlags = 3;
            for (auto& key : value->Keys)
            {
                key->TextIndex = kValueEntry;
                key->X = n == Serve || n == Reorientation ? 75.0f : 50.0f;
                key->Y = 0.0f;
                key->ScaleX = key->ScaleY = 1.0f;
                key->ColorR = kValueBlue[0];
                key->ColorG = kValueBlue[1];
                key->ColorB = kValueBlue[2];
            }
            if (state == UIWidgetAnimator::Change)
            {
                // The new value pops to 105 % and back within a fifth of a second.
                optionrows::addPulse(*value);
            }
            insertChannel(clip, kValueChannel, std::move(value));
            clip.m_texts.emplace_back(kValueFont, ChoiceTextID[n][CurChoice[n]]);
        }
        else
        {
            std::unique_ptr<Anim2DChanle> bar = blankCopy(clip, 0);
            bar->AnchorFlags = 3;
            for (auto& key : bar->Keys)
            {
                key->ISelfPainterIndex = 0;
                key->ColorR = key->ColorG = key->ColorB = 1.0f;
                key->ScaleX = key->ScaleY = 1.0f;
                key->X = 80.0f;
                key->Y = 0.0f;
            }
            insertChannel(clip, INT32_MAX, std::move(bar));
            clip.m_painters.push_back(GetPainter(Widget_Slide + index - Widget_Button));
        }
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
}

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
    const int frame = enabled ? (left ? 2 : 4) : (left ? 3 : 5);
    forEachClip(GetAnimator(index),
                [frame](int, CAnimation2D& clip)
                {
                    for (std::size_t entry = 1; entry < 3 && entry < clip.m_frames.size(); ++entry)
                        clip.m_frames[entry] = {kInterfaceSprite, frame};
                });
}

void option::SetItemGray(int index, bool grey)
{
    forEachClip(GetAnimator(index),
                [grey](int, CAnimation2D& clip)
                {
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
    if (!m_quitting)
        return;
    // Animators without a FadeOut clip are not waited for.
    for (const UIWidgetAnimator* animator : m_animators)
    {
        if (animator == nullptr)
            continue;
        const CAnimation2D* fadeOut = animator->GetStateAnimation2D(UIWidgetAnimator::FadeOut);
        if (fadeOut == nullptr)
            continue;
        if (animator->m_state != UIWidgetAnimator::FadeOut || !fadeOut->IsAnimEnd())
            return;
    }
    m_exit = true;
}

void option::lose_focus()
{
    teardown();
}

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
    default:
        return true;
    }
    if (next == nullptr)
        return true;
    if (m_owner != nullptr)
        m_owner->push(next, false);
    else
        next->drop();
    _m_quit(event);
    return true;
}

bool option::_m_quit(const Event&)
{
    if (m_quitting)
        return true;
    m_quitting = true;
    for (UIWidgetAnimator* animator : m_animators)
        if (animator != nullptr)
            animator->ChangeState(UIWidgetAnimator::FadeOut);
    return true;
}

void option::stepSelector(int selector, int direction)
{
    playMenuSound(kSoundSelect);
    if (selector < 0 || selector >= kSelectors)
        return;
    CurChoice[selector] = stepped(selector, CurChoice[selector], direction);
    UIWidgetAnimator* row = GetAnimator(ChoiceWidgetID[selector]);
    optionrows::setText(row, kValueEntry, kValueFont, ChoiceTextID[selector][CurChoice[selector]]);
    OnChangeSelector(selector);
    if (row != nullptr)
        row->ChangeState(UIWidgetAnimator::Change);
}

bool option::_m_left(const Event& event)
{
    stepSelector(event.handlerId, -1);
    return true;
}

bool option::_m_right(const Event& event)
{
    stepSelector(event.handlerId, 1);
    return true;
}

void option::OnChangeSelector(int selector)
{
    optionrows::storeSelector(selector, CurChoice[selector]);
    optionrows::saveSelectors();
}

bool option::_valueChanged(const Event& event)
{
    const int k = event.handlerId;
    if (k < 0 || k >= kSliders)
        return true;
    if (const auto* slide = static_cast<const ui::AdjustableSlide*>(GetWidget(Widget_Slide + k)))
        CurSlideValue[k] = slide->GetValue();
    OnChangeSlider(k);
    return true;
}

void option::OnChangeSlider(int slider)
{
    optionrows::storeVolume(slider, CurSlideValue[slider]);
    // Heard at the new volume, also when it did not change.
    if (slider == 0)
        playMenuSound(kSoundConfirm);
    optionrows::saveVolumes();
}

bool option::onscroll(const Event& event)
{
    auto* panel = static_cast<ui::VScrollPanel*>(GetWidget(Widget_Option_VScroll));
    auto* bar = static_cast<ui::VScroll*>(GetWidget(Widget_VScrollBar));
    if (panel == nullptr || bar == nullptr)
        return true;
    optionrows::syncScroll(*panel, *bar, event.handlerId == Widget_VScrollBar);
    return true;
}
