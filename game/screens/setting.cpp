/*
 * Shows the match settings as rows with a caption, a picture, a value and two arrows, and keeps
 * each change as soon as it is made. initializeUI fills CurChoice from the last choices of the
 * career, with separate sets for an instant and a multiplayer game, and builds the rows from it.
 * An arrow tap goes through stepRow, which changes CurChoice, refreshes the clips of the row and
 * calls saveSetting, so leaving by either button has nothing left to store. Whether an owner link
 * was given decides which rows appear, which set of choices is used and how the screen leaves.
 */
#include "setting.h"

#include "MultiplayerSetupLink.h"
#include "court_select.h"
#include "main_game.h"
#include "main_menu.h"
#include "select_player.h"
#include "ui/SheetIds.h"

#include "base/StateMachine.h"
#include "match/Environment.h"
#include "rules/MRConfigManager.h"
#include "save/record.h"
#include "ui/Anim2DData.h"
#include "ui/CAnimation2D.h"
#include "ui/Panel.h"
#include "ui/SlidePainters.h"
#include "ui/UIAnimationPlayer.h"
#include "ui/UIAnimator.h"
#include "ui/VScrollPanel.h"

#include "os.h"

#include <cstdio>

static constexpr int kTitleText = 140;
static constexpr int kRowStep = 74;
// Index of the choice's picture in a row clip's m_frames: buildRow puts three fixed frames at 0 to
// 2 and appends the picture after them. stepRow overwrites the same entry.
static constexpr int kPictureEntry = 3;
// Index of the value in m_texts, after the caption at 0.
static constexpr int kValueEntry = 1;

setting::setting(MultiplayerSetupLink* owner)
    : MenuScreen("setting", Widget_count), m_owner_link(owner)
{
}

// Decides what is drawn and nothing more: CurChoice is loaded and saved for the hidden rows as
// well.
bool setting::rowShown(int row) const
{
    if (m_owner_link != nullptr)
        return row == GamesPerSet || row == Sets;
    return row >= Difficulty && row <= Sets;
}

int setting::rowY(int row) const
{
    // With a link the first row is not shown, so the others move up one place. Row 1 then stands
    // at 78 instead of 78 + 74 = 152.
    const int place = m_owner_link != nullptr ? row - 1 : row;
    return 78 + kRowStep * place;
}

void setting::focus()
{
    initializeUI();
    registerListener();
}

void setting::initializeUI()
{
    CareerState& career = record::getInstance().career();
    const int* last =
        m_owner_link != nullptr ? career.LastMultiSettingChoice : career.LastInstantSettingChoice;
    // A stored choice that does not fit its row falls back to 0, since it is used as an index into
    // the text and picture tables. With three choices, both -1 and 3 become 0.
    for (int row = 0; row < kRows; ++row)
        CurChoice[row] = last[row] >= 0 && last[row] < ChoiceCount[row] ? last[row] : 0;

    m_loader.initialize();
    int layout[3] = {};
    readMainMenuLayout(layout);
    ui::Frame* root = createRootFrame(layout[2]);

    addTitleBar(Widget_title);
    auto* panel = new ui::VScrollPanel("Widget_vscroll", {75, 36}, {330, 230});
    panel->setRect(75, 36, 330, 230);
    panel->m_clipRect = {0, 41, 480, 266};
    panel->m_step = static_cast<float>(kRowStep);
    // Minimum and maximum are both 0, so there is no distance to scroll. At 74 each, three rows
    // would take 222 of the panel's 230.
    panel->SetMin(0.0f);
    panel->SetMax(0.0f);
    panel->SetValue(0.0f);
    AddWidget(Widget_vscroll, panel);
    root->addChild(panel);
    // Panel and bar report to the same handler, each with its own id, by which onscroll tells
    // which of the two was moved.
    panel->make_event(kEventMove, *this, &setting::onscroll, Widget_vscroll);
    panel->make_event(kEventDragRelease, *this, &setting::onscroll, Widget_vscroll);
    auto* bar = new ui::VScroll("Widget_VScrollBar", {415, 36}, {40, 230});
    bar->setRect(415, 36, 40, 230);
    bar->m_step = static_cast<float>(kRowStep);
    bar->SetMin(0.0f);
    bar->SetMax(0.0f);
    bar->SetValue(0.0f);
    AddWidget(Widget_VScrollBar, bar);
    root->addChild(bar);
    bar->make_event(kEventMove, *this, &setting::onscroll, Widget_VScrollBar);
    bar->make_event(kEventDragRelease, *this, &setting::onscroll, Widget_VScrollBar);
    auto* barPainter = new VScrollPainter(bar);
    barPainter->m_thumbLength = 35;
    barPainter->m_trackLength = 210;
    barPainter->m_margin = 1;
    barPainter->m_sprite = sheet::kInterface1;
    barPainter->m_trackFrame = 10;
    barPainter->m_thumbFrame = 11;
    setPainter(Widget_VScrollBar, barPainter);

    auto* panelAnimator = new UIPanelAnimator;
    m_animators[Widget_vscroll] = panelAnimator;
    panelAnimator->Bind(panel);
    const std::pair<int, const char*> clips[] = {
        {0, "A2D_LeftFadeIn.json"}, {2, "A2D_MainMenu_Default.json"}, {1, "A2D_FadeOut.json"}};
    for (const auto& [state, file] : clips)
    {
        panelAnimator->InitStateAnimation2D(state, file);
        CAnimation2D* clip = panelAnimator->GetStateAnimation2D(state);
        clip->m_frames.clear();
        auto& channels = clip->m_data->ChildChanles;
        // Only the bar's painter: the clip's other children show nothing.
        for (std::size_t c = 1; c < channels.size(); ++c)
            for (auto& key : channels[c]->Keys)
            {
                key->AFrameIndex = -1;
                key->TextIndex = -1;
            }
        if (!channels.empty())
            for (auto& key : channels[0]->Keys)
            {
                key->ISelfPainterIndex = 0;
                key->X = 195.0f;
                key->Y = 0.0f;
            }
        clip->m_painters.push_back(barPainter);
    }
    // Started after the loop, when each of the three states has its clip.
    panelAnimator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(panelAnimator);

    // The rows attach themselves to the scroll panel, so that widget has to be registered before
    // this loop.
    for (int row = 0; row < kRows; ++row)
        if (rowShown(row))
            buildRow(row);

    addBackButton(Widget_back, *this, &setting::_m_quit);
    addOkButton(Widget_ok, *this, &setting::_m_quit);
    initalizeBackButton(Widget_back);
    initalizeOkButton(Widget_ok);
    initalizeTitleBar(Widget_title, kTitleText, 135.0f, 31);
    finishBuild();
}

// A copy of a clip's channel 0 that draws what the row asks of it.
static Anim2DChanle& appendChannel(CAnimation2D& clip, int frame, int text)
{
    // The keys are copied one by one into new objects, so the copy follows the timing and movement
    // of channel 0 while the caller can change its position, colour or scale without touching the
    // original.
    auto& channels = clip.m_data->ChildChanles;
    auto copy = std::make_unique<Anim2DChanle>();
    if (!channels.empty())
    {
        copy->AAnimIndex = channels[0]->AAnimIndex;
        copy->AnchorFlags = channels[0]->AnchorFlags;
        copy->WrapWidth = channels[0]->WrapWidth;
        for (const auto& key : channels[0]->Keys)
            copy->Keys.push_back(std::make_unique<Anim2DKey>(*key));
    }
    // A clip without a usable channel 0 still gets one default key. buildRow relies on this when
    // it reads Keys[0] of the value.
    if (copy->Keys.empty())
        copy->Keys.push_back(std::make_unique<Anim2DKey>());
    for (auto& key : copy->Keys)
    {
        key->AFrameIndex = frame;
        key->TextIndex = text;
        key->ISelfPainterIndex = -1;
    }
    // The vector holds pointers, so the returned reference stays valid when later calls append
    // more channels and the vector grows.
    channels.push_back(std::move(copy));
    return *channels.back();
}

void setting::buildRow(int row)
{
    const int y = rowY(row);
    char name[24];
    std::snprintf(name, sizeof(name), "Widget_panel%d", row + 1);
    // The panel is centred on rowY: for y 78 it runs from 41 to 115, and its top meets the top of
    // the scroll panel's clip rectangle.
    auto* panel = new ui::Panel(name, {69, y - 37}, {342, 74});
    AddWidget(Widget_panel + row, panel);
    GetWidget(Widget_vscroll)->addChild(panel);

    auto* animator = new UIChangeImageAnimator;
    m_animators[static_cast<std::size_t>(Widget_panel + row)] = animator;
    animator->Bind(panel);
    const std::pair<int, const char*> clips[] = {{0, "A2D_LeftFadeIn.json"},
                                                 {1, "A2D_FadeOut.json"},
                                                 {2, "A2D_MainMenu_Default.json"},
                                                 {8, "A2D_MainMenu_Default.json"}};
    const int choice = CurChoice[row];
    for (const auto& [state, file] : clips)
    {
        animator->InitStateAnimation2D(state, file);
        CAnimation2D& clip = *animator->GetStateAnimation2D(state);
        // The change clip has to end, or the swelling of the value would repeat.
        if (state == UIWidgetAnimator::Change)
            clip.m_data->IsLoop = false;
        clip.m_frames = {{sheet::kInterface1, 0}, {sheet::kInterface1, 1}, {sheet::kInterface1, 1}};
        // Switches off the clip's own texts. It has to come before the calls of appendChannel, or
        // the caption and the value would lose their text index too.
        for (auto& channel : clip.m_data->ChildChanles)
            for (auto& key : channel->Keys)
                key->TextIndex = -1;
        Anim2DChanle& caption = appendChannel(clip, -1, 0);
        caption.AnchorFlags = 10;
        for (auto& key : caption.Keys)
        {
            key->X = -145.0f;
            key->Y = 2.0f;
        }
        // Points to a frame that does not exist yet: it is appended below, once the three fixed
        // frames are in place.
        appendChannel(clip, kPictureEntry, -1);
        Anim2DChanle& value = appendChannel(clip, -1, kValueEntry);
        value.AnchorFlags = 3;
        for (auto& key : value.Keys)
        {
            // Puts the value midway between its arrows. For Difficulty they span 180 to 400 with
            // the middle at 290, which is 50 right of the panel's middle at 240; for the other
            // rows they span 260 to 400, the middle is 330 and the offset 90.
            key->X = row == Difficulty ? 50.0f : 90.0f;
            key->Y = 0.0f;
            key->ColorR = 0.37647f;
            key->ColorG = 0.76863f;
            key->ColorB = 0.94118f;
        }
        if (state == UIWidgetAnimator::Change)
        {
            // The value swells for a fifth of a second when it changes.
            value.Keys.resize(1);
            // Both new keys are copies of the first one, taken before anything is moved into the
            // list. The last keeps the first key's scale, so the value returns to its normal size
            // after the 1.2 in the middle.
            auto swell = std::make_unique<Anim2DKey>(*value.Keys[0]);
            swell->KeyTime = 3.0f;
            swell->ScaleX = swell->ScaleY = 1.2f;
            auto settle = std::make_unique<Anim2DKey>(*value.Keys[0]);
            settle->KeyTime = 6.0f;
            value.Keys.push_back(std::move(swell));
            value.Keys.push_back(std::move(settle));
        }
        // The order is fixed by the channels above: the caption reads entry 0, the value entry 1.
        clip.m_texts = {{font::kMenuGreenBlueBig, CaptionTextID[row]},
                        {font::kMidBlue, ChoiceTextID[row][choice]}};
        clip.m_frames.emplace_back(ChoiceSpriteID[row], ChoiceFrameID[row][choice]);
    }
    animator->ChangeState(UIWidgetAnimator::FadeIn);
    UIAnimationPlayer::GetInstance().m_animators.push_back(animator);

    const int arrows[] = {Widget_left + row, Widget_right + row};
    for (int side = 0; side < 2; ++side)
    {
        std::snprintf(name, sizeof(name), side == 0 ? "Widget_left%d" : "Widget_right%d", row + 1);
        const int x = side == 1 ? 330 : (row == Difficulty ? 180 : 260);
        ui::Button* arrow = createButton(name, x, y - 35, 70, 70);
        AddWidget(arrows[side], arrow);
        panel->addChild(arrow);
        initalizeButton("", arrows[side], sheet::kInterface1, -1, side == 0 ? 2 : 4,
                        side == 0 ? 2 : 4);
        // The arrows are bound with the row number and not with their widget id, so the handlers
        // can pass handlerId straight to stepRow.
        if (side == 0)
            bindTap(arrow, *this, &setting::_m_left, row);
        else
            bindTap(arrow, *this, &setting::_m_right, row);
    }
}

void setting::update(float dt)
{
    // While this returns false, the exit check is left out for the frame.
    if (!updateLoaderAndBackground(dt))
        return;
    checkExit();
}

void setting::lose_focus()
{
    teardown();
}

void setting::stepRow(int row, int direction)
{
    playMenuSound(kSoundSelect);
    if (row < 0 || row >= kRows)
        return;
    CurChoice[row] = stepped(row, CurChoice[row], direction);
    const int choice = CurChoice[row];
    if (UIWidgetAnimator* animator = GetAnimator(Widget_panel + row))
    {
        // Each clip has its own frames and texts, so all of them are changed and not just the
        // running one. Otherwise the old value would come back at the next change of state. The
        // size checks skip a clip without the entry.
        for (auto& [state, clip] : animator->m_clips)
        {
            if (clip->m_frames.size() > kPictureEntry)
                clip->m_frames[kPictureEntry] = {ChoiceSpriteID[row], ChoiceFrameID[row][choice]};
            if (clip->m_texts.size() > kValueEntry)
                clip->m_texts[kValueEntry] = {font::kMidBlue, ChoiceTextID[row][choice]};
        }
        // Comes after the refresh, so the swelling already shows the new value.
        animator->ChangeState(UIWidgetAnimator::Change);
    }
    // Runs even when the row has no animator, as CurChoice has changed by then.
    saveSetting(this);
}

// The arrows do not look at the quitting flag: a release that still reaches
// one while the screen leaves changes and keeps the value.
bool setting::_m_left(const Event& event)
{
    stepRow(event.handlerId, -1);
    return true;
}

bool setting::_m_right(const Event& event)
{
    stepRow(event.handlerId, 1);
    return true;
}

// Stores the choices twice: first in the career in memory, then in the profile block of the save.
// Without a screen, or with one that has no link, they count as the instant choices.
void setting::saveSetting(setting* screen)
{
    CareerState& career = record::getInstance().career();
    career.GameHardEsayType = CurChoice[Difficulty];
    const bool multiplayer = screen != nullptr && screen->m_owner_link != nullptr;
    int* last = multiplayer ? career.LastMultiSettingChoice : career.LastInstantSettingChoice;
    // One of the two sets takes over CurChoice, hidden rows included, and the other keeps what it
    // had.
    for (int row = 0; row < kRows; ++row)
        last[row] = CurChoice[row];

    record& save = record::getInstance();
    // The block is read, changed and written back whole, so that its other fields survive. The
    // header comes first because it tells which profile is the current one. If either load fails,
    // the career in memory still has the new choices.
    record::gameSetting header;
    record::userSetting profile;
    // A block that was not read would be written back as zeros over the
    // player's profile.
    if (!save.load(header) || !save.load(header.curUserId, profile))
    {
        irr::os::Printer::log("Cannot save the match settings: the profile could not be read",
                              irr::ELL_ERROR);
        return;
    }
    // Both sets are copied from the career, whichever one has just changed.
    for (int row = 0; row < kRows; ++row)
    {
        profile.lastInstantSettingChoice[row] = career.LastInstantSettingChoice[row];
        profile.lastMultiSettingChoice[row] = career.LastMultiSettingChoice[row];
    }
    if (!save.save(profile))
        irr::os::Printer::log("Cannot save the match settings", irr::ELL_ERROR);
}

bool setting::onscroll(const Event& event)
{
    auto* panel = static_cast<ui::VScrollPanel*>(GetWidget(Widget_vscroll));
    auto* bar = static_cast<ui::VScroll*>(GetWidget(Widget_VScrollBar));
    if (panel == nullptr || bar == nullptr)
        return true;
    if (event.handlerId == Widget_VScrollBar)
    {
        // The bar leads and the panel follows. The offset is the negated value: 74 on the bar
        // moves the content up by one row.
        panel->SetValueWithoutStep(bar->GetValue());
        panel->m_offset = {0, -static_cast<int>(bar->GetValue())};
    }
    else
        bar->SetValueWithoutStep(panel->GetValue());
    return true;
}

bool setting::_m_quit(const Event& event)
{
    if (m_quitting)
        return true;
    if (event.handlerId == Widget_ok)
    {
        // Stays null with a link, where the link is told to go on instead, and also for a game
        // type other than 0. leave is called in each case.
        State* next = nullptr;
        if (m_owner_link != nullptr)
            m_owner_link->HandleEvent_Create_Session_Option_Next();
        else if (main_menu::EnterGameType == 0)
        {
            // The captions and names for the match are filled in before main_game is created.
            Environment::MatchCaptionTextID = main_menu::IsInstant ? 34 : 39;
            const bool doubles = matchmodel::MRConfigManager::getDefault().doublePlay;
            Environment::MatchStyleTextID = doubles ? 206 : 205;
            const int ids[] = {show_player::Player1ID, show_player::Player2ID,
                               show_player::Player3ID, show_player::Player4ID};
            // Singles write entries 0 and 1, doubles write all four. An id that is not a roster
            // slot would index outside the name table and gets text 95 instead.
            for (int i = 0; i < (doubles ? 4 : 2); ++i)
                Environment::PlayerNameTextID[i] =
                    roster::isSlot(ids[i]) ? show_player::PlayerNameID[ids[i]] : 95;
            next = new main_game();
        }
        leave(next, kSoundConfirm);
        return true;
    }
    // Back returns to the court selection. With a link the new screen is pushed on the link's own
    // machine, and leave gets null so that it is not handed over twice; without one, leave
    // receives it.
    State* court = new court_select(m_owner_link);
    if (m_owner_link != nullptr)
    {
        m_owner_link->setupMachine().push(court, false);
        leave(nullptr, kSoundBack);
    }
    else
        leave(court, kSoundBack);
    return true;
}
