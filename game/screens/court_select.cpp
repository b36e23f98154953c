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
#include "ui/WheelChoice.h"
#include "ui/WheelChoicePainter.h"

#include "irrMath.h"

#include <cmath>
#include <cstdio>

static constexpr int kOkText = 1;
static constexpr int kTitleText = 58;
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
static constexpr int kCountryChannel = 3;
static constexpr int kCityChannel = 4;
static constexpr int kSurfaceTextChannel = 6;
static constexpr int kCapacityChannel = 8;
static constexpr int kClimateTextChannel = 10;

court_select::court_select(MultiplayerSetupLink* link)
    : MenuScreen("select_palyer", Widget_count),
      m_link(link), m_spin{kSpinSpeed, kDegreesPerCourt, kSnapDegrees, kCourts}
{
    s_instance = this;
}

court_select::~court_select()
{
    if (s_instance == this)
        s_instance = nullptr;
}

ui::WheelChoice* court_select::wheel() const
{
    return static_cast<ui::WheelChoice*>(GetWidget(Widget_WheelChoice));
}

WheelChoicePainter* court_select::wheelPainter() const
{
    return static_cast<WheelChoicePainter*>(GetPainter(Widget_WheelChoice));
}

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
    ui::Frame* root = createRootFrame(layout[2]);

    ui::Button* area = createButton("Widget_AutoRoll", 0, 0, 480, 320);
    AddWidget(Widget_AutoRoll, area);
    root->addChild(area);
    for (int type : {1, kEventMove, kEventTapRelease, kEventDragRelease})
        area->make_event(type, *this, &court_select::_m_autoroll, Widget_AutoRoll);
    addTitleBar(Widget_title, area);
    ui::Button* ok = createButton("Widget_ok", 360, 243, 135, 104);
    AddWidget(Widget_ok, ok);
    area->addChild(ok);
    bindTap(ok, *this, &court_select::_m_quit, Widget_ok);
    addBackButton(Widget_back, *this, &court_select::_m_quit, "Widget_back", area, kWheelBackBox);

    initalizeBackButton(Widget_back);
    menuclip::addText(buildAnimator(menuclips::kButton, Widget_ok, sheet::kMainMenuBg, 33, 34, 34),
                      font::kMidBlue, kOkText);
    UIWidgetAnimator* titleAnimator = initalizeTitleBar(Widget_title, kTitleText, 135.0f, 31);
    // The title is drawn over the wheel: it goes back on the list last.
    std::vector<UIAnimator*>& list = UIAnimationPlayer::GetInstance().m_animators;
    list.pop_back();

    buildInfo();
    buildWheel();
    list.push_back(titleAnimator);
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
    capacity->m_text = capacityText(m_currentCourt);

    auto* animator = new UIShowHideAnimator;
    m_animators[Widget_info] = animator;
    animator->Bind(info);
    const std::pair<int, const char*> clips[] = {{0, "A2D_Info2_FadeIn.json"},
                                                 {1, "A2D_Info2_FadeOut.json"},
                                                 {2, "A2D_Info2_Default.json"},
                                                 {6, "A2D_Info2_Show.json"},
                                                 {7, "A2D_Info2_Hide.json"}};
    const bool japanese = Text::getInstance()->language == Text::JAPANESE;
    const int court = m_currentCourt;
    for (const auto& [state, file] : clips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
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
    animator->m_onBeginShow = [] { _info_begin_show(); };
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
}

void court_select::buildWheel()
{
    const MenuWheel look = {
        kDegreesPerCourt, 300.0f * std::sin(kDegreesPerCourt * irr::core::DEGTORAD),
        kDegreesPerCourt * static_cast<float>(m_currentCourt), sheet::kSelection2, -1};
    WheelChoicePainter* painter = addWheel(Widget_WheelChoice, GetWidget(Widget_AutoRoll), look,
                                           *this, &court_select::_m_scroll);
    for (int court = 0; court < kCourts; ++court)
    {
        painter->m_frames.push_back(Unselect_Court_FrameID[court]);
        painter->m_currentFrames.push_back(Select_Court_FrameID[court]);
        painter->m_overlayFrames.push_back(64);
        painter->m_currentOverlayFrames.push_back(63);
        painter->m_icons.push_back(-1);
        painter->m_labels.push_back(-1);
    }
}

bool court_select::OnBeginShow()
{
    const int court = m_currentCourt;
    if (UIWidgetAnimator* info = GetAnimator(Widget_info))
        for (auto& [state, clip] : info->m_clips)
        {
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
    if (auto* capacity = static_cast<ui::DynamicText*>(GetWidget(Widget_ContainNumText)))
        capacity->m_text = capacityText(court);
    return true;
}

bool court_select::_info_begin_show()
{
    return s_instance != nullptr && s_instance->OnBeginShow();
}

void court_select::followWheel()
{
    ui::WheelChoice* choice = wheel();
    if (choice == nullptr)
        return;
    const int front = choice->GetCurChoice();
    if (front != m_currentCourt && front >= 0 && front < kCourts)
    {
        m_currentCourt = front;
        OnBeginShow();
    }
}

bool court_select::_m_scroll(const Event&)
{
    followWheel();
    return true;
}

bool court_select::_m_autoroll(const Event& event)
{
    if (ui::WheelChoice* choice = wheel())
    {
        m_spin.touch(event, *choice, m_currentCourt);
        followWheel();
    }
    return true;
}

void court_select::update(float)
{
    updateBackground();
    if (m_quitting)
    {
        checkShownExit();
        return;
    }
    // The turn follows the frame's real length, whatever the caller passed.
    if (ui::WheelChoice* choice = wheel())
    {
        m_spin.update(*choice, g_frame_dt * 30.0f / 1000.0f);
        followWheel();
    }
}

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
            Environment::MatchCityTextID = CountryTextID[m_currentCourt] - 1;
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
    Environment::Court = m_currentCourt;
    teardown();
}
