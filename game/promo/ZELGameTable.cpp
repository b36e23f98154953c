// The table on which the review form's game is picked: all games, this
// game, then every advertised game by name.
#include "ZEL.h"
#include "ZELGame.h"
#include "ZELReviewView.h"
#include "ZELScreenKit.h"

#include "platform/toolkit/Button.h"
#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/Label.h"

#include <algorithm>

namespace zel
{

// Keeps the review form by reference, so the form has to outlive this controller. No view exists
// yet after construction; build() creates them.
GameTableViewController::GameTableViewController(ReviewWriteViewController& review,
                                                 const toolkit::ImagePtr& background)
    : m_review(review), m_background(background)
{
}

GameTableViewController::~GameTableViewController()
{
    removeViews();
}

// Must run before the page appears: viewWillAppear uses m_gameTable without a null check. Texts
// and the tab icon come from the module, and build copes with there being no module instance.
void GameTableViewController::build()
{
    const toolkit::ViewPtr& root = view();
    root->setFrame({0, 0, 320, 480});
    m_backgroundImageView = std::make_shared<toolkit::ImageView>(toolkit::Rect{0, 0, 320, 480});
    m_backgroundImageView->setImage(m_background);
    m_backButton = screens::backButton([this] { pop(); });
    m_gameTable = std::make_shared<toolkit::TableView>(toolkit::Rect{0, 50, 320, 380},
                                                       toolkit::TableViewStyle::Grouped);
    m_gameTable->setBackgroundColor(toolkit::Color::clear());
    // The table receives plain pointers to this controller, so they must be cleared before the
    // controller dies; removeViews does that from the destructor.
    m_gameTable->setDataSource(this);
    m_gameTable->setDelegate(this);
    const bool french = ZEL::s_zelInstance != nullptr && ZEL::s_zelInstance->getLanguage() == 1;
    m_titleLabel[0] =
        screens::titleLabel({90, 12, 220, 25}, screens::text(39), french ? 18.0f : 22.0f);
    // The background goes in first so that the button, the table and the title lie above it.
    root->addSubview(m_backgroundImageView);
    root->addSubview(m_backButton);
    root->addSubview(m_gameTable);
    root->addSubview(m_titleLabel[0]);
    setTitle(screens::text(3));
    if (ZEL::s_zelInstance != nullptr)
        tabBarItem().icon = screens::uiImage(ZEL::s_zelInstance->m_feedbackTabIcon);
}

// Two fixed rows come before the advertised games, so row r shows m_nameList[r - 2]. With
// m_nameCount at 5 there are 7 rows, and row 6 shows entry 4. A negative count or no module leaves
// just the two fixed rows, and the clamp caps the list at kMaxGames.
int GameTableViewController::numberOfRows(toolkit::TableView&, int)
{
    const ZEL* module = ZEL::s_zelInstance;
    return (module != nullptr ? std::clamp(module->m_nameCount, 0, kMaxGames) : 0) + 2;
}

std::shared_ptr<toolkit::TableViewCell>
GameTableViewController::cellForRow(toolkit::TableView& table, toolkit::IndexPath path)
{
    // The identifier contains the row number, so a dequeued cell was made for this same row. Its
    // text is still set again below, because the name behind a row can change between reloads.
    const std::string identifier = "Cell" + std::to_string(path.row);
    std::shared_ptr<toolkit::TableViewCell> cell = table.dequeueReusableCell(identifier);
    if (cell == nullptr)
    {
        cell = std::make_shared<toolkit::TableViewCell>(identifier);
        cell->setSelectionStyle(toolkit::CellSelectionStyle::Blue);
    }
    std::string text;
    const ZEL* module = ZEL::s_zelInstance;
    if (path.row == 0)
        text = screens::text(34);
    else if (path.row == 1)
        text = utf8(ZEL::s_mainGameShortTitle);
    else if (module != nullptr && path.row - 2 < module->m_nameCount &&
             module->m_nameList[path.row - 2] != nullptr)
        text = utf8(module->m_nameList[path.row - 2]->GetName());
    cell->textLabel().setText(text);
    return cell;
}

// Passes the choice to the review form using the same row layout as cellForRow, then leaves the
// page. Row 0 sends a null game, which stands for all games, and row 1 sends this game's title
// because it has no entry in m_nameList.
void GameTableViewController::tableViewDidSelectRow(toolkit::TableView&, toolkit::IndexPath path)
{
    m_lastIndexPath = path;
    const ZEL* module = ZEL::s_zelInstance;
    if (path.row == 0)
        m_review.setCurrentGame(nullptr);
    else if (path.row == 1)
    {
        // The string lives until the end of this block, so the pointer handed to the form is good
        // for the duration of the call.
        const std::string name = utf8(ZEL::s_mainGameShortTitle);
        m_review.setCurrentGamewithName(&name);
    }
    else if (module != nullptr && path.row - 2 < module->m_nameCount)
        m_review.setCurrentGame(module->m_nameList[path.row - 2]);
    m_review.popViewController(true);
}

// Going back without picking a row puts the form's game back to its default and forgets the
// remembered row, whereas a selection keeps both.
void GameTableViewController::pop()
{
    m_review.setCurrentGameDefault();
    m_lastIndexPath.reset();
    m_review.popViewController(true);
}

void GameTableViewController::viewWillAppear(bool animated)
{
    toolkit::ViewController::viewWillAppear(animated);
    // The old highlight is removed without animation before the reload, so the page opens with no
    // row selected and with the current names.
    if (const auto selected = m_gameTable->indexPathForSelectedRow())
        m_gameTable->deselectRow(*selected, false);
    m_gameTable->reloadData();
    // The form's three input fields give up focus so that none of them keeps taking text while the
    // table is on screen.
    m_review.nicknameField().resignFirstResponder();
    m_review.reviewText().resignFirstResponder();
    m_review.emailField().resignFirstResponder();
}

void GameTableViewController::viewDidDisappear(bool animated)
{
    toolkit::ViewController::viewDidDisappear(animated);
    m_review.reviewText().resignFirstResponder();
}

// The casts give the list a single element type. Null entries are expected: build fills just the
// first title label, and nothing is set if build never ran. The members keep their pointers, so a
// second call repeats the same steps.
void GameTableViewController::removeViews()
{
    for (const toolkit::ViewPtr& view :
         {std::static_pointer_cast<toolkit::View>(m_backButton),
          std::static_pointer_cast<toolkit::View>(m_backgroundImageView),
          std::static_pointer_cast<toolkit::View>(m_titleLabel[0]),
          std::static_pointer_cast<toolkit::View>(m_titleLabel[1]),
          std::static_pointer_cast<toolkit::View>(m_gameTable)})
        if (view != nullptr)
            view->removeFromSuperview();
    // The table is shared and could outlive this controller if something else holds it; without
    // this it would call back into a destroyed object.
    if (m_gameTable != nullptr)
    {
        m_gameTable->setDelegate(nullptr);
        m_gameTable->setDataSource(nullptr);
    }
}

} // namespace zel
