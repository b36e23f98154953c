/*
 * Lets the user pick players from a turning wheel, one step at a time, and starts the game with
 * them. SelectPlayerStep counts the picks made, CurPlayer holds the slot picked at each step and
 * PlayerStatus marks who is taken; initializeUI reads them back when the screen is built again.
 * m_front is the slot in front and decides what the info panel and the record line show. The OK
 * button runs choose, which goes on to the next step or calls complete to hand the picks to the
 * game; the back button undoes a step or leaves the screen.
 */
#include "select_player.h"

#include "MultiplayerSetupLink.h"
#include "ShowMatch.h"
#include "court_select.h"
#include "main_menu.h"
#include "new_continu.h"
#include "single_double.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"
#include "worldtour.h"

#include "base/FrameTime.h"
#include "base/GameClock.h"
#include "base/StateMachine.h"
#include "match/Environment.h"
#include "save/record.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/DynamicText.h"
#include "ui/Painters.h"
#include "ui/Panel.h"
#include "ui/Slide.h"
#include "ui/SlidePainters.h"
#include "ui/Text.h"
#include "ui/TextIds.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/WheelChoicePainter.h"

#include "os.h"

#include <cmath>
#include <cstdlib>

static constexpr int kStatusFrameBase = 84;
static constexpr int kMarksPerLanguage = 5;
static constexpr float kTapTicks = 18.0f;
static constexpr float kSnapDegrees = 4.5f;
static constexpr int kGameSingle = 0;
static constexpr int kGameWorldTour = 1;
static constexpr int kGameTournament = 2;
// The sprites the screen draws with, loaded again if the wheel's is gone.
static constexpr int kScreenSprites[] = {sheet::kInterface1, sheet::kInterface2, sheet::kSelection1,
                                         sheet::kSelection2, sheet::kSelection4};

namespace
{

namespace text = textids::menu;
constexpr int kNone = -1;
constexpr WheelWidgets kWidgets = {select_player::Widget_WheelChoice,
                                   select_player::Widget_AutoRoll, select_player::Widget_title,
                                   select_player::Widget_back, select_player::Widget_ok};
// Text anchors, the sprite fonts' flags.
constexpr int kCentred = 3;
constexpr int kLeftMiddle = 10;

// The screen's layout: one row per widget, its box in its parent's points.
struct WidgetBox
{
    int id;
    int x, y, width, height;
};
constexpr WidgetBox kLayout[] = {
    {select_player::Widget_info, 0, 167, 480, 96},
    {select_player::Widget_InfoPanel, 113, 279, 254, 32},
    {select_player::Widget_InfoText, 122, 279, 235, 32},
};

// An id without a row gets the first row's box, so a new widget needs its own row in kLayout.
constexpr const WidgetBox& boxOf(int id)
{
    for (const WidgetBox& box : kLayout)
        if (box.id == id)
            return box;
    return kLayout[0];
}

// The title bar's frame of the menu sprite, and where its heading stands.
constexpr int kTitleFrame = 32;
constexpr float kTitleTextX = 125.0f;

// The info panel: an ability's bar, one per ability, each a stride lower;
// the height and the weight, one under the other.
constexpr int kBarX = 335;
// Bar k starts at 179 + 16 * k, so the third stands at 211; with a height of 8, that leaves 8
// points between two bars.
constexpr int kFirstBarY = 179;
constexpr int kBarStride = 16;
constexpr int kBarWidth = 121;
constexpr int kBarHeight = 8;
constexpr int kMeasureX = 86;
constexpr int kFirstMeasureY = 215;
constexpr int kMeasureStride = 14;
constexpr int kPanelFrame = 66;
constexpr int kPanelFaceFrame = 67;

// What each channel of the info panel's clips draws, and how the screen
// restyles it: the country and the measures in black at their left edge,
// the abilities' names in grey; some channels centred.
enum class Ink
{
    Clip,
    Black,
    Grey
};
// Rows are matched to the clip's channels by position alone, so a row added or moved shifts the
// styling of the channels after it.
struct InfoChannel
{
    const char* draws;
    int anchor; // kNone: the clip's own
    Ink ink;
};
constexpr InfoChannel kInfoChannels[] = {
    {"the panel", kNone, Ink::Clip},
    {"the panel's face", kNone, Ink::Clip},
    {"the flag", kNone, Ink::Clip},
    {"the country", kLeftMiddle, Ink::Black},
    {"the height", kLeftMiddle, Ink::Black},
    {"the weight", kLeftMiddle, Ink::Black},
    {"the power bar", kNone, Ink::Clip},
    {"the power label", kCentred, Ink::Grey},
    {"the speed bar", kNone, Ink::Clip},
    {"the speed label", kCentred, Ink::Grey},
    {"the serve bar", kCentred, Ink::Clip},
    {"the serve label", kNone, Ink::Grey},
    {"the volley bar", kCentred, Ink::Clip},
    {"the volley label", kNone, Ink::Grey},
    {"the precision bar", kCentred, Ink::Clip},
    {"the precision label", kNone, Ink::Grey},
};
constexpr float kGreyInk[3] = {0.1725f, 0.2431f, 0.3451f};

// The wheel's cards: the overlay of the one in front and of the others.
constexpr int kSelectedOverlay = 0;
constexpr int kUnselectedOverlay = 1;

// The record strip under the panel and its scrolling line: the strip is
// shown through a window, the line runs from the right edge past the left.
constexpr int kStripFrame = 83;
// Left, top, right and bottom. The window matches the line's box in kLayout, 122 + 235 = 357 and
// 279 + 32 = 311, so the two have to be changed together.
constexpr int kStripWindow[4] = {122, 279, 357, 311};
constexpr float kStripTicks = 460.0f;
constexpr float kStripTextY = -11.0f;
constexpr float kLineTicks = 450.0f;
// From 118 to -512 the line covers 630 points in 450 ticks, 1.4 a tick on average; a change to
// either end or to the time changes how fast it reads.
constexpr float kLineStartX = 118.0f;
constexpr float kLineEndX = -512.0f;

} // namespace

State* newSelectPlayerScreen()
{
    return new select_player();
}

// Without a link the role argument is ignored and kOnlineHostChoosing is stored, so choose can
// test m_role in either case.
select_player::select_player(MultiplayerSetupLink* link, int role)
    : WheelScreen("select_palyer", Widget_count, kWidgets,
                  {kSpinSpeed, kTapTicks, kSnapDegrees, roster::kPlayers}, 0),
      m_link(link), m_role(link != nullptr ? role : kOnlineHostChoosing)
{
    s_instance = this;
}

select_player::~select_player()
{
    // A newer screen may have taken the place already; clearing it then would cut that screen off
    // from its info panel's callback.
    if (s_instance == this)
        s_instance = nullptr;
}

// A pair outside the tables gives the player title. That happens with step 2 of 2, just after the
// last pick, when _m_quit sets the title once more. With a count of 4, step 2 asks for the
// partner.
int select_player::titleText(int count, int step)
{
    // Singles: the player, then the opponent; doubles: the player, an
    // opponent, the partner and the other opponent.
    static constexpr int kSingles[] = {text::kChooseYourPlayer, text::kChooseYourOpponent};
    static constexpr int kDoubles[] = {text::kChooseYourPlayer, text::kChooseYourOpponent,
                                       text::kChooseYourPartner, text::kChooseYourOpponent};
    if (count == 2 && step >= 0 && step < 2)
        return kSingles[step];
    if (count == 4 && step >= 0 && step < 4)
        return kDoubles[step];
    return text::kChooseYourPlayer;
}

// Fills the arrays the panel reads. The abilities are fixed data, turned round from
// [slot][ability] to [ability][slot]; points, wins and losses come from the saved profile and are
// zero for every slot if it cannot be read.
void select_player::loadRoster()
{
    record::userSetting profile;
    const bool read = record::getInstance().load(-1, profile);
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        for (int k = 0; k < roster::kAbilities; ++k)
            PLAYER_ATT[k][slot] = static_cast<float>(roster::_playerAbility[slot][k]);
        PlayerBones[slot] = read ? profile.rankPoints[slot] : 0;
        PlayerWinCount[slot] = read ? profile.wins[slot] : 0;
        PlayerLoseCount[slot] = read ? profile.losses[slot] : 0;
    }
}

void select_player::buildMeasureTexts()
{
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        PlayerHeightText[slot] = roster::heightText(slot);
        PlayerWeightText[slot] = roster::weightText(slot);
    }
}

void select_player::focus()
{
    // The roster has to come first: initializeUI already writes the abilities and the record line
    // into the widgets.
    loadRoster();
    initializeUI();
    Environment::GameState = 0;
    registerListener();
}

bool select_player::ReLoadSprite(void*)
{
    for (int sprite : kScreenSprites)
        ASpriteManager::getInstance().LoadASprite(sprite);
    return true;
}

void select_player::initializeUI()
{
    const int language = Text::getInstance()->language;
    // Entries 2 to 5 take four of the five frames set aside for each language: language 0 uses 84
    // to 87, and language 2 starts at 84 + 5 * 2 = 94.
    for (int i = 0; i < 4; ++i)
        StatusFrameID[2 + i] = kStatusFrameBase + i + kMarksPerLanguage * language;
    m_loader.initialize();
    // The wheel's sheet stands for the whole set: while it is loaded no step is queued, and the
    // others are taken to be loaded too.
    if (ASpriteManager::getInstance()[sheet::kSelection1] == nullptr)
        m_loader.append("ReLoadSprite", this, &select_player::ReLoadSprite, nullptr);

    // A screen built again after the next one went back lets the user
    // choose the last player again.
    if (SelectPlayerStep > 0)
    {
        // After a finished singles choice the step is 2: it falls to 1, the opponent is freed and
        // the player's mark stays. With a single player to choose it falls from 1 to 0, and the
        // loop below clears all marks.
        --SelectPlayerStep;
        PlayerStatus[CurPlayer[SelectPlayerStep]] = kFree;
    }
    if (SelectPlayerStep == 0)
        for (int& status : PlayerStatus)
            status = kFree;
    // The value serves as an array index from here on, so anything that is not a valid slot
    // becomes 0. It has to be settled before the panel, the wheel and the strip are built, as all
    // three read it.
    m_front = roster::isSlot(CurPlayer[SelectPlayerStep]) ? CurPlayer[SelectPlayerStep] : 0;

    int layout[3] = {};
    readMainMenuLayout(layout);
    createRootFrame(layout[2]);
    buildMeasureTexts();
    buildFrame(text::kChooseYourPlayer, kTitleTextX, kTitleFrame);
    buildInfo();
    buildWheel();
    // The title is drawn above the wheel.
    raiseTitle();
    // Replaces the heading given to buildFrame, which stays only when the count is neither 2 nor
    // 4.
    applyTitle();
    buildStrip();
    finishBuild();
}

void select_player::buildInfo()
{
    ui::Widget* area = GetWidget(Widget_AutoRoll);
    const WidgetBox& infoBox = boxOf(Widget_info);
    auto* info =
        new ui::Panel("Widget_info", {infoBox.x, infoBox.y}, {infoBox.width, infoBox.height});
    AddWidget(Widget_info, info);
    area->addChild(info);
    for (int k = 0; k < roster::kAbilities; ++k)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "Slide%d", k);
        auto* slide =
            new ui::Slide(name, {kBarX, kFirstBarY + kBarStride * k}, {kBarWidth, kBarHeight});
        slide->m_min = 0.0f;
        slide->m_max = 100.0f;
        slide->m_value = 100.0f;
        AddWidget(Slide0 + k, slide);
        info->addChild(slide);
        // The painters are made before the clips, because each clip below looks them up by widget
        // id to fill its own list.
        setPainter(Slide0 + k, new SlidePainter(slide));
    }
    const int textWidgets[] = {Widget_HeightText, Widget_WeightText};
    const char* textNames[] = {"PlayerHeightText", "PlayerWeightText"};
    for (int i = 0; i < 2; ++i)
    {
        auto* text =
            new ui::DynamicText(textNames[i], {kMeasureX, kFirstMeasureY + kMeasureStride * i});
        AddWidget(textWidgets[i], text);
        info->addChild(text);
        auto* painter = new DynamicTextPainter;
        painter->m_font = font::kSmallBlue;
        painter->m_widget = text;
        setPainter(textWidgets[i], painter);
    }

    auto* animator = new UIShowHideAnimator;
    // This animator comes from none of the initalize helpers, so it has to be entered in
    // m_animators, bound to its widget and handed to the UIAnimationPlayer by hand.
    m_animators[Widget_info] = animator;
    animator->Bind(info);
    const std::pair<int, const char*> clips[] = {{0, "A2D_Info_FadeIn.json"},
                                                 {1, "A2D_Info_FadeOut.json"},
                                                 {2, "A2D_Info_Default.json"},
                                                 {6, "A2D_Info_Show.json"},
                                                 {7, "A2D_Info_Hide.json"}};
    for (const auto& [state, file] : clips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D* clip = animator->GetStateAnimation2D(state);
        // Frame 2 and text 0 only hold the places of the flag and the country; OnBeginShow writes
        // the front player's over them by these same indices. The ability names follow from text 1
        // on.
        clip->m_frames = {{sheet::kInterface1, kPanelFrame},
                          {sheet::kInterface1, kPanelFaceFrame},
                          {sheet::kSelection2, 0}};
        clip->m_texts = {{font::kSmallBlue, 0}};
        for (int label : roster::kAbilityText)
            clip->m_texts.emplace_back(font::kSmallBlue, label);
        auto& channels = clip->m_data->ChildChanles;
        // Stops at the shorter of the two lists: extra channels keep their own look, and a clip
        // with fewer is not read past its end.
        for (std::size_t c = 0; c < channels.size() && c < std::size(kInfoChannels); ++c)
        {
            Anim2DChanle& channel = *channels[c];
            const InfoChannel& style = kInfoChannels[c];
            if (style.anchor != kNone)
                channel.AnchorFlags = style.anchor;
            for (auto& key : channel.Keys)
                if (style.ink == Ink::Black)
                    key->ColorR = key->ColorG = key->ColorB = 0.0f;
                else if (style.ink == Ink::Grey)
                {
                    key->ColorR = kGreyInk[0];
                    key->ColorG = kGreyInk[1];
                    key->ColorB = kGreyInk[2];
                }
        }
        // The position in this list counts: 0 is the height, 1 the weight, and ability k sits at 2
        // + k, so the third bar is painter 4.
        clip->m_painters = {GetPainter(Widget_HeightText), GetPainter(Widget_WeightText)};
        for (int k = 0; k < roster::kAbilities; ++k)
            clip->m_painters.push_back(GetPainter(Slide0 + k));
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    // The callback captures no screen and goes through s_instance, so one that fires after the
    // screen is destroyed does not reach a dead object.
    animator->m_onBeginShow = [] { _info_begin_show(); };
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);
    // Fills the panel for the first time. The strip is not built yet, so the null tests there pass
    // over its parts, and buildStrip writes the first record text itself.
    OnBeginShow();
}

void select_player::buildWheel()
{
    // The start angle is the front slot times the degrees per player, so a rebuilt screen opens
    // with the wheel already at m_front.
    const MenuWheel look = {kDegreesPerPlayer, kDragScale,
                            kDegreesPerPlayer * static_cast<float>(m_front), sheet::kSelection1,
                            sheet::kInterface1};
    WheelChoicePainter* painter = addWheel(look);
    // Each list gets one entry per slot in slot order, so the same index means the same player in
    // all of them and in the marks.
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        painter->m_frames.push_back(roster::unselectedFrame(slot));
        painter->m_currentFrames.push_back(roster::selectedFrame(slot));
        painter->m_overlayFrames.push_back(kUnselectedOverlay);
        painter->m_currentOverlayFrames.push_back(kSelectedOverlay);
        painter->m_labels.push_back(roster::kNameText[slot]);
    }
    refreshMarks();
}

void select_player::buildStrip()
{
    const WidgetBox& stripBox = boxOf(Widget_InfoPanel);
    auto* strip = new ui::Panel("Widget_InfoPanel", {stripBox.x, stripBox.y},
                                {stripBox.width, stripBox.height});
    strip->m_clipRect = {kStripWindow[0], kStripWindow[1], kStripWindow[2], kStripWindow[3]};
    AddWidget(Widget_InfoPanel, strip);
    m_root->addChild(strip);
    UIWidgetAnimator* stripAnimator = initalizePanel("", Widget_InfoPanel, sheet::kInterface1,
                                                     kStripFrame, kStripFrame, kStripFrame);
    for (auto& [state, clip] : stripAnimator->m_clips)
    {
        auto& channels = clip->m_data->ChildChanles;
        if (state == UIWidgetAnimator::Default)
        {
            // The clip's length and its second key are moved together, so that this key falls on
            // the clip's new end.
            clip->m_data->TimeRange = kStripTicks;
            for (auto& channel : channels)
                if (channel->Keys.size() > 1)
                    channel->Keys[1]->KeyTime = kStripTicks;
        }
        if (channels.size() > 2)
            for (auto& key : channels[2]->Keys)
                key->AFrameIndex = -1;
        if (channels.size() > 1)
            for (auto& key : channels[1]->Keys)
            {
                key->TextIndex = -1;
                key->X = 0.0f;
                key->Y = kStripTextY;
            }
    }

    const WidgetBox& lineBox = boxOf(Widget_InfoText);
    auto* line =
        new ui::Panel("Widget_InfoText", {lineBox.x, lineBox.y}, {lineBox.width, lineBox.height});
    AddWidget(Widget_InfoText, line);
    strip->addChild(line);
    auto* text = new ui::DynamicText("Widget_DyText", {0, 0});
    AddWidget(Widget_DyText, text);
    line->addChild(text);
    auto* painter = new DynamicTextPainter;
    painter->m_font = font::kMidBlue;
    painter->m_widget = text;
    setPainter(Widget_DyText, painter);
    UIWidgetAnimator* lineAnimator =
        initalizePanel("", Widget_InfoText, kNone, kNone, kNone, kNone);
    for (auto& [state, clip] : lineAnimator->m_clips)
    {
        clip->m_painters = {painter};
        auto& channels = clip->m_data->ChildChanles;
        // Only the Default clip draws the text: its keys name painter 0, while the other clips get
        // -1. The first key is put at tick 0 and x 118, the second at tick 450 and x -512.
        const bool scrolling = state == UIWidgetAnimator::Default;
        if (scrolling)
        {
            clip->m_data->TimeRange = kLineTicks;
            for (auto& channel : channels)
                if (channel->Keys.size() > 1)
                    channel->Keys[1]->KeyTime = kLineTicks;
        }
        if (channels.size() < 2)
            continue;
        Anim2DChanle& channel = *channels[1];
        channel.AnchorFlags = kLeftMiddle;
        for (std::size_t k = 0; k < channel.Keys.size(); ++k)
        {
            Anim2DKey& key = *channel.Keys[k];
            key.X = 0.0f;
            key.Y = 0.0f;
            key.ColorR = key.ColorG = key.ColorB = 1.0f;
            key.TextIndex = -1;
            key.ISelfPainterIndex = scrolling ? 0 : -1;
            if (scrolling && k == 0)
            {
                key.KeyTime = 0.0f;
                key.X = kLineStartX;
            }
            if (scrolling && k == 1)
                key.X = kLineEndX;
        }
    }
    text->m_text =
        roster::recordText(PlayerWinCount[m_front], PlayerLoseCount[m_front], PlayerBones[m_front]);
}

void select_player::applyTitle()
{
    UIWidgetAnimator* animator = GetAnimator(Widget_title);
    if (animator == nullptr)
        return;
    if (NeedSelectPlayerCount != 2 && NeedSelectPlayerCount != 4)
        return;
    const int text = titleText(NeedSelectPlayerCount, SelectPlayerStep);
    // Every clip gets the text, so the heading does not change back when the animator goes to
    // another state.
    for (auto& [state, clip] : animator->m_clips)
        if (!clip->m_texts.empty())
            clip->m_texts[0].second = text;
}

// Writes the front player into the panel and the strip, once from buildInfo and later from the
// info animator's m_onBeginShow hook. Parts not built yet are passed over. m_front indexes the
// roster's arrays without a test, so it has to be a valid slot.
bool select_player::OnBeginShow()
{
    const int slot = m_front;
    if (UIWidgetAnimator* info = GetAnimator(Widget_info))
        for (auto& [state, clip] : info->m_clips)
        {
            if (clip->m_frames.size() > 2)
                clip->m_frames[2] = {sheet::kSelection2, roster::kFlagFrame[slot]};
            if (!clip->m_texts.empty())
                clip->m_texts[0] = {font::kSmallBlue, roster::kCountryText[slot]};
        }
    if (auto* height = static_cast<ui::DynamicText*>(GetWidget(Widget_HeightText)))
        height->m_text = PlayerHeightText[slot];
    if (auto* weight = static_cast<ui::DynamicText*>(GetWidget(Widget_WeightText)))
        weight->m_text = PlayerWeightText[slot];
    for (int k = 0; k < roster::kAbilities; ++k)
    {
        if (auto* painter = static_cast<SlidePainter*>(GetPainter(Slide0 + k)))
            painter->m_time = painter->m_duration;
        if (auto* slide = static_cast<ui::Slide*>(GetWidget(Slide0 + k)))
            slide->SetValue(PLAYER_ATT[k][slot]);
    }
    if (auto* text = static_cast<ui::DynamicText*>(GetWidget(Widget_DyText)))
        text->m_text =
            roster::recordText(PlayerWinCount[slot], PlayerLoseCount[slot], PlayerBones[slot]);
    // Rewinds the scrolling, so that a new player's record enters from the right instead of
    // appearing partway through.
    if (UIWidgetAnimator* line = GetAnimator(Widget_InfoText))
        for (auto& [state, clip] : line->m_clips)
            clip->m_time = 0.0f;
    return true;
}

bool select_player::_info_begin_show()
{
    return s_instance != nullptr && s_instance->OnBeginShow();
}

// Has to follow each change to PlayerStatus on a built wheel, because the painter keeps its own
// list of frames. A status outside 0 to 5 has no entry in StatusFrameID and leaves the card at -1,
// without a mark.
void select_player::refreshMarks()
{
    WheelChoicePainter* painter = wheelPainter();
    if (painter == nullptr)
        return;
    painter->m_icons.assign(roster::kPlayers, -1);
    for (int slot = 0; slot < roster::kPlayers; ++slot)
    {
        const int status = PlayerStatus[slot];
        painter->m_icons[slot] = status >= 0 && status < 6 ? StatusFrameID[status] : -1;
    }
}

void select_player::update(float dt)
{
    if (!updateLoaderAndBackground(dt))
        return;
    updateWheel();
}

void select_player::lose_focus()
{
    teardown();
}

// Widget_ok chooses and any other id goes back. Both can change SelectPlayerStep, so the title is
// set after them; once the screen is leaving, a tap does no more than that.
bool select_player::_m_quit(const Event& event)
{
    if (!m_quitting)
    {
        if (event.handlerId == Widget_ok)
            choose();
        else
            goBack();
    }
    applyTitle();
    return true;
}

void select_player::choose()
{
    playMenuSound(kSoundConfirm);
    const int slot = m_front;
    // A player already taken is refused after the sound, with nothing changed. The step test keeps
    // the picks within the number asked for.
    if (PlayerStatus[slot] != kFree || SelectPlayerStep >= NeedSelectPlayerCount)
        return;
    const int step = SelectPlayerStep;
    // In GameMode 1 the mark tells the side, 2 for the choosing host and 3 otherwise; in the other
    // modes it follows the step, so each pick gets its own.
    if (Environment::GameMode == 1)
        PlayerStatus[slot] = m_role == kOnlineHostChoosing ? 2 : 3;
    else
        PlayerStatus[slot] = step + kFirstTaken;
    refreshMarks();
    CurPlayer[step] = slot;
    ++SelectPlayerStep;
    // Turns on to the neighbour, as this player cannot be picked again; the modulo brings the last
    // slot round to 0. The neighbour may be taken as well, and then the test above refuses it.
    m_spin.target = (slot + 1) % roster::kPlayers;
    if (SelectPlayerStep >= NeedSelectPlayerCount)
        complete();
}

void select_player::complete()
{
    State* next = nullptr;
    // An online setup is settled before EnterGameType is looked at. What follows goes through the
    // link or its setup machine, so next stays null and leave gets no screen.
    if (m_link != nullptr)
    {
        assignPlayers();
        if (m_link->onlineState() == kOnlineJoinerChoosing)
            m_link->HandleEvent_Join_Session_Option_Next();
        else
            m_link->setupMachine().push(new court_select(m_link), false);
    }
    else if (main_menu::EnterGameType == kGameSingle)
    {
        assignPlayers();
        next = new court_select();
    }
    else if (main_menu::EnterGameType == kGameWorldTour)
    {
        startWorldTour();
        next = new worldtour();
    }
    else if (main_menu::EnterGameType == kGameTournament)
    {
        startTournament();
        next = new ShowMatch();
    }
    else
    {
        // Leaving without a successor emptied the screen machine, which
        // ended the program: such a selection returns to the main menu.
        irr::os::Printer::log("Player selection: no screen follows this game type",
                              irr::ELL_WARNING);
        next = new main_menu();
    }
    if (next != nullptr)
        leave(next, -1);
    else
        leave(nullptr, -1);
}

void select_player::assignPlayers()
{
    int* const ids[] = {&show_player::Player1ID, &show_player::Player2ID, &show_player::Player3ID,
                        &show_player::Player4ID};
    if (NeedSelectPlayerCount == 1)
    {
        show_player::Player1ID = CurPlayer[0];
        // The opponent is drawn from the player's own group, a block of kGroupSize consecutive
        // slots: with blocks of 4, group 2 would give 8 plus 0 to 3, slots 8 to 11.
        show_player::Player2ID =
            roster::kGroupSize * roster::group(CurPlayer[0]) + std::rand() % roster::kGroupSize;
        Environment::PlayerModule[0] = show_player::Player1ID;
        Environment::PlayerModule[1] = show_player::Player2ID;
        return;
    }
    // All four places are written whatever the count; after a singles choice the last two hold
    // whatever CurPlayer carried there.
    for (int i = 0; i < 4; ++i)
    {
        *ids[i] = CurPlayer[i];
        Environment::PlayerModule[i] = CurPlayer[i];
    }
}

// Loads the current profile, lets `change` fill it and saves it; a profile
// that cannot be read is left alone rather than overwritten with defaults.
template <class Change> static void saveCareerChoice(const char* what, Change change)
{
    record& save = record::getInstance();
    record::gameSetting header;
    record::userSetting profile;
    // The header names the current user, so it has to be read first; if that fails, the profile is
    // not tried.
    if (!save.load(header) || !save.load(header.curUserId, profile))
    {
        irr::os::Printer::log("Cannot save the player choice: the profile could not be read", what,
                              irr::ELL_ERROR);
        return;
    }
    change(profile);
    if (!save.save(profile))
        irr::os::Printer::log("Cannot save the player choice", what, irr::ELL_ERROR);
}

void select_player::startWorldTour()
{
    CareerState& career = record::getInstance().career();
    // The running career state is set before the profile is saved, so the game goes on with the
    // chosen player even when the save fails.
    career.NeedSelectPlayer = false;
    career.ChoosePlayerID = CurPlayer[0];
    saveCareerChoice("World Tour",
                     [&](record::userSetting& profile)
                     {
                         profile.tourment.NeedSelectPlayer = 0;
                         profile.tourment.ChoosePlayerID = career.ChoosePlayerID;
                     });
}

void select_player::startTournament()
{
    CareerState& career = record::getInstance().career();
    career.TournamentNeedSelectPlayer = false;
    career.TournamentChoosePlayerID = CurPlayer[0];
    saveCareerChoice("Tournament",
                     [&](record::userSetting& profile)
                     {
                         profile.tourment.TournamentNeedSelectPlayer = 0;
                         profile.tourment.TournamentChoosePlayerID =
                             career.TournamentChoosePlayerID;
                     });
    // The tournament takes its texts and its cup from the World Tour's last event, at index
    // kEvents - 1.
    const int last = worldtour::kEvents - 1;
    ShowMatch::OpenTournament(worldtour::MatchNameTextID[last], worldtour::MatchDescTextID[last],
                              worldtour::CupAnim[last], CurPlayer[0]);
}

void select_player::goBack()
{
    playMenuSound(kSoundBack);
    // With nothing picked, back leaves the screen. An online setup is told through the link;
    // offline, the single game and the World Tour go to their own earlier screens, and other
    // types, the tournament among them, to the main menu.
    if (SelectPlayerStep == 0)
    {
        if (m_link != nullptr)
        {
            m_link->HandleEvent_Create_Join_Session_Option_Back();
            leave(nullptr, -1);
            return;
        }
        State* next = nullptr;
        if (main_menu::EnterGameType == kGameSingle)
            next = new single_double();
        else if (main_menu::EnterGameType == kGameWorldTour)
            next = new new_continu();
        else
            next = new main_menu();
        leave(next, -1);
        return;
    }
    // Undoes the last pick: the wheel turns to that player, who is free again. From step 2 to 1
    // the first pick keeps its mark; on reaching 0 all marks are cleared, as in initializeUI.
    --SelectPlayerStep;
    m_spin.target = CurPlayer[SelectPlayerStep];
    PlayerStatus[CurPlayer[SelectPlayerStep]] = kFree;
    if (SelectPlayerStep == 0)
        for (int& status : PlayerStatus)
            status = kFree;
    refreshMarks();
}
