// The screen kit and the session screens over a scripted facade: slots and
// animators, the button looks, the labels, the session list's rows and
// selection, the scroll pair, and the session screen's cards and start.
#include "ScriptedMenu.h"

#include "ui/CheckButton.h"
#include "ui/DynamicText.h"
#include "ui/SheetIds.h"
#include "ui/UICheckButtonAnimator.h"
#include "ui/VScrollPanel.h"

#include <algorithm>
#include <set>

using M = multiple_menu;

namespace
{

std::string shown(const ui::DynamicText* text)
{
    return text == nullptr ? "<none>" : std::string(text->m_text.begin(), text->m_text.end());
}

} // namespace

class KitTest : public MenuFixture
{
protected:
    static constexpr int kJoin = 7;
    // Gives null for an id without an animator; tests that follow the pointer at once rely on the
    // widget being there.
    CAnimation2D* clip(int id, int state) const
    {
        UIWidgetAnimator* animator = menu->GetAnimator(id);
        return animator != nullptr ? animator->GetStateAnimation2D(state) : nullptr;
    }
    std::string column(int id) const { return shown(menu->dynamicText(id)); }
};

TEST_F(KitTest, RebuildingAScreenLeavesOneAnimatorPerId)
{
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kOnline);
    for (int round = 0; round < 2; ++round)
    {
        // The player's list must hold each animator once and nothing besides the menu's own: if a
        // rebuild left the old animators in, the list would be longer than the number of filled
        // slots.
        const auto& list = UIAnimationPlayer::GetInstance().m_animators;
        std::set<UIAnimator*> unique(list.begin(), list.end());
        EXPECT_EQ(unique.size(), list.size());
        int slots = 0;
        for (int id = 0; id < M::kSlots; ++id)
            if (UIWidgetAnimator* animator = menu->GetAnimator(id))
            {
                ++slots;
                EXPECT_EQ(std::count(list.begin(), list.end(), animator), 1) << id;
            }
        EXPECT_EQ(static_cast<std::size_t>(slots), list.size());
        // Keeps the comparison from passing on an empty menu.
        EXPECT_GE(slots, 8);
        // Setting the state it already has builds the screen anew, and the second round checks
        // that result.
        menu->SetOnlineState(M::ONLINE_MP_MENU_UI);
        settle();
    }
}

TEST_F(KitTest, TitleBarTakesNoTouchAndADragReleaseActsAsATap)
{
    // On the choice screen without WiFi any button but back leads to the
    // error screen: a touch the title bar took would show.
    start(M::ONLINE_MENU_UI, -1);
    wifi = false;
    ui::Widget* title = menu->GetWidget(2);
    ASSERT_NE(title, nullptr);
    // The title has no height, so there is nothing of it to touch. The events below go straight to
    // the widget, at the left edge, the middle and the right edge of a 480 pixel wide screen.
    EXPECT_EQ(title->m_size.Height, 0);
    for (int x : {0, 240, 479})
    {
        Event down;
        down.type = EVENT_TOUCH_DOWN;
        down.x = x;
        Event up = down;
        up.type = kEventTapRelease;
        title->onEvent(down);
        title->onEvent(up);
    }
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MENU_UI);
    // Both are checked because a state change may be queued and only show later.
    EXPECT_FALSE(menu->stateChangePending());
    ui::Widget* back = menu->GetWidget(1);
    ASSERT_NE(back, nullptr);
    // Counted before use: indexing the map with an absent key would insert an empty entry, and
    // process would be called through it.
    ASSERT_EQ(back->m_events.count(kEventTapRelease), 1u);
    ASSERT_EQ(back->m_events.count(kEventDragRelease), 1u);
    Event drag;
    drag.type = kEventDragRelease;
    // No tap comes with it: the drag release alone has to lead back to the main menu.
    EXPECT_TRUE(back->m_events[kEventDragRelease]->process(drag));
    EXPECT_EQ(pushed, (std::vector<std::string>{"main_menu"}));
    EXPECT_TRUE(static_cast<ui::Button*>(back)->m_bringToFront);
    EXPECT_FALSE(static_cast<ui::Button*>(menu->GetWidget(6))->m_bringToFront);
}

TEST_F(KitTest, LabelsAndTitleFollowTheButtonsId)
{
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi);
    for (int state = 0; state < 6; ++state)
    {
        CAnimation2D* title = clip(2, state);
        ASSERT_NE(title, nullptr);
        ASSERT_FALSE(title->m_texts.empty());
        EXPECT_EQ(title->m_texts[0], (std::pair<int, int>{font::kMidBlue, 149}));
        // Channel 1 of a button's clip carries its label; the first key holds the offset and the
        // channel the anchor.
        const auto& label = *title->m_data->ChildChanles[1];
        EXPECT_EQ(label.AnchorFlags, 3);
        EXPECT_EQ(label.Keys[0]->X, -135.0f);
        EXPECT_EQ(label.Keys[0]->Y, 15.0f);
        EXPECT_EQ(clip(1, state)->m_texts[0], (std::pair<int, int>{font::kMidBlue, 2}));
        // The create button's label: its text, its offset and its anchor.
        CAnimation2D* create = clip(6, state);
        EXPECT_EQ(create->m_texts.back(), (std::pair<int, int>{font::kMenuGreenBlueBig, 154}));
        EXPECT_EQ(create->m_data->ChildChanles[1]->Keys[0]->X, -83.0f);
        EXPECT_EQ(create->m_data->ChildChanles[1]->AnchorFlags, 72);
    }
}

TEST_F(KitTest, ImageTablesByCase)
{
    start(M::ONLINE_MP_MENU_UI, MenuFacade::kWifi);
    using Table = std::vector<std::pair<int, int>>;
    struct Case
    {
        // Frames passed to initButton, -1 for none, and the (sprite, frame) tables expected of it:
        // other is for FadeIn and Default, touch for Touch, touchInOut for TouchIn and TouchOut.
        int f0, f1, f2, f3, sprite2;
        Table other, touch, touchInOut;
    };
    // In these cases the second sprite counts with two or four frames. With three it is ignored
    // and each entry keeps the first sprite. With four, the second sprite draws frame 2 at rest
    // and frame 4 when pressed, while in the transitions it draws 2 and 3 and the first sprite
    // draws 1 and 4.
    const Case cases[] = {
        {1,
         2,
         -1,
         -1,
         sheet::kSelection2,
         {{sheet::kMainMenuBg, 1},
          {sheet::kSelection2, 2},
          {sheet::kMainMenuBg, -1},
          {sheet::kMainMenuBg, -1}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kSelection2, 2},
          {sheet::kMainMenuBg, -1},
          {sheet::kMainMenuBg, -1}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kSelection2, 2},
          {sheet::kMainMenuBg, -1},
          {sheet::kMainMenuBg, -1}}},
        {1,
         2,
         3,
         -1,
         sheet::kSelection2,
         {{sheet::kMainMenuBg, 1},
          {sheet::kMainMenuBg, 2},
          {sheet::kMainMenuBg, 3},
          {sheet::kMainMenuBg, -1}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kMainMenuBg, 2},
          {sheet::kMainMenuBg, 3},
          {sheet::kMainMenuBg, -1}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kMainMenuBg, 2},
          {sheet::kMainMenuBg, 3},
          {sheet::kMainMenuBg, -1}}},
        {1,
         2,
         3,
         4,
         -1,
         {{sheet::kMainMenuBg, 1}, {sheet::kMainMenuBg, 2}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kMainMenuBg, 2},
          {sheet::kMainMenuBg, 3},
          {sheet::kMainMenuBg, 4}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kMainMenuBg, 2},
          {sheet::kMainMenuBg, 3},
          {sheet::kMainMenuBg, 4}}},
        {1,
         2,
         3,
         4,
         sheet::kSelection2,
         {{sheet::kMainMenuBg, 1}, {sheet::kSelection2, 2}},
         {{sheet::kMainMenuBg, 3}, {sheet::kSelection2, 4}},
         {{sheet::kMainMenuBg, 1},
          {sheet::kSelection2, 2},
          {sheet::kSelection2, 3},
          {sheet::kMainMenuBg, 4}}},
    };
    // Each case builds its button under its own id, 30 to 33, so one case's animator is not the
    // next one's.
    int id = 30;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(id);
        menu->initButton(sheet::kMainMenuBg, id, 0, 0, 10, 10, c.f0, c.f1, c.f2, c.f3, c.sprite2);
        EXPECT_EQ(clip(id, UIWidgetAnimator::FadeIn)->m_frames, c.other);
        EXPECT_EQ(clip(id, UIWidgetAnimator::Default)->m_frames, c.other);
        EXPECT_EQ(clip(id, UIWidgetAnimator::Touch)->m_frames, c.touch);
        EXPECT_EQ(clip(id, UIWidgetAnimator::TouchIn)->m_frames, c.touchInOut);
        EXPECT_EQ(clip(id, UIWidgetAnimator::TouchOut)->m_frames, c.touchInOut);
        EXPECT_EQ(menu->GetAnimator(id)->m_state, UIWidgetAnimator::FadeIn);
        // One sprite and four frames: the face (second entry) under the picture.
        const bool faced = c.f3 != -1 && c.sprite2 == -1;
        // In the third case entry 1, frame 2, lies undermost at rest and entry 3, frame 4, when
        // pressed. The fourth case has four frames as well, but its second sprite keeps the order
        // at entry 0.
        EXPECT_EQ(
            clip(id, UIWidgetAnimator::Default)->m_data->ChildChanles[0]->Keys[0]->AFrameIndex,
            faced ? 1 : 0);
        EXPECT_EQ(clip(id, UIWidgetAnimator::Touch)->m_data->ChildChanles[0]->Keys[0]->AFrameIndex,
                  faced ? 3 : 0);
        ++id;
    }
}

TEST_F(KitTest, RowsAndCardsKeepTheirLookWhenPressed)
{
    start(M::ONLINE_MP_UI_SESSIONLIST_UI, MenuFacade::kWifi);
    for (int state = UIWidgetAnimator::Touch; state <= UIWidgetAnimator::TouchOut; ++state)
    {
        // The default clip loops; the touch clips of a button do not.
        EXPECT_EQ(clip(8, state)->m_data->IsLoop, state == UIWidgetAnimator::Touch);
        // For Touch the right-hand side is false, so whether the join button's Touch clip loops is
        // left open.
        EXPECT_FALSE(clip(kJoin, state)->m_data->IsLoop && state != UIWidgetAnimator::Touch);
    }
    // Frame 41 is the pressed picture: it is there in TouchIn and Touch and gone again in
    // TouchOut, which has the resting frame 40.
    EXPECT_EQ(clip(8, UIWidgetAnimator::Default)->m_frames[0],
              (std::pair<int, int>{sheet::kInterface2, 40}));
    EXPECT_EQ(clip(8, UIWidgetAnimator::Touch)->m_frames[0],
              (std::pair<int, int>{sheet::kInterface2, 41}));
    EXPECT_EQ(clip(8, UIWidgetAnimator::TouchIn)->m_frames[0],
              (std::pair<int, int>{sheet::kInterface2, 41}));
    EXPECT_EQ(clip(8, UIWidgetAnimator::TouchOut)->m_frames[0],
              (std::pair<int, int>{sheet::kInterface2, 40}));
    EXPECT_NE(dynamic_cast<UICheckButtonAnimator*>(menu->GetAnimator(8)), nullptr);
    // In every look the row draws the court's name once, in its column, and
    // the check mark alone at the left.
    for (int state = 0; state < 6; ++state)
    {
        const auto& channels = clip(8, state)->m_data->ChildChanles;
        ASSERT_GT(channels.size(), 3u);
        // An index of -1 draws nothing. Channel 1 must name only the picture and channel 2 only
        // the text; if both named the text, the name would be drawn twice.
        for (const auto& key : channels[1]->Keys)
            EXPECT_EQ(std::make_pair(key->AFrameIndex, key->TextIndex), std::make_pair(1, -1))
                << state;
        for (const auto& key : channels[2]->Keys)
            EXPECT_EQ(std::make_pair(key->AFrameIndex, key->TextIndex), std::make_pair(-1, 0))
                << state;
    }
}

class SessionListTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // start brings up the facade, so the sessions are filled in afterwards, and one frame
        // passes for the menu to read them.
        start(M::ONLINE_MP_UI_SESSIONLIST_UI, MenuFacade::kWifi);
        net()->sessionNames = {"Host", "Odd"};
        // The fields, counted from 0, are the match settings: field 2 is the court, 3 and 4 the
        // choices of games and sets. In the first session choices 1 and 0 read "2/1"; in the
        // second 12 and 9 are beyond what the menu can show.
        net()->sessionData = {"3|-1|2|1|0|0|0|-1", "9|9|12|9|9|0|0|-1"};
        frame();
    }
    // Row i is widget 8 + i, and its texts start at id 18 + 4 * i: row 1 has 22, 23 and 24.
    ui::CheckButton* row(int i) const
    {
        return dynamic_cast<ui::CheckButton*>(menu->GetWidget(8 + i));
    }
    bool joinShown() const
    {
        return menu->GetWidget(kJoin)->m_visible && menu->GetWidget(kJoin)->m_enabled;
    }
};

TEST_F(SessionListTest, RowsShowTheSessionsAndADashForWhatTheyCannotShow)
{
    EXPECT_TRUE(net()->called("ping"));
    EXPECT_TRUE(net()->called("pump"));
    EXPECT_TRUE(row(0)->m_enabled);
    EXPECT_EQ(column(18), "Host");
    // Empty because the row's own clip draws a known court's name, here text 76; the column holds
    // a dash for an unknown one.
    EXPECT_EQ(column(19), "");
    EXPECT_EQ(column(20), "2/1");
    EXPECT_EQ(clip(8, 2)->m_texts[0], (std::pair<int, int>{font::kMidBlue, 76}));
    EXPECT_TRUE(row(1)->m_enabled);
    EXPECT_EQ(column(22), "Odd");
    EXPECT_EQ(column(23), "-");
    EXPECT_EQ(column(24), "-");
    EXPECT_EQ(clip(9, 2)->m_texts[0], (std::pair<int, int>{font::kMidBlue, -1}));
    for (int i = 2; i < 10; ++i)
    {
        EXPECT_FALSE(row(i)->m_enabled);
        EXPECT_EQ(column(18 + 4 * i), "");
    }
    EXPECT_FALSE(joinShown());
}

TEST_F(SessionListTest, OneRowIsSelectedAndAVanishedOneClearsTheSelection)
{
    EXPECT_FALSE(menu->dispatch(kJoin));
    EXPECT_TRUE(menu->dispatch(8));
    // A dispatch only selects; the highlight belongs to the button's release, which is not played
    // here, so it is set by hand.
    row(0)->m_checkState = 1;
    EXPECT_EQ(menu->selectedSession(), 0);
    EXPECT_TRUE(joinShown());
    EXPECT_TRUE(menu->dispatch(9));
    // Selecting row 1 has to take the highlight off row 0, or two rows would look chosen.
    EXPECT_EQ(row(0)->m_checkState, 0);
    EXPECT_EQ(menu->selectedSession(), 1);
    // That session's match cannot be set up: it is not joined.
    EXPECT_FALSE(menu->dispatch(kJoin));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_SESSIONLIST_UI);
    // Widget 12 is row 4, which has no session: touching it drops the selection, and the join
    // button goes with it.
    EXPECT_FALSE(menu->dispatch(12));
    EXPECT_EQ(menu->selectedSession(), -1);
    EXPECT_FALSE(joinShown());
    EXPECT_TRUE(menu->dispatch(9));
    // The number of names decides how many sessions there are: the data of the second one stays in
    // place, yet its row goes dead.
    net()->sessionNames.pop_back();
    frame();
    EXPECT_EQ(menu->selectedSession(), -1);
    EXPECT_FALSE(joinShown());
    EXPECT_FALSE(row(1)->m_enabled);
    EXPECT_TRUE(menu->dispatch(8));
    EXPECT_TRUE(menu->dispatch(kJoin));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_JOIN_SESSION);
}

// The touch selects, the release highlights: a session that lapses for a
// frame while the finger is down leaves a highlighted row, which is the
// selection again once the session is back, with its join button.
TEST_F(SessionListTest, AHighlightedRowIsTheSelection)
{
    EXPECT_TRUE(menu->dispatch(8));
    const auto names = net()->sessionNames;
    net()->sessionNames.clear();
    frame();
    EXPECT_EQ(menu->selectedSession(), -1);
    EXPECT_FALSE(joinShown());
    net()->sessionNames = names;
    frame();
    // Stands for the finger's release, which comes after the lapse has already cleared the
    // selection.
    row(0)->m_checkState = 1;
    frame();
    EXPECT_EQ(menu->selectedSession(), 0);
    EXPECT_TRUE(joinShown());
    EXPECT_TRUE(menu->dispatch(kJoin));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_JOIN_SESSION);
}

TEST_F(SessionListTest, BackStopsListeningFirst)
{
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_TRUE(net()->called("leaveFromSessionList"));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
}

TEST_F(SessionListTest, TheListAndItsBarFollowEachOther)
{
    auto* list = dynamic_cast<ui::VScrollPanel*>(menu->GetWidget(5));
    auto* bar = dynamic_cast<ui::VScroll*>(menu->GetWidget(6));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list->GetMax(), 448.0f);
    EXPECT_EQ(bar->m_dragScale, 25.0f);
    // The list's move event carries its value to the bar, and the bar's drag release carries a
    // value back, which shifts the contents by its negative: 448 gives an offset of -448.
    list->SetValue(64.0f);
    Event moved;
    moved.type = kEventMove;
    EXPECT_TRUE(list->m_events[kEventMove]->process(moved));
    EXPECT_EQ(bar->GetValue(), 64.0f);
    bar->SetValueWithoutStep(448.0f);
    EXPECT_TRUE(bar->m_events[kEventDragRelease]->process(moved));
    EXPECT_EQ(list->GetValue(), 448.0f);
    EXPECT_EQ(list->m_offset.Y, -448);
}

TEST_F(SessionListTest, LongNamesAreCutAtAWholeCharacter)
{
    std::string name;
    for (int i = 0; i < 20; ++i)
        name += "\xC3\xA9";
    net()->sessionNames[0] = name;
    frame();
    const auto* text = menu->dynamicText(18);
    ASSERT_NE(text, nullptr);
    // The name is twenty times a two-byte "é". Twelve units remain, each a whole 0xE9; a cut
    // between the two bytes would leave a broken last one.
    EXPECT_EQ(text->m_text.size(), 12u);
    EXPECT_EQ(text->m_text.back(), 0xE9);
}

class SessionScreenTest : public KitTest
{
protected:
    void host(int players)
    {
        // The facade is set up before the screen is started, because the screen is built from it:
        // without master the start and kick buttons are not made. The -1 passed to start keeps
        // this facade.
        MenuFacade::CreateInstance(MenuFacade::kWifi);
        net()->players = players;
        net()->master = true;
        // The room pump is running: no result to read.
        net()->lastError = -1;
        start(M::ONLINE_MP_UI_MY_SESSION_UI, -1);
        menu->SetParam(0, 3);
        menu->SetParam(3, 2);
        menu->SetParam(4, 1);
    }
    std::pair<int, int> portrait(int id) const { return clip(id, 2)->m_frames[0]; }
};

TEST_F(SessionScreenTest, WaitingDotsCycleWhileTheHostIsAlone)
{
    host(1);
    EXPECT_NE(menu->GetWidget(0), nullptr);
    EXPECT_NE(menu->GetWidget(5), nullptr);
    // Read once before a frame passes. After that the dots run 2, 3, 2, 1, 2, 3, swinging between
    // one and three.
    std::vector<std::string> seen = {column(19)};
    for (int i = 0; i < 6; ++i)
    {
        frame();
        seen.push_back(column(19));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"T544..", "T544..", "T544...", "T544..", "T544.",
                                              "T544..", "T544..."}));
    // Choices 2 and 1: three games a set, three sets.
    EXPECT_EQ(column(17), "3");
    EXPECT_EQ(column(18), "3");
}

TEST_F(SessionScreenTest, TheCourtCardShowsThePictureAndTheFormatTheChoicesStandFor)
{
    host(1);
    struct Case
    {
        int games;
        int sets;
        const char* gamesText;
        const char* setsText;
    };
    // Games count up from choice 0, so 5 gives 6; sets are odd numbers, choice 2 giving 2 * 2 + 1
    // = 5. One below or one above the range shows a dash.
    const Case cases[] = {
        {0, 0, "1", "1"}, {2, 1, "3", "3"}, {5, 2, "6", "5"}, {-1, -1, "-", "-"}, {6, 3, "-", "-"}};
    for (const Case& c : cases)
    {
        menu->SetParam(3, c.games);
        menu->SetParam(4, c.sets);
        frame();
        frame();
        EXPECT_EQ(column(17), c.gamesText) << c.games;
        EXPECT_EQ(column(18), c.setsText) << c.sets;
    }
    // Built again for court 4: channel 1 draws the court's picture and the
    // cards' flags, in every look; the format labels draw no picture.
    menu->SetParam(2, 4);
    menu->SetOnlineState(M::ONLINE_MP_UI_MY_SESSION_UI);
    settle();
    frame();
    // Counts the looks really checked, since an absent one is skipped: at least half of the 18
    // possible must exist.
    int looks = 0;
    for (int state = 0; state < 6; ++state)
        for (int id : {6, 7, 16})
        {
            CAnimation2D* look = clip(id, state);
            if (look == nullptr)
                continue;
            ++looks;
            const auto& channels = look->m_data->ChildChanles;
            ASSERT_GT(channels.size(), 3u);
            for (const auto& key : channels[1]->Keys)
            {
                EXPECT_EQ(key->AFrameIndex, 1) << id << " " << state;
                EXPECT_EQ(key->TextIndex, -1) << id << " " << state;
            }
            if (id == 16)
            {
                EXPECT_EQ(look->m_frames.at(1), (std::pair<int, int>{sheet::kSelection2, 85}));
                for (int c : {2, 3})
                    for (const auto& key : channels[static_cast<std::size_t>(c)]->Keys)
                        EXPECT_EQ(key->AFrameIndex, -1) << c << " " << state;
            }
        }
    EXPECT_GE(looks, 9);
}

TEST_F(SessionScreenTest, TheJoinerArrivesAndLeaves)
{
    host(1);
    frame();
    net()->players = 2;
    // Fields 1 and 7 end up as settings 1 and 7; 5 stands for a player the menu has a portrait
    // for.
    net()->joinerInfo = "-1|5|-1|-1|-1|-1|-1|777";
    frame();
    EXPECT_EQ(menu->GetParam(1), 5);
    EXPECT_EQ(menu->GetParam(7), 777);
    // The waiting text gives way to a single space, not to an empty text.
    EXPECT_EQ(column(19), " ");
    EXPECT_EQ(column(12), "Bob");
    EXPECT_EQ(portrait(15), (std::pair<int, int>{15, 33}));
    // A player the menu does not know shows the placeholder portrait.
    net()->joinerInfo = "-1|40|-1|-1|-1|-1|-1|777";
    frame();
    // 40 is not kept: the setting falls back to -1, which brings up frame 38.
    EXPECT_EQ(menu->GetParam(1), -1);
    EXPECT_EQ(portrait(15), (std::pair<int, int>{15, 38}));
    net()->players = 1;
    frame();
    EXPECT_EQ(column(12), "");
    EXPECT_EQ(column(13), "");
    EXPECT_EQ(portrait(15), (std::pair<int, int>{15, 38}));
}

TEST_F(SessionScreenTest, APortraitSitsInItsSquareWhereverItsFrameIsPlaced)
{
    // Portraits placed for another screen's card, and a placeholder drawn
    // around its point.
    writers::SpriteDescription sheet;
    sheet.modules = {{0, 0, 56, 56, 0}};
    for (int i = 0; i < 39; ++i)
    {
        writers::SpriteFrame frame;
        // Frame 38 has its corner at half its 56 pixels, so it is already centred and drawn at (0,
        // 0). The others start at (-96, -102); moving them by (68, 74) puts their corner at (-28,
        // -28) too.
        const std::int16_t x = i == 38 ? -28 : -96;
        const std::int16_t y = i == 38 ? -28 : -102;
        frame.pieces = {{0, x, y, 0}};
        sheet.frames.push_back(frame);
    }
    data.writeSprite("InGameSumary.bsprite", sheet, plainTexture(56, 56, 0xFFFFFFFF));
    // Loaded before the screen is built, so its cards are placed by this sheet.
    ASSERT_NE(ASpriteManager::getInstance().LoadASprite(sheet::kInGameSumary), nullptr);
    host(1);
    frame();
    auto placed = [&](int state)
    {
        const auto& channels = clip(15, state)->m_data->ChildChanles;
        // A set, so one entry means that the keys of both channels lie at the same point.
        std::set<std::pair<float, float>> at;
        for (std::size_t c : {0u, 2u})
            for (const auto& key : channels.at(c)->Keys)
                at.insert({key->X, key->Y});
        return at;
    };
    EXPECT_EQ(placed(2), (std::set<std::pair<float, float>>{{0.0f, 0.0f}}));
    net()->players = 2;
    net()->joinerInfo = "-1|5|-1|-1|-1|-1|-1|777";
    frame();
    for (int state = 0; state < 6; ++state)
    {
        EXPECT_EQ(placed(state), (std::set<std::pair<float, float>>{{68.0f, 74.0f}})) << state;
        for (const auto& entry : clip(15, state)->m_frames)
            EXPECT_EQ(entry, (std::pair<int, int>{15, 33})) << state;
    }
    net()->players = 1;
    frame();
    EXPECT_EQ(placed(2), (std::set<std::pair<float, float>>{{0.0f, 0.0f}}));
}

TEST_F(SessionScreenTest, StartAndKickNeedTwoPlayers)
{
    host(1);
    for (int id : {0, 5})
    {
        // Alone, the host's buttons accept the tap but lead nowhere. With a second player the same
        // taps change the state.
        EXPECT_TRUE(menu->dispatch(id));
        EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_UI_MY_SESSION_UI);
    }
    EXPECT_FALSE(menu->dispatch(7));
    net()->players = 2;
    // No frame passes in between, so the handler reads the number of players itself at the tap.
    EXPECT_TRUE(menu->dispatch(5));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_KICKOUT_PLAYER);
    menu->SetOnlineState(M::ONLINE_MP_UI_MY_SESSION_UI);
    EXPECT_TRUE(menu->dispatch(0));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_START_GAME);
    menu->SetOnlineState(M::ONLINE_MP_UI_MY_SESSION_UI);
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LEAVE_SESSION);
}

TEST_F(SessionScreenTest, TheSessionEndsInTheMenuTheErrorScreenOrTheMatch)
{
    host(1);
    frame();
    net()->inSession = false;
    frame();
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_MENU_UI);
    machine.destroy();

    host(1);
    frame();
    net()->lastError = 5;
    frame();
    frame();
    frame();
    EXPECT_TRUE(net()->called("cleanup"));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_ERROR_UI);
    machine.destroy();

    host(2);
    frame();
    net()->inGame = true;
    frame();
    EXPECT_EQ(pushed, (std::vector<std::string>{"main_game"}));
    // The match was pushed once, and further frames in the same state must not push it again.
    frame();
    frame();
    EXPECT_EQ(pushed.size(), 1u);
}

TEST_F(SessionScreenTest, AJoinerHasNoStartOrKick)
{
    MenuFacade::CreateInstance(MenuFacade::kWifi);
    net()->master = false;
    net()->players = 2;
    start(M::ONLINE_MP_UI_SESSION_UI, -1);
    EXPECT_EQ(menu->GetWidget(0), nullptr);
    EXPECT_EQ(menu->GetWidget(5), nullptr);
    EXPECT_FALSE(menu->dispatch(0));
    EXPECT_TRUE(menu->dispatch(1));
    EXPECT_EQ(menu->GetOnlineState(), M::ONLINE_MP_LEAVE_SESSION);
}
