// A one-line text field: text or, while empty, a grey placeholder, in a
// border of its style. A tap makes it the first responder; typed text goes
// in at the end, Backspace takes the last character away, and Return asks
// the delegate (a field holds no line break). Clear-on-begin empties it when
// editing begins. A disabled field shows its text and takes no tap.
#pragma once

#include "platform/toolkit/TextResponder.h"

namespace toolkit
{

class TextField;

class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    // Return was typed; the field does nothing more itself.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    // Typing asks before the range (characters) becomes the replacement; an
    // empty replacement deletes.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange /*range*/,
                                                 std::string_view /*replacement*/)
    {
        return true;
    }
};

enum class TextBorderStyle
{
    None,
    Line,
    Bezel,
    RoundedRect,
};

// Kept for the pages that choose them; the desktop's keyboard is one.
enum class KeyboardType
{
    Default,
    EmailAddress,
};

enum class Autocapitalization
{
    None,
    Words,
    Sentences,
    AllCharacters,
};

class TextField : public TextResponder
{
public:
    explicit TextField(const Rect& frame = {});

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text) { placeholder_ = std::move(text); }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBegin_ = clears; }
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle style) { border_ = style; }
    bool enabled() const { return enabled_; }
    // Disabling a field being edited ends the editing.
    void setEnabled(bool enabled);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    Autocapitalization autocapitalization() const { return capitals_; }
    void setAutocapitalization(Autocapitalization capitals) { capitals_ = capitals; }

    // Not owned; cleared by setDelegate(nullptr) before it goes away.
    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    // The keyboard's typing.
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void insertReturn() override;

    View* hitTest(Point point) override;
    void draw(DrawContext& context) override;

    // Where the text starts left and right of the bounds for the border.
    float textInset() const;

protected:
    bool canEdit() const override { return enabled_; }
    bool shouldBeginEditing() override;
    void willBeginEditing() override;
    void didBeginEditing() override;
    void didEndEditing() override;

private:
    std::string placeholder_;
    bool clearsOnBegin_ = false;
    TextBorderStyle border_ = TextBorderStyle::None;
    bool enabled_ = true;
    KeyboardType keyboardType_ = KeyboardType::Default;
    Autocapitalization capitals_ = Autocapitalization::Sentences;
    TextFieldDelegate* delegate_ = nullptr;
};

} // namespace toolkit
