/*
 * Follows a touch from the finger to the listener that takes it. Touches go through OSInput, which
 * keeps a state per finger and puts events into EventManager's queue; EventManager::update then
 * offers the queued events to the listeners in order. Between these stand the checks that turn
 * points of the upright view into points of the game's screen. The queue and the listener list are
 * static and shared by all tests, so both fixtures empty them before each test. Time comes from a
 * fake clock that the tests set by hand.
 */
#include "base/Event.h"
#include "base/EventListener.h"
#include "base/EventManager.h"
#include "base/GameClock.h"
#include "base/TouchInput.h"
#include "shell/DebugInfo.h"
#include "shell/OSInput.h"

#include "FakeGameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace
{

// The part of an event that differs from case to case, filled by position in the tests. The point
// x, y is where the finger went down, and dx, dy lead from there to where it is now.
struct ExpectedEvent
{
    irr::s32 type;
    irr::s32 x;
    irr::s32 y;
    irr::s32 dx;
    irr::s32 dy;
    irr::s32 touchId;
    irr::s32 time;
};

// Compares the whole queue in order. The size check ends this helper early, so the loop cannot
// read past the end, but the calling test goes on. Delay and source are the same for every touch
// event and are therefore not part of ExpectedEvent.
void expectQueue(const std::vector<ExpectedEvent>& expected)
{
    ASSERT_EQ(EventManager::events_.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
    {
        const Event& got = EventManager::events_[index];
        const ExpectedEvent& want = expected[index];
        SCOPED_TRACE(index);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.dx, want.dx);
        EXPECT_EQ(got.dy, want.dy);
        EXPECT_EQ(got.touchId, want.touchId);
        EXPECT_EQ(got.time, want.time);
        EXPECT_EQ(got.delay, 0.0f);
        EXPECT_EQ(got.source, nullptr);
    }
}

class TouchEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        EventManager::events_.clear();
        EventManager::list_.clear();
        // DebugInfo is one shared instance, so whatever another test left in it is reset here.
        DebugInfo::getInstance().m_enabled = false;
        DebugInfo::getInstance().m_requests = 0;
    }
    void TearDown() override { EventManager::events_.clear(); }

    // Sends one touch through OSInput as the platform would and returns its answer, where true
    // means that the touch was consumed. The touch record lives until OnEvent has returned.
    bool post(ETouchPhase phase, irr::s32 x, irr::s32 y, irr::s32 slot)
    {
        UserEventData touch;
        touch.x = x;
        touch.y = y;
        touch.touchId = slot;
        return input.OnEvent(makeTouchEvent(phase, touch));
    }

    // Declared before the input, so the clock is created first and destroyed last.
    FakeGameClock clock;
    OSInput input;
};

// The two events carry different clocks. The down event has the game time of its moment, 1200. The
// release has the real time at which the finger went down, 5000, and not its own 5100, so a
// listener can work out how long the touch lasted.
TEST_F(TouchEvents, TapGivesDownThenTapRelease)
{
    clock.realTime = 5000;
    clock.gameTime = 1200;
    EXPECT_TRUE(post(TOUCH_BEGAN, 100, 50, 0));
    clock.realTime = 5100;
    clock.gameTime = 1300;
    EXPECT_TRUE(post(TOUCH_ENDED, 100, 50, 0));
    expectQueue(
        {{EVENT_TOUCH_DOWN, 100, 50, 0, 0, 0, 1200}, {EVENT_TAP_RELEASE, 100, 50, 0, 0, 0, 5000}});
}

// Displacements are measured from the down point and not from the previous move: the second move
// to 203, 104 gives 3, 4 and not 2, 2. Having moved, the finger ends with a drag release instead
// of a tap release.
TEST_F(TouchEvents, SlideCarriesTheDownPointAndGrowingDisplacement)
{
    clock.realTime = 700;
    clock.gameTime = 40;
    post(TOUCH_BEGAN, 200, 100, 3);
    post(TOUCH_MOVED, 201, 102, 3);
    post(TOUCH_MOVED, 203, 104, 3);
    post(TOUCH_ENDED, 203, 104, 3);
    expectQueue({{EVENT_TOUCH_DOWN, 200, 100, 0, 0, 3, 40},
                 {EVENT_TOUCH_MOVED, 200, 100, 1, 2, 3, 700},
                 {EVENT_TOUCH_MOVED, 200, 100, 3, 4, 3, 700},
                 {EVENT_DRAG_RELEASE, 200, 100, 3, 4, 3, 700}});
}

// Lifting finger 0 must not disturb finger 1. The queue is emptied after that, so what remains
// comes from finger 1 alone, and its displacement of 5 is still counted from its own down point at
// 300.
TEST_F(TouchEvents, EachFingerKeepsItsOwnDownState)
{
    post(TOUCH_BEGAN, 10, 10, 0);
    post(TOUCH_BEGAN, 300, 200, 1);
    post(TOUCH_ENDED, 10, 10, 0);
    EventManager::events_.clear();
    // The finger still down keeps moving and is released normally.
    post(TOUCH_MOVED, 305, 200, 1);
    post(TOUCH_ENDED, 305, 200, 1);
    expectQueue(
        {{EVENT_TOUCH_MOVED, 300, 200, 5, 0, 1, 0}, {EVENT_DRAG_RELEASE, 300, 200, 5, 0, 1, 0}});
}

// Such touches are consumed, as the result true says, but there is no down point to measure from,
// so no event is queued.
TEST_F(TouchEvents, MovesAndReleasesOfATouchNotDownPostNothing)
{
    EXPECT_TRUE(post(TOUCH_MOVED, 5, 5, 7));
    EXPECT_TRUE(post(TOUCH_ENDED, 5, 5, 7));
    EXPECT_TRUE(EventManager::events_.empty());
}

// The input keeps the pointer to the flag, so changing the variable takes effect without setting
// it again. The variable must therefore live as long as the input may read it. A blocked touch
// returns false, which leaves it for others to handle.
TEST_F(TouchEvents, BlockedInputIsRefusedAndPassedOn)
{
    bool blocked = true;
    input.setInputBlockedFlag(&blocked);
    EXPECT_FALSE(post(TOUCH_BEGAN, 10, 10, 0));
    EXPECT_TRUE(EventManager::events_.empty());
    blocked = false;
    EXPECT_TRUE(post(TOUCH_BEGAN, 10, 10, 0));
    EXPECT_EQ(EventManager::events_.size(), 1u);
}

// Tries the first number below the table, the first one past it and one far beyond. The slot
// serves as an index, so it has to be checked before the finger's state is read or written.
TEST_F(TouchEvents, SlotsOutsideTheTableAreIgnored)
{
    for (irr::s32 slot : {-1, MAX_TOUCH_NUM, 1 << 30})
    {
        EXPECT_TRUE(post(TOUCH_BEGAN, 10, 10, slot));
        EXPECT_TRUE(post(TOUCH_ENDED, 10, 10, slot));
    }
    EXPECT_TRUE(EventManager::events_.empty());
}

TEST_F(TouchEvents, OtherEngineEventsAreNotConsumed)
{
    irr::SEvent key{};
    key.EventType = irr::EET_KEY_INPUT_EVENT;
    EXPECT_FALSE(input.OnEvent(key));
    // The braces set the whole event to zero, so it has the right type but no touch record; the
    // input must notice this before it reads a point.
    irr::SEvent empty{};
    empty.EventType = irr::EET_USER_EVENT;
    EXPECT_FALSE(input.OnEvent(empty)) << "a user event without a touch record";
    EXPECT_TRUE(EventManager::events_.empty());
}

// A reset queues a release for each slot, including those that were never down, and all end at the
// point 1, 1. For slot 2, which went down at 40, 30, the displacement is therefore -39, -29. Its
// release keeps the real time of the down, 900.
TEST_F(TouchEvents, ResetReleasesEverySlotOnceAtTheOnePoint)
{
    clock.realTime = 900;
    post(TOUCH_BEGAN, 40, 30, 2);
    EventManager::events_.clear();
    input.resetOSInput();
    ASSERT_EQ(EventManager::events_.size(), static_cast<std::size_t>(MAX_TOUCH_NUM));
    for (irr::s32 slot = 0; slot < MAX_TOUCH_NUM; ++slot)
    {
        const Event& release = EventManager::events_[slot];
        EXPECT_EQ(release.type, EVENT_DRAG_RELEASE);
        EXPECT_EQ(release.touchId, slot);
        EXPECT_EQ(release.x + release.dx, 1);
        EXPECT_EQ(release.y + release.dy, 1);
    }
    EXPECT_EQ(EventManager::events_[2].x, 40);
    EXPECT_EQ(EventManager::events_[2].time, 900);
    EXPECT_FALSE(input.isTouchDown(2));

    // The finger lifted after the forced release is not released a second time.
    EventManager::events_.clear();
    // The reset has cleared the slot's down state, so the real lift counts as a touch that is not
    // down and queues nothing.
    post(TOUCH_ENDED, 40, 30, 2);
    EXPECT_TRUE(EventManager::events_.empty());
}

// A point in the upright view, which is 320 wide and 480 high, and the point expected on the
// game's screen, which is 480 by 320.
struct RotationCase
{
    float rotation;
    float viewX;
    float viewY;
    irr::s32 gameX;
    irr::s32 gameY;
};

// At 270 degrees the game's x is 480 minus the view's y, and its y is the view's x: 10, 20 becomes
// 460, 10. At 90 degrees x is the view's y, and y is 320 minus the view's x: 20, 310. Fractions
// are cut off after the subtraction, so 320 - 10.7 = 309.3 becomes 309. The edges are included, so
// x can reach 480.
TEST(TouchRotation, ViewPointsBecomeGamePoints)
{
    constexpr RotationCase cases[] = {
        {270.0f, 10.0f, 20.0f, 460, 10}, {90.0f, 10.0f, 20.0f, 20, 310},
        {0.0f, 10.0f, 20.0f, 10, 20},    {270.0f, 0.0f, 0.0f, 480, 0},
        {90.0f, 320.0f, 480.0f, 480, 0}, {90.0f, 10.7f, 20.9f, 20, 309},
        {270.0f, 10.7f, 20.9f, 459, 10},
    };
    for (const RotationCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.rotation << " " << test.viewX << "," << test.viewY);
        const UserEventData touch =
            makeUserEventData(test.viewX, test.viewY, test.viewX, test.viewY, 4, test.rotation);
        EXPECT_EQ(touch.x, test.gameX);
        EXPECT_EQ(touch.y, test.gameY);
        EXPECT_EQ(touch.prevX, test.gameX);
        EXPECT_EQ(touch.prevY, test.gameY);
        EXPECT_EQ(touch.touchId, 4);
    }
}

// The previous point 30, 40 differs from the current one, so mixing up the two would show: 480 -
// 40 gives 440, and y is 30.
TEST(TouchRotation, PreviousPointIsRotatedLikeTheCurrentOne)
{
    const UserEventData touch = makeUserEventData(10.0f, 20.0f, 30.0f, 40.0f, 0, 270.0f);
    EXPECT_EQ(touch.prevX, 440);
    EXPECT_EQ(touch.prevY, 30);
}

// Converting a float that does not fit into an int is undefined in C++, so the value has to be
// limited before the cast. A value that is not a number becomes 0, and a huge one stops at
// 1000000.
TEST(TouchRotation, PointsThatAreNotNumbersDoNotEscapeTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const UserEventData touch = makeUserEventData(nan, 1.0e30f, 0.0f, 0.0f, 0, 0.0f);
    EXPECT_EQ(touch.x, 0);
    EXPECT_EQ(touch.y, 1000000);
}

// ---------------------------------------------------------------- delivery

class RecordingListener : public EventListener
{
public:
    // Keeps a reference to the log, which must outlive the listener. Listeners of one test share a
    // log, so the entries show the order among them.
    RecordingListener(std::vector<std::string>& log, const char* name, bool handles)
        : m_log(log), m_name(name), m_handles(handles)
    {
    }
    // Writes the entry before it runs the callback, so events that the callback causes come later
    // in the log. The result is fixed at construction: true ends the offering of this event, false
    // passes it to the next listener.
    bool onEvent(const Event& event) override
    {
        m_log.push_back(m_name + ":" + std::to_string(event.type));
        if (whileHandling)
            whileHandling(event);
        return m_handles;
    }

    // Empty unless a test sets it; it lets a listener queue events or change the list in the
    // middle of a delivery.
    std::function<void(const Event&)> whileHandling;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_handles;
};

// The listener list holds plain pointers to objects local to a test. They are gone once the test
// body ends, so TearDown empties the list to leave no dangling pointers behind.
class Delivery : public testing::Test
{
protected:
    void SetUp() override
    {
        EventManager::events_.clear();
        EventManager::list_.clear();
    }
    void TearDown() override
    {
        EventManager::events_.clear();
        EventManager::list_.clear();
    }

    // Puts an event straight into the queue, without OSInput. It is static so that a lambda
    // without captures can call it.
    static void queue(irr::s32 type, float delay = 0.0f)
    {
        Event event;
        event.type = type;
        event.delay = delay;
        EventManager::events_.push_back(event);
    }

    std::vector<std::string> log;
};

// Each event makes its full round before the next one starts. Listener a refuses and b handles, so
// c is never asked: the log shows a and b for event 1, then a and b for event 16.
TEST_F(Delivery, ListenersInOrderUntilOneHandles)
{
    RecordingListener refuses(log, "a", false);
    RecordingListener handles(log, "b", true);
    RecordingListener late(log, "c", true);
    EventManager::list_ = {&refuses, &handles, &late};
    queue(EVENT_TOUCH_DOWN);
    queue(EVENT_TAP_RELEASE);
    EventManager::update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:16", "b:16"}));
    EXPECT_TRUE(EventManager::events_.empty());
}

// The second update is the real check: an event kept after being refused would add another entry
// to the log.
TEST_F(Delivery, UnhandledEventsAreDroppedAndNeverOfferedAgain)
{
    RecordingListener refuses(log, "a", false);
    EventManager::list_ = {&refuses};
    queue(EVENT_TOUCH_DOWN);
    EventManager::update(0.016f);
    EventManager::update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
}

// The delayed event goes too, although only 0.016 of its 1.0 seconds have passed. With nobody to
// receive them, waiting events are not kept.
TEST_F(Delivery, WithoutListenersTheQueueEmpties)
{
    queue(EVENT_TOUCH_DOWN);
    queue(EVENT_VALUE_CHANGED, 1.0f);
    EventManager::update(0.016f);
    EXPECT_TRUE(EventManager::events_.empty());
}

// The queue grows while it is being worked through, and the new event must still be delivered
// before update returns. The callback answers only the tap release, so the chain ends after two
// events.
TEST_F(Delivery, EventsPostedWhileHandlingArriveInTheSameCall)
{
    RecordingListener handles(log, "a", true);
    handles.whileHandling = [](const Event& event)
    {
        if (event.type == EVENT_TAP_RELEASE)
            queue(EVENT_VALUE_CHANGED);
    };
    EventManager::list_ = {&handles};
    queue(EVENT_TAP_RELEASE);
    EventManager::update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:16", "a:32"}));
}

// Each update takes its time off the delay: 0.05 becomes 0.03, then 0.01, and the third update
// uses up the rest and delivers. The event queued behind it has no delay and does not wait for it.
// The comparison allows a small difference because the subtraction is done in floats.
TEST_F(Delivery, DelayedEventWaitsForItsFrames)
{
    RecordingListener handles(log, "a", true);
    EventManager::list_ = {&handles};
    queue(EVENT_VALUE_CHANGED, 0.05f);
    queue(EVENT_TOUCH_DOWN);
    EventManager::update(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EventManager::update(0.02f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_NEAR(EventManager::events_.front().delay, 0.01f, 1e-6f);
    EventManager::update(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:32"}));
    EXPECT_TRUE(EventManager::events_.empty());
}

// With no time passing the delay never shrinks, so update must look at a waiting event once and
// return; looping until the queue is empty would never end.
TEST_F(Delivery, DelayedEventInAFrameWithoutTimeDoesNotHang)
{
    RecordingListener handles(log, "a", true);
    EventManager::list_ = {&handles};
    queue(EVENT_VALUE_CHANGED, 0.5f);
    EventManager::update(0.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(EventManager::events_.size(), 1u);
}

// Listener a removes itself during the first event, and since it refuses that event, delivery must
// still get from the removed entry to b. The second event then reaches b alone, which gives a, b,
// b.
TEST_F(Delivery, ListenerMayLeaveTheListWhileHandling)
{
    RecordingListener leaves(log, "a", false);
    RecordingListener next(log, "b", true);
    leaves.whileHandling = [&](const Event&) { EventManager::list_.remove(&leaves); };
    EventManager::list_ = {&leaves, &next};
    queue(EVENT_TOUCH_DOWN);
    queue(EVENT_TOUCH_DOWN);
    EventManager::update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:1"}));
}

} // namespace
