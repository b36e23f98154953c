/*
 * Checks typing into text fields and text views, from queued keyboard input to delegate calls.
 * Text and keys wait in the keyboard until deliver hands them to the first responder, of which
 * there is one at most; type and press do both steps at once. The delegates log what they are
 * told, and their answers steer whether editing begins and which changes pass. The last test does
 * without the fixture and runs a script through the platform, with a loop that passes the touches
 * to a window.
 */
#include "TypingRecorder.h"
#include "UiFixture.h"

#include "TestSupport.h"

#include "platform/Keyboard.h"
#include "platform/Platform.h"
#include "platform/toolkit/TextField.h"
#include "platform/toolkit/TextView.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using platform::keyboard;
using platform::Typing;
using toolkit::TextField;
using toolkit::TextRange;
using toolkit::TextResponder;
using toolkit::TextView;

namespace
{

// Writes down every call and answers as told.
struct FieldDelegate : toolkit::TextFieldDelegate
{
    bool textFieldShouldBeginEditing(TextField&) override
    {
        log.push_back("should begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField& field) override
    {
        log.push_back("began with \"" + field.text() + "\"");
    }
    void textFieldDidEndEditing(TextField&) override { log.push_back("ended"); }
    bool textFieldShouldReturn(TextField& field) override
    {
        log.push_back("return");
        // Ending the editing inside the callback logs "ended" right after "return", before the
        // field has its answer.
        field.resignFirstResponder();
        return true;
    }
    // Compares the length before the change with the limit. At a limit of 4, "cd" after "ab"
    // passes because 2 < 4, and "e" after "abcd" fails because 4 is not less than 4. A deletion
    // has an empty replacement and passes at once.
    bool textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                         std::string_view replacement) override
    {
        // As the review form's width limit: inserts stop at a length, deletions pass.
        return replacement.empty() || field.length() + range.length < limit;
    }

    std::vector<std::string> log;
    bool allowBegin = true;
    std::size_t limit = 100;
};

struct ViewDelegate : toolkit::TextViewDelegate
{
    bool textViewShouldChangeText(TextView&, TextRange range, std::string_view replacement) override
    {
        // Written as place+length=text: "5+0= game" inserts at 5, and "13+1=" deletes one
        // character at 13.
        changes.push_back(std::to_string(range.location) + "+" + std::to_string(range.length) +
                          "=" + std::string(replacement));
        return true;
    }
    void textViewDidChange(TextView&) override { ++changed; }
    void textViewDidEndEditing(TextView& view) override
    {
        // The review's end of editing: a selection longer than the text.
        view.setSelectedRange({0, 90});
    }

    std::vector<std::string> changes;
    int changed = 0;
};

class UiTextField : public testsupport::UiFixture
{
protected:
    void TearDown() override
    {
        // The keyboard is shared by the tests, so a responder left over must let go of it and
        // queued typing must be used up before the fixture is taken down.
        if (TextResponder* editing = TextResponder::firstResponder())
            editing->resignFirstResponder();
        keyboard().deliver();
        UiFixture::TearDown();
    }

    static void type(std::string_view text)
    {
        keyboard().type(text);
        keyboard().deliver();
    }
    static void press(Typing key)
    {
        keyboard().press(key);
        keyboard().deliver();
    }
    static toolkit::Touch tap(toolkit::TouchPhase phase, float x, float y)
    {
        return {phase, {x, y}, {x, y}, 1, 0};
    }
};

} // namespace

TEST_F(UiTextField, TypingInsertsDeletesAndReturnsThroughTheKeyboard)
{
    auto field = std::make_shared<TextField>(toolkit::Rect{10, 150, 200, 25});
    FieldDelegate delegate;
    field->setDelegate(&delegate);
    window_->addSubview(field);

    // No field is the responder yet, so this text is dropped; it must not turn up when the field
    // gets the keyboard later.
    type("typed before any field");
    EXPECT_TRUE(field->text().empty());

    // A tap that lifts on the field makes it the first responder.
    field->touchesBegan(tap(toolkit::TouchPhase::Began, 50, 160));
    EXPECT_FALSE(field->isFirstResponder());
    field->touchesEnded(tap(toolkit::TouchPhase::Ended, 50, 160));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(keyboard().active());

    type("Ann & B");
    // Two bytes but one character, an e with an acute accent, so the next Backspace has to take
    // both.
    type("\xc3\xa9");
    EXPECT_EQ(field->text(), "Ann & B\xc3\xa9");
    press(Typing::Backspace);
    EXPECT_EQ(field->text(), "Ann & B") << "Backspace takes a whole character";
    press(Typing::Backspace);
    type("Bob");
    EXPECT_EQ(field->text(), "Ann & Bob");
    press(Typing::Return);
    EXPECT_EQ(field->text(), "Ann & Bob") << "a field holds no line break";
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(keyboard().active());
    EXPECT_EQ(delegate.log,
              (std::vector<std::string>{"should begin", "began with \"\"", "return", "ended"}));
    type("after");
    EXPECT_EQ(field->text(), "Ann & Bob");
}

TEST_F(UiTextField, ClearOnBeginAndTheDelegateDecideWhatEditingDoes)
{
    struct Case
    {
        const char* what;
        bool clears;
        bool allowBegin;
        bool editing;
        const char* text;
    };
    // The last case asks for clearing and is refused, yet the text stays: the delegate is asked
    // before anything is cleared.
    const Case cases[] = {
        {"keeps the text", false, true, true, "Nickname"},
        {"clears on begin", true, true, true, ""},
        {"the delegate refuses", true, false, false, "Nickname"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TextField field;
        FieldDelegate delegate;
        delegate.allowBegin = c.allowBegin;
        field.setDelegate(&delegate);
        field.setText("Nickname");
        field.setClearsOnBeginEditing(c.clears);
        EXPECT_EQ(field.becomeFirstResponder(), c.editing);
        EXPECT_EQ(field.isFirstResponder(), c.editing);
        EXPECT_EQ(field.text(), c.text);
        if (c.editing)
        {
            EXPECT_EQ(delegate.log.back(), "began with \"" + std::string(c.text) + "\"")
                << "the delegate sees the cleared text";
        }
        // The field was declared first and is destroyed after the delegate, so it ends editing and
        // drops the pointer before both go.
        field.resignFirstResponder();
        field.setDelegate(nullptr);
    }

    TextField disabled;
    disabled.setEnabled(false);
    EXPECT_FALSE(disabled.becomeFirstResponder());
    EXPECT_EQ(disabled.hitTest({1, 1}), nullptr) << "a disabled field takes no tap";
}

TEST_F(UiTextField, TheWidthLimitStopsInsertsButNeverDeletions)
{
    TextField field;
    FieldDelegate delegate;
    delegate.limit = 4;
    field.setDelegate(&delegate);
    field.becomeFirstResponder();
    type("ab");
    type("cd");
    type("e");
    EXPECT_EQ(field.text(), "abcd");
    press(Typing::Backspace);
    press(Typing::Backspace);
    EXPECT_EQ(field.text(), "ab");
    type("x");
    EXPECT_EQ(field.text(), "abx");
    // The field is still the first responder and is destroyed after the delegate, so its end of
    // editing must find no delegate to call.
    field.setDelegate(nullptr);
}

TEST_F(UiTextField, OneFirstResponderAtATimeAndNoneOnceItLeaves)
{
    auto nickname = std::make_shared<TextField>(toolkit::Rect{10, 150, 200, 25});
    auto email = std::make_shared<TextField>(toolkit::Rect{10, 180, 200, 25});
    FieldDelegate first, second;
    nickname->setDelegate(&first);
    email->setDelegate(&second);
    window_->addSubview(nickname);
    window_->addSubview(email);

    ASSERT_TRUE(nickname->becomeFirstResponder());
    ASSERT_TRUE(email->becomeFirstResponder());
    EXPECT_FALSE(nickname->isFirstResponder());
    EXPECT_EQ(first.log.back(), "ended") << "the old responder ends before the new one begins";
    EXPECT_EQ(keyboard().target(), email.get());
    type("a@b.c");
    EXPECT_EQ(email->text(), "a@b.c");
    EXPECT_TRUE(nickname->text().empty());

    // Leaving the window gives the keyboard up.
    email->removeFromSuperview();
    // The local pointer still holds the field, so it is leaving the window that ended the editing,
    // not destruction.
    EXPECT_EQ(TextResponder::firstResponder(), nullptr);
    EXPECT_FALSE(keyboard().active());
    EXPECT_EQ(second.log.back(), "ended");

    // A responder that goes away leaves no keyboard pointing at it.
    {
        TextField shortLived;
        ASSERT_TRUE(shortLived.becomeFirstResponder());
        // Left undelivered: the field is destroyed while text for it waits, and the deliver below
        // must not reach it.
        keyboard().type("queued");
    }
    EXPECT_EQ(keyboard().target(), nullptr);
    keyboard().deliver();
    // The window may hold the nickname field after the local delegates are gone, so the pointers
    // are cleared.
    nickname->setDelegate(nullptr);
    email->setDelegate(nullptr);
}

TEST_F(UiTextField, ATextViewTakesLineBreaksAndKeepsItsSelectionInItsText)
{
    auto review = std::make_shared<TextView>(toolkit::Rect{0, 204, 320, 90});
    ViewDelegate delegate;
    review->setDelegate(&delegate);
    window_->addSubview(review);
    review->setText("Great");
    ASSERT_TRUE(review->becomeFirstResponder());
    EXPECT_EQ(review->selectedRange(), (TextRange{5, 0})) << "the caret at the end";
    type(" game");
    press(Typing::Return);
    type("5/5");
    press(Typing::Backspace);
    EXPECT_EQ(review->text(), "Great game\n5/");
    // Places count the line break: "Great game" is 10 long, the break goes in at 10, "5/5" at 11,
    // and Backspace takes the character at 13. The text given by setText is not among the changes.
    EXPECT_EQ(delegate.changes,
              (std::vector<std::string>{"5+0= game", "10+0=\n", "11+0=5/5", "13+1="}));
    EXPECT_EQ(delegate.changed, 4);
    EXPECT_EQ(review->drawnLines().size(), 2u);

    review->resignFirstResponder();
    // The text is 13 long: 11 up to and with the line break, and 2 for "5/".
    EXPECT_EQ(review->selectedRange(), (TextRange{0, 13})) << "a selection of 90 cut to the text";
    review->setText("ok");
    EXPECT_EQ(review->selectedRange(), (TextRange{0, 2}));

    TextView readOnly;
    readOnly.setEditable(false);
    EXPECT_FALSE(readOnly.becomeFirstResponder());
    EXPECT_EQ(readOnly.hitTest({1, 1}), nullptr);
    review->setDelegate(nullptr);
}

// The whole road: a headless run's scripted tap reaches the field through the
// window, and the text and keys typed in the same frame reach the field.
TEST(UiTextFieldScript, AScriptTypesIntoTheFieldItTapped)
{
    testsupport::TempDir folder;
    const std::string path = folder.file("typing.txt");
    // The stream is a temporary, closed at the end of the statement, so the script is complete
    // before the platform opens it. The tap and the first text share the time 0.10. The Backspace
    // takes the "+" and leaves the space before it.
    std::ofstream(path) << "0.10 touch 0 began 100 160\n"
                           "0.10 touch 0 ended 100 160\n"
                           "0.10 text Ann & Bob = +\n"
                           "0.20 key backspace\n"
                           "0.30 key return\n"
                           "0.40 text lost: the keyboard is hidden\n"
                           "0.50 quit\n";
    toolkit::Window window;
    auto field = std::make_shared<TextField>(toolkit::Rect{10, 150, 300, 25});
    FieldDelegate delegate;
    field->setDelegate(&delegate);
    window.addSubview(field);

    platform::PlatformOptions options;
    options.headless = true;
    options.fixedFrameTime = 1.0 / 60.0;
    options.scriptPath = path;
    platform::Platform phone;
    ASSERT_TRUE(phone.open(options));
    auto phase = [](platform::TouchPhase phase)
    {
        // The platform and the toolkit have phase types of their own. Cancelled, like a value
        // outside the list, leaves the switch for the return below it.
        switch (phase)
        {
        case platform::TouchPhase::Began:
            return toolkit::TouchPhase::Began;
        case platform::TouchPhase::Moved:
            return toolkit::TouchPhase::Moved;
        case platform::TouchPhase::Ended:
            return toolkit::TouchPhase::Ended;
        case platform::TouchPhase::Cancelled:
            break;
        }
        return toolkit::TouchPhase::Cancelled;
    };
    // Nothing here calls deliver, so the platform does it, and only after the frame's touches have
    // been polled: text handed over before the tap would find no responder. The script's quit ends
    // the loop.
    while (phone.waitForFrame())
        for (platform::Event event; phone.pollEvent(event);)
            if (event.type == platform::EventType::Touch)
                window.touch(phase(event.touch.phase), event.touch.x, event.touch.y);
    EXPECT_EQ(field->text(), "Ann & Bob = ");
    EXPECT_FALSE(field->isFirstResponder()) << "its delegate ended editing at the Return";
    EXPECT_EQ(delegate.log.back(), "ended");
    field->setDelegate(nullptr);
}
