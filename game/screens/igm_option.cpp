/*
 * Builds the options board reached from the pause menu, passes changes of volume and hand straight
 * on to the settings, and goes back to a newly made pause menu. The focus call reads the settings,
 * then builds board, list, rows and foreground in that order, because later parts look up earlier
 * ones by widget id. Board, rows and foreground load their clips from files and then overwrite
 * channels, frames and texts in code, so the channel numbers used here must agree with the class
 * constants. The static CurChoice and CurSlideValue carry the values between building and the
 * change handlers.
 */
#include "igm_option.h"

#include "OptionRows.h"
#include "igm.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/GameLink.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DefaultDrawer.h"
#include "ui/Panel.h"
#include "ui/Slide.h"
#include "ui/SlidePainters.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"
#include "ui/VisualKeyboard.h"

#include "irrTypes.h"

#include <cstdio>
#include <iterator>
#include <memory>

// The same text id as the label of the Options button in the pause menu (igm::kButtonText[3]).
static constexpr int kTitleText = 251;
static constexpr int kBoardFrame = 6;
static constexpr int kBoardFgFrame = 5;
static constexpr int kPlateFrame = 14;
// Used by the back row alone, as its picture in the Touch state.
static constexpr int kPressedFrame = 15;
// The dark well under a selector's value, between its arrows: the value's
// orange reads on it, where it would not on the pale plate.
static constexpr int kValueWellFrame = 24;
// The board spans x 45 to 435 and y 37 to 283. The rows lie inside it: x 68 to 412, and the last
// of the four ends at 223 + 41 = 264.
static constexpr int kBoardX = 45, kBoardY = 37, kBoardWidth = 390, kBoardHeight = 246;
// Text alignment: left-aligned and centred vertically.
static constexpr int kLeftAligned = 10;
// The arrows' pictures: enabled left and right, disabled left and right.
static constexpr int kLeftFrame = 17;
static constexpr int kRightFrame = 19;
// Each grey frame is one below its enabled counterpart: 16 for 17 and 18 for 19.
static constexpr int kLeftGreyFrame = 16;
static constexpr int kRightGreyFrame = 18;

using menuclip::blankCopy;
using menuclip::childChannel;
using menuclip::forEachClip;
using menuclip::insertChannel;

// Pairs of animator state and clip file. The foreground loads the same set, so that it fades in
// step with the board.
static constexpr std::pair<int, const char*> kBoardClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_Igm_Option_FadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_Igm_Option_FadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_Igm_Option_Default.json"}};
static constexpr std::pair<int, const char*> kScrollClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_Igm_Option_VS_FadeIn.json"},
    {UIWidgetAnimator::Default, "A2D_Igm_Option_VS_Default.json"},
    {UIWidgetAnimator::FadeOut, "A2D_Igm_Option_VS_FadeOut.json"}};
static constexpr std::pair<int, const char*> kBackClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_Igm_Option_VS_Button_FadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_Igm_Option_VS_Button_FadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_Igm_Option_VS_Button_Default.json"},
    {UIWidgetAnimator::Touch, "A2D_Igm_Option_VS_Button_Touch.json"},
    {UIWidgetAnimator::TouchIn, "A2D_Igm_Option_VS_Button_TouchIn.json"},
    {UIWidgetAnimator::TouchOut, "A2D_Igm_Option_VS_Button_TouchOut.json"}};
// Rows other than back have no touch clips, so they never show a pressed look. Their Change state
// reuses the default clip.
static constexpr std::pair<int, const char*> kRowClips[] = {
    {UIWidgetAnimator::FadeIn, "A2D_Igm_Option_VS_Button_FadeIn.json"},
    {UIWidgetAnimator::FadeOut, "A2D_Igm_Option_VS_Button_FadeOut.json"},
    {UIWidgetAnimator::Default, "A2D_Igm_Option_VS_Button_Default.json"},
    {UIWidgetAnimator::Change, "A2D_Igm_Option_VS_Button_Default.json"}};

// Adds nothing when there is no list of renderables for the frame.
static void addRenderable(Renderable* drawable)
{
    if (std::vector<Renderable*>* renderables = frameRenderables())
        renderables->push_back(drawable);
}

// The base class gets this class's static tables. They describe four selectors, though only the
// hand has a row here, so the slots of selectors 0 to 2 (6, 7 and 8) hold no widget. The match is
// kept only to be handed to the next pause menu.
igm_option::igm_option(main_game* match)
    : OptionScreen("igm_option", WidgetCount,
                   {kSelectors, CurChoice, ChoiceCount, ChoiceTextID, ChoiceWidgetID, kSliders,
                    CurSlideValue, Widget_Slide, Widget_Option_VScroll, Widget_VScrollBar}),
      m_match(match)
{
}

void igm_option::focus()
{
    VisualKeyboard::getInstance().setEnable(false);
    initializeUI();
    registerListener();
    Environment::GameState = 2;
}

void igm_option::initializeUI()
{
    // Must come first: the sliders take their start values from CurSlideValue while the rows are
    // built.
    readSettings();
    createRootFrame(0);
    buildBoard();
    buildScroll();
    int y = kFirstRowY;
    // The rows land at y 100, 141, 182 and 223, whatever gaps there are between their widget ids.
    for (const int index : kRows)
    {
        buildRow(index, y);
        y += kRowStep;
    }
    // Under tilt control the hand cannot be chosen: both arrows are disabled and the row's texts
    // turn grey. One check while building is enough, as this screen has no row that changes the
    // control type. It has to follow the loop, which creates the arrows and the hand row's
    // animator.
    const bool handFree = Environment::ControlType != optionrows::kTiltControl;
    SetButtonEnable(Widget_Left, handFree, true);
    SetButtonEnable(Widget_Right, handFree, false);
    SetItemGray(Widget_Hand, !handFree);
    buildForeground();
    // The list and the foreground draw over the rows.
    std::vector<UIAnimator*>& list = UIAnimationPlayer::GetInstance().m_animators;
    // These two go in last because the order of the animator list is the drawing order. The
    // board's animator was added first and so lies beneath everything.
    list.push_back(GetAnimator(Widget_Option_VScroll));
    list.push_back(GetAnimator(Widget_Option_FGboard));
    finishBuild();
}

void igm_option::buildBoard()
{
    auto* board =
        new ui::Panel("Widget_Option_BGboard", {kBoardX, kBoardY}, {kBoardWidth, kBoardHeight});
    m_root->addChild(board);
    AddWidget(Widget_Option_BGboard, board);
    auto* animator = new UIPanelAnimator;
    m_animators[Widget_Option_BGboard] = animator;
    animator->Bind(board);
    for (const auto& [state, file] : kBoardClips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        // Frame index 1 is the board picture in the table set below, and -1 means no picture.
        if (Anim2DChanle* picture = childChannel(&clip, 0))
            for (auto& key : picture->Keys)
                key->AFrameIndex = 1;
        // Blanked before the shadow goes in, since that insertion moves the title from channel 1
        // to 2 and this overlay from 2 to 3.
        if (Anim2DChanle* overlay = childChannel(&clip, 2))
            for (auto& key : overlay->Keys)
                key->AFrameIndex = -1;
        // The title channel draws text only: its picture is switched off and TextIndex 0 picks the
        // single entry of m_texts.
        if (Anim2DChanle* title = childChannel(&clip, 1))
        {
            title->AnchorFlags = kLeftAligned;
            for (auto& key : title->Keys)
            {
                key->AFrameIndex = -1;
                key->TextIndex = 0;
                key->X = -150.0f;
                key->Y = -90.0f;
                key->ScaleX = key->ScaleY = 1.0f;
            }
            // A black shadow one point right of and below the title.
            std::unique_ptr<Anim2DChanle> shadow(title->Clone());
            // The clone is taken after the title's keys are set, so it already has the right text,
            // scale and alignment. Only position and colour differ.
            for (auto& key : shadow->Keys)
            {
                key->X = -149.0f;
                key->Y = -89.0f;
                key->ColorR = key->ColorG = key->ColorB = 0.0f;
            }
            // Inserted at the title's old place, so the shadow is drawn first and the title over
            // it.
            insertChannel(clip, 1, std::move(shadow));
        }
        clip.m_texts = {{font::kMidBlue, kTitleText}};
        clip.m_frames = {{-1, -1}, {sheet::kIngameInterface, kBoardFrame}};
        clip.m_painters.clear();
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

void igm_option::buildScroll()
{
    // All rows fit: an empty range leaves the list still and the bar undrawn.
    const optionrows::ScrollLayout layout = {45,
                                             37,
                                             329,
                                             246,
                                             0,
                                             100,
                                             480,
                                             261,
                                             374,
                                             37,
                                             80,
                                             246,
                                             static_cast<float>(kRowStep),
                                             0.0f,
                                             static_cast<float>(kRowStep),
                                             static_cast<float>(kRowStep)};
    // The board must exist by now, as it is the parent of the list. makeScroll hands the list and
    // its bar back through the two pointers, which are null until then.
    ui::Widget* board = GetWidget(Widget_Option_BGboard);
    ui::VScrollPanel* panel = nullptr;
    ui::VScroll* bar = nullptr;
    optionrows::makeScroll(board, layout, panel, bar);
    bindScroll(panel, bar);
    buildScrollAnimator(bar, {34, 128, sheet::kIngameInterface, 7, 8}, kScrollClips,
                        static_cast<int>(std::size(kScrollClips)), 185.0f, 20.0f);
}

// Builds one row as a child of the scroll list, with its clips, and adds its slider or arrows. The
// back row is a button, the others are plain panels. The list must have been built before.
void igm_option::buildRow(int index, int y)
{
    char name[24];
    std::snprintf(name, sizeof(name), "Widget_Button%d", index);
    ui::Widget* scroll = GetWidget(Widget_Option_VScroll);
    ui::Widget* row = nullptr;
    if (index == Widget_Back)
    {
        ui::Button* back = createButton(name, 68, y, 344, kRowStep);
        // Tap and touch down share one handler, which tells the events apart by their type and the
        // row by the handler id.
        bindTap(back, *this, &igm_option::HandleButtonBig, index);
        back->make_event(EVENT_TOUCH_DOWN, *this, &igm_option::HandleButtonBig, index);
        setBackWidget(index);
        row = back;
    }
    else
    {
        row = new ui::Panel(name, {68, y}, {344, kRowStep});
        // The list behind the row also takes the touch down: it scrolls.
        row->m_passPress = true;
        row->make_event(EVENT_TOUCH_DOWN, *this, &igm_option::HandleButtonBig, index);
        bindTap(row, *this, &igm_option::HandleButtonBig, index);
    }
    scroll->addChild(row);
    AddWidget(index, row);

    if (index == Widget_Effects || index == Widget_Music)
    {
        // Effects is row 4 and music row 5, so k is 0 or 1. It selects both the value and the
        // slider widget, 21 or 22.
        const int k = index - Widget_Effects;
        std::snprintf(name, sizeof(name), "Widget_Slide%d", k);
        ui::AdjustableSlide* slide = optionrows::makeVolumeSlide(name, 245, y, 125, 30, 100.0f);
        slide->SetValue(CurSlideValue[k]);
        row->addChild(slide);
        AddWidget(Widget_Slide + k, slide);
        addSlidePainter(k, slide, {sheet::kIngameInterface, 23, 22, 21, 20, 0});
    }
    InitChildEffect(index);
    // Rows join the animator list as they are built, after the board and before the list and the
    // foreground.
    UIAnimationPlayer::GetInstance().m_animators.push_back(GetAnimator(index));
    if (index != Widget_Hand)
        return;

    // The selector number is the distance from the first selector slot: for the hand, 9 - 6 = 3.
    addArrows(row, index - ChoiceWidgetID[0], Widget_Left, Widget_Right,
              {185, 325, y + 1, 71, kRowStep, sheet::kIngameInterface, kLeftFrame, kRightFrame});
}

// Reworks each clip of a row into fixed channels: plate 0, picture 1, caption 2, then the slider
// bar at 3, or a selector's well at 3 and value at 4. SetItemGray later finds the texts by these
// numbers, so a change of order here must be made in the class constants too.
void igm_option::InitChildEffect(int index)
{
    const bool back = index == Widget_Back;
    const bool selector = index >= ChoiceWidgetID[0] && index < Widget_Back;
    // Meaningful only when selector is true: the effects row, for instance, gives 4 - 6 = -2.
    const int s = index - ChoiceWidgetID[0];
    UIWidgetAnimator* animator =
        back ? static_cast<UIWidgetAnimator*>(new UIButtonAnimator) : new UIChangeImageAnimator;
    if (!placeRowAnimator(index, animator))
        return;
    const auto* first = back ? std::begin(kBackClips) : std::begin(kRowClips);
    const auto* last = back ? std::end(kBackClips) : std::end(kRowClips);
    for (const auto* entry = first; entry != last; ++entry)
    {
        const int state = entry->first;
        animator->InitStateAnimation2D(state, entry->second);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        auto& channels = clip.m_data->ChildChanles;
        // A clip file without channels gets a blank one, so that channel 0 can be used below in
        // every case.
        if (channels.empty())
            channels.push_back(blankCopy(clip, 0));
        // The row draws only what is built here: its plate, its pressed
        // look, its caption and its value or slider.
        channels.resize(1);
        Anim2DChanle& picture = *channels[0];
        for (auto& key : picture.Keys)
        {
            key->ColorA = 1.0f;
            key->TextIndex = -1;
            key->ISelfPainterIndex = -1;
        }
        // Index 0 is the empty frame and 1 the pressed one, so the picture stays invisible except
        // in the Touch state, which only the back row has.
        for (std::size_t k = 0; k < picture.Keys.size() && k < 2; ++k)
            picture.Keys[k]->AFrameIndex = state == UIWidgetAnimator::Touch ? 1 : 0;
        // The plate goes under the picture, so that a touched back row shows
        // its pressed look over it.
        std::unique_ptr<Anim2DChanle> plate(picture.Clone());
        for (auto& key : plate->Keys)
            key->AFrameIndex = 2;
        // This pushes the picture from channel 0 to 1, which is why the calls below name channel
        // 1.
        insertChannel(clip, 0, std::move(plate));
        // Cuts the transitions to almost no time, yet above zero, so the pressed look comes and
        // goes practically at once.
        if (state == UIWidgetAnimator::TouchIn || state == UIWidgetAnimator::TouchOut)
            clip.m_data->TimeRange = 0.000001f;
        // The key indexes above point into this table: 0 nothing, 1 the picture, 2 the plate, 3
        // the value well.
        clip.m_frames = {{-1, -1},
                         {sheet::kIngameInterface, back ? kPressedFrame : kPlateFrame},
                         {sheet::kIngameInterface, kPlateFrame},
                         {sheet::kIngameInterface, kValueWellFrame}};
        clip.m_texts.clear();
        clip.m_painters.clear();

        // Captions are counted from row slot 4: the hand takes entry 9 - 4 = 5, text 527, and back
        // takes entry 6, text 2.
        addCaption(clip, 1, kCaptionChannel, -150.0f, 0.0f, font::kMidBlue,
                   CaptionTextID[index - Widget_Effects], kCaptionColour);
        if (selector)
        {
            // Well and value text share this x, so the text stays on its well. The hand, with s =
            // 3, uses 50.
            const float valueX = s == 1 ? 75.0f : 50.0f;
            std::unique_ptr<Anim2DChanle> well = blankCopy(clip, 1);
            for (auto& key : well->Keys)
            {
                key->AFrameIndex = 3;
                key->X = valueX;
                key->Y = 0.0f;
                key->ScaleX = key->ScaleY = 1.0f;
                key->ColorR = key->ColorG = key->ColorB = 1.0f;
            }
            // The well goes in before the value, which then takes the next channel and is drawn
            // over it.
            insertChannel(clip, kValueWellChannel, std::move(well));
            addValue(clip, state, 1, kSelectorValueChannel, s, valueX, kValueColour);
        }
        else if (!back)
            addSlideBar(clip, 1, kValueChannel, index - Widget_Effects, 60.0f, -4.0f);
    }
    // Started only after all clips have been edited, so the fade-in already shows the finished
    // row.
    animator->ChangeState(UIWidgetAnimator::FadeIn);
}

void igm_option::buildForeground()
{
    auto* foreground =
        new ui::Panel("Widget_Option_FGboard", {kBoardX, kBoardY}, {kBoardWidth, kBoardHeight});
    m_root->addChild(foreground);
    AddWidget(Widget_Option_FGboard, foreground);
    auto* animator = new UIPanelAnimator;
    m_animators[Widget_Option_FGboard] = animator;
    // It moves with the board, whose rectangle it shares.
    animator->Bind(GetWidget(Widget_Option_BGboard));
    for (const auto& [state, file] : kBoardClips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        // Channel 0 alone stays visible and carries the foreground frame. The title and the
        // overlay of the shared clip files are blanked, or they would be drawn a second time over
        // the rows.
        for (std::size_t n = 1; n < clip.m_data->ChildChanles.size(); ++n)
            for (auto& key : clip.m_data->ChildChanles[n]->Keys)
            {
                key->AFrameIndex = -1;
                key->TextIndex = -1;
            }
        clip.m_frames = {{sheet::kIngameInterface, kBoardFgFrame}, {-1, -1}};
        clip.m_texts.clear();
        clip.m_painters.clear();
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
}

// Sets whether the arrow takes input and rewrites its look in every clip. For the left arrow,
// enabled means frame 17 with the first key at x -3 and the second at 0; disabled means frame 16
// with both keys at 0.
void igm_option::SetButtonEnable(int index, bool enabled, bool left)
{
    if (ui::Widget* arrow = GetWidget(index))
        arrow->m_enabled = enabled;
    const int frame =
        enabled ? (left ? kLeftFrame : kRightFrame) : (left ? kLeftGreyFrame : kRightGreyFrame);
    const float nudge = left ? -3.0f : 3.0f;
    forEachClip(GetAnimator(index),
                [=](int state, CAnimation2D& clip)
                {
                    // Both picture slots get the same frame, so the arrow looks alike whichever of
                    // the two a key selects.
                    clip.m_frames = {{sheet::kIngameInterface, -1},
                                     {sheet::kIngameInterface, frame},
                                     {sheet::kIngameInterface, frame}};
                    Anim2DChanle* picture = childChannel(&clip, 0);
                    if (picture == nullptr)
                        return;
                    // An enabled arrow leans outward while it rests or is touched.
                    const bool rests =
                        state >= UIWidgetAnimator::Default && state <= UIWidgetAnimator::TouchOut;
                    // The fade clips of an enabled arrow keep their x. A disabled arrow is set to
                    // 0 in every state, so it does not lean.
                    if (enabled && !rests)
                        return;
                    for (std::size_t k = 0; k < picture->Keys.size() && k < 2; ++k)
                        picture->Keys[k]->X = enabled && k == 0 ? nudge : 0.0f;
                });
}

// Recolours caption and value in every clip, so the grey holds through all states. The normal
// colours come from the constants and not from the clips, so the call can be repeated or undone in
// any order. Alpha is left alone, which keeps the fades working.
void igm_option::SetItemGray(int index, bool grey)
{
    forEachClip(GetAnimator(index),
                [grey](int, CAnimation2D& clip)
                {
                    const float normal[2][3] = {
                        {kCaptionColour[0], kCaptionColour[1], kCaptionColour[2]},
                        {kValueColour[0], kValueColour[1], kValueColour[2]}};
                    const int channels[2] = {kCaptionChannel, kSelectorValueChannel};
                    for (int n = 0; n < 2; ++n)
                        if (Anim2DChanle* text = childChannel(&clip, channels[n]))
                            for (auto& key : text->Keys)
                            {
                                key->ColorR = grey ? kGrey : normal[n][0];
                                key->ColorG = grey ? kGrey : normal[n][1];
                                key->ColorB = grey ? kGrey : normal[n][2];
                            }
                });
}

void igm_option::update(float)
{
    // Repeated each frame, so the on-screen controls stay off even if something else turns them on
    // while the options are open.
    VisualKeyboard::getInstance().setEnable(false);
    if (m_rootDrawer != nullptr)
        addRenderable(m_rootDrawer);
    updateAnimationPlayer();
    // Comes after the animations have moved on, so the check for the end of the fade-out sees this
    // frame's state.
    checkFadingExit();
}

void igm_option::ClearUI()
{
    teardown();
}

void igm_option::lose_focus()
{
    ClearUI();
    // The counterpart of the call in focus: the match gets its on-screen controls back once the
    // widgets are gone.
    VisualKeyboard::getInstance().setEnable(true);
}

// Acts only on a release over the back row. Touch downs and events of the other rows change
// nothing here, since their values arrive through OnChangeSelector and OnChangeSlider.
bool igm_option::HandleButtonBig(const Event& event)
{
    if (event.handlerId == Widget_Back && !m_quitting &&
        (event.type == kEventTapRelease || event.type == kEventDragRelease))
        _m_quit(event);
    return true;
}

bool igm_option::_m_quit(const Event&)
{
    // Keeps a repeated call during the exit from pushing a second pause menu.
    if (m_quitting)
        return true;
    // The new menu is marked as not opened by the peer and as returning, which gives it the softer
    // sound.
    State* menu =
        s_newPauseMenu != nullptr ? s_newPauseMenu(m_match) : new igm(m_match, false, true);
    // The menu is pushed before this screen starts to fade out, so the two overlap. Without an
    // owner nobody takes the menu over, and it is dropped here to release it.
    if (m_owner != nullptr)
        m_owner->push(menu, false);
    else
        menu->drop();
    fadeOutAll();
    return true;
}

void igm_option::OnChangeSelector(int selector)
{
    playMenuSound(kSoundSelect);
    // CurChoice already holds the new choice when this is called. It is stored before the
    // on-screen controls are told of a new hand, and written to the save file last.
    optionrows::storeSelector(selector, CurChoice[selector]);
    if (selector == optionrows::kHand)
        VisualKeyboard::getInstance().onChangeHandType();
    optionrows::saveSelectors();
}

void igm_option::OnChangeSlider(int slider)
{
    // Stored before the sound is played, so that the confirm sound is heard at the new effects
    // volume.
    optionrows::storeVolume(slider, CurSlideValue[slider]);
    // Heard at once, also when the value did not change. The confirm sound
    // is an effect, which the music stream cannot play: a music change is
    // confirmed with it too.
    playMenuSound(kSoundConfirm);
    optionrows::saveVolumes();
}
