#include "ui/TravGrid.h"

#include "engine/datamanager.h"
#include "platform/dialogs.h"
#include "platform/qcolour.h"
#include "platform/screenscale.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

using namespace sheet;

namespace {

constexpr int GridRows = travgrid::DataRowCount;
constexpr int GridCols = travgrid::GridColCount;

// Font colours of columns 0 to 6 in the light theme, as platform colour values ($BBGGRR).
constexpr TColor LightFontColors[travgrid::DataColCount] = {
    0x000000, // No: black
    0x800000, // Station: navy
    0x000080, // Horizontal Angle: maroon
    0xFF0000, // Control Azimuth: blue
    0x008000, // Horizontal Distance: green
    0x800080, // Northing: purple
    0x800080, // Easting: purple
};

// Number formats of columns 0 to 6.
const char *const NumberFormats[travgrid::DataColCount] = {"",        "",       "#0.000000", "#0.000000",
                                                           "#0.0000", "#0.000", "#0.000"};

// The fill of a blocked cell, in both themes: red 166, green 202, blue 240.
const QColor BlockedFill(166, 202, 240);

const BorderStyle SilverThin{LineStyle::Thin, Color::FromBGR(0xC0C0C0)};

Color ToColor(const QColor &c)
{
    return Color::Rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

} // namespace

const TMenuSpec TTravGrid::MenuSpecs[7] = {
    {"&Grid editable"}, {"-"}, {"Cut"}, {"&Copy"}, {"&Paste"}, {"-"}, {"Com&pute Azimuht/Dist from fixed Control..."},
};

TTravGrid::TTravGrid(QWidget *owner) : TsTravWorkSheetGrid(owner, GridRows, GridCols)
{
    Scale = ScreenScaleFactor();
    SetDisplayScale(Scale);
    // No fixed rows or columns: the grid's coordinates are the worksheet's.
    SetShowHeaders(false);
    setTabKeyNavigation(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    GridMenu = new QMenu(this);
    for (int i = 0; i < 7; ++i) {
        const QString caption = QString::fromUtf8(MenuSpecs[i].Caption);
        // "-" stands for a separator, which is a plain line: a separator's text would show
        // beside its line.
        const bool separator = caption == QLatin1String("-");
        QAction *item = new QAction(separator ? QString() : caption, this);
        item->setSeparator(separator);
        if (i == 0) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        connect(item, &QAction::triggered, this, [this, i] { PopupMenuClick(i); });
        GridMenu->addAction(item);
        MenuItems[i] = item;
    }

    // Grid font: Tahoma 10 in the window-text colour.
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPointSize(10);
    setFont(gridFont);
    Font sheetFont;
    sheetFont.name = "Tahoma";
    sheetFont.size = 10;
    sheetFont.color = Color::None();
    Sheet().SetDefaultFont(sheetFont);

    // Sizes in 96-dpi pixels; the grid shows them scaled. Column 6 and the spare columns keep
    // the default width, row 1999 the default height: wide enough for an easting of a UTM
    // grid, as high as the other rows.
    Worksheet &ws = Sheet();
    ws.SetDefaultColWidth(120);
    ws.SetDefaultRowHeight(25);
    const double widths[] = {80, 140, 120, 120, 120, 140};
    for (int c = 0; c < 6; ++c)
        ws.SetColWidth(c, widths[c]);
    ws.SetRowHeight(0, 35);
    for (int r = 1; r <= GridRows - 2; ++r)
        ws.SetRowHeight(r, 25);

    connect(this, &WorksheetGrid::CellEdited, this, [this](int, int) { GridChanged(); });
    Refresh();
    // Start on the first station's name rather than on a title the user could not leave by keys.
    SetCurrentCell(1, 1);
}

TTravGrid::~TTravGrid() = default;

bool TTravGrid::IsBlocked(int row, int col) const { return travgrid::IsBlockedCell(Sheet(), row, col); }

void TTravGrid::InitSheet()
{
    Worksheet &ws = Sheet();
    const int rows = DataRowCount;
    const int cols = DataColCount;

    // 1. Theme: dark when the button face is dark.
    FDark = IsDarkColor(TColorOf(palette().color(QPalette::Active, QPalette::Button)));
    const Color titleBack = FDark ? Black : White;
    const Color titleText = FDark ? White : Black;

    // 2. Titles.
    Font titleFont;
    titleFont.name = "Tahoma";
    titleFont.size = 10;
    titleFont.bold = true;
    for (int i = 0; i < cols; ++i) {
        WriteHeaderCell(std::string(travgrid::ColumnTitles[i]), i, i, 0, 0, HorAlign::Center, VertAlign::Center,
                        titleBack, titleText, titleFont, SilverThin, AllBorders);
        ws.SetWrap(0, i, true);
    }

    // 4. Station numbers 1 to 999 in rows 1 to 1997.
    for (int r = 3; r <= rows - 1; r += 2)
        ws.WriteText(r - 2, 0, std::to_string(r / 2));

    // 5. Borders.
    for (int r = 0; r <= rows - 1; ++r)
        for (int c = 0; c <= cols - 2; ++c) {
            ws.SetBorders(r, c, AllBorders);
            for (Side s : {Side::North, Side::South, Side::East, Side::West})
                ws.SetBorderStyle(r, c, s, SilverThin);
        }

    // 6. to 9. Font colours, the station-number background, alignment and number formats.
    const Color numberBack = FDark ? Black : White;
    for (int c = 0; c < cols; ++c)
        ws.SetVertAlign(0, c, VertAlign::Center);
    for (int r = 1; r <= rows - 1; ++r)
        for (int c = 0; c < cols; ++c) {
            ws.SetFontColor(r, c, FDark ? White : Color::FromBGR(LightFontColors[c]));
            if (c == 0)
                ws.SetBackground(r, c, numberBack);
            ws.SetVertAlign(r, c, VertAlign::Center);
            ws.SetHorAlign(r, c, c <= 1 ? HorAlign::Center : HorAlign::Right);
            if (*NumberFormats[c])
                ws.SetNumberFormat(r, c, NumberFormats[c]);
        }

    // 10. The blocked pattern (travgrid::BlockedInEmptyGrid), in the button face and grey text.
    const Color buttonFace = ToColor(palette().color(QPalette::Active, QPalette::Button));
    const Color grayText = ToColor(palette().color(QPalette::Disabled, QPalette::Text));
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            if (travgrid::BlockedInEmptyGrid(r, c)) {
                ws.WriteText(r, c, BlockedCellText);
                ws.SetBackground(r, c, buttonFace);
                ws.SetFontColor(r, c, grayText);
            }
    if (!IsUpdating())
        Refresh();
}

void TTravGrid::ClearGrid()
{
    Worksheet &ws = Sheet();
    for (int r = 1; r <= RowCount() - 3; ++r)
        for (int c = 1; c < DataColCount; ++c) {
            if (travgrid::BlockedInEmptyGrid(r, c))
                ws.WriteText(r, c, BlockedCellText);
            else
                ws.EraseCell(r, c);
        }
    if (!IsUpdating())
        Refresh();
}

bool TTravGrid::SelectCell(int row, int col)
{
    if (row <= 0 || col <= 0 || row >= RowCount() || col >= ColCount())
        return false;
    // A hidden column could take typing that nobody sees and nothing saves.
    if (Sheet().ColHidden(col))
        return false;
    return !IsBlocked(row, col);
}

bool TTravGrid::DrawCell(QPainter *painter, const QRect &rect, int row, int col)
{
    if (!IsBlocked(row, col))
        return false;
    painter->fillRect(rect, BlockedFill);
    return true;
}

void TTravGrid::StoreEditText(int sheetRow, int sheetCol, const std::string &text)
{
    travgrid::WriteCellText(Sheet(), sheetRow, sheetCol, text);
}

void TTravGrid::SetEditText(int, int, const QString &) { Editing = true; }

void TTravGrid::EditingDone() { Editing = false; }

void TTravGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: break;
    default: return;
    }
    if (Editing) {
        Key = 0;
        return;
    }
    const int row = Row(), col = Col();
    if (row < 0 || col < 0) {
        if (Key == Qt::Key_Home && (Shift & Qt::ControlModifier))
            SetCurrentCell(1, 1);
        return;
    }
    const int lastRow = RowCount() - 1, lastCol = ColCount() - 1;
    switch (Key) {
    case Qt::Key_Home:
        if (Shift & Qt::ControlModifier) {
            SetCurrentCell(1, 1);
        } else {
            int c = 1;
            while (c < lastCol && !SelectCell(row, c))
                ++c;
            SetCurrentCell(row, c);
        }
        break;
    case Qt::Key_End: {
        int c = lastCol;
        while (c > 1 && !SelectCell(row, c))
            --c;
        SetCurrentCell(row, c);
        break;
    }
    case Qt::Key_Up: {
        int r = row - 1;
        while (r > 1 && !SelectCell(r, col))
            --r;
        SetCurrentCell(r, col);
        break;
    }
    case Qt::Key_Down: {
        int r = row + 1;
        while (r < lastRow && !SelectCell(r, col))
            ++r;
        SetCurrentCell(r, col);
        break;
    }
    case Qt::Key_Left: {
        int c = col - 1;
        while (c > 1 && !SelectCell(row, c))
            --c;
        SetCurrentCell(row, c);
        break;
    }
    case Qt::Key_Right: {
        int c = col + 1;
        while (c < lastCol && !SelectCell(row, c))
            ++c;
        SetCurrentCell(row, c);
        break;
    }
    default: break;
    }
}

void TTravGrid::keyPressEvent(QKeyEvent *event)
{
    const bool done = Guarded(this, [&] {
        int key = event->key();
        KeyDown(key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
        // The grid's ordinary handling: an arrow key steps one cell further when that cell
        // may be current; Home and End add nothing, Ctrl+End goes on to the column's last row.
        switch (key) {
        case Qt::Key_Home: event->accept(); return;
        case Qt::Key_End:
            if (event->modifiers() & Qt::ControlModifier)
                SetCurrentCell(RowCount() - 1, Col());
            event->accept();
            return;
        default: break;
        }
        TsTravWorkSheetGrid::keyPressEvent(event);
    });
    if (!done)
        event->accept();
}

bool TTravGrid::DoMouseWheelDown()
{
    if (Row() >= 0 && Row() < RowCount() - 2)
        SetCurrentCell(Row() + 2, Col());
    return true;
}

bool TTravGrid::DoMouseWheelUp()
{
    if (Row() >= 0)
        SetCurrentCell(Row() - 2, Col());
    return true;
}

void TTravGrid::wheelEvent(QWheelEvent *event)
{
    // The wheel moves the current cell; the view only follows it.
    Guarded(this, [&] {
        const int dy = event->angleDelta().y();
        if (dy < 0)
            DoMouseWheelDown();
        else if (dy > 0)
            DoMouseWheelUp();
    });
    event->accept();
}

void TTravGrid::MouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        GridMenu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid() && !SelectCell(GridRow(at.row()), GridCol(at.column()))) {
        // A cell that cannot be current keeps the current cell where it is, as long as the user
        // can see it: what is typed next must go where the user looks.
        if (!CellInView(Row(), Col()) && !MoveNearClickedCell(GridRow(at.row()), GridCol(at.column())))
            scrollTo(currentIndex());
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    TsTravWorkSheetGrid::mousePressEvent(event);
}

bool TTravGrid::MoveNearClickedCell(int row, int col)
{
    // The first station row stands for the titles above it.
    const int target = std::max(row, 1);
    for (int distance = 0; distance < DataColCount; ++distance)
        for (const int c : {col - distance, col + distance})
            if (c >= 1 && c < DataColCount && SetCurrentCell(target, c))
                return true;
    return false;
}

void TTravGrid::mousePressEvent(QMouseEvent *event)
{
    if (!Guarded(this, [&] { MouseDown(event); }))
        event->accept();
}

void TTravGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab ends the edit without moving on: the current cell stays where it is after editing.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    TsTravWorkSheetGrid::closeEditor(editor, hint);
}

void TTravGrid::PopupMenuClick(int index)
{
    Guarded(this, [&] {
        switch (index) {
        case 0: ToggleEditable(); break;
        case 2: CutToClipboard(); break;
        case 3: CopyToClipboard(); break;
        case 4: PasteFromClipboard(); break;
        default: break;
        }
    });
}

void TTravGrid::ToggleEditable()
{
    // The check mark follows the grid's editing option (a checkable menu item has already
    // flipped its own mark when this runs).
    if (!Editable()) {
        MenuItems[0]->setChecked(true);
        SetEditable(true);
    } else {
        MenuItems[0]->setChecked(false);
        SetEditable(false);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

void TTravGrid::CopyToClipboard()
{
    ClipText = travgrid::GridToText(Sheet());
    travgrid::SetClipboardText(ClipText);
}

void TTravGrid::CutToClipboard()
{
    CopyToClipboard();
    ClearGrid();
    GridChanged();
}

void TTravGrid::PasteFromClipboard()
{
    const std::string text = travgrid::ClipboardText();
    if (text.empty())
        return;
    ClipText = text;
    const bool written = travgrid::PasteText(Sheet(), ClipText);
    Refresh();
    if (written)
        GridChanged();
}

void TTravGrid::GridChanged()
{
    if (OnGridChanged)
        Guarded(this, [this] { OnGridChanged(this); });
}

const travgrid::TTextLines &TTravGrid::GridToStrings()
{
    Lines = travgrid::GridToStrings(Sheet());
    return Lines;
}

int TTravGrid::LoadFromStrings(const travgrid::TTextLines &lines)
{
    Lines = lines;
    const int leftOut = travgrid::StringsToGrid(Sheet(), Lines);
    for (int col = DataColCount; col < travgrid::GridColCount; ++col)
        Sheet().SetColHidden(col, true);
    if (!IsUpdating())
        Refresh();
    return leftOut;
}

TInputList &TTravGrid::GetInputList() { return TGridInput::GetInputList(Sheet()); }
