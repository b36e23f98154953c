/*
 * Shows rows of equal height in sections, while holding cell views only for the rows that meet the
 * visible bounds. measure turns the data source's counts into section tops and a content height,
 * rowsInSight turns the bounds into index paths, and layoutRows recycles cells that left and asks
 * the data source for those that came in. reloadData has to run once first, because layoutRows and
 * sizeChanged do nothing until it sets loaded_. Touches set pressed_ and, when lifted on the same
 * row, selected_; both are kept as index paths, so they outlive the cell that shows them.
 */
#include "platform/toolkit/TableView.h"

#include "platform/toolkit/DrawContext.h"
#include "platform/toolkit/Shapes.h"

#include <algorithm>
#include <cmath>

namespace toolkit
{

static constexpr Color BlueSelection = Color::rgb8(4, 122, 237);
static constexpr Color GraySelection = Color::gray(0.72f);
static constexpr Color SeparatorColor = Color::gray(0.8f);
static constexpr Color GroupBorderColor = Color::gray(0.67f);
// Points between a cell's edge and its text.
static constexpr float TextInset = 10;

TableViewCell::TableViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), textLabel_(std::make_shared<Label>())
{
    setBackgroundColor(Color::clear());
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setFont(Font::boldSystem(20));
    addSubview(textLabel_);
}

void TableViewCell::setSelected(bool selected)
{
    selected_ = selected;
    updateTextColor();
}

void TableViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateTextColor();
}

void TableViewCell::updateTextColor()
{
    // With selection style None the text stays black, matching fillColor, which then stays white;
    // white text would vanish on it.
    const bool lit = (selected_ || highlighted_) && selectionStyle_ != CellSelectionStyle::None;
    textLabel_->setTextColor(lit ? Color::white() : Color::black());
}

void TableViewCell::setGroupPlace(unsigned roundedCorners, bool separatorBelow)
{
    corners_ = roundedCorners;
    separatorBelow_ = separatorBelow;
}

Color TableViewCell::fillColor() const
{
    if ((selected_ || highlighted_) && selectionStyle_ == CellSelectionStyle::Blue)
        return BlueSelection;
    if ((selected_ || highlighted_) && selectionStyle_ == CellSelectionStyle::Gray)
        return GraySelection;
    return Color::white();
}

void TableViewCell::layoutSubviews()
{
    const Rect area = bounds();
    // The clamp keeps the label's width from going negative in a cell narrower than both insets,
    // 20 points.
    textLabel_->setFrame({TextInset, 0, std::max(0.0f, area.width - 2 * TextInset), area.height});
}

void TableViewCell::draw(DrawContext& context)
{
    const Rect area = bounds();
    // Only the first and last rows of a group carry corner bits, so middle rows take the plain
    // fill without a border.
    if (corners_ != 0)
        fillRoundedRect(context, area, TableView::GroupRadius, fillColor(), GroupBorderColor, 1,
                        corners_);
    else
        context.fillRect(area, fillColor());
    // The separator takes the last point of the cell's own height, so it must be drawn after the
    // fill that would cover it.
    if (separatorBelow_)
        context.fillRect({area.x, area.bottom() - 1, area.width, 1}, SeparatorColor);
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    if (style_ == TableViewStyle::Grouped)
        setBackgroundColor(Color::rgb8(197, 204, 212));
    else
        setBackgroundColor(Color::white());
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    // The pointer is kept here for row selection and also handed to the base class, which holds
    // its own delegate.
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

int TableView::numberOfRows(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[section].rows : 0;
}

// Rebuilds the section list from the data source. In plain style with a row height of 44, sections
// of 3 and 2 rows get tops 0 and 132 and a content height of 220. Grouped style adds GroupGap
// before the first section and after each one.
void TableView::measure()
{
    sections_.clear();
    const bool grouped = style_ == TableViewStyle::Grouped;
    float y = grouped ? GroupGap : 0;
    if (dataSource_)
    {
        const int count = std::max(0, dataSource_->numberOfSections(*this));
        for (int section = 0; section < count; ++section)
        {
            const int rows = std::max(0, dataSource_->numberOfRows(*this, section));
            sections_.push_back({rows, y});
            y += rowHeight_ * static_cast<float>(rows) + (grouped ? GroupGap : 0);
        }
    }
    setContentSize({frame().width, y});
}

// Puts a cell into the pool under its identifier, with highlight and selection cleared so that its
// next row does not inherit them. It leaves shown_ alone; the caller must remove the entry there.
void TableView::recycle(const TableViewCellPtr& cell)
{
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    cell->setSelected(false);
    pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData()
{
    loaded_ = true;
    for (const auto& [path, cell] : shown_)
        recycle(cell);
    shown_.clear();
    // The index paths may mean other rows after a reload, so selection and press are dropped, not
    // carried over.
    selected_.reset();
    pressed_.reset();
    measure();
    layoutRows();
}

// Hands out the most recently recycled cell and gives up the pool's hold on it. Null means the
// data source has to make a new one.
TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier)
{
    auto found = pool_.find(identifier);
    if (found == pool_.end() || found->second.empty())
        return nullptr;
    TableViewCellPtr cell = found->second.back();
    found->second.pop_back();
    return cell;
}

Rect TableView::rectForRow(IndexPath indexPath) const
{
    // A path outside the measured sections yields an empty rectangle. sizeChanged can meet this
    // when the data source now reports fewer rows.
    if (indexPath.section < 0 || indexPath.section >= numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= sections_[indexPath.section].rows)
        return {};
    const float inset = style_ == TableViewStyle::Grouped ? GroupInset : 0;
    return {inset,
            sections_[indexPath.section].top + rowHeight_ * static_cast<float>(indexPath.row),
            frame().width - 2 * inset, rowHeight_};
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) const
{
    for (int section = 0; section < numberOfSections(); ++section)
    {
        const Section& s = sections_[section];
        const float offset = point.y - s.top;
        // The range is half open, so a point on the line between two rows belongs to the lower
        // one. With a top of 10 and a row height of 44, y = 100 gives an offset of 90 and row 2. A
        // row height of zero makes the range empty, so the division below is never reached with
        // it.
        if (offset < 0 || offset >= rowHeight_ * static_cast<float>(s.rows))
            continue;
        IndexPath path{section, static_cast<int>(offset / rowHeight_)};
        const Rect row = rectForRow(path);
        // In grouped style the margins beside the rows hit nothing.
        if (point.x >= row.x && point.x <= row.right())
            return path;
    }
    return std::nullopt;
}

TableViewCellPtr TableView::cellForRow(IndexPath indexPath) const
{
    auto found = shown_.find(indexPath);
    return found == shown_.end() ? nullptr : found->second;
}

// Works out the range of rows per section by arithmetic, without walking the rows out of sight.
// The result is ordered by section and then row, which the binary search in layoutRows depends on.
std::vector<IndexPath> TableView::rowsInSight() const
{
    std::vector<IndexPath> rows;
    const Rect sight = bounds();
    for (int section = 0; section < numberOfSections(); ++section)
    {
        const Section& s = sections_[section];
        if (s.rows == 0)
            continue;
        // With a top of 0, a row height of 44 and sight from 100 to 300, first is 2 and last is 6.
        // The "- 1" after the ceiling leaves out a row that only touches the bottom edge: at 308
        // last is still 6.
        const float first = std::floor((sight.y - s.top) / rowHeight_);
        const float last = std::ceil((sight.bottom() - s.top) / rowHeight_) - 1;
        // For a section wholly above or below the sight, the clamped range ends before it begins
        // and the loop adds nothing.
        const int from = static_cast<int>(std::max(0.0f, first));
        const int to = static_cast<int>(std::min(static_cast<float>(s.rows - 1), last));
        for (int row = from; row <= to; ++row)
            rows.push_back({section, row});
    }
    return rows;
}

// Cells out of sight are recycled before new ones are requested, so the data source can dequeue
// them again in the same pass.
void TableView::layoutRows()
{
    if (!loaded_)
        return;
    const std::vector<IndexPath> sight = rowsInSight();
    for (auto it = shown_.begin(); it != shown_.end();)
    {
        if (std::binary_search(sight.begin(), sight.end(), it->first))
        {
            ++it;
            continue;
        }
        recycle(it->second);
        it = shown_.erase(it);
    }
    const bool grouped = style_ == TableViewStyle::Grouped;
    for (const IndexPath& path : sight)
    {
        if (shown_.count(path) || !dataSource_)
            continue;
        // A null cell leaves its row blank. Nothing enters shown_, so the data source is asked
        // again at the next layout.
        TableViewCellPtr cell = dataSource_->cellForRow(*this, path);
        if (!cell)
            continue;
        const int rows = sections_[path.section].rows;
        unsigned corners = 0;
        if (grouped && path.row == 0)
            corners |= TopCorners;
        // A group of one row gets both pairs of corners and no separator.
        if (grouped && path.row == rows - 1)
            corners |= BottomCorners;
        cell->setGroupPlace(corners, path.row < rows - 1);
        cell->setFrame(rectForRow(path));
        // Restores the state of a row that scrolled away and came back, since recycle cleared it
        // on the cell.
        cell->setSelected(selected_ == path);
        cell->setHighlighted(pressed_ == path);
        cell->setNeedsLayout();
        addSubview(cell);
        shown_[path] = cell;
    }
}

// Works for rows out of sight too: the path is stored, and layoutRows applies it when the cell
// appears. The delegate is not told here; only contentTouchEnded does that.
void TableView::selectRow(IndexPath indexPath, bool)
{
    if (selected_)
        if (TableViewCellPtr old = cellForRow(*selected_))
            old->setSelected(false);
    selected_ = indexPath;
    if (TableViewCellPtr cell = cellForRow(indexPath))
        cell->setSelected(true);
}

void TableView::deselectRow(IndexPath indexPath, bool)
{
    if (selected_ != indexPath)
        return;
    if (TableViewCellPtr cell = cellForRow(indexPath))
        cell->setSelected(false);
    selected_.reset();
}

void TableView::layoutSubviews()
{
    layoutRows();
}

void TableView::sizeChanged()
{
    if (loaded_)
    {
        measure();
        // layoutRows sets frames only on cells it adds, so the ones already shown must be fitted
        // to the new width here.
        for (const auto& [path, cell] : shown_)
            cell->setFrame(rectForRow(path));
        layoutRows();
    }
}

void TableView::unhighlight()
{
    if (pressed_)
        if (TableViewCellPtr cell = cellForRow(*pressed_))
            cell->setHighlighted(false);
    pressed_.reset();
}

void TableView::contentTouchBegan(const Touch& touch)
{
    unhighlight();
    pressed_ = indexPathForRow(touch.locationIn(*this));
    if (pressed_)
        if (TableViewCellPtr cell = cellForRow(*pressed_))
            cell->setHighlighted(true);
}

void TableView::contentTouchMoved(const Touch& touch)
{
    // Sliding off the row ends the press for good; sliding back finds pressed_ empty and does not
    // light the row again.
    if (pressed_ && indexPathForRow(touch.locationIn(*this)) != pressed_)
        unhighlight();
}

void TableView::contentTouchEnded(const Touch& touch)
{
    const std::optional<IndexPath> lifted = indexPathForRow(touch.locationIn(*this));
    // Copied first, because unhighlight empties pressed_.
    const std::optional<IndexPath> pressed = pressed_;
    unhighlight();
    if (!pressed || lifted != pressed)
        return;
    // The selection is in place before the delegate hears of it, so the delegate can call
    // deselectRow from inside the callback.
    selectRow(*pressed, false);
    if (tableDelegate_)
        tableDelegate_->tableViewDidSelectRow(*this, *pressed);
}

void TableView::contentTouchCancelled(const Touch&)
{
    unhighlight();
}

} // namespace toolkit
