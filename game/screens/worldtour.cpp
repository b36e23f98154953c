/*
 * Shows the World Tour map with markers for the events of the current stage and the next, and lets
 * the player pick one and enter its match. LastActiveID holds the choice that the markers, the
 * info texts and the swipe read. A marker tap and a map swipe both end in _m_quit, which either
 * centres the marker or opens the match, depending on its check state. Each marker's widget index
 * is Widget_MatchCheckButton plus the event number and doubles as its handler id, so handlers find
 * the event by subtraction. The map offset is stored on losing focus and put back on the next
 * build.
 */
#include "worldtour.h"

#include "MapPanel.h"
#include "ShowMatch.h"
#include "new_continu.h"
#include "ui/MenuClipEdit.h"
#include "ui/SheetIds.h"

#include "base/GameLink.h"
#include "match/Environment.h"
#include "save/record.h"
#include "ui/ASpriteManager.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/CheckButton.h"
#include "ui/Panel.h"
#include "ui/Text.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UICheckButtonAnimator.h"

#include "MenuBg_Render.h"

#include <cstdio>
#include <cstdlib>

static constexpr int kInterfaceSprites[] = {sheet::kInterface1, sheet::kInterface2,
                                            sheet::kSelection1, sheet::kSelection2,
                                            sheet::kSelection4};
static constexpr int kTitleText = 36;
static constexpr int kMapFrame = 0;
static constexpr int kMarkerSize = 40;
static constexpr int kScreenCentreX = 240;
static constexpr int kScreenCentreY = 160;

// Marker frames of the tour sheet.
static constexpr int kMarkerBase = 12;
static constexpr int kMarkerLocked = 1;
static constexpr int kMarkerOpen = 2;
static constexpr int kMarkerMajor = 3;
static constexpr int kMarkerWon = 5;
static constexpr int kPlayLabel = 6;
// The marker clips' entry for the play label: a copy of the first channel
// shows it.
static constexpr int kLabelEntry = 3;

// With CurOrder 2, events of stage 2 and 3 get a marker. The others get no widget at all, so code
// that walks the marker indexes has to test for null.
static bool onMap(int event)
{
    const int stage = worldtour::MatchOrder[event];
    return stage == worldtour::CurOrder || stage == worldtour::CurOrder + 1;
}

worldtour::worldtour() : MenuScreen("worldtour", Widget_count) {}

void worldtour::focus()
{
    record::getInstance().saveShowMatch(false);
    initializeUI();
    registerListener();
    Environment::GameState = 0;
}

bool worldtour::ReLoadSprite(void*)
{
    for (int sprite : kInterfaceSprites)
        ASpriteManager::getInstance().LoadASprite(sprite);
    return true;
}

void worldtour::initializeUI()
{
    m_loader.initialize();
    if (ASpriteManager::getInstance()[sheet::kSelection1] == nullptr)
        m_loader.append("ReLoadSprite", this, &worldtour::ReLoadSprite, nullptr);

    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    addTitleBar(Widget_title);
    addBackButton(Widget_back, *this, &worldtour::_m_back);
    auto* map = new ui::MapPanel("Widget_map", {0, 0}, {480, 320});
    AddWidget(Widget_map, map);
    root->addChild(map);

    map->m_moveStep = -1;
    setPainter(Widget_map, new MapPanelPainter(map, sheet::kSelection4, kMapFrame));
    map->make_event(kEventDragRelease, *this, &worldtour::_m_nextmatch, 0);
    map->setOffset(LastOffset[0], LastOffset[1]);

    // The map widget must be registered before this loop, since buildMarker reads its period and
    // adds the marker as its child.
    for (int event = 0; event < kEvents; ++event)
        if (onMap(event))
            buildMarker(event);

    buildInfoPanels();

    initalizeBackButton(Widget_back);

    initalizeTitleBar(Widget_title, kTitleText, 135.0f, 31);
    finishBuild();
}

void worldtour::buildMarker(int event)
{
    const irr::core::position2di at = MatchPos[event];
    char name[40];
    std::snprintf(name, sizeof name, "Widget_MatchCheckButton_%d", event);
    // MatchPos counts from the screen centre. The offsets are the centre less half a marker, 240 -
    // 20 and 160 - 20, so an event at (0, 0) gets a box from (220, 140) to (260, 180) with its
    // middle at (240, 160).
    auto* marker = new ui::CheckButton(name, {at.X + 220, at.Y + 140}, {kMarkerSize, kMarkerSize});
    marker->m_checkState = event == LastActiveID ? 1 : 0;
    marker->m_repeatSpacing = static_cast<ui::MapPanel*>(GetWidget(Widget_map))->period();
    // A selected marker keeps its place among the others.
    marker->m_bringToFront = false;
    marker->m_passEvents = true;
    const int index = Widget_MatchCheckButton + event;
    AddWidget(index, marker);
    GetWidget(Widget_map)->addChild(marker);
    bindTap(marker, *this, &worldtour::_m_quit, index);

    auto* animator = new UICheckButtonAnimator;
    m_animators[static_cast<std::size_t>(index)] = animator;
    animator->Bind(marker);
    const char* clips[] = {"A2D_Key_FadeIn.json",       "A2D_Key_FadeOut.json",
                           "A2D_Key_Default.json",      "A2D_Touch.json",
                           "A2D_MainMenu_TouchIn.json", "A2D_MainMenu_TouchOut.json"};
    for (int state = 0; state < 6; ++state)
        animator->InitStateAnimation2D(state, clips[state]);
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);

    const int status = MatchStatus[event];
    const int face = isMajor(event) ? kMarkerMajor : kMarkerOpen;
    const int language = Text::getInstance() != nullptr ? Text::getInstance()->language : 0;
    // Four frames that the clip channels pick by index; the last is the play label. A major event
    // with status 1 and language 2 gives 12, 3, 3, 8. Status 2 keeps the face but drops the label,
    // status 3 shows the won frame, and any other status stays locked.
    int frames[4] = {kMarkerBase, kMarkerLocked, -1, -1};
    if (status == 1 || status == 2)
    {
        frames[1] = frames[2] = face;
        frames[3] = status == 1 ? kPlayLabel + language : -1;
    }
    else if (status == 3)
    {
        frames[1] = frames[2] = kMarkerWon;
    }
    menuclip::forEachClip(animator,
                          [&](int, CAnimation2D& clip)
                          {
                              // The label is cloned from the first child channel, so it moves
                              // along with it, and its keys are pointed at entry 3 of the frames
                              // set below. A clip without children gets an empty channel instead.
                              std::unique_ptr<Anim2DChanle> label;
                              if (!clip.m_data->ChildChanles.empty())
                                  label.reset(clip.m_data->ChildChanles.front()->Clone());
                              else
                                  label = std::make_unique<Anim2DChanle>();
                              for (auto& key : label->Keys)
                                  key->AFrameIndex = kLabelEntry;
                              clip.m_data->ChildChanles.push_back(std::move(label));
                              clip.m_frames.clear();
                              for (int frame : frames)
                                  clip.m_frames.emplace_back(sheet::kSelection4, frame);
                          });
    marker->m_enabled = status == 1 || status == 2;
}

void worldtour::buildInfoPanels()
{
    addInfoPanel(Widget_InfoPanel, Widget_InfoText, sheet::kSelection4,
                 MatchNameTextID[LastActiveID], MatchDescTextID[LastActiveID]);
}

void worldtour::update(float dt)
{
    std::vector<Renderable*>* drawn = frameRenderables();
    // Until loading is finished only the loader is put on the draw list, and neither the
    // animations nor the exit check run.
    if (!m_loader.update(dt))
    {
        if (drawn != nullptr)
            drawn->push_back(&m_loader);
        return;
    }
    UIAnimationPlayer& player = UIAnimationPlayer::GetInstance();
    // The map painter is listed between the background and the animation player. Without a draw
    // list the player is still updated, so animations and exits go on.
    if (drawn != nullptr)
    {
        drawn->push_back(MenuBg_Render::getInstance());
        if (auto* map = dynamic_cast<MapPanelPainter*>(GetPainter(Widget_map)))
            drawn->push_back(map);
        drawn->push_back(&player);
    }
    player.Update();
    checkExit();
}

void worldtour::lose_focus()
{
    // The offset has to be read before teardown, while the map widget is still there.
    if (ui::Widget* map = GetWidget(Widget_map))
    {
        LastOffset[0] = map->m_offset.X;
        LastOffset[1] = map->m_offset.Y;
    }
    teardown();
}

// Writes the chosen event's name and description into the clips of each state, so the text stays
// right when the panel changes state. A state without a name clip is skipped for the description
// too.
void worldtour::showSelection()
{
    UIWidgetAnimator* name = GetAnimator(Widget_InfoPanel);
    UIWidgetAnimator* marquee = GetAnimator(Widget_InfoText);
    for (int state = 0; state <= 8; ++state)
    {
        CAnimation2D* nameClip = name != nullptr ? name->GetStateAnimation2D(state) : nullptr;
        if (nameClip == nullptr)
            continue;
        nameClip->m_texts = {{font::kSmallBlue, MatchNameTextID[LastActiveID]}};
        CAnimation2D* textClip = marquee != nullptr ? marquee->GetStateAnimation2D(state) : nullptr;
        if (textClip == nullptr)
            continue;
        textClip->m_texts = {{font::kMidBlue, MatchDescTextID[LastActiveID]}};
        // The Default description clip is rewound, so a new text starts from its beginning and not
        // where the previous one had got to.
        if (state == UIWidgetAnimator::Default)
            textClip->m_time = 0.0f;
    }
}

// Handles a marker in two steps. A check state below 2 selects it: the map moves it to the middle
// and the other markers are cleared. At 2 or more the match is opened.
bool worldtour::_m_quit(const Event& event)
{
    const int id = event.handlerId;
    if (id < Widget_MatchCheckButton || id >= Widget_count)
        return true;
    const int chosen = id - Widget_MatchCheckButton;
    LastActiveID = chosen;
    showSelection();
    auto* marker = dynamic_cast<ui::CheckButton*>(GetWidget(id));
    auto* map = static_cast<ui::MapPanel*>(GetWidget(Widget_map));
    if (marker == nullptr || map == nullptr)
        return true;
    if (marker->m_checkState < 2)
    {
        playMenuSound(kSoundSelect);
        const irr::core::rect<irr::s32> box(marker->m_pos, marker->m_size);
        const int centreX = (box.UpperLeftCorner.X + box.LowerRightCorner.X) / 2 + map->m_offset.X;
        const int centreY = (box.UpperLeftCorner.Y + box.LowerRightCorner.Y) / 2 + map->m_offset.Y;
        // Of the marker's three copies, the one nearest the middle moves
        // there: across the repeat when that is the shorter way.
        int nearest = centreX;
        for (int copy : {centreX - map->period(), centreX + map->period()})
            if (std::abs(copy - kScreenCentreX) < std::abs(nearest - kScreenCentreX))
                nearest = copy;
        map->startMove(kScreenCentreX - nearest, kScreenCentreY - centreY);
        for (int other = Widget_MatchCheckButton; other < Widget_count; ++other)
            if (other != id)
                if (auto* button = dynamic_cast<ui::CheckButton*>(GetWidget(other)))
                    button->m_checkState = 0;
        return true;
    }
    if (m_quitting)
        return true;
    // An event entered for the first time goes from 1 to 2, so its marker has no play label when
    // the map is next built.
    if (MatchStatus[chosen] == 1)
        MatchStatus[chosen] = 2;
    Environment::Court = MatchCourt[chosen];
    ShowMatch::OpenTournament(MatchNameTextID[chosen], MatchDescTextID[chosen], CupAnim[chosen],
                              ChoosePlayerID);
    leave(new ShowMatch(), kSoundConfirm);
    return true;
}

// Treats a long drag as a step to the next unwon event of the current stage. More than 100 in
// either axis is needed, so exactly 100 does nothing, and the direction makes no difference.
bool worldtour::_m_nextmatch(const Event& event)
{
    constexpr int kSwipe = 100;
    if (std::abs(event.dx) <= kSwipe && std::abs(event.dy) <= kSwipe)
        return true;
    int ids[kEvents] = {};
    int count = 0, at = 0;
    for (int e = 0; e < kEvents; ++e)
    {
        if (MatchOrder[e] != CurOrder || MatchStatus[e] == 3)
            continue;
        if (e == LastActiveID)
            at = count;
        ids[count++] = Widget_MatchCheckButton + e;
    }
    // With one event left there is nothing to step to; this also keeps the modulo below from
    // dividing by zero.
    if (count < 2)
        return true;
    // With events 4, 6 and 7 in the list and 6 active, at is 1 and event 7 follows; from 7 the
    // step wraps round to 4.
    const int next = ids[(at + 1) % count];
    // Check state 1 makes _m_quit take its selecting branch, so a swipe centres the marker and
    // never opens a match.
    if (auto* marker = dynamic_cast<ui::CheckButton*>(GetWidget(next)))
        marker->m_checkState = 1;
    Event select = event;
    select.handlerId = next;
    _m_quit(select);
    return true;
}

bool worldtour::_m_back(const Event&)
{
    if (m_quitting)
        return true;
    leave(new new_continu(), kSoundBack);
    return true;
}
