/*
 * Shows a Worksheet in a QTableView. The item model exposes the sheet's display and edit texts.
 * The delegate paints backgrounds, text and spreadsheet-style borders, and edits cells with a line
 * edit. Edits pass from the delegate to the model's setData, then CommitEditText and
 * StoreEditText, which write into the sheet, update the changed cell and emit CellEdited. Sheet
 * changes become visible through Refresh, which re-syncs the model size, merged spans and section
 * sizes, and can be batched between BeginUpdate and EndUpdate. Sizes are stored at 96 dpi and
 * scaled by FScale. Subclasses steer selection, editing and painting through the SelectCell,
 * CanEditCell, DrawCell, SetEditText and EditingDone hooks.
 */
#include "sheet/grid/worksheetgrid.h"

#include "base/numtext.h"
#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <map>

namespace sheet {

namespace {

QColor ToQColor(const Color &c) { return QColor(c.r, c.g, c.b); }

// Bijective base 26: column 0 gives "A", 25 gives "Z", 26 gives "AA" and 701 gives "ZZ".
QString ColumnLetters(int col)
{
    QString s;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

// One side of a cell's frame from (x1, y1) to (x2, y2), inclusive pixels; inward is the
// direction (dx, dy) into the cell, used to keep wide lines inside it.
void DrawBorderLine(QPainter *p, int x1, int y1, int x2, int y2, int dx, int dy, const BorderStyle &style)
{
    QPen pen(ToQColor(style.color));
    pen.setCapStyle(Qt::FlatCap);
    int width = 1;
    switch (style.line) {
    case LineStyle::Thin: break;
    case LineStyle::Medium: width = 2; break;
    case LineStyle::Thick: width = 3; break;
    case LineStyle::Dashed: pen.setStyle(Qt::DashLine); break;
    case LineStyle::Dotted:
    case LineStyle::Hair: pen.setStyle(Qt::DotLine); break;
    // Double: two one-pixel lines with one blank pixel between them, the second drawn two pixels
    // inward.
    case LineStyle::Double:
        pen.setWidth(1);
        p->setPen(pen);
        p->drawLine(x1, y1, x2, y2);
        p->drawLine(x1 + 2 * dx, y1 + 2 * dy, x2 + 2 * dx, y2 + 2 * dy);
        return;
    }
    pen.setWidth(1);
    p->setPen(pen);
    for (int i = 0; i < width; ++i)
        p->drawLine(x1 + i * dx, y1 + i * dy, x2 + i * dx, y2 + i * dy);
}

Qt::Alignment CellAlignment(const CellFormat &f, CellKind kind)
{
    Qt::Alignment a;
    switch (f.horAlign) {
    case HorAlign::Left: a = Qt::AlignLeft; break;
    case HorAlign::Center:
    case HorAlign::CenterAcross: a = Qt::AlignHCenter; break;
    case HorAlign::Right: a = Qt::AlignRight; break;
    // Default horizontal alignment puts numbers on the right and everything else on the left.
    // Default vertical alignment is bottom.
    case HorAlign::Default: a = kind == CellKind::Number ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    switch (f.vertAlign) {
    case VertAlign::Top: a |= Qt::AlignTop; break;
    case VertAlign::Center: a |= Qt::AlignVCenter; break;
    case VertAlign::Bottom:
    case VertAlign::Default: a |= Qt::AlignBottom; break;
    }
    return a;
}

} // namespace

// ---------------------------------------------------------------------------
// Item model
// ---------------------------------------------------------------------------

WorksheetItemModel::WorksheetItemModel(WorksheetGrid *grid) : QAbstractTableModel(grid), FGrid(grid)
{
    // The model keeps its own counts; Refresh compares them with the sheet's to choose between a
    // reset and a data-change signal.
    FRows = grid->Sheet().RowCount();
    FCols = grid->Sheet().ColCount();
}

// The table is flat: no index has children.
int WorksheetItemModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FRows; }
int WorksheetItemModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FCols; }

QVariant WorksheetItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return FGrid->CellDisplayText(index.row(), index.column());
    case Qt::EditRole: return FGrid->CellEditText(index.row(), index.column());
    default: return {};
    }
}

bool WorksheetItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return FGrid->CommitEditText(index.row(), index.column(), value.toString());
}

Qt::ItemFlags WorksheetItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only when the grid as a whole is editable and the hook accepts its grid
    // coordinates.
    if (FGrid->FEditable && FGrid->CanEditCell(FGrid->GridRow(index.row()), FGrid->GridCol(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant WorksheetItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Section numbers are sheet indices: columns show as letters and rows as numbers counted from
    // 1.
    return orientation == Qt::Horizontal ? QVariant(ColumnLetters(section)) : QVariant(section + 1);
}

void WorksheetItemModel::Reset()
{
    // The counts change between begin and end, so attached views never see the old counts paired
    // with the new data.
    beginResetModel();
    FRows = FGrid->Sheet().RowCount();
    FCols = FGrid->Sheet().ColCount();
    endResetModel();
}

void WorksheetItemModel::AllChanged()
{
    // An empty sheet emits nothing, since index(-1, …) would not be valid.
    if (FRows > 0 && FCols > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1), {Qt::DisplayRole, Qt::EditRole});
}

void WorksheetItemModel::CellsChanged(int row1, int col1, int row2, int col2)
{
    // Example: rows -3 to 10 with FRows 5 become rows 0 to 4. A range that lies wholly outside
    // emits nothing.
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, FRows - 1);
    col2 = std::min(col2, FCols - 1);
    if (row1 <= row2 && col1 <= col2)
        emit dataChanged(index(row1, col1), index(row2, col2), {Qt::DisplayRole, Qt::EditRole});
}

// ---------------------------------------------------------------------------
// Delegate
// ---------------------------------------------------------------------------

WorksheetDelegate::WorksheetDelegate(WorksheetGrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

void WorksheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row(), col = index.column();
    // The view draws no grid of its own: each cell owns the line along its right and bottom
    // edge and draws there either the light grid line or a border. A border set on either of
    // two neighbouring cells is so drawn once, on the line they share, as in a spreadsheet.
    const QRect rect = option.rect;
    painter->save();
    painter->setClipRect(rect);
    const Worksheet &ws = FGrid->Sheet();
    // For a merged block, the view calls this for the block's top-left cell with a rectangle that
    // covers the whole block.
    const Range *merge = ws.MergeAt(row, col);
    const Range block = merge ? *merge : Range{row, col, row, col};
    auto drawGridLines = [&] {
        painter->setPen(FGrid->GridLineColor());
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    };
    // A subclass that paints the cell itself still gets the grid lines, but no text, border,
    // selection or focus drawing.
    if (FGrid->DrawCell(painter, rect, FGrid->GridRow(row), FGrid->GridCol(col))) {
        drawGridLines();
        painter->restore();
        return;
    }

    const Cell &cell = ws.CellAt(row, col);
    const CellFormat &fmt = ws.Format(cell.format);

    // Background.
    painter->fillRect(rect, fmt.background.none ? option.palette.base() : QBrush(ToQColor(fmt.background)));
    drawGridLines();

    // Text.
    const QRect textArea = WorksheetGrid::CellTextArea(rect);
    const QString text = FGrid->CellShownText(row, col, textArea.width());
    if (!text.isEmpty()) {
        painter->setFont(FGrid->CellFont(cell.format));
        painter->setPen(fmt.font.color.none ? option.palette.color(QPalette::Text) : ToQColor(fmt.font.color));
        int flags = int(CellAlignment(fmt, cell.kind));
        if (fmt.wrap)
            flags |= Qt::TextWordWrap;
        painter->drawText(textArea, flags, text);
    }

    // Borders. A merged block is framed by the borders of the cells along its edges; the line
    // below and right of the block also shows the neighbour's top and left borders. The first
    // row and column have no neighbour above or to the left to draw theirs.
    auto colLeft = [&](int c) { return c == col ? rect.left() : FGrid->columnViewportPosition(c); };
    auto rowTop = [&](int r) { return r == row ? rect.top() : FGrid->rowViewportPosition(r); };
    const bool spanned = !block.IsSingleCell();
    // The cell's own border wins. Otherwise the border of the next cell below or to the right is
    // used, if that cell is inside the sheet.
    auto sideStyle = [&](int r, int c, Border own, int nr, int nc, Border theirs, Side ownSide,
                         Side theirSide) -> const BorderStyle * {
        const CellFormat &f = ws.FormatAt(r, c);
        if (f.borders & own)
            return &f.borderStyles[int(ownSide)];
        if (nr < ws.RowCount() && nc < ws.ColCount()) {
            const CellFormat &n = ws.FormatAt(nr, nc);
            if (n.borders & theirs)
                return &n.borderStyles[int(theirSide)];
        }
        return nullptr;
    };
    for (int c = block.col1; c <= block.col2; ++c) {
        const int x1 = spanned ? colLeft(c) : rect.left();
        // Example: a block over columns 2 and 3, 64 and 80 pixels wide, starting at x 100. Column
        // 2 runs from 100 to 163, and column 3 from 164 to the rectangle's right edge at 243.
        const int x2 = spanned ? (c == block.col2 ? rect.right() : x1 + FGrid->columnWidth(c) - 1) : rect.right();
        // A hidden column has zero width, so x2 falls before x1 and the column is skipped.
        if (x2 < x1)
            continue;
        // Top borders are drawn here only for row 0. Below that, they show as the bottom line of
        // the cell above.
        if (block.row1 == 0) {
            const CellFormat &top = ws.FormatAt(0, c);
            if (top.borders & North)
                DrawBorderLine(painter, x1, rect.top(), x2, rect.top(), 0, 1, top.borderStyles[int(Side::North)]);
        }
        if (const BorderStyle *b = sideStyle(block.row2, c, South, block.row2 + 1, c, North, Side::South, Side::North))
            DrawBorderLine(painter, x1, rect.bottom(), x2, rect.bottom(), 0, -1, *b);
    }
    for (int r = block.row1; r <= block.row2; ++r) {
        const int y1 = spanned ? rowTop(r) : rect.top();
        const int y2 = spanned ? (r == block.row2 ? rect.bottom() : y1 + FGrid->rowHeight(r) - 1) : rect.bottom();
        if (y2 < y1)
            continue;
        if (block.col1 == 0) {
            const CellFormat &left = ws.FormatAt(r, 0);
            if (left.borders & West)
                DrawBorderLine(painter, rect.left(), y1, rect.left(), y2, 1, 0, left.borderStyles[int(Side::West)]);
        }
        if (const BorderStyle *b = sideStyle(r, block.col2, East, r, block.col2 + 1, West, Side::East, Side::West))
            DrawBorderLine(painter, rect.right(), y1, rect.right(), y2, -1, 0, *b);
    }

    // Selection and the current cell.
    if (option.state & QStyle::State_Selected) {
        // A translucent tint keeps the cell's text and background visible under the selection.
        QColor h = option.palette.color(QPalette::Highlight);
        h.setAlpha(60);
        painter->fillRect(rect, h);
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen pen(option.palette.color(QPalette::Highlight));
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Insetting by one pixel keeps the two-pixel focus frame inside the clip rectangle.
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

QWidget *WorksheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    const Cell &cell = FGrid->Sheet().CellAt(index.row(), index.column());
    editor->setFont(FGrid->CellFont(cell.format));
    // The grid coordinates are captured when the editor is made, so each keystroke reaches
    // SetEditText for that cell.
    const int gridRow = FGrid->GridRow(index.row()), gridCol = FGrid->GridCol(index.column());
    WorksheetGrid *grid = FGrid;
    QObject::connect(editor, &QLineEdit::textEdited, grid, [grid, gridRow, gridCol](const QString &text) {
        Guarded(grid, [&] { grid->SetEditText(gridRow, gridCol, text); });
    });
    return editor;
}

void WorksheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *le = qobject_cast<QLineEdit *>(editor))
        le->setText(FGrid->CellEditText(index.row(), index.column()));
}

void WorksheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Writing through the model reaches CommitEditText, which decides whether the cell changed.
    if (auto *le = qobject_cast<QLineEdit *>(editor))
        model->setData(index, le->text(), Qt::EditRole);
}

void WorksheetDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    // The editor covers the cell's rectangle, which is the whole block for a merged cell.
    editor->setGeometry(option.rect);
}

// ---------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------

WorksheetGrid::WorksheetGrid(QWidget *parent, int rows, int cols)
    : QTableView(parent), FSheet(std::make_unique<Worksheet>(rows, cols))
{
    // Example: 144 logical dpi gives a scale of 1.5. Without a screen, FScale keeps its initial
    // value.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        FScale = screen->logicalDotsPerInch() / 96.0;
    FModel = new WorksheetItemModel(this);
    FDelegate = new WorksheetDelegate(this);
    setModel(FModel);
    setItemDelegate(FDelegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setShowGrid(false); // the delegate draws the grid lines and the borders on them
    setCornerButtonEnabled(false);
    SetEditable(true);
    // A minimum section size of 0 lets rows and columns be sized down to nothing.
    for (QHeaderView *h : {horizontalHeader(), verticalHeader()}) {
        h->setMinimumSectionSize(0);
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setHighlightSections(true);
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) { OnSectionResized(Qt::Horizontal, logical, newSize); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int newSize) { OnSectionResized(Qt::Vertical, logical, newSize); });
    // Sections can only be sized once the model has set their count.
    ApplySizes();
}

WorksheetGrid::~WorksheetGrid() = default;

void WorksheetGrid::SetShowHeaders(bool show)
{
    FShowHeaders = show;
    horizontalHeader()->setVisible(show);
    verticalHeader()->setVisible(show);
}

void WorksheetGrid::SetRowCount(int gridRows)
{
    // A count that converts to a negative sheet count is clamped to zero.
    FSheet->Resize(std::max(SheetRow(gridRows), 0), FSheet->ColCount());
    if (!IsUpdating())
        Refresh();
}

void WorksheetGrid::SetColCount(int gridCols)
{
    FSheet->Resize(FSheet->RowCount(), std::max(SheetCol(gridCols), 0));
    if (!IsUpdating())
        Refresh();
}

int WorksheetGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? GridRow(i.row()) : -1;
}

int WorksheetGrid::Col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? GridCol(i.column()) : -1;
}

bool WorksheetGrid::SetCurrentCell(int gridRow, int gridCol)
{
    // If the index is invalid or the hook refuses the cell, false is returned and the current cell
    // is left as it is.
    const QModelIndex i = FModel->index(SheetRow(gridRow), SheetCol(gridCol));
    if (!i.isValid() || !SelectCell(gridRow, gridCol))
        return false;
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
    return true;
}

bool WorksheetGrid::CellInView(int gridRow, int gridCol) const
{
    const QModelIndex i = FModel->index(SheetRow(gridRow), SheetCol(gridCol));
    if (!i.isValid() || isRowHidden(i.row()) || isColumnHidden(i.column()))
        return false;
    const QRect cell = visualRect(i);
    // The whole cell has to lie inside the viewport; a partly visible cell does not count.
    return !cell.isEmpty() && viewport()->rect().contains(cell);
}

void WorksheetGrid::SetDisplayScale(double scale)
{
    // Written as !(scale > 0) so that NaN is rejected along with zero and negative values.
    if (!(scale > 0) || scale == FScale)
        return;
    FScale = scale;
    if (!IsUpdating())
        ApplySizes();
}

int WorksheetGrid::ScaledSize(double px96) const
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(px96 * FScale));
}

void WorksheetGrid::SetEditable(bool editable)
{
    FEditable = editable;
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void WorksheetGrid::BeginUpdate()
{
    // Calls nest: only the outermost BeginUpdate turns painting off.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void WorksheetGrid::EndUpdate(bool refresh)
{
    // An EndUpdate without a matching BeginUpdate does nothing. Only the outermost one turns
    // painting back on and refreshes, if asked to.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0)
        return;
    setUpdatesEnabled(true);
    if (refresh)
        Refresh();
}

void WorksheetGrid::Refresh()
{
    // Formats may have changed, so the cached fonts are rebuilt as cells ask for them.
    FFonts.clear();
    // After a size change, the view's spans are cleared together with the record of them, so
    // ApplySpans sets every merge again.
    if (FModel->FRows != FSheet->RowCount() || FModel->FCols != FSheet->ColCount()) {
        FModel->Reset();
        clearSpans();
        FShownSpans.clear();
    } else {
        FModel->AllChanged();
    }
    ApplySpans();
    ApplySizes();
    viewport()->update();
}

void WorksheetGrid::ApplySpans()
{
    std::vector<Range> wanted;
    for (const Range &m : FSheet->Merges())
        if (!m.IsSingleCell() && m.row2 < FModel->FRows && m.col2 < FModel->FCols)
            wanted.push_back(m);
    // Unchanged merges skip clearSpans, which would otherwise reset every span on each refresh.
    if (wanted == FShownSpans)
        return;
    clearSpans();
    for (const Range &m : wanted)
        setSpan(m.row1, m.col1, m.row2 - m.row1 + 1, m.col2 - m.col1 + 1);
    FShownSpans = std::move(wanted);
}

void WorksheetGrid::ApplySizes()
{
    // While this flag is set, OnSectionResized ignores the resize signals the code below triggers,
    // so scaled sizes are not written back into the sheet.
    FApplyingSizes = true;
    const Worksheet &ws = *FSheet;

    // The most common height becomes the header's default, so only the other rows need a
    // section of their own (2000 rows are sized at once this way).
    QHeaderView *vh = verticalHeader();
    std::map<int, int> heights;
    for (int r = 0; r < FModel->FRows; ++r)
        ++heights[ScaledSize(ws.RowHeight(r))];
    // The sheet's default height applies only when there are no rows to count.
    int defHeight = ScaledSize(ws.DefaultRowHeightPx());
    int best = -1;
    // The map iterates heights in ascending order and only a strictly larger count wins, so a tie
    // goes to the smaller height. For example, 1990 rows at 20 px and 10 at 30 px make 20 the
    // default.
    for (const auto &[h, n] : heights)
        if (n > best) {
            best = n;
            defHeight = h;
        }
    if (vh->defaultSectionSize() != defHeight)
        vh->setDefaultSectionSize(defHeight);
    for (int r = 0; r < FModel->FRows; ++r) {
        const int h = ScaledSize(ws.RowHeight(r));
        if (vh->sectionSize(r) != h)
            vh->resizeSection(r, h);
    }

    QHeaderView *hh = horizontalHeader();
    const int defWidth = ScaledSize(ws.DefaultColWidthPx());
    if (hh->defaultSectionSize() != defWidth)
        hh->setDefaultSectionSize(defWidth);
    for (int c = 0; c < FModel->FCols; ++c) {
        const bool hidden = ws.ColHidden(c);
        // A column is shown again before it is sized, and a hidden column keeps its last section
        // size.
        if (!hidden && isColumnHidden(c))
            setColumnHidden(c, false);
        if (!hidden) {
            const int w = ScaledSize(ws.ColWidth(c));
            if (hh->sectionSize(c) != w)
                hh->resizeSection(c, w);
        } else if (!isColumnHidden(c)) {
            setColumnHidden(c, true);
        }
    }
    FApplyingSizes = false;
}

void WorksheetGrid::OnSectionResized(Qt::Orientation orientation, int logical, int newSize)
{
    // The user dragged a header line: keep the new size in the worksheet, in 96-dpi pixels.
    if (FApplyingSizes || FScale <= 0)
        return;
    if (orientation == Qt::Horizontal) {
        // Sizes go back to 96-dpi pixels: a 96-pixel drag at scale 1.5 stores 64. A column dragged
        // to zero is not stored.
        if (logical < FSheet->ColCount() && !FSheet->ColHidden(logical) && newSize > 0)
            FSheet->SetColWidth(logical, newSize / FScale);
    } else if (logical < FSheet->RowCount()) {
        FSheet->SetRowHeight(logical, newSize / FScale);
    }
}

const QFont &WorksheetGrid::CellFont(int formatIndex) const
{
    // A format index out of range falls back to format 0.
    if (formatIndex < 0 || formatIndex >= FSheet->FormatCount())
        formatIndex = 0;
    // Fonts are built lazily, one per format. The reference returned stays valid until FFonts is
    // next resized or cleared.
    if (FFonts.size() < static_cast<std::size_t>(FSheet->FormatCount()))
        FFonts.resize(static_cast<std::size_t>(FSheet->FormatCount()));
    std::optional<QFont> &slot = FFonts[static_cast<std::size_t>(formatIndex)];
    if (!slot) {
        const Font &f = FSheet->Format(formatIndex).font;
        QFont q(font());
        if (!f.name.empty())
            q.setFamily(QString::fromStdString(f.name));
        // A size of zero or less falls back to 10 points.
        q.setPointSizeF(f.size > 0 ? f.size : 10);
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        q.setStrikeOut(f.strikeout);
        slot = q;
    }
    return *slot;
}

QString WorksheetGrid::CellDisplayText(int sheetRow, int sheetCol) const
{
    QString s = QString::fromStdString(DisplayText(*FSheet, sheetRow, sheetCol));
    // "a\r\nb" becomes "a\nb", and a lone CR also becomes LF.
    if (s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return s;
}

QString WorksheetGrid::CellShownText(int sheetRow, int sheetCol, int width) const
{
    const QString text = CellDisplayText(sheetRow, sheetCol);
    const Cell &cell = FSheet->CellAt(sheetRow, sheetCol);
    // Only numbers are replaced when they do not fit; text keeps its full length and is clipped by
    // the painter.
    if (cell.kind != CellKind::Number || text.isEmpty())
        return text;
    // Measured as the view draws it: the cell's font on the view's screen.
    const QFontMetrics metrics(CellFont(cell.format), viewport());
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int hash = metrics.horizontalAdvance(QLatin1Char('#'));
    // Example: with a width of 50 and a '#' advance of 7, seven hashes are shown. A width smaller
    // than one hash gives empty text.
    return hash > 0 && width >= hash ? QString(width / hash, QLatin1Char('#')) : QString();
}

QString WorksheetGrid::CellEditText(int sheetRow, int sheetCol) const
{
    const Cell &c = FSheet->CellAt(sheetRow, sheetCol);
    switch (c.kind) {
    case CellKind::Text: return QString::fromStdString(c.text);
    case CellKind::Number: return QString::fromStdString(FormatNumber(c.number, std::string()));
    default: return {};
    }
}

// By default, every cell may become current, and CanEditCell follows SelectCell.
bool WorksheetGrid::SelectCell(int, int) { return true; }

bool WorksheetGrid::CanEditCell(int gridRow, int gridCol) { return SelectCell(gridRow, gridCol); }

void WorksheetGrid::StoreEditText(int sheetRow, int sheetCol, const std::string &text)
{
    // Empty text erases the cell. Otherwise the cell is stored as a number when the text parses as
    // one, and as text when it does not.
    if (text.empty()) {
        FSheet->EraseCell(sheetRow, sheetCol);
        return;
    }
    double value = 0;
    if (TryParseDouble(text, value))
        FSheet->WriteNumber(sheetRow, sheetCol, value);
    else
        FSheet->WriteText(sheetRow, sheetCol, text);
}

// False tells the delegate to paint the cell itself.
bool WorksheetGrid::DrawCell(QPainter *, const QRect &, int, int) { return false; }

QColor WorksheetGrid::GridLineColor() const
{
    QStyleOptionViewItem opt;
    opt.initFrom(this);
    return QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, this)));
}
void WorksheetGrid::SetEditText(int, int, const QString &) {}
void WorksheetGrid::EditingDone() {}

bool WorksheetGrid::CommitEditText(int sheetRow, int sheetCol, const QString &text)
{
    // Coordinates outside the sheet are refused before anything is written.
    if (sheetRow < 0 || sheetCol < 0 || sheetRow >= FSheet->RowCount() || sheetCol >= FSheet->ColCount())
        return false;
    return Guarded(this, [&] {
        // The old cell is copied because the reference taken after the store points at the new
        // content.
        const Cell before = FSheet->CellAt(sheetRow, sheetCol);
        StoreEditText(sheetRow, sheetCol, text.toStdString());
        const Cell &after = FSheet->CellAt(sheetRow, sheetCol);
        // Retyping the same value counts as no change: no signal and no CellEdited.
        const bool changed = before.kind != after.kind || before.text != after.text ||
                             (after.kind == CellKind::Number && before.number != after.number);
        if (!changed)
            return;
        FModel->CellsChanged(sheetRow, sheetCol, sheetRow, sheetCol);
        // Listeners get grid coordinates, not sheet coordinates.
        emit CellEdited(GridRow(sheetRow), GridCol(sheetCol));
    });
}

QModelIndex WorksheetGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // The base class picks the next cell; a cell that SelectCell refuses keeps the cursor where it
    // was.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || next == current)
        return next;
    if (!SelectCell(GridRow(next.row()), GridCol(next.column())))
        return current.isValid() ? current : QModelIndex();
    return next;
}

bool WorksheetGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool fromKeyboard = trigger == AnyKeyPressed || trigger == EditKeyPressed;
    // A keyboard edit on a cell that is not fully visible scrolls the cell into view first.
    if (fromKeyboard && index.isValid() && (editTriggers() & trigger) && (FModel->flags(index) & Qt::ItemIsEditable) &&
        !CellInView(GridRow(index.row()), GridCol(index.column())))
        scrollTo(index);
    return QTableView::edit(index, trigger, event);
}

void WorksheetGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    // A click on a refused cell only takes focus; the selection and the current cell stay as they
    // are.
    if (i.isValid() && !SelectCell(GridRow(i.row()), GridCol(i.column()))) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void WorksheetGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging a range over the grid moves the current cell along; it never stays on a cell
    // that cannot be current.
    const QModelIndex before = currentIndex();
    QTableView::mouseMoveEvent(event);
    const QModelIndex after = currentIndex();
    // If a drag lands on a refused cell, the previous current cell is restored without changing
    // the selection.
    if (after.isValid() && after != before && !SelectCell(GridRow(after.row()), GridCol(after.column())) &&
        before.isValid())
        selectionModel()->setCurrentIndex(before, QItemSelectionModel::NoUpdate);
}

// Typing never jumps to a matching cell, so a key press cannot move the current cell by search.
void WorksheetGrid::keyboardSearch(const QString &) {}

void WorksheetGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // The hook runs after the editor is closed and the model updated.
    Guarded(this, [this] { EditingDone(); });
}

} // namespace sheet
