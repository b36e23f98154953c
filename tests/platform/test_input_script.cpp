/*
 * Tests the text scripts that stand in for a player, from parsing to replay. parseInputScript()
 * turns lines into timed entries, and ScriptedInput hands these out as pump() is called with later
 * times: touches and focus changes to the event queue, tilts to the accelerometer, typing to the
 * keyboard. Most tests call pump() with times of their own choosing, while runHeadless() plays a
 * script file through a whole Platform. Typed text reaches its target through the keyboard's
 * deliver(), so the tests that pump by hand call that before they read the recorder.
 */
#include "EventPrinting.h"
#include "TestSupport.h"
#include "TypingRecorder.h"

#include "platform/Accelerometer.h"
#include "platform/Clock.h"
#include "platform/InputScript.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

using platform::Event;
using platform::EventType;
using platform::InputScript;
using platform::TouchPhase;

namespace
{

// Holds 13 entries, but its first line is a comment, so an entry's line number is its index plus
// two. Several lines share a time, which is allowed, and the two fingers' lines are interleaved,
// so a previous location has to be kept for each finger. Tests below rely on these indexes and
// times.
constexpr const char* exampleScript =
    R"(# a tap, a drag with two fingers, a tilt and an interruption
0.05  touch 0 began 160 240      # centre of the screen
0.10  touch 0 ended 160 240 2
0.20  touch 1 began 10.5 20
0.20  touch 2 began 300 460
0.25  touch 1 moved 30 40
0.30  touch 1 cancelled 35 45
0.30  touch 2 ended 300 470
0.30  tilt -0.7 0.25 -0.7
0.35  focus lost
0.45  focus gained
0.50  interruption begin
0.55  interruption end
0.60  quit
)";

// Plays a script file in a headless Platform and returns the events in the order they were polled.
// The list is empty if the platform does not open, so callers assert that it is not before they
// compare anything.
std::vector<Event> runHeadless(const std::string& scriptPath,
                               const std::function<void(const Event&)>& handle = {})
{
    platform::PlatformOptions options;
    options.headless = true;
    // A fixed frame time keeps event times from depending on the speed of the machine, which the
    // comparison of two runs needs.
    options.fixedFrameTime = 1.0 / 60.0;
    options.scriptPath = scriptPath;
    platform::Platform phone;
    std::vector<Event> events;
    if (!phone.open(options))
        return events;
    // The run normally stops when waitForFrame() returns false after a quit. The limit of 600
    // frames, 10 s at this frame time, ends it even if no quit takes effect. The queue is emptied
    // within each frame, so a handler acts before the next frame starts.
    for (int frame = 0; frame < 600 && phone.waitForFrame(); ++frame)
        for (Event event; phone.pollEvent(event);)
        {
            events.push_back(event);
            // An empty std::function throws when called, and the default argument is one.
            if (handle)
                handle(event);
        }
    return events;
}

} // namespace

TEST(InputScript, ParsesEveryCommandWithPreviousLocations)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(exampleScript, script, error)) << error;
    ASSERT_EQ(script.entries.size(), 13u);

    const platform::TouchEvent& tap = script.entries[1].event.touch;
    EXPECT_EQ(tap.phase, TouchPhase::Ended);
    EXPECT_EQ(tap.tapCount, 2);
    EXPECT_EQ(script.entries[1].line, 3u);

    // A finger that has just come down has no earlier place, so its previous location is its own.
    // The cancelled touch below gets the 30, 40 of the same finger's move.
    const platform::TouchEvent& began = script.entries[2].event.touch;
    EXPECT_EQ((std::pair{began.previousX, began.previousY}), (std::pair{10.5f, 20.0f}));
    const platform::TouchEvent& cancelled = script.entries[5].event.touch;
    EXPECT_EQ(cancelled.phase, TouchPhase::Cancelled);
    EXPECT_EQ(cancelled.finger, 1u);
    EXPECT_EQ((std::pair{cancelled.x, cancelled.y}), (std::pair{35.0f, 45.0f}));
    EXPECT_EQ((std::pair{cancelled.previousX, cancelled.previousY}), (std::pair{30.0f, 40.0f}));

    EXPECT_EQ(script.entries[7].event.acceleration, (platform::Acceleration{-0.7f, 0.25f, -0.7f}));
    const EventType types[] = {EventType::ResignActive, EventType::BecomeActive,
                               EventType::InterruptionBegan, EventType::InterruptionEnded,
                               EventType::Quit};
    // The five entries from index 8 on carry no data besides their type, so comparing the types is
    // enough.
    for (std::size_t at = 0; at < std::size(types); ++at)
        EXPECT_EQ(script.entries[8 + at].event.type, types[at]);
}

TEST(InputScript, RefusesBrokenLinesNamingTheLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Each message is a part of the expected error, not the whole of it. Some rows sit just past a
    // limit: x 321, y -1, a tap count of 0. In the escape row the stray byte \xff is spelled out,
    // while the valid UTF-8 pair \xc3\xa9 stays as it is. The text with \x01 is written as two
    // literals because a hex escape takes in every hex digit after it, and "b" is one.
    const Case cases[] = {
        {"0 touch 0 began 10 10\n0.5 touch 0 began 20 20\n", "line 2: finger 0 begins again"},
        {"0 touch 3 moved 10 10\n", "line 1: finger 3 is not down"},
        {"0 touch 0 began 10 10\n0 touch 0 ended 1 1\n0 touch 0 ended 1 1\n", "line 3: finger 0"},
        {"1 quit\n0.5 quit\n", "line 2: time goes backwards"},
        {"0 touch 100 began 1 1\n", "line 1: expected touch"},
        {"0 touch 0 began 321 1\n", "line 1: expected touch"},
        {"0 touch 0 began 1 -1\n", "line 1: expected touch"},
        {"0 touch 0.5 began 1 1\n", "line 1: expected touch"},
        {"0 touch 0 pressed 1 1\n", "line 1: expected touch"},
        {"0 touch 0 began 1 1 0\n", "line 1: the tap count"},
        {"0 touch 0 began 1 1 2.5\n", "line 1: the tap count"},
        {"0 tilt 1 2\n", "line 1: expected tilt"},
        {"0 tilt 1 2 9\n", "line 1: expected tilt"},
        {"0 tilt nan 0 0\n", "line 1: expected tilt"},
        {"0 focus away\n", "line 1: expected focus"},
        {"0 interruption\n", "line 1: expected interruption"},
        {"\n\n0 jump\n", "line 3: unknown command \"jump\""},
        // A script cannot send escape sequences to the terminal through the message.
        {"0 \x1b]0;x\x07\xff\xc3\xa9\n", "unknown command \"\\x1b]0;x\\x07\\xff\xc3\xa9\""},
        {"0 quit now\n", "line 1: unexpected words"},
        {"-1 quit\n", "line 1: expected a time"},
        {"inf quit\n", "line 1: expected a time"},
        {"1e7 quit\n", "line 1: expected a time"},
        {"2\n", "line 1: expected a time"},
        {"0 text\n", "line 1: expected text and the text to type"},
        {"0 text \r\n", "line 1: expected text and the text to type"},
        {"0 text#x\n", "line 1: expected text and the text to type"},
        {"0 text a\x01"
         "b\n",
         "line 1: the text to type must be UTF-8"},
        {"0 text caf\xc3\n", "line 1: the text to type must be UTF-8"},
        {"0 text a\tb\n", "line 1: the text to type must be UTF-8"},
        {"1 text hi\n0.5 text hi\n", "line 2: time goes backwards"},
        {"0 key enter\n", "line 1: expected key down|up NAME or key backspace|return"},
        {"0 key\n", "line 1: expected key down|up NAME or key backspace|return"},
        {"0 key return now\n", "line 1: unexpected words"},
        {"0 await\n", "line 1: expected await SCREEN"},
        {"0 await pause-menu\n", "line 1: expected await SCREEN"},
        {"0 await igm now\n", "line 1: unexpected words"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        InputScript script;
        // One default entry plays the part of a script loaded earlier; a parser that cleared or
        // filled its output before finding the error would change the count.
        script.entries.resize(1);
        std::string error;
        EXPECT_FALSE(platform::parseInputScript(c.text, script, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(script.entries.size(), 1u) << "a refused script leaves the old one";
    }
    // The line has 1108 characters before its newline, and nearly all of them are a comment. The
    // limit therefore applies to the raw line, before comments are dropped.
    std::string longLine = "0 quit #" + std::string(1100, 'x') + "\n";
    InputScript script;
    std::string error;
    EXPECT_FALSE(platform::parseInputScript(longLine, script, error));
    EXPECT_NE(error.find("line 1: longer than 1024"), std::string::npos) << error;
}

TEST(InputScript, CommentsBlankLinesAndTabsAreIgnored)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript("# only\n\n  \t\n0\tquit\t# done\r\n", script, error))
        << error;
    ASSERT_EQ(script.entries.size(), 1u);
    // The comment, the empty line and the line of blanks yield no entries but still count, so that
    // an error message can name the line an editor shows.
    EXPECT_EQ(script.entries[0].line, 4u);
}

TEST(InputScript, TextRunsToTheEndOfItsLineAndKeysTypeBackspaceAndReturn)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript("0.5 text  Ann & Bob # both\r\n"
                                           "0.6\ttext\t\xe3\x83\x86\xe3\x83\x8b\xe3\x82\xb9\n"
                                           "0.6 text    \n"
                                           "0.7 key backspace\n"
                                           "0.8 key return  # a comment\n",
                                           script, error))
        << error;
    // Five lines give five entries: the "#" in the first belongs to its text, whereas the one
    // after "key return" starts a comment. The carriage return of the first line is not typed.
    ASSERT_EQ(script.entries.size(), 5u);
    // One separator goes; spaces and "#" after it are typed.
    EXPECT_EQ(script.entries[0].text, " Ann & Bob # both");
    EXPECT_EQ(script.entries[1].text, "\xe3\x83\x86\xe3\x83\x8b\xe3\x82\xb9");
    // Four spaces follow the word: the first separates, the other three are the text. Text made
    // only of spaces is therefore valid, though a line with nothing after the separator is
    // refused.
    EXPECT_EQ(script.entries[2].text, "   ");
    for (std::size_t at = 0; at < 3; ++at)
        EXPECT_EQ(script.entries[at].typing, platform::Typing::Text);
    EXPECT_EQ(script.entries[3].typing, platform::Typing::Backspace);
    EXPECT_EQ(script.entries[4].typing, platform::Typing::Return);
    // "key backspace" and "key return" are typing just as text is; isKey stays false for them.
    for (const platform::ScriptEntry& entry : script.entries)
        EXPECT_TRUE(entry.isTyping && !entry.isKey);
    EXPECT_DOUBLE_EQ(script.entries[4].time, 0.8);
}

TEST(InputScript, MissingFileIsReported)
{
    InputScript script;
    std::string error;
    EXPECT_FALSE(platform::loadInputScript("/nonexistent/script.txt", script, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(ScriptedInput, DeliversEachEntryAtTheFirstPumpAtOrAfterItsTime)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(
        "0.1 touch 0 began 1 2\n0.1 touch 0 moved 3 4\n0.25 tilt 0 0 1\n0.3 quit\n", script,
        error));
    platform::ManualClock clock;
    platform::Accelerometer accelerometer(clock);
    platform::DesktopThumbs thumbs(accelerometer);
    platform::ScriptedInput input(std::move(script));
    platform::EventQueue queue;
    // The time comes in as an argument, so the clock, which only the accelerometer uses here,
    // never has to move.
    input.pump(0.05, queue, accelerometer, thumbs);
    EXPECT_TRUE(queue.empty());
    input.pump(0.1, queue, accelerometer, thumbs);
    // Both entries at 0.1 come out of one pump, in file order; a pump is not limited to one entry.
    EXPECT_EQ(queue.size(), 2u);
    input.pump(0.26, queue, accelerometer, thumbs);
    EXPECT_EQ(queue.size(), 2u) << "a tilt sets the reading rather than posting an event";
    EXPECT_EQ(accelerometer.reading(), (platform::Acceleration{0, 0, 1}));
    // The quit at 0.3 is still to come. The pump at 5 shows that an entry long overdue is
    // delivered and not skipped.
    EXPECT_FALSE(input.finished());
    input.pump(5, queue, accelerometer, thumbs);
    EXPECT_TRUE(input.finished());
    Event event;
    ASSERT_TRUE(queue.pop(event));
    EXPECT_DOUBLE_EQ(event.time, 0.1);
}

// A game on a slow machine shows its screens late: an await holds the
// script until the screen shows, and what follows comes as much later.
TEST(ScriptedInput, AnAwaitHoldsTheScriptUntilItsScreenShowsAndShiftsWhatFollows)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript("1 await igm\n1 focus lost\n3 focus gained\n"
                                           "4 await main_game\n4.5 quit\n",
                                           script, error))
        << error;
    platform::ManualClock clock;
    platform::Accelerometer accelerometer(clock);
    platform::DesktopThumbs thumbs(accelerometer);
    platform::ScriptedInput input(std::move(script));
    platform::EventQueue queue;
    input.showScreen("main_game");
    input.pump(2, queue, accelerometer, thumbs);
    EXPECT_TRUE(queue.empty()) << "held while another screen shows";
    input.showScreen("igm");
    // The first await was due at 1 and is met at 2.5, so 1.5 s is added to everything after it.
    // The focus loss, written for 1, is due at 2.5 and comes out of this same pump; the focus gain
    // moves from 3 to 4.5.
    input.pump(2.5, queue, accelerometer, thumbs);
    Event event;
    ASSERT_TRUE(queue.pop(event));
    EXPECT_EQ(event.type, EventType::ResignActive);
    EXPECT_DOUBLE_EQ(event.time, 2.5);
    input.pump(4.4, queue, accelerometer, thumbs);
    EXPECT_TRUE(queue.empty()) << "the next line comes 1.5 s later than its time";
    input.pump(4.5, queue, accelerometer, thumbs);
    ASSERT_TRUE(queue.pop(event));
    EXPECT_EQ(event.type, EventType::BecomeActive);
    // The screen shows already when the second await is due: no more delay.
    input.showScreen("main_game");
    // With the 1.5 s added, the second await is due at 5.5 and the quit at 6.0. This pump reaches
    // the await 0.4 s late, but its screen was already showing, so that lateness is not added: the
    // quit still comes at 6.0, not 6.4.
    input.pump(5.9, queue, accelerometer, thumbs);
    EXPECT_TRUE(queue.empty());
    input.pump(6.0, queue, accelerometer, thumbs);
    ASSERT_TRUE(queue.pop(event));
    EXPECT_EQ(event.type, EventType::Quit);
    EXPECT_TRUE(input.finished());
}

TEST(ScriptedInput, TypingGoesToTheKeyboardNotTheEventQueue)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript(
        "0.1 text abc\n0.1 key backspace\n0.2 key return\n0.2 key down Enter\n", script, error));
    platform::ManualClock clock;
    platform::Accelerometer accelerometer(clock);
    platform::DesktopThumbs thumbs(accelerometer);
    platform::Keyboard keyboard;
    TypingRecorder field;
    keyboard.setTarget(&field);
    platform::ScriptedInput input(std::move(script));
    platform::EventQueue queue;
    input.pump(0.15, queue, accelerometer, thumbs, keyboard);
    EXPECT_TRUE(queue.empty());
    keyboard.deliver();
    EXPECT_EQ(field.typed, "abc<BS>");
    // The return and the Enter key are both due in this pump. Had Enter been typed as well, the
    // field would show a second <RET>.
    input.pump(0.2, queue, accelerometer, thumbs, keyboard);
    keyboard.deliver();
    EXPECT_EQ(field.typed, "abc<BS><RET>") << "the thumbs' Enter is a key, not typing";
}

// A script's keys are a US keyboard's: each key going down types what the
// layout makes of it with the Shift and Caps Lock of the moment.
TEST(ScriptedInput, KeysTypeTheirLayoutsCharacters)
{
    InputScript script;
    std::string error;
    ASSERT_TRUE(platform::parseInputScript("0.1 key down Shift\n0.1 key down A\n0.1 key up A\n"
                                           "0.1 key up Shift\n0.1 key down N\n0.1 key up N\n"
                                           "0.1 key down Shift\n0.1 key down 2\n0.1 key up 2\n"
                                           "0.1 key up Shift\n0.1 key down CapsLock\n"
                                           "0.1 key up CapsLock\n0.1 key down B\n"
                                           "0.1 key up B\n0.1 key down Minus\n",
                                           script, error))
        << error;
    platform::ManualClock clock;
    platform::Accelerometer accelerometer(clock);
    platform::DesktopThumbs thumbs(accelerometer);
    platform::Keyboard keyboard;
    TypingRecorder field;
    keyboard.setTarget(&field);
    platform::ScriptedInput input(std::move(script));
    platform::EventQueue queue;
    // All the keys fall due in one pump, so each character must be settled as its key goes down,
    // not from the modifiers left at the end. Shift with A gives "A", N alone "n", Shift with 2
    // "@". Caps Lock stays on after its key is released, so B gives "B", but it leaves Minus as
    // "-".
    input.pump(0.1, queue, accelerometer, thumbs, keyboard);
    keyboard.deliver();
    EXPECT_EQ(field.typed, "An@B-");
}

// A headless run whose loop makes the recorder the first responder when a
// touch ends on it, as a tap on a text field does.
TEST(ScriptedInput, TextTypedWithTheTapThatFocusesAFieldReachesIt)
{
    testsupport::TempDir folder;
    std::string path = folder.file("typing.txt");
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before the run opens it.
    std::ofstream(path) << "0.1 text before any field\n"
                           "0.5 touch 0 began 100 100\n"
                           "0.5 touch 0 ended 100 100\n"
                           "0.5 text Ann & Bob\n"
                           "0.6 key backspace\n"
                           "0.7 key return\n"
                           "0.8 text after the return\n"
                           "1 quit\n";
    TypingRecorder field;
    // Return takes the target away, as a field does when it closes, so the line at 0.8 has nowhere
    // to go.
    field.onReturn = [] { platform::keyboard().setTarget(nullptr); };
    KeyboardTaken hidden(nullptr);

    // The tap's end and the text share the time 0.5, and the target is set only when the handler
    // sees that end. The text must therefore wait until the frame's events have been handled. The
    // line at 0.1 has no target and is lost, not saved up for the field.
    auto events = runHeadless(path,
                              [&](const Event& event)
                              {
                                  if (event.type == EventType::Touch &&
                                      event.touch.phase == TouchPhase::Ended)
                                      platform::keyboard().setTarget(&field);
                              });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(field.typed, "Ann & Bob<BS><RET>");
}

TEST(ScriptedInput, AHeadlessRunReplaysToTheSameEventsEveryTime)
{
    testsupport::TempDir folder;
    std::string path = folder.file("input.txt");
    std::ofstream(path) << exampleScript;

    std::vector<Event> first = runHeadless(path);
    std::vector<Event> second = runHeadless(path);
    ASSERT_FALSE(first.empty());
    // This compares whole events, times included, not just their order.
    EXPECT_EQ(first, second);

    // Touches and the rest in file order, tilt readings every 0.1 s, quit last.
    std::vector<Event> touches;
    int readings = 0;
    for (const Event& event : first)
    {
        if (event.type == EventType::Touch)
            touches.push_back(event);
        if (event.type == EventType::Acceleration)
        {
            ++readings;
            // A reading may come up to a frame after its tenth of a second, and 0.017 is 1/60
            // rounded up. The added 1e-9 helps a time stored just below a multiple, such as 0.3,
            // whose remainder would otherwise be near 0.1 instead of 0.
            EXPECT_NEAR(std::fmod(event.time + 1e-9, 0.1), 0.0, 0.017) << describe(event);
            // The script tilts at 0.30, so a reading around that moment may still hold the old
            // value; later ones must hold the new.
            if (event.time > 0.31)
            {
                EXPECT_EQ(event.acceleration, (platform::Acceleration{-0.7f, 0.25f, -0.7f}));
            }
        }
    }
    // One at each tenth from 0.1 to 0.6; the last falls due at the time of the quit.
    EXPECT_EQ(readings, 6);
    ASSERT_EQ(touches.size(), 7u);
    EXPECT_EQ(touches[0].touch.phase, TouchPhase::Began);
    EXPECT_NEAR(touches[0].time, 0.05, 1.0 / 60);
    // The run ends at the quit, in the frame that delivered it.
    auto quit = std::find_if(first.begin(), first.end(),
                             [](const Event& event) { return event.type == EventType::Quit; });
    ASSERT_NE(quit, first.end());
    EXPECT_NEAR(quit->time, 0.6, 1.0 / 60);
    // Only the times are compared, because other events of the same frame, such as a reading, may
    // follow the quit in the list.
    EXPECT_EQ(first.back().time, quit->time);
}
