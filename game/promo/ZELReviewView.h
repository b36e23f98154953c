// The review tab: a form on which the player writes a short review of this
// game or of another advertised game and sends it to the redirect server.
// The game is picked on a table pushed over the form.
#pragma once

#include "ZELPages.h"
#include "ZELReviewPost.h"

#include "platform/toolkit/NavigationController.h"
#include "platform/toolkit/TableView.h"
#include "platform/toolkit/TextField.h"
#include "platform/toolkit/TextView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZELGame;

namespace toolkit
{
class ActivityIndicator;
class Alert;
class Button;
class ImageView;
class Label;
class Timer;
} // namespace toolkit

namespace zel
{

class ReviewWriteViewController;

// True for no text or a text of only spaces (32) and line feeds (10).
bool noCharactersInString(const std::string& text);

// The name as the choice button shows it: whole when its widest line fits
// the limit, else shortened by two characters at a time (measured in the
// shorter box) until it fits or nothing is left, then "..." appended.
std::string
shortenedGameName(const std::string& name, float limit,
                  const std::function<float(const std::string&, float boxHeight)>& width);

// The table of games the review may be about, pushed over the form: all
// games, this game, then the catalogue's; a row picked sets the form's game
// and pops the table.
class GameTableViewController : public toolkit::ViewController,
                                public toolkit::TableViewDataSource,
                                public toolkit::TableViewDelegate
{
public:
    GameTableViewController(ReviewWriteViewController& review, const toolkit::ImagePtr& background);
    ~GameTableViewController() override;
    void build();

    int numberOfSections(toolkit::TableView&) override { return 1; }
    int numberOfRows(toolkit::TableView& table, int section) override;
    std::shared_ptr<toolkit::TableViewCell> cellForRow(toolkit::TableView& table,
                                                       toolkit::IndexPath path) override;
    void tableViewDidSelectRow(toolkit::TableView& table, toolkit::IndexPath path) override;
    void pop();
    void removeViews();
    void showTitle() {}

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    toolkit::TableView& gameTable() const { return *m_gameTable; }
    const std::optional<toolkit::IndexPath>& lastIndexPath() const { return m_lastIndexPath; }

private:
    ReviewWriteViewController& m_review;
    toolkit::ImagePtr m_background;
    std::shared_ptr<toolkit::TableView> m_gameTable;
    std::shared_ptr<toolkit::ImageView> m_backgroundImageView;
    std::shared_ptr<toolkit::Button> m_backButton;
    std::shared_ptr<toolkit::Label> m_titleLabel[2];
    std::optional<toolkit::IndexPath> m_lastIndexPath;
};

// The review form and its post. The game list is not owned and must outlive
// the form.
class ReviewWriteViewController : public toolkit::NavigationController,
                                  public toolkit::TextFieldDelegate,
                                  public toolkit::TextViewDelegate
{
public:
    static std::shared_ptr<ReviewWriteViewController> make(const toolkit::ImagePtr& background);
    ReviewWriteViewController();
    ~ReviewWriteViewController() override;

    void setGameList(ZELGame* const* games, int count);
    // The game the review is about: its name on the choice button, its code sent
    // with the review; null (or a nameless game) is the review of all games
    // ("ALLG").
    void setCurrentGame(ZELGame* game);
    void setCurrentGamewithName(const std::string* name);
    // The choice button asks to choose a game; no review is sent until one is.
    void setCurrentGameDefault();
    void showGameList();
    // Checks the review, the nickname and the chosen game (an alert names what
    // is missing), then posts without blocking: the form takes no touches until
    // the post ends in its alert.
    void postReview();
    // Closes the keyboard of whichever field has it.
    void cancelQWERTY();
    // Closes the module, unless a review is being posted.
    void quitZEL();
    // While the review is edited, the nickname and e-mail fields hide and the
    // review box moves up above the keyboard; the second puts them back.
    void raiseReviewTextForEdit();
    void getDownReviewTextForEdit();
    // Moves the form's controls to offset points below their place.
    void moveControlsVertically(int offset);
    // Takes the form's views down and drops its delegates, before the module
    // closes.
    void removeViews();
    void showTitle();

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void textFieldDidBeginEditing(toolkit::TextField& field) override;
    bool textFieldShouldReturn(toolkit::TextField& field) override;
    void textFieldDidEndEditing(toolkit::TextField& field) override;
    // Typing stops once the text is as wide as its field.
    bool textFieldShouldChangeCharacters(toolkit::TextField& field, toolkit::TextRange range,
                                         std::string_view replacement) override;
    bool textViewShouldBeginEditing(toolkit::TextView& view) override;
    void textViewDidBeginEditing(toolkit::TextView& view) override;
    void textViewDidEndEditing(toolkit::TextView& view) override;

    // The post under way advanced; the screen's timer calls it every frame.
    void pollPost();

    const std::string& currentGameCode() const { return m_currentGameCode; }
    bool postingReview() const { return m_postingReview; }
    bool reviewBeingPosted() const { return bReviewHasBeenPostIt; }
    toolkit::TextField& nicknameField() const { return *fromTextField; }
    toolkit::TextField& emailField() const { return *eMailTextField; }
    toolkit::TextView& reviewText() const { return *reviewTextView; }
    toolkit::Button& chooseGameButton() const { return *m_chooseGameButton; }
    toolkit::Button& sendButton() const { return *m_sendButton; }
    toolkit::Button& cancelButton() const { return *m_cancelButton; }
    toolkit::Button& backButton() const { return *m_backButton; }
    toolkit::ActivityIndicator& spinner() const { return *m_activity; }
    toolkit::ViewController& formPage() const { return *m_subVC; }
    GameTableViewController& gameTable() const { return *m_gameTableView; }
    toolkit::Alert* alert() const { return m_alertView.get(); }
    const ReviewPost& post() const { return m_post; }
    // The post's time-out; tests shorten it.
    static long s_timeoutMs;

private:
    void build(const toolkit::ImagePtr& background);
    void showAlert(int title, int message, int tag);
    void setCancelShown(bool shown);
    void endPosting();
    void emptyOrSpace();

    std::shared_ptr<toolkit::ViewController> m_subVC;
    std::shared_ptr<toolkit::Label> eMailLabel;
    std::shared_ptr<toolkit::TextField> fromLabel;
    std::shared_ptr<toolkit::TextField> reviewLabel;
    std::shared_ptr<GameTableViewController> m_gameTableView;
    std::shared_ptr<toolkit::Button> m_chooseGameButton;
    std::shared_ptr<toolkit::ImageView> backgroundImageView;
    std::shared_ptr<toolkit::ImageView> reviewFieldSep[3];
    // The light tags behind the black labels: the page's dark backdrop,
    // which the red fields read on, would leave the labels unreadable.
    std::shared_ptr<toolkit::View> m_labelTags[3];
    std::shared_ptr<toolkit::ImageView> m_arrowUpImage;
    std::shared_ptr<toolkit::TextField> fromTextField;
    std::shared_ptr<toolkit::TextView> reviewTextView;
    std::shared_ptr<toolkit::TextField> eMailTextField;
    std::shared_ptr<toolkit::Button> m_sendButton;
    std::shared_ptr<toolkit::Button> m_cancelButton;
    std::shared_ptr<toolkit::Alert> m_alertView;
    bool m_postingReview = false;
    bool m_controlsVisible = true;
    std::shared_ptr<toolkit::ActivityIndicator> m_activity;
    std::shared_ptr<toolkit::Button> m_backButton;
    ZELGame* m_currentGame = nullptr;
    ZELGame* const* m_gameList = nullptr;
    int m_gameListCount = 0;
    std::shared_ptr<toolkit::Label> m_titleLabel[2];
    std::shared_ptr<toolkit::Label> m_sendText;
    std::shared_ptr<toolkit::Label> m_cancelText;
    std::string m_currentGameCode = "ALLG";
    int m_curOffset = 0;
    bool bReviewHasBeenPostIt = false;
    ReviewPost m_post;
    std::shared_ptr<toolkit::Timer> m_pollTimer;
};

// What the module's core holds.
class ReviewScreen final : public ReviewPage
{
public:
    explicit ReviewScreen(const ImagePtr& background);
    toolkit::ViewController* controller() override { return m_controller.get(); }
    void setGameList(ZELGame* const* games, int count) override
    {
        m_controller->setGameList(games, count);
    }
    void removeViews() override { m_controller->removeViews(); }
    ReviewWriteViewController& review() const { return *m_controller; }

private:
    std::shared_ptr<ReviewWriteViewController> m_controller;
};

} // namespace zel
