// Multi-line text wrapped at words in the view's width less its insets:
// read-only (a page's name and description) or editable (a review). Editable,
// a tap makes it the first responder; typed text and Return's line breaks go
// in at the end and Backspace takes the last character away, each asked of
// the delegate first. Text taller than the view shows its end while edited.
#pragma once

#include "platform/toolkit/TextResponder.h"

#include <vector>

namespace toolkit
{

class TextView;

class TextViewDelegate
{
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    // Typing asks before the range (characters) becomes the replacement; an
    // empty replacement deletes, "\n" is a Return.
    virtual bool textViewShouldChangeText(TextView&, TextRange /*range*/,
                                          std::string_view /*replacement*/)
    {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

class TextView : public TextResponder
{
public:
    // Points between the bounds and the text, left and right, and at the top.
    static constexpr float InsetX = 8;
    static constexpr float InsetTop = 8;

    explicit TextView(const Rect& frame = {});

    bool editable() const { return editable_; }
    // Making a view being edited read-only ends the editing.
    void setEditable(bool editable);
    // Kept for the pages that set it; the view never scrolls by a finger.
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }

    // Kept within the text: a range past its end is cut to it.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);

    // Not owned; cleared by setDelegate(nullptr) before it goes away.
    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }

    // Setting the text keeps the selection within it.
    void setText(std::string text) override;

    // The keyboard's typing.
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void insertReturn() override;

    // The lines as drawn, wrapped in the width less the insets.
    std::vector<std::u32string> drawnLines() const;

    View* hitTest(Point point) override;
    void draw(DrawContext& context) override;

protected:
    bool canEdit() const override { return editable_; }
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    void didEndEditing() override;

private:
    void change(TextRange range, std::string_view replacement);

    bool editable_ = true;
    bool scrollEnabled_ = true;
    TextRange selection_;
    TextViewDelegate* delegate_ = nullptr;
};

} // namespace toolkit
