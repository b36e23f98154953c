/*
 * Draws a grouped table, a text view, a rounded button and a text field, and checks them by
 * sampling points and counting pixels. Text is never compared glyph by glyph: enough dark or lit
 * pixels in a rectangle mean that it was drawn, and none mean that it was not. The window behind
 * the views is black, so the clear backgrounds used here leave black around the content.
 */
#include "UiFixture.h"

#include "platform/toolkit/RoundedButton.h"
#include "platform/toolkit/TableView.h"
#include "platform/toolkit/TextEngine.h"
#include "platform/toolkit/TextField.h"
#include "platform/toolkit/TextView.h"

#include <cstdlib>
#include <memory>
#include <string>

using testsupport::Rgba;
using toolkit::Color;
using toolkit::Rect;

namespace
{

struct Games : toolkit::TableViewDataSource
{
    int numberOfRows(toolkit::TableView&, int) override { return 3; }
    toolkit::TableViewCellPtr cellForRow(toolkit::TableView& table,
                                         toolkit::IndexPath path) override
    {
        // Each row has its own reuse id, so a cell taken from the queue was made for the same row
        // number. Its text is set every time, whether the cell is new or reused.
        const std::string id = "Cell" + std::to_string(path.row);
        auto cell = table.dequeueReusableCell(id);
        if (!cell)
            cell = std::make_shared<toolkit::TableViewCell>(id);
        cell->textLabel().setText(path.row == 1 ? "" : "All games");
        return cell;
    }
};

// The slack is inclusive and applies to each of red, green and blue; alpha is not looked at.
bool near(const Rgba& pixel, Rgba want, int slack = 8)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - want[i]) > slack)
            return false;
    return true;
}

class UiListAndTextDrawing : public testsupport::UiFixture
{
protected:
    // Pixels in the rectangle darker than the level in all of red, green and blue.
    int darkPixels(const Rect& rect, int level = 96) const
    {
        // A pixel counts as lit when at least one channel is above the level, so the rest of the
        // rectangle is dark in all three.
        const int all = static_cast<int>(rect.width * rect.height);
        return all - litPixels(rect, level);
    }
};

} // namespace

TEST_F(UiListAndTextDrawing, AGroupedTableDrawsRoundedWhiteRowsTheSelectedOneBlue)
{
    Games games;
    auto table = std::make_shared<toolkit::TableView>(Rect{0, 50, 320, 380},
                                                      toolkit::TableViewStyle::Grouped);
    table->setBackgroundColor(Color::clear());
    table->setDataSource(&games);
    window_->addSubview(table);
    table->reloadData();
    table->selectRow({0, 2}, false);
    drawFrame();

    // Rows at 60, 104 and 148 of the window, 10 points in from each side.
    EXPECT_TRUE(near(pixel(160, 60 + 22 + 44), {255, 255, 255})) << "an empty white row";
    // x 5 lies in the 10 points left free beside the group.
    EXPECT_TRUE(near(pixel(5, 60 + 22), {0, 0, 0})) << "beside the group";
    EXPECT_TRUE(near(pixel(300, 148 + 30), {4, 122, 237})) << "the selected row";
    EXPECT_TRUE(near(pixel(160, 200), {0, 0, 0})) << "below the group";
    // The group's top corners are rounded off; the row's middle is not.
    EXPECT_TRUE(near(pixel(10.5f, 60.5f), {0, 0, 0}, 40));
    EXPECT_TRUE(near(pixel(20, 64), {255, 255, 255}));
    // Black text on the first row, white text on the selected one.
    EXPECT_GT(darkPixels({20, 62, 150, 40}), 40);
    // Row 1 has an empty text, so its white area must not hold a single dark pixel.
    EXPECT_EQ(darkPixels({20, 106, 150, 40}), 0);
    // The row's blue reaches 237 in its highest channel, so a level of 250 leaves the row out and
    // counts the white text.
    EXPECT_GT(litPixels({20, 150, 150, 40}, 250), 40);
    // The window still holds the table when games goes out of scope, so the table must let go of
    // its source first.
    table->setDataSource(nullptr);
}

TEST_F(UiListAndTextDrawing, ATextViewWrapsItsTextIntoLinesAndClipsAtItsBounds)
{
    auto description = std::make_shared<toolkit::TextView>(Rect{0, 100, 320, 70});
    description->setEditable(false);
    description->setBackgroundColor(Color::clear());
    description->setTextColor(Color::white());
    description->setFont(toolkit::Font::named("Arial", 12));
    // The first paragraph wraps into three lines and the three short ones follow, which makes the
    // six expected below.
    description->setText(
        "Serve, volley and smash your way through a season of tournaments on "
        "clay, grass and hard courts, then take on the champions.\nLine four.\nLine "
        "five.\nLine six.");
    window_->addSubview(description);
    drawFrame();

    const float line = toolkit::TextEngine::shared().metrics(description->font()).lineHeight;
    ASSERT_GE(description->drawnLines().size(), 3u);
    // Each of the first lines has glyphs, inset 8 points from the left.
    for (int i = 0; i < 3; ++i)
    {
        // The top of line i: the view's y, the inset above the text and i line heights.
        const float top = 100 + toolkit::TextView::InsetTop + line * static_cast<float>(i);
        EXPECT_GT(litPixels({0, top, 320, line}), 30) << "line " << i;
    }
    const auto [left, right] = litColumns({0, 100, 320, 70});
    EXPECT_GE(left, 8);
    EXPECT_LE(right, 320 - 8);
    EXPECT_EQ(litPixels({0, 0, 320, 100}), 0);
    EXPECT_EQ(litPixels({0, 170, 320, 100}), 0) << "clipped at its bounds";

    // Six lines do not fit 70 points; the description of a page does not clip.
    ASSERT_EQ(description->drawnLines().size(), 6u);
    // The layout stays the same; only the cut at y 170 goes away, so the lines below it become
    // visible.
    description->setClipsToBounds(false);
    drawFrame();
    EXPECT_GT(litPixels({0, 170, 320, 100}), 30) << "a view that does not clip shows it all";
}

TEST_F(UiListAndTextDrawing, ARoundedButtonTurnsBlueWhileHeldAndAFieldShowsItsPlaceholder)
{
    auto choice = std::make_shared<toolkit::RoundedButton>(Rect{15, 50, 290, 50});
    choice->setTitle("Choose a game");
    window_->addSubview(choice);
    auto field = std::make_shared<toolkit::TextField>(Rect{10, 150, 300, 31});
    field->setBorderStyle(toolkit::TextBorderStyle::RoundedRect);
    field->setPlaceholder("Nickname");
    window_->addSubview(field);
    drawFrame();
    EXPECT_TRUE(near(pixel(30, 60), {255, 255, 255}));
    EXPECT_TRUE(near(pixel(15.5f, 50.5f), {0, 0, 0}, 40)) << "a rounded corner";
    EXPECT_GT(darkPixels({60, 55, 200, 40}, 140), 30) << "the blue title";

    // The high level of 200 also counts a greyish placeholder on the white field. The number is
    // kept to compare with the typed text.
    const int placeholder = darkPixels({20, 152, 200, 27}, 200);
    EXPECT_GT(placeholder, 20);

    choice->setHighlighted(true);
    field->setText("Ann");
    drawFrame();
    EXPECT_TRUE(near(pixel(30, 60), {4, 122, 237}));
    // "Ann" alone has fewer dark pixels than "Nickname". If the placeholder were still drawn under
    // it, the count would not drop.
    EXPECT_LT(darkPixels({20, 152, 200, 27}, 200), placeholder)
        << "a short text for the placeholder";
}
