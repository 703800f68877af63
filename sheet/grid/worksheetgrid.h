// The grid control that shows and edits a worksheet: a table view over the worksheet model
// that paints each cell's background, text, font and borders itself, shows merged ranges as
// spans, and takes column widths, row heights and hidden columns from the worksheet.
//
// Coordinates. The view's rows and columns are the worksheet's (0-based). The methods that
// take "grid" coordinates count the row and column headers as the first grid row and column
// when they are shown, as a spreadsheet grid does: with headers, grid (row, col) is worksheet
// (row - 1, col - 1); without them, grid and worksheet coordinates are the same.
//
// Sizes. The worksheet keeps column widths and row heights in 96-dpi pixels; the grid shows
// them multiplied by its display scale, rounded to the nearest pixel (halves to even).
//
// Updates. Cells written straight into Sheet() show once Refresh() runs. Callers that change
// many cells bracket the changes with BeginUpdate() and EndUpdate(), which refreshes once.
#pragma once

#include "sheet/worksheet.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sheet {

class WorksheetGrid;

// The item model the view sees: row and column counts of the worksheet, display and edit
// texts, and edits written back through the grid.
class WorksheetItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorksheetItemModel(WorksheetGrid *grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Whole-model reset (row or column count changed).
    void Reset();
    // Every cell's data may have changed; counts are the same.
    void AllChanged();
    void CellsChanged(int row1, int col1, int row2, int col2);

private:
    friend class WorksheetGrid;
    WorksheetGrid *FGrid;
    int FRows = 0, FCols = 0; // the counts the view was last told
};

// Paints cells from the worksheet's formats; edits through a line editor.
class WorksheetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WorksheetDelegate(WorksheetGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    WorksheetGrid *FGrid;
};

class WorksheetGrid : public QTableView {
    Q_OBJECT
public:
    // The colour of the light lines between cells that have no border.
    QColor GridLineColor() const;
    // A grid over a worksheet of its own, rows x cols cells.
    explicit WorksheetGrid(QWidget *parent = nullptr, int rows = 0, int cols = 0);
    ~WorksheetGrid() override;

    using QTableView::edit;

    Worksheet &Sheet() { return *FSheet; }
    const Worksheet &Sheet() const { return *FSheet; }

    // Row and column headers (column letters, row numbers); shown by default.
    bool ShowHeaders() const { return FShowHeaders; }
    void SetShowHeaders(bool show);
    // 1 while the headers are shown, else 0: grid coordinate = worksheet coordinate + offset.
    int HeaderOffset() const { return FShowHeaders ? 1 : 0; }
    int SheetRow(int gridRow) const { return gridRow - HeaderOffset(); }
    int SheetCol(int gridCol) const { return gridCol - HeaderOffset(); }
    int GridRow(int sheetRow) const { return sheetRow + HeaderOffset(); }
    int GridCol(int sheetCol) const { return sheetCol + HeaderOffset(); }

    // Counts in grid coordinates (the header row and column included while shown).
    int RowCount() const { return FSheet->RowCount() + HeaderOffset(); }
    int ColCount() const { return FSheet->ColCount() + HeaderOffset(); }
    void SetRowCount(int gridRows);
    void SetColCount(int gridCols);

    // Current cell in grid coordinates; -1 when there is none.
    int Row() const;
    int Col() const;
    // Makes (gridRow, gridCol) the current cell unless SelectCell refuses it; true when it moved.
    bool SetCurrentCell(int gridRow, int gridCol);
    // The whole cell is shown in the grid's window (grid coordinates).
    bool CellInView(int gridRow, int gridCol) const;

    // Display scale for the worksheet's 96-dpi sizes; taken from the primary screen at
    // creation (its logical pixels per inch / 96).
    double DisplayScale() const { return FScale; }
    void SetDisplayScale(double scale);
    // A 96-dpi size in the grid's pixels: size x scale, rounded to the nearest, halves to even.
    int ScaledSize(double px96) const;

    // Editing on or off (typing, F2 and double clicks open an editor while it is on).
    bool Editable() const { return FEditable; }
    void SetEditable(bool editable);

    void BeginUpdate();
    void EndUpdate(bool refresh = true);
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Shows the worksheet as it now is: counts, merges, sizes, hidden columns and contents.
    void Refresh();

    // The font a cell format is drawn with (cached by format index until the next Refresh).
    const QFont &CellFont(int formatIndex) const;
    // The text a cell shows, with its line breaks as "\n".
    QString CellDisplayText(int sheetRow, int sheetCol) const;
    // The text an editor starts with: a text cell's text, a number in general form.
    QString CellEditText(int sheetRow, int sheetCol) const;
    // The text a cell shows on the screen, where its text area is width pixels wide (the cell's
    // width, or its merged block's, less the text's insets): its display text, except that a
    // number wider than the area shows as a row of "#" filling it, as a spreadsheet shows it,
    // so that no number is ever shown with its sign or leading digits cut off. Text cells show
    // their text, cut or not.
    QString CellShownText(int sheetRow, int sheetCol, int width) const;
    // The text area of a cell that lies on rect in the view: the rectangle inside its edges.
    static QRect CellTextArea(const QRect &rect) { return rect.adjusted(2, 1, -3, -2); }

signals:
    // A committed edit changed the cell (grid coordinates).
    void CellEdited(int gridRow, int gridCol);

protected:
    // Whether (gridRow, gridCol) may become the current cell. Consulted for every move of the
    // current cell by mouse, keys or SetCurrentCell.
    virtual bool SelectCell(int gridRow, int gridCol);
    // Whether a cell may be edited while editing is on; by default every selectable cell.
    virtual bool CanEditCell(int gridRow, int gridCol);
    // Stores an edited text: an empty text empties the cell, a text that reads as a number
    // (with "." as the decimal separator) becomes a number keeping the cell's number format,
    // anything else is stored as text. Sheet coordinates.
    virtual void StoreEditText(int sheetRow, int sheetCol, const std::string &text);
    // Custom drawing of one cell; return true when the cell was drawn completely.
    virtual bool DrawCell(QPainter *painter, const QRect &rect, int gridRow, int gridCol);

    // The editor's text changed by the user (grid coordinates).
    virtual void SetEditText(int gridRow, int gridCol, const QString &text);
    // The cell editor closed, committed or not.
    virtual void EditingDone();

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // An edit opened from the keyboard brings its cell into view first: typing never goes into
    // a cell the user cannot see.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    // A spreadsheet grid has no jump-to-text search: typing never moves the current cell.
    void keyboardSearch(const QString &search) override;

    WorksheetItemModel *ItemModel() const { return FModel; }

private:
    friend class WorksheetItemModel;
    friend class WorksheetDelegate;

    bool CommitEditText(int sheetRow, int sheetCol, const QString &text);
    void ApplySpans();
    void ApplySizes();
    void OnSectionResized(Qt::Orientation orientation, int logical, int newSize);

    std::unique_ptr<Worksheet> FSheet;
    WorksheetItemModel *FModel = nullptr;
    WorksheetDelegate *FDelegate = nullptr;
    bool FShowHeaders = true;
    bool FEditable = true;
    double FScale = 1.0;
    int FUpdateCount = 0;
    bool FApplyingSizes = false;
    std::vector<Range> FShownSpans;
    mutable std::vector<std::optional<QFont>> FFonts;
};

} // namespace sheet
