// A scrolling list of rows in sections, its cells made by a data source and
// reused: a row scrolled out of sight gives its cell to a pool under the
// cell's reuse identifier, and the data source asks the pool before making a
// new one. The grouped style draws each section as a rounded white group set
// in from the sides. A tap on a row highlights it while the finger is down
// and selects it when the finger lifts on it, telling the delegate; a drag
// scrolls instead and selects nothing.
#pragma once

#include "platform/toolkit/Label.h"
#include "platform/toolkit/ScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit
{

struct IndexPath
{
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewStyle
{
    Plain,
    Grouped,
};

enum class CellSelectionStyle
{
    None,
    Blue,
    Gray,
};

class TableViewCell : public View
{
public:
    explicit TableViewCell(std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // The row's text, bold system 20, black; white on a highlighted or
    // selected row of a coloured selection style.
    Label& textLabel() { return *textLabel_; }
    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle style) { selectionStyle_ = style; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // The table sets where the row lies in its group: the corners it rounds
    // (none in the plain style) and whether a separator follows it.
    void setGroupPlace(unsigned roundedCorners, bool separatorBelow);
    unsigned roundedCorners() const { return corners_; }

    // The colour the row is filled with now.
    Color fillColor() const;

    void layoutSubviews() override;
    void draw(DrawContext& context) override;

private:
    void updateTextColor();

    std::string reuseIdentifier_;
    std::shared_ptr<Label> textLabel_;
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    unsigned corners_ = 0;
    bool separatorBelow_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;
class TableView;

class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    // The cell for a row coming into sight; dequeueReusableCell first.
    virtual TableViewCellPtr cellForRow(TableView&, IndexPath indexPath) = 0;
};

class TableViewDelegate : public ScrollViewDelegate
{
public:
    virtual void tableViewDidSelectRow(TableView&, IndexPath) {}
};

class TableView : public ScrollView
{
public:
    // The grouped style's groups: set in from each side, and apart.
    static constexpr float GroupInset = 10;
    static constexpr float GroupGap = 10;
    static constexpr float GroupRadius = 10;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    float rowHeight() const { return rowHeight_; }

    // Not owned; cleared before they go away.
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDelegate* tableDelegate() const { return tableDelegate_; }
    void setDelegate(TableViewDelegate* delegate);

    // Asks the data source again for everything: counts, then the cells in
    // sight (the cells shown before go to the pool). The selection is lost.
    void reloadData();
    // A cell from the pool with the identifier, null when it has none.
    TableViewCellPtr dequeueReusableCell(const std::string& identifier);

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    // In content coordinates.
    Rect rectForRow(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForRow(Point contentPoint) const;
    // The cell of a row in sight, null otherwise.
    TableViewCellPtr cellForRow(IndexPath indexPath) const;
    std::vector<IndexPath> rowsInSight() const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Selecting from code tells the delegate nothing, as on the phone.
    void selectRow(IndexPath indexPath, bool animated);
    void deselectRow(IndexPath indexPath, bool animated);

    void layoutSubviews() override;

protected:
    void contentTouchBegan(const Touch& touch) override;
    void contentTouchMoved(const Touch& touch) override;
    void contentTouchEnded(const Touch& touch) override;
    void contentTouchCancelled(const Touch& touch) override;
    void offsetChanged() override { layoutRows(); }
    void sizeChanged() override;

private:
    struct Section
    {
        int rows = 0;
        float top = 0;
    };
    void measure();
    void layoutRows();
    void recycle(const TableViewCellPtr& cell);
    void unhighlight();

    TableViewStyle style_;
    float rowHeight_ = 44;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    std::vector<Section> sections_;
    std::map<IndexPath, TableViewCellPtr> shown_;
    std::map<std::string, std::vector<TableViewCellPtr>> pool_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
    bool loaded_ = false;
};

} // namespace toolkit
