/*
 * Lets the user pick a court by turning a wheel while a panel shows the court's data. initializeUI
 * builds the frame first, since the panel and the wheel hang under its touch area, and both of
 * these start from m_front. When the wheel brings another court to the front, WheelScreen calls
 * OnBeginShow, which rewrites the panel. _m_quit moves on to setting or back to select_player, in
 * one of two ways depending on m_link, and lose_focus leaves the court in Environment::Court.
 */
#include "court_select.h"

#include "MultiplayerSetupLink.h"
#include "select_player.h"
#include "setting.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/FrameTime.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/WheelChoicePainter.h"

#include "irrMath.h"

#include <cmath>
#include <cstdio>

static constexpr int kTitleText = 58;
static constexpr WheelWidgets kWidgets = {court_select::Widget_WheelChoice,
                                          court_select::Widget_AutoRoll, court_select::Widget_title,
                                          court_select::Widget_back, court_select::Widget_ok};
// The caption green of the attribute texts.
static constexpr float kCaptionRed = 31.0f / 255.0f;
static constexpr float kCaptionGreen = 99.0f / 255.0f;
static constexpr float kCaptionBlue = 75.0f / 255.0f;
// Within an eighth of a court of its target the wheel stops easing and snaps.
static constexpr float kSnapDegrees = 360.0f / 56.0f;
static constexpr int kCentred = 3;
static constexpr int kLeftMiddle = 10;

// The information panel's channels.
static constexpr int kFlagChannel = 2;
// These numbers pick channels of the A2D_Info2 clips, so they must match the channel order in
// those files.
static constexpr int kCountryChannel = 3;
static constexpr int kCityChannel = 4;
static constexpr int kSurfaceTextChannel = 6;
static constexpr int kCapacityChannel = 8;
static constexpr int kClimateTextChannel = 10;

// The newest screen becomes s_instance, the one the panel's callback reaches. A null link means
// the screen runs outside the multiplayer set-up.
court_select::court_select(MultiplayerSetupLink* link)
    : WheelScreen("select_palyer", Widget_count, kWidgets,
                  {kSpinSpeed, kDegreesPerCourt, kSnapDegrees, kCourts}, kFirstCourt),
      m_link(link)
{
    s_instance = this;
}

court_select::~court_select()
{
    // If a newer court_select was built before this one is destroyed, s_instance already points to
    // it and must stay.
    if (s_instance == this)
        s_instance = nullptr;
}

// Joins the court's ATT1 caption, a line break and its ContainNum figure into one text. The number
// takes at most 31 characters, so with the break it fits in line.
UTF16String court_select::capacityText(int court)
{
    Text* text = Text::getInstance();
    char number[32];
    text->FormatNumber(static_cast<float>(ContainNum[court]), number, sizeof(number), 0);
    char line[40];
    std::snprintf(line, sizeof(line), "\n%s", number);
    UTF16String capacity = text->getText("STR_Menu_FULL", ATT1_TextID[court]);
    for (const char* c = line; *c != '\0'; ++c)
        capacity.push_back(static_cast<unsigned char>(*c));
    return capacity;
}

void court_select::focus()
{
    initializeUI();
    registerListener();
}

void court_select::initializeUI()
{
    m_loader.initialize();
    int layout[3] = {};
    readMainMenuLayout(layout);
    createRootFrame(layout[2]);
    buildFrame(kTitleText, 135.0f, 31);
    buildInfo();
    buildWheel();
    // The title is drawn over the wheel.
    raiseTitle();
    finishBuild();
}

void court_select::buildInfo()
{
    auto* info = new ui::Panel("Widget_info", {0, 167}, {480, 96});
    AddWidget(Widget_info, info);
    GetWidget(Widget_AutoRoll)->addChild(info);
    auto* capacity = new ui::DynamicText("Widget_ContainNumText", {350, 240});
    AddWidget(Widget_ContainNumText, capacity);
    info->addChild(capacity);
    auto* painter = new DynamicTextPainter;
    painter->m_font = font::kSmallBlue;
    painter->m_widget = capacity;
    setPainter(Widget_ContainNumText, painter);
    capacity->m_text = capacityText(m_front);

    auto* animator = new UIShowHideAnimator;
    m_animators[Widget_info] = animator;
    animator->Bind(info);
    // The first value of each pair is the animator state, not a running index: the panel gets no
    // clips for states 3 to 5.
    const std::pair<int, const char*> clips[] = {{0, "A2D_Info2_FadeIn.json"},
                                                 {1, "A2D_Info2_FadeOut.json"},
                                                 {2, "A2D_Info2_Default.json"},
                                                 {6, "A2D_Info2_Show.json"},
                                                 {7, "A2D_Info2_Hide.json"}};
    const bool japanese = Text::getInstance()->language == Text::JAPANESE;
    const int court = m_front;
    for (const auto& [state, file] : clips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        // The slot order is shared with OnBeginShow, which later rewrites frames 2 to 5 and all
        // five texts by index. Frames 0 and 1 are the same for every court.
        clip->m_frames = {{sheet::kInterface1, 66},
                          {sheet::kInterface1, 67},
                          {sheet::kSelection2, CountryFrameID[court]},
                          {sheet::kInterface1, ATT0_FrameID[court]},
                          {sheet::kInterface1, ATT1_FrameID[court]},
                          {sheet::kInterface1, ATT2_FrameID[court]}};
        clip->m_texts = {{font::kMenuGreenBlueBig, CountryTextID[court]},
                         {font::kSmallBlue, CityTextID[court]},
                         {font::kSmallBlue, ATT0_TextID[court]},
                         {font::kSmallBlue, ATT1_TextID[court]},
                         {font::kSmallBlue, ATT2_TextID[court]}};
        clip->m_painters = {painter};
        if (Anim2DChanle* city = menuclip::childChannel(clip, kCityChannel))
            for (auto& key : city->Keys)
                key->ColorR = key->ColorG = key->ColorB = 0.0f;
        for (int c : {kSurfaceTextChannel, kCapacityChannel, kClimateTextChannel})
            if (Anim2DChanle* channel = menuclip::childChannel(clip, c))
                for (auto& key : channel->Keys)
                {
                    key->ColorR = kCaptionRed;
                    key->ColorG = kCaptionGreen;
                    key->ColorB = kCaptionBlue;
                }
        if (Anim2DChanle* channel = menuclip::childChannel(clip, kCapacityChannel))
            for (auto& key : channel->Keys)
            {
                // The capacity is composed at run time, so its keys draw painter 0, the
                // DynamicTextPainter made above; TextIndex -1 keeps the plain ATT1 text from being
                // drawn as well.
                key->ISelfPainterIndex = 0;
                key->TextIndex = -1;
            }
        if (Anim2DChanle* flag = menuclip::childChannel(clip, kFlagChannel))
            flag->AnchorFlags = kCentred;
        for (int c : {kCountryChannel, kCityChannel})
            if (Anim2DChanle* channel = menuclip::childChannel(clip, c))
                channel->AnchorFlags = kLeftMiddle;
        if (Anim2DChanle* country = menuclip::childChannel(clip, kCountryChannel);
            country != nullptr && japanese)
            for (auto& key : country->Keys)
                key->ScaleX = key->ScaleY = 0.9f;
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    // The callback captures nothing and goes through s_instance, so it does nothing once no
    // court_select is left.
    animator->m_onBeginShow = [] { _info_begin_show(); };
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

void court_select::buildWheel()
{
    // The wheel starts at the angle of m_front, so the card in front and the panel agree from the
    // beginning. With a step of 360 / 7 degrees the drag scale is 300 * sin(51.43 degrees), about
    // 234.5; std::sin takes radians, hence DEGTORAD.
    const MenuWheel look = {kDegreesPerCourt,
                            300.0f * std::sin(kDegreesPerCourt * irr::core::DEGTORAD),
                            kDegreesPerCourt * static_cast<float>(m_front), sheet::kSelection2, -1};
    WheelChoicePainter* painter = addWheel(look);
    for (int court = 0; court < kCourts; ++court)
    {
        // Each list gets one entry per court, so a single index serves them all. The card in front
        // has overlay 63 and the others 64; the -1 entries leave the cards without mark and name,
        // as the panel carries the court's texts.
        painter->m_frames.push_back(Unselect_Court_FrameID[court]);
        painter->m_currentFrames.push_back(Select_Court_FrameID[court]);
        painter->m_overlayFrames.push_back(64);
        painter->m_currentOverlayFrames.push_back(63);
        painter->m_icons.push_back(-1);
        painter->m_labels.push_back(-1);
    }
}

// Writes the court into every clip of the panel, not just the running one, so that a change of
// state cannot bring back an earlier court. It runs when the front card changes and from the panel
// animator's m_onBeginShow.
bool court_select::OnBeginShow()
{
    const int court = m_front;
    if (UIWidgetAnimator* info = GetAnimator(Widget_info))
        for (auto& [state, clip] : info->m_clips)
        {
            // The size tests guard the fixed indices: a clip with fewer slots is left as it is.
            if (clip->m_frames.size() >= 6)
            {
                clip->m_frames[2] = {sheet::kSelection2, CountryFrameID[court]};
                clip->m_frames[3] = {sheet::kInterface1, ATT0_FrameID[court]};
                clip->m_frames[4] = {sheet::kInterface1, ATT1_FrameID[court]};
                clip->m_frames[5] = {sheet::kInterface1, ATT2_FrameID[court]};
            }
            if (clip->m_texts.size() >= 5)
            {
                clip->m_texts[0] = {font::kMenuGreenBlueBig, CountryTextID[court]};
                clip->m_texts[1] = {font::kSmallBlue, CityTextID[court]};
                clip->m_texts[2] = {font::kSmallBlue, ATT0_TextID[court]};
                clip->m_texts[3] = {font::kSmallBlue, ATT1_TextID[court]};
                clip->m_texts[4] = {font::kSmallBlue, ATT2_TextID[court]};
            }
        }
    // The capacity is drawn from its own widget, so rewriting the clips' texts alone would leave
    // the old number on screen.
    if (auto* capacity = static_cast<ui::DynamicText*>(GetWidget(Widget_ContainNumText)))
        capacity->m_text = capacityText(court);
    return true;
}

bool court_select::_info_begin_show()
{
    return s_instance != nullptr && s_instance->OnBeginShow();
}

void court_select::update(float)
{
    updateBackground();
    updateWheel();
}

// With a link the next screen is pushed on the link's setupMachine and leave gets no successor;
// without one, leave is handed the new screen. Taps after leaving has begun, and ids other than OK
// and back, change nothing.
bool court_select::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    if (event.handlerId == Widget_ok)
    {
        if (m_link != nullptr)
        {
            m_link->setupMachine().push(new setting(m_link), false);
            leave(nullptr, kSoundConfirm);
        }
        else
        {
            Environment::MatchCityTextID = CountryTextID[m_front] - 1;
            leave(new setting(), kSoundConfirm);
        }
    }
    else if (event.handlerId == Widget_back)
    {
        if (m_link != nullptr)
        {
            m_link->setupMachine().push(new select_player(m_link, kOnlineHostChoosing), false);
            leave(nullptr, kSoundBack);
        }
        else
            leave(new select_player(), kSoundBack);
    }
    else
        return true;
    if (UIWidgetAnimator* info = GetAnimator(Widget_info))
        info->RequestChangeStateOnAnimationEnd(UIWidgetAnimator::FadeOut);
    return true;
}

void court_select::lose_focus()
{
    // Stored on either way out, so going back also keeps the court that was in front.
    Environment::Court = m_front;
    teardown();
}
