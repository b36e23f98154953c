// A page driven through the game's event queue, as a screen registers it.
#include "WidgetEvents.h"

#include "ui/Button.h"
#include "ui/Frame.h"
#include "ui/VScrollPanel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace widgettest;

namespace
{

// A later listener: notes what the page let through.
class Bystander : public EventListener
{
public:
    bool onEvent(const Event& event) override
    {
        seen.push_back(event.type);
        return false;
    }
    std::vector<irr::s32> seen;
};

class QueuedPage : public testing::Test
{
protected:
    void SetUp() override
    {
        page = new ui::Frame("page", {0, 0}, {480, 320});
        back = new ui::Button("Widget_back", {10, 10}, {100, 40});
        ok = new ui::Button("Widget_ok", {370, 10}, {100, 40});
        list = new ui::VScrollPanel("list", {0, 70}, {480, 192});
        page->addChild(back);
        page->addChild(ok);
        page->addChild(list);
        list->m_step = 41.0f;
        list->m_dragScale = 41.0f;
        list->SetMax(123.0f);
        screen.bind(*back, {EVENT_TAP_RELEASE}, 0);
        screen.bind(*ok, {EVENT_TAP_RELEASE}, 1);
        screen.bind(*list, {EVENT_DRAG_RELEASE}, 2);
        screen.bind(*page, {EVENT_TOUCH_DOWN}, -1);
        EventManager::list_ = {page, &bystander};
    }
    void TearDown() override
    {
        EventManager::list_.clear();
        page->drop();
    }

    void deliver(std::initializer_list<Event> events)
    {
        for (const Event& event : events)
            EventManager::events_.push_back(event);
        EventManager::update(0.0f);
    }

    CleanEvents clean;
    RecordingScreen screen;
    Bystander bystander;
    ui::Frame* page = nullptr;
    ui::Button* back = nullptr;
    ui::Button* ok = nullptr;
    ui::VScrollPanel* list = nullptr;
};

TEST_F(QueuedPage, ATapRunsTheButtonsReleaseHandlerWithItsUserData)
{
    deliver({down(400, 30)});
    EXPECT_EQ(ok->m_state, 1);
    deliver({release(400, 30)});
    EXPECT_EQ(ok->m_state, 0);
    EXPECT_EQ(screen.calls, (std::vector<Call>{{1, EVENT_TAP_RELEASE}}));
    // The button kept its down; its release went on to later listeners.
    EXPECT_EQ(bystander.seen, (std::vector<irr::s32>{EVENT_TAP_RELEASE}));
}

TEST_F(QueuedPage, TheScrollPanelHoldsTheFingerUntilItsRelease)
{
    deliver({down(60, 150)});
    EXPECT_EQ(ui::Widget::FocusWidget, list);
    // The finger slides over "Widget_back": only the panel hears of it.
    deliver({move(60, 150, 0, -120)});
    EXPECT_EQ(back->m_state, 0);
    EXPECT_EQ(list->m_offset.Y, -120);
    deliver({release(60, 150, 0, -120)});
    EXPECT_EQ(ui::Widget::FocusWidget, nullptr);
    EXPECT_EQ(back->m_state, 0);
    EXPECT_EQ(list->GetValue(), 123.0f);
    EXPECT_EQ(screen.calls, (std::vector<Call>{{2, EVENT_DRAG_RELEASE}}));
    // The panel claims its press and its captured release; its move and the
    // value-changed event (delivered in the same update) go on.
    EXPECT_EQ(bystander.seen, (std::vector<irr::s32>{EVENT_TOUCH_MOVED, EVENT_VALUE_CHANGED}));
    EXPECT_TRUE(EventManager::events_.empty());

    // With the focus gone the buttons answer again.
    deliver({down(60, 30), release(60, 30)});
    EXPECT_EQ(screen.calls.back(), (Call{0, EVENT_TAP_RELEASE}));
}

TEST_F(QueuedPage, ATouchOnNoButtonIsTheFramesAndASecondFingerNobodys)
{
    deliver({down(240, 300)});
    EXPECT_EQ(page->m_state, 1);
    EXPECT_EQ(screen.calls, (std::vector<Call>{{-1, EVENT_TOUCH_DOWN}}));
    EXPECT_TRUE(bystander.seen.empty()) << "the frame claims its press";

    screen.calls.clear();
    deliver({down(400, 30, 1), touch(EVENT_TAP_RELEASE, 400, 30, 0, 0, 1)});
    EXPECT_EQ(ok->m_state, 0);
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_EQ(bystander.seen, (std::vector<irr::s32>{EVENT_TOUCH_DOWN, EVENT_TAP_RELEASE}));
}

} // namespace
