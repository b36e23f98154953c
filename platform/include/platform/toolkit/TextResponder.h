// What a text field and a text view share: text in a font, colour and
// alignment, and being the first responder, the one view the keyboard types
// into. Becoming the first responder takes the keyboard (the one that had it
// gives it up first); giving it up hides the keyboard. A view that leaves its
// window or goes away gives the keyboard up. The caret stays at the end of
// the text; ranges count characters (code points).
#pragma once

#include "platform/Keyboard.h"
#include "platform/toolkit/Font.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/View.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit
{

struct TextRange
{
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

class TextResponder : public View, public platform::KeyboardTarget
{
public:
    // Seconds the caret shows, then hides.
    static constexpr double CaretBlink = 0.5;

    explicit TextResponder(const Rect& frame = {});
    ~TextResponder() override;

    // The view being edited, null when the keyboard is hidden.
    static TextResponder* firstResponder();
    bool isFirstResponder() const { return firstResponder() == this; }
    // False when the view cannot edit now or its delegate refuses.
    bool becomeFirstResponder();
    // Always gives the keyboard up; true.
    bool resignFirstResponder();

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    // Characters (code points) in the text.
    std::size_t length() const;
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }

    // A tap that lifts inside an editing-capable view makes it the first
    // responder.
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch&) override {}
    void didMoveToWindow() override;

protected:
    virtual bool canEdit() const = 0;
    // The delegate's say and word, around taking and giving up the keyboard.
    virtual bool shouldBeginEditing() = 0;
    virtual void willBeginEditing() {}
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;

    // Replaces the range with the text (no checks), keeping the caret at the end.
    void replace(TextRange range, std::string_view replacement);
    // The last character's range, empty when there is none.
    TextRange lastCharacter() const;
    // The caret, a bar of the line's height at the point, while editing and
    // in the blink's shown half.
    void drawCaret(DrawContext& context, Point topLeft, float height) const;

private:
    std::string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
};

} // namespace toolkit
