/*
 * Builds the review form, handles its editing and sends what was written. The form is the root
 * page of a navigation controller that can push a list of games over it; the choice made ends up
 * as a button title and a game code. Editing callbacks shift the layout to make room for the text
 * and clear the prompts. Sending checks the fields, locks the page and starts the post, which a
 * repeating timer polls until it is posted or failed; then the page is unlocked and an alert
 * shown. The building step must come before any other use, since the handlers rely on its views.
 */
#include "ZELReviewView.h"

#include "ZEL.h"
#include "ZELGame.h"
#include "ZELScreenKit.h"
#include "ZELTrace.h"

#include "platform/toolkit/ActivityIndicator.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RoundedButton.h"
#include "platform/toolkit/TabBarController.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/Timer.h"
#include "platform/toolkit/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace zel
{

// Read at the start of each post, so a changed value holds from the next post on, for every form.
long ReviewWriteViewController::s_timeoutMs = ReviewPost::kTimeoutMs;

namespace
{

constexpr float kFieldHeight = 25;
constexpr float kReviewHeight = 90;
// The labels' tags: a pale grey that the black words read on.
constexpr float kTagLeft = 4;
// Less than a field's 25: build sets a tag 3 below its label's top, so it covers points 3 to 20 of
// the label's height.
constexpr float kTagHeight = 17;
constexpr toolkit::Color kTagColour = toolkit::Color::rgb8(232, 236, 242);

// Counts code points, not bytes, so accented or Asian texts are not taken for longer than they are
// when a font size is picked by length.
std::size_t characters(const std::string& text)
{
    return toolkit::decodeUtf8(text).size();
}

float labelWidth(const std::string& text, const toolkit::Font& font)
{
    return screens::measure(text, font, {320, 480}, toolkit::LineBreak::TailTruncation).width;
}

// The image turned a quarter clockwise, as the arrow inside the choice
// button points.
toolkit::ImagePtr quarterTurned(const toolkit::ImagePtr& image)
{
    if (image == nullptr)
        return nullptr;
    const int w = image->width();
    const int h = image->height();
    // Four bytes a pixel. The result swaps the sides: an image 3 wide and 2 high becomes 2 wide
    // and 3 high, its pixel (0, 0) landing at (1, 0) and (2, 1) at (0, 2).
    std::vector<std::uint8_t> turned(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // (x, y) goes to (h - 1 - y, x) in an image h wide.
            const std::size_t from = (static_cast<std::size_t>(y) * w + x) * 4;
            const std::size_t to = (static_cast<std::size_t>(x) * h + (h - 1 - y)) * 4;
            std::copy_n(image->rgba().begin() + static_cast<std::ptrdiff_t>(from), 4,
                        turned.begin() + static_cast<std::ptrdiff_t>(to));
        }
    return toolkit::Image::fromRgba(h, w, std::move(turned));
}

// Serves for the captions of the nickname and the text as well, which build disables afterwards.
// The clear background lets the backdrop show through.
std::shared_ptr<toolkit::TextField> field(const toolkit::Rect& frame, const std::string& text,
                                          const toolkit::Font& font, const toolkit::Color& color)
{
    auto made = std::make_shared<toolkit::TextField>(frame);
    made->setText(text);
    made->setFont(font);
    made->setTextColor(color);
    made->setBackgroundColor(toolkit::Color::clear());
    return made;
}

// Printable bytes of a reply, for the console.
std::string printable(const std::string& reply)
{
    // Newlines are kept and other unprintable bytes become "?". The cast matters: isprint is
    // undefined for the negative values a plain char may hold.
    std::string shown;
    for (const char c : reply)
        shown += std::isprint(static_cast<unsigned char>(c)) || c == '\n' ? c : '?';
    return shown;
}

} // namespace

bool noCharactersInString(const std::string& text)
{
    // True for an empty text too, since there is nothing to fail the test. Only spaces and
    // newlines count as blank; a tab is a character here.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; });
}

// Gives the name back whole when it fits; otherwise drops two characters at a time from its end
// until the rest fits, then adds "...". With five characters of which two would fit, it goes from
// 5 to 3 to 1 and returns the first character and the dots. The second argument of the width
// function is the height of the box measured in: 100 for the whole name, 50 while shortening.
std::string shortenedGameName(const std::string& name, float limit,
                              const std::function<float(const std::string&, float)>& width)
{
    if (width(name, 100) <= limit)
        return name;
    // Cutting whole code points keeps a multi-byte character from being split into invalid UTF-8.
    std::u32string shortened = toolkit::decodeUtf8(name);
    // An empty name ends the loop even when "nothing" does not fit.
    while (!shortened.empty() && width(toolkit::encodeUtf8(shortened), 50) > limit)
        shortened.resize(shortened.size() >= 2 ? shortened.size() - 2 : 0);
    return toolkit::encodeUtf8(shortened) + "...";
}

// ---------------------------------------------------------------- the form

ReviewWriteViewController::ReviewWriteViewController() = default;

// The timer's callback captures this form and the text views hold it as their delegate, so both
// ties are cut before it goes. The null checks cover a form that was never built.
ReviewWriteViewController::~ReviewWriteViewController()
{
    trace(128, "Releasing ReviewWriteViewController\n");
    if (m_pollTimer != nullptr)
        m_pollTimer->invalidate();
    for (toolkit::TextField* text : {fromTextField.get(), eMailTextField.get()})
        if (text != nullptr)
            text->setDelegate(nullptr);
    if (reviewTextView != nullptr)
        reviewTextView->setDelegate(nullptr);
}

std::shared_ptr<ReviewWriteViewController>
ReviewWriteViewController::make(const toolkit::ImagePtr& background)
{
    // The constructor leaves the views null, so a form made without build would fail at its first
    // handler.
    auto review = std::make_shared<ReviewWriteViewController>();
    review->build(background);
    return review;
}

void ReviewWriteViewController::build(const toolkit::ImagePtr& background)
{
    // May be null; the form is then built without the module's images.
    ZEL* module = ZEL::s_zelInstance;
    m_subVC = std::make_shared<toolkit::ViewController>();
    const toolkit::ViewPtr& form = m_subVC->view();

    backgroundImageView = std::make_shared<toolkit::ImageView>(background);
    form->addSubview(backgroundImageView);
    const std::string title = screens::text(12);
    // A title of more than 18 characters gets the smaller font to fit the same frame.
    m_titleLabel[0] =
        screens::titleLabel({90, 12, 220, 25}, title, characters(title) > 18 ? 20.0f : 22.0f);
    form->addSubview(m_titleLabel[0]);
    m_backButton = screens::backButton([this] { quitZEL(); });
    form->addSubview(m_backButton);

    // The game choice, with its arrow inside.
    const std::string choose = screens::text(39);
    m_chooseGameButton = std::make_shared<toolkit::RoundedButton>(toolkit::Rect{15, 50, 290, 50});
    m_chooseGameButton->setTitle(choose);
    m_chooseGameButton->setTitleColor(toolkit::Color::black());
    m_chooseGameButton->titleLabel().setFont(
        toolkit::Font::boldSystem(characters(choose) < 11 ? 20.0f : 18.0f));
    m_chooseGameButton->setAction([this](toolkit::Button&) { showGameList(); });
    const toolkit::Rect choice = m_chooseGameButton->frame();
    // In the button's own coordinates: 290 + 15 - 40 = 265, so the 20-point arrow ends 5 points
    // short of the right edge, and 15 points above and below centre it in the height of 50.
    m_arrowUpImage =
        std::make_shared<toolkit::ImageView>(toolkit::Rect{choice.width + 15 - 40, 15, 20, 20});
    if (module != nullptr)
        m_arrowUpImage->setImage(quarterTurned(screens::uiImage(module->m_arrowUpImage)));
    m_chooseGameButton->addSubview(m_arrowUpImage);
    form->addSubview(m_chooseGameButton);

    const toolkit::ImagePtr sendImage =
        module != nullptr ? screens::uiImage(module->m_sendButtonImage) : nullptr;
    // Stands 5 points under the game choice, at 50 + 50 + 5 = 105, and ends at 144, where the
    // separator is drawn.
    m_sendButton =
        std::make_shared<toolkit::Button>(toolkit::Rect{230, choice.y + choice.height + 5, 85, 39});
    m_sendButton->setBackgroundImage(sendImage);
    m_sendButton->titleLabel().setFont(toolkit::Font::system(16));
    m_sendButton->setAction([this](toolkit::Button&) { postReview(); });
    const toolkit::Rect send = m_sendButton->frame();
    // The words are a label of their own, set 4 points higher than the button's frame.
    m_sendText =
        screens::plainLabel(send.offset(0, -4), screens::text(14), toolkit::Font::system(16),
                            toolkit::Color::white(), toolkit::TextAlignment::Center);
    // Mirrors the send button on the left and shares its image. It starts invisible;
    // setCancelShown brings it up with its words while something is edited.
    m_cancelButton = std::make_shared<toolkit::Button>(toolkit::Rect{10, send.y, 85, 39});
    m_cancelButton->setBackgroundImage(sendImage);
    m_cancelButton->setAlpha(0);
    m_cancelButton->setAction([this](toolkit::Button&) { cancelQWERTY(); });
    m_cancelText = screens::plainLabel(m_cancelButton->frame().offset(0, -4), screens::text(16),
                                       toolkit::Font::system(16), toolkit::Color::white(),
                                       toolkit::TextAlignment::Center);
    m_cancelText->setAlpha(0);

    // Three separators are made; the second is shown.
    for (auto& separator : reviewFieldSep)
    {
        separator = std::make_shared<toolkit::ImageView>(toolkit::Rect{0, send.bottom(), 320, 1});
        separator->setBackgroundColor(toolkit::Color::black());
    }
    form->addSubview(reviewFieldSep[1]);

    const toolkit::Font bold14 = toolkit::Font::boldSystem(14);
    // Each row below hangs from the one above. With the separator's bottom at 145, the nickname
    // row is at 150, the email caption at 165, its field at 169, the review caption at 187 and the
    // text at 204.
    const float separatorBottom = reviewFieldSep[1]->frame().bottom();
    const std::string nickname = screens::text(4);
    fromLabel = field({10, separatorBottom + 5, 320, kFieldHeight}, nickname, bold14,
                      toolkit::Color::black());
    // This caption is a text field, so it has to be disabled or a tap would start editing it.
    fromLabel->setEnabled(false);
    form->addSubview(fromLabel);
    // The caption's words start at 10 and get a gap of 5 after them: words 62.4 wide put the field
    // at 77 and leave it 243 of the page's 320 points.
    const float n = std::floor(labelWidth(nickname, bold14) + 10 + 5);
    fromTextField = field({n, fromLabel->frame().y, 320 - n, kFieldHeight}, screens::text(24),
                          bold14, screens::kTitleColor);
    // Wipes the prompt at the first edit only; textFieldDidBeginEditing turns this off, so a name
    // already typed survives later edits.
    fromTextField->setClearsOnBeginEditing(true);
    fromTextField->setDelegate(this);
    form->addSubview(fromTextField);

    const std::string email = screens::text(35);
    eMailLabel =
        screens::plainLabel({10, fromLabel->frame().bottom() - 10, 320, kFieldHeight}, email,
                            bold14, toolkit::Color::black(), toolkit::TextAlignment::Left);
    form->addSubview(eMailLabel);
    const float e = std::floor(labelWidth(email, bold14) + 10 + 5);
    const std::string emailDefault = screens::text(36);
    // A default text of more than 38 characters gets the smaller font; textFieldDidBeginEditing
    // applies the same limit to what the field then holds.
    eMailTextField = field({e, eMailLabel->frame().y + 4, 320 - e, kFieldHeight}, emailDefault,
                           toolkit::Font::boldSystem(characters(emailDefault) > 38 ? 12.0f : 14.0f),
                           screens::kTitleColor);
    eMailTextField->setKeyboardType(toolkit::KeyboardType::EmailAddress);
    eMailTextField->setAutocapitalization(toolkit::Autocapitalization::None);
    eMailTextField->setClearsOnBeginEditing(true);
    eMailTextField->setDelegate(this);
    form->addSubview(eMailTextField);

    reviewLabel = field({10, eMailLabel->frame().bottom() - 3, 320, kFieldHeight}, screens::text(6),
                        bold14, toolkit::Color::black());
    reviewLabel->setEnabled(false);
    form->addSubview(reviewLabel);

    // Each tag reaches from the page's edge to just past its label's words,
    // short of the field beside it, and round the words' line.
    const std::pair<const toolkit::View*, const std::string*> tagged[3] = {
        {fromLabel.get(), &nickname}, {eMailLabel.get(), &email}, {reviewLabel.get(), nullptr}};
    const std::string review = screens::text(6);
    for (std::size_t k = 0; k < std::size(m_labelTags); ++k)
    {
        const auto& [label, words] = tagged[k];
        // Words 40 wide end the tag at 10 + 40 + 3 = 53, while the field beside them starts at 55.
        // The width must be measured in the captions' own font for this to hold.
        const float right = 10 + labelWidth(words != nullptr ? *words : review, bold14) + 3;
        m_labelTags[k] = std::make_shared<toolkit::View>(
            toolkit::Rect{kTagLeft, label->frame().y + 3, right - kTagLeft, kTagHeight});
        m_labelTags[k]->setBackgroundColor(kTagColour);
        m_labelTags[k]->setUserInteractionEnabled(false);
        // Right over the backdrop, under everything else of the form.
        form->insertSubview(m_labelTags[k], 1 + k);
    }
    // Starts 17 points under the caption's top, not under its 25-point frame, so the two frames
    // overlap by 8.
    reviewTextView = std::make_shared<toolkit::TextView>(
        toolkit::Rect{0, reviewLabel->frame().y + 17, 320, kReviewHeight});
    reviewTextView->setText(screens::text(26));
    reviewTextView->setFont(bold14);
    reviewTextView->setTextColor(screens::kTitleColor);
    reviewTextView->setBackgroundColor(toolkit::Color::clear());
    reviewTextView->setEditable(true);
    reviewTextView->setDelegate(this);
    form->addSubview(reviewTextView);

    // Added after the text view, so that the buttons and their words lie over it.
    form->addSubview(m_cancelButton);
    form->addSubview(m_sendButton);
    form->addSubview(m_sendText);
    form->addSubview(m_cancelText);
    // The send texts lie over the buttons but take no touches.
    m_sendText->setUserInteractionEnabled(false);
    m_cancelText->setUserInteractionEnabled(false);
    // The button goes first and its words second; the other way round the button would cover them.
    form->bringSubviewToFront(*m_sendButton);
    form->bringSubviewToFront(*m_sendText);

    // Only made here. It joins the form when a post starts and leaves it when the post ends, so it
    // can be left animating throughout.
    m_activity = std::make_shared<toolkit::ActivityIndicator>(toolkit::ActivityStyle::LargeWhite,
                                                              toolkit::Rect{144, 224, 32, 32});
    m_activity->startAnimating();

    setNavigationBarHidden(true);
    // The finished form becomes the root page, over which the game list is pushed later.
    pushViewController(m_subVC, false);
    setTitle(screens::text(3));
    tabBarItem().title = screens::text(3);
    if (module != nullptr)
        tabBarItem().icon = screens::uiImage(module->m_feedbackTabIcon);
    m_gameTableView = std::make_shared<GameTableViewController>(
        *this, module != nullptr ? screens::uiImage(module->m_bgImage) : background);
    m_gameTableView->build();
}

// Keeps the caller's array without copying it, so the array must stay alive and in place for as
// long as the form uses it.
void ReviewWriteViewController::setGameList(ZELGame* const* games, int count)
{
    m_gameList = games;
    m_gameListCount = count;
}

// Null stands for all games.
void ReviewWriteViewController::setCurrentGame(ZELGame* game)
{
    m_currentGame = game;
    if (game == nullptr)
    {
        setCurrentGamewithName(nullptr);
        return;
    }
    const std::string name = utf8(game->GetName());
    setCurrentGamewithName(&name);
    // Must follow the call above, which sets this game's own code for any name that is not empty;
    // set earlier, the chosen game's code would be overwritten.
    m_currentGameCode = game->GetCode();
}

void ReviewWriteViewController::setCurrentGamewithName(const std::string* name)
{
    // No name means all games: the button gets the matching text and the post carries "ALLG" as
    // its title.
    if (name == nullptr || name->empty())
    {
        m_chooseGameButton->setTitle(screens::text(34));
        m_currentGameCode = "ALLG";
        return;
    }
    // Leaves 70 points of the button for the arrow and the margins: 290 - 70 = 220 for the name.
    const float limit = m_chooseGameButton->frame().width - 70;
    const toolkit::Font font = toolkit::Font::boldSystem(18);
    m_chooseGameButton->setTitle(shortenedGameName(
        *name, limit,
        [&font](const std::string& text, float boxHeight) {
            return screens::measure(text, font, {290, boxHeight}, toolkit::LineBreak::WordWrap)
                .width;
        }));
    m_currentGameCode = ZEL::s_zelDataGame;
}

void ReviewWriteViewController::setCurrentGameDefault()
{
    // Puts the prompt back on the button, which also makes postReview refuse to send, since it
    // takes this title as a sign that no game was chosen. The game code is left as it was.
    m_chooseGameButton->setTitle(screens::text(39));
}

void ReviewWriteViewController::setCancelShown(bool shown)
{
    m_cancelButton->setAlpha(shown ? 1.0f : 0.0f);
    m_cancelText->setAlpha(shown ? 1.0f : 0.0f);
}

// A single space stands in for an empty text. The editing callbacks take it out again, and
// noCharactersInString still counts it as nothing written.
void ReviewWriteViewController::emptyOrSpace()
{
    if (reviewTextView->text().empty())
        reviewTextView->setText(" ");
}

void ReviewWriteViewController::showGameList()
{
    // The keyboard and the cancel button are put away before the list slides in, so neither is
    // left over from the form when the player comes back.
    emptyOrSpace();
    reviewTextView->resignFirstResponder();
    fromTextField->resignFirstResponder();
    eMailTextField->resignFirstResponder();
    setCancelShown(false);
    pushViewController(m_gameTableView, true);
}

void ReviewWriteViewController::cancelQWERTY()
{
    setCancelShown(false);
    fromTextField->resignFirstResponder();
    eMailTextField->resignFirstResponder();
    emptyOrSpace();
    reviewTextView->resignFirstResponder();
}

void ReviewWriteViewController::quitZEL()
{
    // Set from the start of a post until endPosting, so the module cannot be closed from here
    // while a review is on its way.
    if (bReviewHasBeenPostIt)
        return;
    const bool empty = reviewTextView->text().empty();
    // The space is there only while the text view gives up the keyboard; an empty text is empty
    // again afterwards.
    if (empty)
        reviewTextView->setText(" ");
    reviewTextView->resignFirstResponder();
    if (empty)
        reviewTextView->setText("");
    fromTextField->resignFirstResponder();
    eMailTextField->resignFirstResponder();
    screens::closeModule(false);
}

// Makes room for writing: the nickname and email rows are hidden and disabled, and the caption and
// text move up into their place. With the separator's bottom at 145, the caption goes to 160 and
// the text from 204 to 183. getDownReviewTextForEdit is the counterpart, so a view hidden here
// must be shown again there.
void ReviewWriteViewController::raiseReviewTextForEdit()
{
    for (toolkit::View* view : {static_cast<toolkit::View*>(fromTextField.get()),
                                static_cast<toolkit::View*>(eMailTextField.get()),
                                static_cast<toolkit::View*>(fromLabel.get()),
                                static_cast<toolkit::View*>(eMailLabel.get())})
        view->setAlpha(0);
    fromTextField->setEnabled(false);
    eMailTextField->setEnabled(false);
    const toolkit::Rect box = reviewTextView->frame();
    reviewLabel->setFrame({box.x, reviewFieldSep[1]->frame().bottom() + 15, box.width, box.height});
    reviewTextView->setFrame({box.x, 183, box.width, box.height});
}

void ReviewWriteViewController::getDownReviewTextForEdit()
{
    for (toolkit::View* view : {static_cast<toolkit::View*>(fromTextField.get()),
                                static_cast<toolkit::View*>(eMailTextField.get()),
                                static_cast<toolkit::View*>(fromLabel.get()),
                                static_cast<toolkit::View*>(eMailLabel.get())})
        view->setAlpha(1);
    fromTextField->setEnabled(true);
    eMailTextField->setEnabled(true);
    // Worked out from the email caption as build does it, so the rows return to 187 and 204 as
    // long as that caption has not moved.
    reviewLabel->setFrame({10, eMailLabel->frame().bottom() - 3, 320, kFieldHeight});
    reviewTextView->setFrame({0, reviewLabel->frame().y + 17, 320, kReviewHeight});
}

void ReviewWriteViewController::moveControlsVertically(int offset)
{
    // The offset is added to where the views stand now, not to their first places. A repeated -50
    // is therefore ignored, while -50 followed by 50 brings them back.
    if (offset == m_curOffset)
        return;
    m_curOffset = offset;
    // The title, the back button and the game choice stay put. A view added to the lower part of
    // the form has to be listed here too, or it stays behind when the rest moves.
    for (toolkit::View* view : {static_cast<toolkit::View*>(m_sendButton.get()),
                                static_cast<toolkit::View*>(m_cancelButton.get()),
                                static_cast<toolkit::View*>(reviewFieldSep[1].get()),
                                static_cast<toolkit::View*>(fromLabel.get()),
                                static_cast<toolkit::View*>(eMailLabel.get()),
                                static_cast<toolkit::View*>(reviewLabel.get()),
                                static_cast<toolkit::View*>(reviewTextView.get()),
                                static_cast<toolkit::View*>(fromTextField.get()),
                                static_cast<toolkit::View*>(eMailTextField.get()),
                                static_cast<toolkit::View*>(m_sendText.get()),
                                static_cast<toolkit::View*>(m_cancelText.get()),
                                static_cast<toolkit::View*>(m_labelTags[0].get()),
                                static_cast<toolkit::View*>(m_labelTags[1].get()),
                                static_cast<toolkit::View*>(m_labelTags[2].get())})
        view->setFrame(view->frame().offset(0, static_cast<float>(offset)));
    const auto length = static_cast<std::size_t>(std::max(0.0f, reviewTextView->frame().height));
    reviewTextView->setSelectedRange({0, std::min(length, reviewTextView->length())});
}

// ---------------------------------------------------------------- delegates

void ReviewWriteViewController::textFieldDidBeginEditing(toolkit::TextField& edited)
{
    setCancelShown(true);
    eMailTextField->setFont(
        toolkit::Font::boldSystem(characters(eMailTextField->text()) > 38 ? 12.0f : 14.0f));
    // From here on the field keeps its text between edits; only the prompts are cleared, by the
    // test below. Both fields share this delegate, so either prompt is looked for in either field.
    edited.setClearsOnBeginEditing(false);
    if (edited.text() == screens::text(24) || edited.text() == screens::text(36))
        edited.setText("");
}

bool ReviewWriteViewController::textFieldShouldReturn(toolkit::TextField& edited)
{
    // The return key only puts the keyboard away; the review is sent by its button alone.
    edited.resignFirstResponder();
    fromTextField->resignFirstResponder();
    eMailTextField->resignFirstResponder();
    reviewTextView->resignFirstResponder();
    return true;
}

void ReviewWriteViewController::textFieldDidEndEditing(toolkit::TextField&)
{
    setCancelShown(false);
}

bool ReviewWriteViewController::textFieldShouldChangeCharacters(toolkit::TextField& edited,
                                                                toolkit::TextRange,
                                                                std::string_view replacement)
{
    // Deleting must stay possible in a full field, or its text could never be shortened.
    if (replacement.empty())
        return true;
    // The whole text is measured: cut to the field with an ellipsis, it
    // could stay short of the limit for ever and typing would never stop.
    const float width = screens::textWidth(edited.text(), edited.font());
    return width < edited.frame().width - 5;
}

bool ReviewWriteViewController::textViewShouldBeginEditing(toolkit::TextView& view)
{
    if (view.text() == " ")
        view.setText("");
    // Has to come before the frame is read below, which then has the raised position of 183.
    raiseReviewTextForEdit();
    setCancelShown(true);
    const toolkit::Rect box = view.frame();
    // Brings the height back to 90 from the 200 that textViewDidEndEditing leaves for reading.
    view.setFrame({box.x, box.y, box.width, kReviewHeight});
    if (view.text() == screens::text(26) || view.text().empty())
        view.setText("");
    return true;
}

// Repeats the clearing of textViewShouldBeginEditing; once that has run, neither the space nor the
// prompt is left and the text stays as it is.
void ReviewWriteViewController::textViewDidBeginEditing(toolkit::TextView& view)
{
    if (view.text() == " ")
        view.setText("");
    setCancelShown(true);
    if (view.text() == screens::text(26))
        view.setText("");
}

void ReviewWriteViewController::textViewDidEndEditing(toolkit::TextView& view)
{
    // Comes first because it sets the height to 90; the last step here then enlarges the box to
    // 200, from 204 down to 404 in the layout as built.
    getDownReviewTextForEdit();
    // A selection past the text's end would point outside it.
    view.setSelectedRange({0, std::min<std::size_t>(90, view.length())});
    const toolkit::Rect box = view.frame();
    view.setFrame({box.x, box.y, box.width, 200});
}

// ---------------------------------------------------------------- posting

void ReviewWriteViewController::showAlert(int title, int message, int tag)
{
    // The title and message are numbers of texts, not the texts themselves. The alert is held as a
    // member so that it outlives this call.
    m_alertView = std::make_shared<toolkit::Alert>(screens::text(title), screens::text(message),
                                                   screens::text(16));
    m_alertView->setTag(tag);
    // Tag 1 marks a posted review: once the player dismisses the alert, the prompt replaces the
    // text. Any other tag leaves what was typed, so it can be corrected or sent again.
    m_alertView->setDismissal(
        [this](toolkit::Alert& shown, int)
        {
            if (shown.tag() == 1)
                reviewTextView->setText(screens::text(26));
        });
    m_alertView->show();
}

void ReviewWriteViewController::postReview()
{
    // One post at a time: a second tap must not restart the request that is running.
    if (m_postingReview)
        return;
    const std::string& text = reviewTextView->text();
    const std::string& nickname = fromTextField->text();
    // The checks run in the order text, nickname, game, and the first that fails shows its alert
    // and ends the attempt. An untouched prompt counts as nothing written. The email is not
    // checked.
    if (text == screens::text(26) || noCharactersInString(text))
        return showAlert(30, 28, -1);
    if (nickname == screens::text(24) || noCharactersInString(nickname))
        return showAlert(30, 27, -1);
    if (m_chooseGameButton->title(toolkit::ControlState::Normal) == screens::text(39))
        return showAlert(30, 39, -1);

    // From here the page is locked: no closing, no touches, no change of tab. Whatever is set here
    // must be undone in endPosting, which both outcomes go through.
    bReviewHasBeenPostIt = true;
    setCancelShown(false);
    reviewTextView->resignFirstResponder();
    fromTextField->resignFirstResponder();
    eMailTextField->resignFirstResponder();
    m_subVC->view()->addSubview(m_activity);
    m_postingReview = true;
    view()->setUserInteractionEnabled(false);
    screens::enableTabItems(false);

    // Filled by position: nickname, email, game code, text. All four are strings, so a changed
    // order in the struct would still compile and send them under the wrong keys.
    const Review review{nickname, eMailTextField->text(), m_currentGameCode, text};
    if (!m_post.start(review, s_timeoutMs))
    {
        // A failed start leaves the post in Failed, so one poll takes the usual failure path: it
        // unlocks the page and shows the alert, with no timer needed.
        pollPost();
        return;
    }
    if (m_pollTimer != nullptr)
        m_pollTimer->invalidate();
    // The post advances only when polled, here up to 60 times a second, and the main thread is
    // free in between.
    m_pollTimer = toolkit::Timer::schedule(1.0 / 60, true, [this](toolkit::Timer&) { pollPost(); });
}

void ReviewWriteViewController::endPosting()
{
    // Null when the post failed at its start. Otherwise the timer is stopped before it is let go,
    // so no further poll can repeat the alert.
    if (m_pollTimer != nullptr)
        m_pollTimer->invalidate();
    m_pollTimer = nullptr;
    m_postingReview = false;
    view()->setUserInteractionEnabled(true);
    screens::enableTabItems(true);
    m_activity->removeFromSuperview();
    bReviewHasBeenPostIt = false;
}

void ReviewWriteViewController::pollPost()
{
    switch (m_post.poll())
    {
    case ReviewPost::Result::Posted:
        std::printf("REC:%s\n", printable(m_post.reply()).c_str());
        // The page is unlocked before the alert goes up, so the form is usable again once it is
        // dismissed. The failure case keeps the same order.
        endPosting();
        showAlert(33, 32, 1);
        break;
    case ReviewPost::Result::Failed:
        trace(128, "The review was not posted: %s\n", m_post.error().c_str());
        endPosting();
        showAlert(30, 31, -1);
        break;
    // Nothing to do yet; the timer asks again.
    case ReviewPost::Result::Idle:
    case ReviewPost::Result::Posting:
        break;
    }
}

// ---------------------------------------------------------------- the rest

void ReviewWriteViewController::viewDidAppear(bool animated)
{
    toolkit::NavigationController::viewDidAppear(animated);
    ZEL* module = ZEL::s_zelInstance;
    if (module == nullptr)
        return;
    // This page's view id, next to 0 and 1 for the cover-flow pages. The what's-new page is also
    // told that another page has come over it.
    module->m_viewId = 3;
    if (module->m_whatsNewController != nullptr)
        module->m_whatsNewController->setChangingView(true);
}

void ReviewWriteViewController::viewDidDisappear(bool animated)
{
    toolkit::NavigationController::viewDidDisappear(animated);
}

void ReviewWriteViewController::removeViews()
{
    // Taken from the back until none is left, because each removal shortens the very list being
    // read; a loop over it would lose its place.
    while (!m_subVC->view()->subviews().empty())
        m_subVC->view()->subviews().back()->removeFromSuperview();
    m_activity->removeFromSuperview();
    m_gameTableView->removeViews();
    tabBarItem().icon = nullptr;
    // Without this, a late editing callback would still reach a form whose views have been taken
    // off the page.
    fromTextField->setDelegate(nullptr);
    eMailTextField->setDelegate(nullptr);
    reviewTextView->setDelegate(nullptr);
}

// Replaces the title build made with up to two labels. Either may be null, and earlier ones are
// removed first, so repeated calls do not pile up titles.
void ReviewWriteViewController::showTitle()
{
    const auto labels = screens::twoLineTitle(screens::TitleScreen::Review, screens::text(12));
    for (int i = 0; i < 2; ++i)
    {
        if (m_titleLabel[i] != nullptr)
            m_titleLabel[i]->removeFromSuperview();
        m_titleLabel[i] = labels[static_cast<std::size_t>(i)];
        if (m_titleLabel[i] != nullptr)
            m_subVC->view()->addSubview(m_titleLabel[i]);
    }
}

ReviewScreen::ReviewScreen(const ImagePtr& background)
    : m_controller(ReviewWriteViewController::make(screens::uiImage(background)))
{
}

} // namespace zel

std::unique_ptr<zel::ReviewPage> zel::makeReviewPage(const ImagePtr& background)
{
    // The screen's constructor goes through make, so the form is fully built when this returns.
    return std::make_unique<ReviewScreen>(background);
}
