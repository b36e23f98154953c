/*
 * Checks that typed text and pressed keys wait in a queue until deliver() hands them, in order, to
 * the target set at that moment. A TypingRecorder serves as the target and writes down what
 * reaches it, with keys as marks among the letters, so one string shows both content and order.
 */
#include "TypingRecorder.h"

#include "platform/Keyboard.h"

#include <gtest/gtest.h>

using platform::Keyboard;
using platform::Typing;

TEST(Keyboard, DeliversTypingInOrderToTheFirstResponder)
{
    Keyboard keyboard;
    TypingRecorder field;
    keyboard.setTarget(&field);
    keyboard.type("Ann ");
    keyboard.type("& Bob");
    keyboard.press(Typing::Backspace);
    keyboard.type("\xc3\xa9");
    keyboard.press(Typing::Return);
    EXPECT_TRUE(field.typed.empty()) << "nothing reaches the target before delivery";
    keyboard.deliver();
    EXPECT_EQ(field.typed, "Ann & Bob<BS>\xc3\xa9<RET>");
    EXPECT_FALSE(keyboard.pending());
}

TEST(Keyboard, DropsWhatNoFirstResponderTakesAndWhatIsNotText)
{
    Keyboard keyboard;
    keyboard.type("lost");
    keyboard.press(Typing::Return);
    keyboard.deliver();
    EXPECT_FALSE(keyboard.pending()) << "typing with the keyboard hidden goes nowhere";

    TypingRecorder field;
    keyboard.setTarget(&field);
    // Each string is refused whole: the good letter before the control byte is lost with it. The
    // rest hold a tab, incomplete UTF-8, an encoded surrogate and DEL.
    for (const char* bad : {"a\x01", "tab\there", "\xff", "\xc3", "\xed\xa0\x80", "\x7f"})
        keyboard.type(bad);
    keyboard.type("");
    keyboard.deliver();
    EXPECT_EQ(field.typed, "");
}

TEST(Keyboard, AReturnThatMovesEditingOnSendsTheRestToTheNextResponder)
{
    Keyboard keyboard;
    TypingRecorder nickname, email;
    // The callback runs inside deliver(), so the target changes while later entries are still
    // queued.
    nickname.onReturn = [&] { keyboard.setTarget(&email); };
    email.onReturn = [&] { keyboard.setTarget(nullptr); };
    keyboard.setTarget(&nickname);
    keyboard.type("ann");
    keyboard.press(Typing::Return);
    keyboard.type("a@b.c");
    keyboard.press(Typing::Return);
    keyboard.type("after the keyboard went away");
    keyboard.deliver();
    EXPECT_EQ(nickname.typed, "ann<RET>");
    EXPECT_EQ(email.typed, "a@b.c<RET>");
    EXPECT_FALSE(keyboard.active());
    EXPECT_FALSE(keyboard.pending());
}
