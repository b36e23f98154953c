/*
 * Checks how a TableView lays out rows, reuses cells and handles taps. Rows is both data source
 * and delegate: it answers from counts and perRow, and records new cells in made and selections in
 * chosen. The fixture connects it to a grouped table, but a test first sets up rows_ and then
 * calls reloadData itself. Touches go straight to the table in window points, all at time 0.
 */
#include "platform/toolkit/RunLoop.h"
#include "platform/toolkit/Shapes.h"
#include "platform/toolkit/TableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using toolkit::IndexPath;
using toolkit::Rect;
using toolkit::TableView;
using toolkit::TableViewCell;
using toolkit::TableViewCellPtr;
using toolkit::Touch;
using toolkit::TouchPhase;

namespace
{

// Rows named by their number; cells reused under one identifier or one per
// row ("Cell%d", as the game chooser does).
struct Rows : toolkit::TableViewDataSource, toolkit::TableViewDelegate
{
    int numberOfSections(TableView&) override { return static_cast<int>(counts.size()); }
    int numberOfRows(TableView&, int section) override { return counts[section]; }
    TableViewCellPtr cellForRow(TableView& table, IndexPath path) override
    {
        // The identifier has the row but not the section, so a cell per row holds only for a table
        // of one section.
        const std::string id = perRow ? "Cell" + std::to_string(path.row) : "Cell";
        TableViewCellPtr cell = table.dequeueReusableCell(id);
        if (!cell)
        {
            cell = std::make_shared<TableViewCell>(id);
            ++made;
        }
        // Set on each call, since a reused cell still carries the text of its old row.
        cell->textLabel().setText("row " + std::to_string(path.row));
        return cell;
    }
    void tableViewDidSelectRow(TableView&, IndexPath path) override { chosen.push_back(path); }

    std::vector<int> counts{30};
    bool perRow = false;
    int made = 0;
    std::vector<IndexPath> chosen;
};

class UiTableView : public testing::Test
{
protected:
    void SetUp() override
    {
        toolkit::RunLoop::main().reset(0);
        table_->setDataSource(&rows_);
        table_->setDelegate(&rows_);
    }
    void TearDown() override
    {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
        toolkit::RunLoop::main().reset(0);
    }
    void touch(TouchPhase phase, float x, float y)
    {
        const Touch t{phase, {x, y}, {x, y}, 1, 0};
        if (phase == TouchPhase::Began)
            table_->touchesBegan(t);
        else if (phase == TouchPhase::Moved)
            table_->touchesMoved(t);
        else
            table_->touchesEnded(t);
    }
    void tap(float x, float y)
    {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }

    // Declared before table_, so that it outlives the table that points at it.
    Rows rows_;
    // The game chooser's table: grouped, 50 points down the page.
    std::shared_ptr<TableView> table_ =
        std::make_shared<TableView>(Rect{0, 50, 320, 380}, toolkit::TableViewStyle::Grouped);
};

} // namespace

TEST_F(UiTableView, GroupedRowsAreSetInAndRoundTheEndsOfTheirGroup)
{
    rows_.counts = {3, 1};
    table_->reloadData();
    constexpr float top = TableView::GroupGap;
    EXPECT_EQ(table_->rectForRow({0, 0}), (Rect{10, top, 300, 44}));
    EXPECT_EQ(table_->rectForRow({0, 2}), (Rect{10, top + 88, 300, 44}));
    EXPECT_EQ(table_->rectForRow({1, 0}), (Rect{10, top + 132 + TableView::GroupGap, 300, 44}));
    // Rows are 44 high. The height counts three gaps: above, between and below the two groups.
    EXPECT_EQ(table_->contentSize().height, top + 4 * 44 + 2 * TableView::GroupGap);
    EXPECT_EQ(table_->rectForRow({0, 3}), Rect{}) << "no such row";

    EXPECT_EQ(table_->cellForRow({0, 0})->roundedCorners(), unsigned{toolkit::TopCorners});
    EXPECT_EQ(table_->cellForRow({0, 1})->roundedCorners(), 0u);
    EXPECT_EQ(table_->cellForRow({0, 2})->roundedCorners(), unsigned{toolkit::BottomCorners});
    EXPECT_EQ(table_->cellForRow({1, 0})->roundedCorners(), unsigned{toolkit::AllCorners});
    // 50 below the group's top lies in row 1, which runs from 44 to 88; 135 lies just past the
    // three rows' 132.
    EXPECT_EQ(table_->indexPathForRow({160, top + 50}), (IndexPath{0, 1}));
    EXPECT_FALSE(table_->indexPathForRow({5, top + 50})) << "beside the group";
    EXPECT_FALSE(table_->indexPathForRow({160, top + 135})) << "between the groups";
}

TEST_F(UiTableView, OnlyRowsInSightHaveCellsAndScrolledOutCellsAreReused)
{
    table_->reloadData();
    // 380 points show the rows from 10 to 390: nine of them.
    EXPECT_EQ(table_->rowsInSight().size(), 9u);
    // Row 8 runs from 362 to 406 and is partly shown; row 9 starts at 406, below the 380 in sight.
    EXPECT_EQ(rows_.made, 9);
    EXPECT_EQ(table_->subviews().size(), 9u);

    // Steps of 20 are shorter than a row, so rows enter one at a time. At offset 40 the table
    // shows 40 to 420, which touches rows 0 to 9: ten cells, the most it needs.
    for (float y = 0; y <= 600; y += 20)
        table_->setContentOffset({0, y});
    EXPECT_LE(rows_.made, 10) << "rows coming into sight take the cells of rows leaving it";
    EXPECT_EQ(table_->cellForRow({0, 0}), nullptr);
    ASSERT_NE(table_->cellForRow({0, 20}), nullptr);
    EXPECT_EQ(table_->cellForRow({0, 20})->textLabel().text(), "row 20");
    EXPECT_EQ(table_->cellForRow({0, 20})->frame(), table_->rectForRow({0, 20}));
}

TEST_F(UiTableView, ACellPerRowComesBackToItsOwnRow)
{
    rows_.perRow = true;
    table_->reloadData();
    const TableViewCell* first = table_->cellForRow({0, 0}).get();
    // 800 to 1180 shows rows 17 to 26, none of them among the first nine, so all the first cells
    // leave sight.
    table_->setContentOffset({0, 800});
    const int made = rows_.made;
    table_->setContentOffset({0, 0});
    EXPECT_EQ(rows_.made, made) << "the rows' own cells wait in the pool";
    // The unchanged count rules out a new cell that happens to have the old address.
    EXPECT_EQ(table_->cellForRow({0, 0}).get(), first);

    // The shown cells must go back to the pool before the data source is asked again, or it would
    // find none and make new ones.
    table_->reloadData();
    EXPECT_EQ(rows_.made, made) << "reloading reuses the shown cells";
}

TEST_F(UiTableView, ATapSelectsItsRowAndADragSelectsNothing)
{
    table_->reloadData();
    // Window points: the table is 50 down; row 2 spans 98 to 142 of the content.
    tap(160, 50 + 120);
    ASSERT_EQ(rows_.chosen, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table_->cellForRow({0, 2})->selected());
    EXPECT_EQ(table_->cellForRow({0, 2})->fillColor(), toolkit::Color::rgb8(4, 122, 237));

    tap(160, 50 + 30);
    EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 0}));
    EXPECT_FALSE(table_->cellForRow({0, 2})->selected()) << "one row is selected";

    // The finger holds a row lit, then drags the list: no choice.
    touch(TouchPhase::Began, 160, 50 + 200);
    const IndexPath held{0, 4};
    EXPECT_TRUE(table_->cellForRow(held)->highlighted());
    // 20 points turn the touch into a drag, and the highlight goes. Only the next 30 points
    // scroll, hence the offset of 30 below.
    touch(TouchPhase::Moved, 160, 50 + 180);
    EXPECT_FALSE(table_->cellForRow(held)->highlighted());
    touch(TouchPhase::Moved, 160, 50 + 150);
    touch(TouchPhase::Ended, 160, 50 + 150);
    EXPECT_EQ(rows_.chosen.size(), 2u);
    EXPECT_EQ(table_->contentOffset().y, 30);

    table_->deselectRow({0, 0}, false);
    EXPECT_FALSE(table_->indexPathForSelectedRow());
    table_->selectRow({0, 5}, false);
    EXPECT_EQ(rows_.chosen.size(), 2u) << "selecting from code tells no delegate";
    table_->reloadData();
    EXPECT_FALSE(table_->indexPathForSelectedRow()) << "a reload forgets the selection";
}
