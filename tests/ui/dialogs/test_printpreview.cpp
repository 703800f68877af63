/*
 * Tests the print preview dialog end to end with gtest and QTest: reports from fixture traverses
 * are rendered into the form, then zoom, paging, page setup, printer setup and printing are driven
 * by simulated keys, clicks and wheel events, and geometry and pixels are checked. The Preview
 * helper owns a temporary application-data folder, a PDF printer and the form built on that
 * printer. Pixel checks use GreyDifference, which averages blocks so renderer smoothing matters
 * little; printed PDFs are turned into PNGs by pdftoppm and compared with pages drawn directly.
 * Two replay canvases split a page into its rules and the ink box of each text, so the 144-dpi
 * test can check texts lie between their cell's rules. Modal dialogs are answered by callbacks
 * registered with WhenModal before the click that opens them.
 */
#include "ui/dialogs/printpreview.h"

#include "dialog_helpers.h"
#include "print_helpers.h"

#include "output/report/lmfpainter.h"
#include "platform/appdata.h"
#include "platform/dialogs.h"
#include "platform/screenscale.h"
#include "tests/output/report/reportfixture.h"
#include "tests/output/report/reporttesting.h"
#include "ui/dialogs/pagesetupdlg.h"
#include "ui/dialogs/previewimages.h"
#include "ui/dialogs/printersetup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using reportfixture::Traverse;

// A report of one page, and one of several.
const Traverse &Short()
{
    // A function-local static is built on first use and then shared by every test that asks for
    // it. Being const, no test can change it for the others.
    static const Traverse t = reportfixture::Zigzag(5);
    return t;
}
const Traverse &Long()
{
    // Same fixture with a larger argument; PagingThroughTheReport asserts that it yields at least
    // two pages.
    static const Traverse t = reportfixture::Zigzag(60);
    return t;
}

// A preview for a PDF printer (A4, 600 dpi, no margins) in a private application-data folder.
struct Preview {
    // Declared first so the private folder exists before the form's constructor reads and writes
    // its stored page setup, and is removed only after the form is gone.
    TempAppData AppData;
    // Declared before Form, so it is built first and, since members are destroyed in reverse
    // order, destroyed after the form that was made from it.
    std::unique_ptr<QPrinter> Printer;
    std::unique_ptr<TPrintPreviewForm> Form;

    // Tests pass their own printer to vary the resolution, the paper or the output file; otherwise
    // a PDF printer from PdfPrinter is used.
    explicit Preview(std::unique_ptr<QPrinter> printer = PdfPrinter())
        : Printer(std::move(printer)), Form(std::make_unique<TPrintPreviewForm>(*Printer))
    {
    }
    // Showing the report of the traverse.
    explicit Preview(const Traverse &shown) : Preview()
    {
        // Delegates to the default constructor for the PDF printer, then builds the report and
        // shows it, so a test starts with a visible, laid-out preview.
        Render(shown);
        Show();
    }

    void Render(const Traverse &t, const QString &fileName = {})
    {
        // BuildReport takes no arguments and reads these public fields, so each must be assigned
        // before the call.
        Form->ProjectInfo = t.Input.ProjectInfo;
        Form->UTMSettings = t.Input.UTMSettings;
        Form->Summary = t.Input.Summary;
        Form->OutputLines = t.Lines;
        // Empty by default; the print test passes a path and checks that only its base name
        // reaches the printer's document name.
        Form->FileName = fileName;
        Form->BuildReport();
    }

    // Shown without a modal loop, at a known size.
    void Show(int width = 954, int height = 689)
    {
        // The default 954 x 689 is scaled by 1.5 in ScaledAt144Dpi: 954 x 1.5 = 1431 and 689 x 1.5
        // = 1033.5, which it passes as 1034.
        Form->resize(width, height);
        Form->show();
        // Processing events lets the show, resize and layout events run, so geometry read right
        // after this reflects the new size without entering a modal loop.
        QCoreApplication::processEvents();
    }
};

// The scroll area's viewport is the visible area left once any scroll bars are placed, which is
// what the zoom sizes are measured against.
QSize ViewportSize(const TPrintPreviewForm &f) { return f.sbxMain->viewport()->size(); }

// A click near the button's left end, where a radio button's circle is.
void Click(QAbstractButton *b)
{
    // For a 100-pixel-wide button the click lands at x = min(8, 50) = 8; for a 10-pixel-wide one
    // at x = 5, its middle.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

// Picks a scale item with the keyboard, as a user does.
void ChooseScale(TPrintPreviewForm &f, int index)
{
    // Focus first so the key clicks reach the combo box; each Down or Up press moves one item
    // toward the target from wherever the box stands.
    f.cbxScale->setFocus();
    while (f.cbxScale->currentIndex() < index)
        QTest::keyClick(f.cbxScale, Qt::Key_Down);
    while (f.cbxScale->currentIndex() > index)
        QTest::keyClick(f.cbxScale, Qt::Key_Up);
    // Scroll bars that come or go resize the scroll box's client.
    QCoreApplication::processEvents();
}

// Selecting all and pressing Delete empties the editable text before typing, so the typed string
// replaces the old one rather than adding to it.
void TypeScale(TPrintPreviewForm &f, const QString &text, bool enter)
{
    f.cbxScale->setFocus();
    f.cbxScale->lineEdit()->selectAll();
    QTest::keyClick(f.cbxScale, Qt::Key_Delete);
    QTest::keyClicks(f.cbxScale, text);
    // Return is sent only when asked, so TypedZoom can check that text typed without Enter is not
    // applied until Refresh.
    if (enter)
        QTest::keyClick(f.cbxScale, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// True when any text holds the part as a substring; an empty vector gives false.
bool Contains(const std::vector<std::string> &texts, const std::string &part)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string &t) { return t.find(part) != std::string::npos; });
}

// A page as the report draws it, at the given size, on white.
QImage Drawn(TlmfImage &page, const QSize &size)
{
    // RGB32 on white matches the format of the grabbed and printed images it is compared with;
    // DrawPage fits the whole page into the given rectangle.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, page, QRect(QPoint(0, 0), size));
    return image;
}

// The mean difference of grey between two pictures of one size (0 to 255), each first
// averaged over squares of block pixels, so that how each renderer smooths text and draws
// hairlines counts little.
double GreyDifference(const QImage &a, const QImage &b, int block = 8)
{
    // A size mismatch or a null image returns the largest possible difference, so every "less
    // than" check on the result fails.
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    int cells = 0;
    // Only whole blocks are used: for a 100-pixel-wide image with block 8, x0 runs from 0 to 88,
    // covering 96 columns, and the last 4 columns are ignored.
    for (int y0 = 0; y0 + block <= a.height(); y0 += block)
        for (int x0 = 0; x0 + block <= a.width(); x0 += block) {
            double ga = 0, gb = 0;
            for (int y = y0; y < y0 + block; ++y)
                for (int x = x0; x < x0 + block; ++x) {
                    ga += qGray(a.pixel(x, y));
                    gb += qGray(b.pixel(x, y));
                }
            // The difference of the two block sums, divided by block * block (64), is the mean
            // per-pixel grey difference of that block; an all-black block against an all-white one
            // adds 255.
            sum += std::abs(ga - gb) / (block * block);
            ++cells;
        }
    // An image smaller than one block has no cells and counts as wholly different.
    return cells ? sum / cells : 255;
}

// The pages of a PDF file as PNG pictures at the given resolution, made by pdftoppm.
QList<QImage> PdfPages(const QString &pdf, int dpi)
{
    // EXPECT rather than ASSERT lets the test go on; with no tool the list comes back empty, and
    // the callers' size assertions then stop the test.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    QTemporaryDir out;
    // pdftoppm writes one PNG per page, named from the "page" prefix; the exit code is 0 on
    // success.
    const int rc = QProcess::execute(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                                            out.filePath(QStringLiteral("page"))});
    EXPECT_EQ(rc, 0);
    QList<QImage> pages;
    // The name-sorted listing is the order in which the pictures are matched with the report's
    // pages; converting to RGB32 matches the format of Drawn.
    for (const QString &name : QDir(out.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        pages << QImage(out.filePath(name)).convertToFormat(QImage::Format_RGB32);
    return pages;
}

int PdfPageCount(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Counts the exact bytes "/Type /Page" followed by a newline in the raw file, so "/Type
    // /Pages" is not counted; a file that cannot be opened gives -1.
    return static_cast<int>(f.readAll().count("/Type /Page\n"));
}

// Replays a page through the painter canvas the preview draws with, leaving out its texts.
class TWithoutTexts : public TReplayCanvas {
public:
    // Every call is forwarded to a TPainterCanvas on the given painter except TextOut. SetFont and
    // SetBrush are still forwarded, so the drawing state stays as the page sets it.
    explicit TWithoutTexts(QPainter &painter) : FTarget(painter) {}

    void MoveTo(int x, int y) override { FTarget.MoveTo(x, y); }
    void LineTo(int x, int y) override { FTarget.LineTo(x, y); }
    void Line(int x1, int y1, int x2, int y2) override { FTarget.Line(x1, y1, x2, y2); }
    // Dropping texts leaves only lines, shapes, fills and images, so dark pixels in the result are
    // the table's rules.
    void TextOut(int, int, const std::string &) override {}
    void SetPixel(int x, int y, TColor16 c) override { FTarget.SetPixel(x, y, c); }
    void ClipOff() override { FTarget.ClipOff(); }
    void IntersectClip(const TRect &r) override { FTarget.IntersectClip(r); }
    void Rectangle(const TRect &r) override { FTarget.Rectangle(r); }
    void FillRect(const TRect &r) override { FTarget.FillRect(r); }
    void Ellipse(const TRect &r) override { FTarget.Ellipse(r); }
    void SetFont(const TFontSpec &font, int height, int orientation, int recordedHeight, double scale) override
    {
        FTarget.SetFont(font, height, orientation, recordedHeight, scale);
    }
    void SetBrush(const TBrushSpec &brush) override { FTarget.SetBrush(brush); }
    void SetPen(const TPenSpec &pen) override { FTarget.SetPen(pen); }
    void StretchDraw(const TRect &r, const TRasterImage &image) override { FTarget.StretchDraw(r, image); }
    void Polyline(const std::vector<TPoint> &points) override { FTarget.Polyline(points); }
    void Polygon(const std::vector<TPoint> &points, bool winding) override { FTarget.Polygon(points, winding); }

private:
    TPainterCanvas FTarget;
};

// Grey below the threshold; the callers use 192 for text ink, 128 for rules and 100 for the status
// panel's glyphs.
bool Dark(const QImage &image, int x, int y, int below) { return qGray(image.pixel(x, y)) < below; }

// Where each text of a page is drawn: each is drawn alone, in the font and brush in force
// for it, through the painter canvas the preview draws with, on white; the box of its
// clearly dark pixels is kept (an empty box for a text that leaves none).
class TTextInk : public TReplayCanvas {
public:
    // One rectangle per TextOut, in replay order, in page coordinates; empty where the text left
    // no dark pixel.
    std::vector<QRect> Boxes;

    explicit TTextInk(const QSize &page) : FPage(page) {}

    void TextOut(int x, int y, const std::string &text) override
    {
        // A strip of the page well taller than the font.
        const QRect strip =
            QRect(0, y - FHeight, FPage.width(), 4 * FHeight + 4).intersected(QRect(QPoint(0, 0), FPage));
        QRect box;
        if (!strip.isEmpty()) {
            QImage image(strip.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // The painter lives in its own block so it has finished drawing before the image's
                // pixels are read.
                QPainter painter(&image);
                // Shifting by the strip's corner lets the text be drawn at its page coordinates
                // while landing inside the small image.
                painter.translate(-strip.topLeft());
                TPainterCanvas canvas(painter);
                canvas.SetBrush(FBrush);
                // The font and brush are the ones last recorded by SetFont and SetBrush, so each
                // text is drawn as the page would draw it; the height is passed as the negated
                // stored magnitude.
                canvas.SetFont(FFont, -FHeight, FOrientation, FRecordedHeight, FScale);
                canvas.TextOut(x, y, text);
            }
            // Each dark pixel is joined into the box as a 1 x 1 rectangle; rows are shifted by the
            // strip's top back to page coordinates, while columns need no shift because the strip
            // starts at x 0.
            for (int r = 0; r < image.height(); ++r)
                for (int c = 0; c < image.width(); ++c)
                    if (Dark(image, c, r, 192))
                        box |= QRect(c, r + strip.top(), 1, 1);
        }
        Boxes.push_back(box);
    }
    void SetFont(const TFontSpec &font, int height, int orientation, int recordedHeight, double scale) override
    {
        FFont = font;
        // The magnitude is kept so the strip arithmetic works whatever sign the page records for
        // the height.
        FHeight = std::abs(height);
        FOrientation = orientation;
        FRecordedHeight = recordedHeight;
        FScale = scale;
    }
    void SetBrush(const TBrushSpec &brush) override { FBrush = brush; }

    // Every other drawing call is ignored, so only text ink is measured.
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Line(int, int, int, int) override {}
    void SetPixel(int, int, TColor16) override {}
    void ClipOff() override {}
    void IntersectClip(const TRect &) override {}
    void Rectangle(const TRect &) override {}
    void FillRect(const TRect &) override {}
    void Ellipse(const TRect &) override {}
    void SetPen(const TPenSpec &) override {}
    void StretchDraw(const TRect &, const TRasterImage &) override {}
    void Polyline(const std::vector<TPoint> &) override {}
    void Polygon(const std::vector<TPoint> &, bool) override {}

private:
    QSize FPage;
    TFontSpec FFont;
    // Defaults of 1 keep the strip meaningful if a text comes before any SetFont: with FHeight 1
    // it covers 8 rows.
    int FHeight = 1, FOrientation = 0, FRecordedHeight = 1;
    double FScale = 1;
    TBrushSpec FBrush;
};

} // namespace

// The settings file is written before the form is made, so the constructor alone must read it,
// without any show or render.
TEST(PrintPreview, IsMadeHiddenWithTheStoredPageSetup)
{
    TempAppData appData;
    const QString settings = ProductDataFile(QStringLiteral(".xml"));
    WriteFileBytes(settings, "<CONFIG><PageSetupForm><LeftEdit Text=\"3\"/><HeaderEdit Text=\"Stored header\"/>"
                             "<LandBut Checked=\"True\"/></PageSetupForm></CONFIG>");

    auto printer = PdfPrinter();
    TPrintPreviewForm form(*printer);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Traverse Computation Result"));
    // Index 8 is "Whole Page", the last of the nine items listed below.
    EXPECT_EQ(form.ScaleIndex, 8);
    EXPECT_EQ(form.PageCount, 1);
    EXPECT_EQ(form.CurrentPage, 1);
    EXPECT_TRUE(form.Pages.empty());
    EXPECT_TRUE(form.stbMain->isHidden());
    QStringList items;
    for (int i = 0; i < form.cbxScale->count(); ++i)
        items << form.cbxScale->itemText(i);
    EXPECT_EQ(items, (QStringList{"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width", "Whole Page"}));
    EXPECT_EQ(form.cbxScale->currentText(), QStringLiteral("Whole Page"));
    EXPECT_EQ(form.cbxScale->maxVisibleItems(), 20);
    // The stored values reach the options and the printer, and are stored again.
    EXPECT_EQ(form.DrawOptions.MarginLeft, 3.0);
    EXPECT_EQ(form.DrawOptions.Header, "Stored header");
    // MarginTop is absent from the file and comes back as 2; the check on the rewritten file shows
    // that the constructor stores the full setup again.
    EXPECT_EQ(form.DrawOptions.MarginTop, 2.0);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(ReadFileBytes(settings).contains("<TopEdit Text=\"2\"/>"));
}

// The sizes are truncated, not rounded: at 100 % the width is 4958 / 600 x 96 = 793.28, giving
// 793, and the height 7017 x 0.16 = 1122.72, giving 1122; at 200 % they are 1586.56 and 2245.44,
// giving 1586 x 2245.
TEST(PrintPreview, ZoomLevels)
{
    Preview p(Short());
    TPrintPreviewForm &f = *p.Form;
    // A4 at 600 dpi is 4958 x 7017 printer pixels; the screen has 96 pixels per inch.
    struct Case {
        int index;
        QSize size;
    };
    const Case fixed[] = {{0, {1586, 2245}}, {1, {1189, 1684}}, {2, {793, 1122}}, {3, {594, 842}},
                          {4, {396, 561}},   {5, {198, 280}},   {6, {79, 112}}};
    for (const Case &c : fixed) {
        SCOPED_TRACE(c.index);
        ChooseScale(f, c.index);
        EXPECT_EQ(f.ScaleIndex, c.index);
        // The page sits 8 pixels in from the client's corner, and its shadow panel is offset a
        // further 4 pixels.
        EXPECT_EQ(f.DrawPanel->geometry(), QRect(QPoint(8, 8), c.size));
        EXPECT_EQ(f.pnlShadow->geometry(), QRect(QPoint(12, 12), c.size));
        EXPECT_TRUE(f.pnlShadow->isVisible());
        // The scroll client is as tall as the page plus 8 pixels above and below, or the viewport
        // if that is taller; choosing a scale returns the view to the top.
        EXPECT_EQ(f.sbxMain->widget()->height(), std::max(ViewportSize(f).height(), c.size.height() + 16));
        EXPECT_EQ(f.sbxMain->verticalScrollBar()->value(), 0);
    }

    ChooseScale(f, TPrintPreviewForm::siPageWidth);
    QRect r = f.DrawPanel->geometry();
    EXPECT_EQ(r.topLeft(), QPoint(8, 8));
    EXPECT_EQ(r.width(), ViewportSize(f).width() - 33);
    // 7017 / 4958, about 1.415, is the A4 page in printer pixels; Page Width keeps that ratio, so
    // only the vertical scroll bar is needed.
    EXPECT_NEAR(double(r.height()) / r.width(), 7017.0 / 4958, 0.01);
    EXPECT_TRUE(f.sbxMain->verticalScrollBar()->isVisible());
    EXPECT_FALSE(f.sbxMain->horizontalScrollBar()->isVisible());

    ChooseScale(f, TPrintPreviewForm::siWholePage);
    r = f.DrawPanel->geometry();
    const QSize v = ViewportSize(f);
    EXPECT_EQ(r.height(), v.height() - 16);
    EXPECT_NEAR(double(r.height()) / r.width(), 7017.0 / 4958, 0.01);
    // Centred by integer division in both directions, with no scroll bars: the client is exactly
    // the viewport.
    EXPECT_EQ(r.left(), (v.width() - r.width()) / 2);
    EXPECT_EQ(r.top(), (v.height() - r.height()) / 2);
    EXPECT_FALSE(f.sbxMain->verticalScrollBar()->isVisible());
    EXPECT_EQ(f.sbxMain->widget()->size(), v);
}

// Typed values: "100000" is held to 1000 %, giving 7932.8 x 11227.2, so 7932 x 11227; "-5" is held
// to 1 %, giving 7.93 x 11.2, so 7 x 11.
TEST(PrintPreview, TypedZoom)
{
    Preview p(Short());
    TPrintPreviewForm &f = *p.Form;
    struct Case {
        const char *typed;
        bool enter;
        QSize size; // empty: as at "Whole Page"
    };
    const Case cases[] = {
        {"75", true, {594, 842}}, {"75%", true, {0, 0}},           // not a whole number
        {"Page", true, {0, 0}},   {"100000", true, {7932, 11227}}, // held to 1000 %
        {"-5", true, {7, 11}},                                     // held to 1 %
        {"75", false, {}},                                         // taken only on Enter or refresh
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Passing through Page Width and back to Whole Page resets the panel to the whole-page
        // geometry before each typed value, whatever the previous case left.
        ChooseScale(f, 7);
        ChooseScale(f, TPrintPreviewForm::siWholePage);
        const QRect whole = f.DrawPanel->geometry();
        TypeScale(f, QString::fromLatin1(c.typed), c.enter);
        // In every case the index becomes siTyped and the box keeps the text exactly as typed,
        // even when it is not taken as a number.
        EXPECT_EQ(f.ScaleIndex, TPrintPreviewForm::siTyped);
        EXPECT_EQ(f.cbxScale->currentText(), QString::fromLatin1(c.typed));
        // A QSize() and {0, 0} are both empty, so enter tells them apart; the else branch compares
        // with c.size directly, so the {0, 0} cases expect a panel of no size.
        if (c.size.isEmpty() && !c.enter) {
            EXPECT_EQ(f.DrawPanel->geometry(), whole);
            Click(f.btnRefresh);
            EXPECT_EQ(f.DrawPanel->size(), QSize(594, 842));
        } else {
            EXPECT_EQ(f.DrawPanel->size(), c.size);
            EXPECT_EQ(f.pnlShadow->size(), c.size);
        }
    }
}

// The page fits inside the viewport less the 8-pixel margin on each side, fills it in one
// direction, and stays centred; max(0, ...) covers the 120 x 90 window, whose viewport can be
// under 16 pixels.
TEST(PrintPreview, ResizingKeepsTheWholePageCentredAndInView)
{
    Preview p(Short());
    TPrintPreviewForm &f = *p.Form;
    for (QSize size : {QSize(700, 900), QSize(1200, 500), QSize(400, 300), QSize(120, 90)}) {
        SCOPED_TRACE(size.width());
        f.resize(size);
        QCoreApplication::processEvents();
        const QSize v = ViewportSize(f);
        const QRect r = f.DrawPanel->geometry();
        EXPECT_LE(r.width(), std::max(0, v.width() - 16));
        EXPECT_LE(r.height(), std::max(0, v.height() - 16));
        EXPECT_TRUE(r.width() == std::max(0, v.width() - 16) || r.height() == std::max(0, v.height() - 16));
        EXPECT_EQ(r.left(), (v.width() - r.width()) / 2);
        EXPECT_EQ(r.top(), (v.height() - r.height()) / 2);
    }
}

TEST(PrintPreview, APrinterWithoutAUsablePageFallsBackToA4At600Dpi)
{
    // One point at 72 dpi is about one pixel, so the page is far too small; the form then lays the
    // report out on A4 at 600 dpi.
    auto printer = PdfPrinter(72);
    printer->setPageSize(QPageSize(QSizeF(1, 1), QPageSize::Point, QString(), QPageSize::ExactMatch));
    ASSERT_LT(printer->width(), 72);
    Preview p(std::move(printer));
    p.Render(Short());
    p.Show();
    ASSERT_FALSE(p.Form->Pages.empty());
    // The substitute page measures 4961 x 7016 rather than the PDF printer's 4958 x 7017, yet at
    // 100 % it still gives 4961 x 0.16 = 793.76 and 7016 x 0.16 = 1122.56, so the same 793 x 1122
    // panel.
    EXPECT_EQ(p.Form->Pages[0].Width(), 4961);
    EXPECT_EQ(p.Form->Pages[0].Height(), 7016);
    ChooseScale(*p.Form, 2);
    EXPECT_EQ(p.Form->DrawPanel->size(), QSize(793, 1122));
}

TEST(PrintPreview, PagingThroughTheReport)
{
    Preview p;
    // Shown before any report, so the heights taken next are those of a one-page form with its
    // status bar hidden.
    p.Show();
    TPrintPreviewForm &f = *p.Form;
    const int shortHeight = f.height();
    const int barHeight = f.stbMain->height();
    ASSERT_GT(barHeight, 0);

    p.Render(Long());
    const int n = static_cast<int>(f.Pages.size());
    ASSERT_GE(n, 2);
    EXPECT_EQ(f.PageCount, n);
    EXPECT_EQ(f.CurrentPage, 1);
    EXPECT_TRUE(f.stbMain->isVisible());
    // A report of several pages shows the status bar and grows the window by exactly the bar's
    // height rather than squeezing the page.
    EXPECT_EQ(f.height(), shortHeight + barHeight);
    EXPECT_FALSE(f.tbtPrevPage->isEnabled());
    EXPECT_TRUE(f.tbtNextPage->isEnabled());
    EXPECT_EQ(f.lblPagePosition->text(), QStringLiteral("Page 1 from %1").arg(n));

    const QImage first = f.DrawPanel->grab().toImage();
    for (int page = 2; page <= n; ++page) {
        Click(f.tbtNextPage);
        EXPECT_EQ(f.CurrentPage, page);
        EXPECT_TRUE(f.tbtPrevPage->isEnabled());
    }
    EXPECT_FALSE(f.tbtNextPage->isEnabled());
    EXPECT_EQ(f.lblPagePosition->text(), QStringLiteral("Page %1 from %1").arg(n));
    // SetCurrentPage clamps out-of-range requests to the first or last page.
    f.SetCurrentPage(n + 5);
    EXPECT_EQ(f.CurrentPage, n);
    f.SetCurrentPage(-3);
    EXPECT_EQ(f.CurrentPage, 1);
    Click(f.tbtNextPage);
    // Page 2 must differ from page 1 by more than one grey level on average, and returning to page
    // 1 must reproduce the first grab almost exactly.
    EXPECT_GT(GreyDifference(first, f.DrawPanel->grab().toImage()), 1.0) << "page 2 looks like page 1";
    Click(f.tbtPrevPage);
    EXPECT_EQ(f.CurrentPage, 1);
    EXPECT_LT(GreyDifference(first, f.DrawPanel->grab().toImage()), 0.01);

    // A report of one page hides the bar again and gives its height back.
    p.Render(Short());
    EXPECT_EQ(f.PageCount, 1);
    EXPECT_FALSE(f.stbMain->isVisible());
    EXPECT_EQ(f.height(), shortHeight);
    EXPECT_FALSE(f.tbtPrevPage->isEnabled());
    EXPECT_FALSE(f.tbtNextPage->isEnabled());
}

TEST(PrintPreview, ThePagePanelShowsTheCurrentPageFramed)
{
    Preview p(Short());
    TPrintPreviewForm &f = *p.Form;
    const QImage shown = f.DrawPanel->grab().toImage();
    const QSize size = f.DrawPanel->size();
    // The panel draws a one-pixel black frame at its left and right edges, with white just inside,
    // which is why the comparison below crops two pixels on each side.
    EXPECT_EQ(shown.pixelColor(0, size.height() / 2), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(size.width() - 1, size.height() / 2), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(1, size.height() / 2), QColor(Qt::white));
    // Inside the frame, the page as the report drew it.
    EXPECT_LT(GreyDifference(shown.copy(2, 2, size.width() - 4, size.height() - 4),
                             Drawn(f.Pages[0], size).copy(2, 2, size.width() - 4, size.height() - 4)),
              0.5);

    // A page index past the pages that exist draws nothing, even while the count says more.
    f.Pages.clear();
    EXPECT_EQ(f.PageCount, 1);
    EXPECT_EQ(f.GetPage(0), nullptr);
    EXPECT_EQ(f.GetPage(-1), nullptr);
    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(Qt::green);
    {
        QPainter painter(&blank);
        f.DrawPage(painter, blank.rect(), 0);
        f.DrawPage(painter, blank.rect(), -1);
    }
    EXPECT_EQ(blank.pixelColor(0, 0), QColor(Qt::green));
    // Repainting with no pages must simply return.
    f.RepaintPage();
    // Nor does it print: no job is begun.
    ScriptedPrompter prompts;
    QTemporaryDir dir;
    p.Printer->setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    // Both print paths report failure without creating the output file or asking anything.
    EXPECT_FALSE(f.PrintPages(1, 1));
    EXPECT_FALSE(f.PrintAllPages());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST(PrintPreview, StatusTextsAndHints)
{
    // The long report is used so the status bar, and with it the status panel, is visible.
    Preview p(Long());
    TPrintPreviewForm &f = *p.Form;
    ASSERT_TRUE(f.stbMain->isVisible());
    struct Case {
        QWidget *control;
        QString status;
        QString hint;
    };
    const Case cases[] = {
        {f.tbtPrintDialog, QStringLiteral("พิมพ์ออกเครื่องพิมพ์"), QStringLiteral("Print dialog")},
        {f.tbtPrinterSetupDialog, QStringLiteral("ตั้งค่าเครื่องพิมพ์"), QStringLiteral("Print Setup")},
        {f.tbtPrevPage, QStringLiteral("ไปหน้าก่อนหน้านี้"), QStringLiteral("Previous Page")},
        {f.tbtNextPage, QStringLiteral("ไปหน้าถัดไป"), QStringLiteral("Next Page")},
        {f.cbxScale, QStringLiteral("เลือกขนาดการแสดงผล"), QStringLiteral("View mode")},
        {f.btnRefresh, QStringLiteral("วาดใหม่"), QStringLiteral("Refresh")},
        {f.tbtPageSetup, QStringLiteral("ตั้งหน้ากระดาษเครื่องพิมพ์"), QStringLiteral("Page Setup...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        // Hovering over each control puts its status text in the panel; the tooltip is a separate,
        // shorter hint.
        QTest::mouseMove(c.control, QPoint(c.control->width() / 2, c.control->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(f.StatusPanel->Text(), c.status);
        EXPECT_EQ(c.control->toolTip(), c.hint);
        // The Thai text is drawn.
        const QImage panel = f.StatusPanel->grab().toImage();
        int dark = 0;
        for (int y = 0; y < panel.height(); ++y)
            for (int x = 0; x < panel.width(); ++x)
                dark += qGray(panel.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 10);
    }
    EXPECT_TRUE(f.tbtExit->toolTip().isEmpty());
    // Over the exit button the text stays.
    QTest::mouseMove(f.tbtExit, QPoint(5, 5));
    EXPECT_EQ(f.StatusPanel->Text(), QStringLiteral("ตั้งหน้ากระดาษเครื่องพิมพ์"));
}

TEST(PrintPreview, TheWheelScrollsThePage)
{
    Preview p(Short());
    TPrintPreviewForm &f = *p.Form;
    // At 100 % the page is taller than the viewport, so the bar has room to move.
    ChooseScale(f, 2);
    QScrollBar *bar = f.sbxMain->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    auto wheel = [&](QWidget *over, int delta) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over, &e);
    };
    // A wheel delta moves the bar by the same number of pixels, in the opposite direction,
    // wherever in the window it happens: -120 goes to 120, then -50 to 170, then +120 back to 50,
    // and +500 stops at 0.
    wheel(f.DrawPanel, -120);
    EXPECT_EQ(bar->value(), 120);
    wheel(f.sbxMain->viewport(), -50);
    EXPECT_EQ(bar->value(), 170);
    // Over the scale box the page scrolls; the zoom stays.
    wheel(f.cbxScale, 120);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(f.cbxScale->currentIndex(), 2);
    wheel(f.tbrMain, 500);
    EXPECT_EQ(bar->value(), 0);
}

TEST(PrintPreview, PageSetupRendersTheReportAgain)
{
    Preview p(Long());
    TPrintPreviewForm &f = *p.Form;
    // The answer is registered before the click that opens the dialog; moving to page 2 first
    // makes the return to page 1 after rendering visible.
    auto pageSetup = [&](std::function<void(TPageSetupForm &)> act, bool ok) {
        WhenModal([&](QWidget *modal) {
            auto *d = qobject_cast<TPageSetupForm *>(modal);
            ASSERT_NE(d, nullptr);
            act(*d);
            Click(ok ? d->OKBut : d->CancelBut);
        });
        Click(f.tbtNextPage);
        Click(f.tbtPageSetup);
    };

    pageSetup(
        [](TPageSetupForm &d) {
            d.HeaderEdit->setText(QStringLiteral("Canal ท่าเรือ header"));
            Click(d.LandBut);
        },
        true);
    ASSERT_FALSE(f.Pages.empty());
    EXPECT_EQ(f.CurrentPage, 1);
    EXPECT_TRUE(Contains(reporttesting::Texts(f.Pages[0]), "Canal ท่าเรือ header"));
    // Landscape pages are wider than they are tall, and so is the panel showing them.
    EXPECT_GT(f.Pages[0].Width(), f.Pages[0].Height());
    EXPECT_GT(f.DrawPanel->width(), f.DrawPanel->height());

    // Cancel renders again too, with the options as they are.
    f.DrawOptions.Footer = "set while the dialog was closed";
    pageSetup([](TPageSetupForm &d) { d.HeaderEdit->setText(QStringLiteral("not taken")); }, false);
    const auto texts = reporttesting::Texts(f.Pages[0]);
    EXPECT_TRUE(Contains(texts, "set while the dialog was closed"));
    EXPECT_TRUE(Contains(texts, "Canal ท่าเรือ header"));
    EXPECT_FALSE(Contains(texts, "not taken"));
    EXPECT_EQ(f.PageCount, static_cast<int>(f.Pages.size()));

    // A page-number pattern that takes no number stops the rendering with a message.
    {
        ScriptedPrompter prompts;
        pageSetup([](TPageSetupForm &d) { d.PageNumEdit->setText(QStringLiteral("Page %s")); }, true);
        ASSERT_EQ(prompts.asked.size(), 1);
        // A pattern that cannot take the page number stops rendering with one message quoting the
        // pattern; whatever pages were made, the count stays at least 1.
        EXPECT_TRUE(prompts.asked[0].text.startsWith(QStringLiteral("The report could not be drawn completely:")));
        EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("Page %s")));
        EXPECT_EQ(f.PageCount, std::max<int>(1, static_cast<int>(f.Pages.size())));
    }

    // The next run starts with what OK stored.
    auto printer = PdfPrinter();
    // Answers any prompt the new form raises, so the test cannot block on it.
    ScriptedPrompter quiet;
    TPrintPreviewForm next(*printer);
    // The header comes from the OK that was stored, not the cancelled "not taken".
    EXPECT_EQ(next.DrawOptions.Header, "Canal ท่าเรือ header");
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PrintPreview, PrinterSetupChangesTheProportionsShown)
{
    Preview p(Short());
    TPrintPreviewForm &f = *p.Form;
    // The answer is registered before the click; each time the setup dialog must open on A4.
    auto printerSetup = [&](bool landscape, bool ok, const QString &paper = {}) {
        WhenModal([&](QWidget *modal) {
            auto *setup = qobject_cast<TPrinterSetupForm *>(modal);
            ASSERT_NE(setup, nullptr);
            EXPECT_EQ(setup->cbxPaperSize->currentText(), QStringLiteral("A4"));
            if (!paper.isEmpty())
                setup->cbxPaperSize->setCurrentText(paper);
            if (landscape)
                Click(setup->landscape);
            if (ok)
                static_cast<QDialog *>(modal)->accept();
            else
                static_cast<QDialog *>(modal)->reject();
        });
        Click(f.tbtPrinterSetupDialog);
    };
    ASSERT_LT(f.DrawPanel->width(), f.DrawPanel->height());
    printerSetup(true, false);
    // Rejecting the dialog leaves the printer portrait even though landscape was clicked.
    EXPECT_EQ(p.Printer->pageLayout().orientation(), QPageLayout::Portrait);
    printerSetup(true, true);
    EXPECT_EQ(p.Printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_GT(f.DrawPanel->width(), f.DrawPanel->height());
    // The pages are not rendered again: the portrait page is stretched.
    EXPECT_LT(f.Pages[0].Width(), f.Pages[0].Height());
    EXPECT_EQ(f.Pages[0].Width(), 4958);

    // Another paper: the next rendering lays the report out on it.
    printerSetup(false, true, QStringLiteral("A5"));
    EXPECT_EQ(p.Printer->pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(f.Pages[0].Width(), 4958);
    f.BuildReport();
    // A5 across: 210 x 148 mm.
    EXPECT_EQ(f.Pages[0].Width(), 4958);
    EXPECT_EQ(f.Pages[0].Height(), p.Printer->height());
    EXPECT_NEAR(f.Pages[0].Height(), 3496, 5);
}

TEST(PrintPreview, ToolBarPictures)
{
    struct Case {
        double scale;
        int size;
    };
    // Up to 1.5 the pictures are 32 pixels, just above 1.5 they are 48, at 2.5 and 3.0 they are
    // 64, and 3.5 goes back to 32.
    for (const Case &c :
         {Case{1.0, 32}, Case{1.5, 32}, Case{1.51, 48}, Case{2.0, 48}, Case{2.5, 64}, Case{3.0, 64}, Case{3.5, 32}})
        EXPECT_EQ(PreviewImageSizeForScale(c.scale), c.size) << c.scale;
    for (int i = 0; i < PreviewImageCount; ++i) {
        const QImage image = DrawPreviewImage(i, 48).toImage();
        ASSERT_EQ(image.size(), QSize(48, 48));
        int drawn = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        // More than 100 and fewer than 48 x 48 non-transparent pixels: each picture is neither
        // blank nor a solid square.
        EXPECT_GT(drawn, 100) << "picture " << i;
        EXPECT_LT(drawn, 48 * 48) << "picture " << i;
    }
}

TEST(PrintPreview, ScaledAt144Dpi)
{
    // The sizes below hold only when the screen scale factor is exactly 1.5.
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    Preview p;
    TPrintPreviewForm &f = *p.Form;
    EXPECT_EQ(f.width(), 1431);
    EXPECT_EQ(f.tbtPrintDialog->size(), QSize(60, 60));
    EXPECT_EQ(f.tbtPrintDialog->iconSize(), QSize(32, 32));
    EXPECT_EQ(f.StatusPanel->width(), 675);
    p.Render(Short());
    p.Show(1431, 1034);
    // 100 % shows the page at its size on a screen of 144 pixels per inch.
    ChooseScale(f, 2);
    // At 144 dpi, 100 % gives 4958 / 600 x 144 = 1189.9 and 7017 x 0.24 = 1684.08, so 1189 x 1684,
    // the same as 150 % on a 96-dpi screen.
    EXPECT_EQ(f.DrawPanel->size(), QSize(1189, 1684));
}

// At 144 dpi, at every zoom a user reads the page at, each text of the table is drawn inside
// its cell: clear of the rules on both sides, as on paper. The whole page is tried in windows
// of several heights and a typed zoom is tried too, so that the page's scale takes fonts to
// fractions of a pixel on either side of a half.
TEST(PrintPreview, TableTextsStayInsideTheirCellsAt144Dpi)
{
    if (ScreenScaleFactor() != 1.5)
        GTEST_SKIP() << "needs a 144-dpi screen (the offscreen-144dpi run)";
    struct Case {
        int windowHeight;
        int zoom;      // a scale item
        QString typed; // or a typed percentage
    };
    const Case cases[] = {
        {1034, TPrintPreviewForm::siWholePage, {}},
        {1054, TPrintPreviewForm::siWholePage, {}},
        {1074, TPrintPreviewForm::siWholePage, {}},
        {1160, TPrintPreviewForm::siWholePage, {}},
        {1034, TPrintPreviewForm::siPageWidth, {}},
        {1034, 0, {}},
        {1034, 2, {}},
        {1034, 4, {}},
        {1034, TPrintPreviewForm::siTyped, QStringLiteral("55")},
    };
    Preview p;
    p.Render(Long());
    TPrintPreviewForm &f = *p.Form;
    for (const Case &c : cases) {
        // One rendering serves every case; only the window height and the zoom change between
        // them.
        p.Show(1431, c.windowHeight);
        if (c.typed.isEmpty())
            ChooseScale(f, c.zoom);
        else
            TypeScale(f, c.typed, true);
        const QSize size = f.DrawPanel->size();
        SCOPED_TRACE(testing::Message() << "window height " << c.windowHeight << ", zoom item " << f.ScaleIndex
                                        << ", page " << size.width() << " x " << size.height());

        // What the panel shows is the page as the report drew it.
        const QImage shown = f.DrawPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inside(2, 2, size.width() - 4, size.height() - 4); // within the panel's frame
        ASSERT_EQ(shown.size(), size);
        // Exact pixel equality here, not a grey difference: the panel must draw the page exactly
        // as DrawPage does at that size.
        EXPECT_EQ(shown.copy(inside), Drawn(f.Pages[0], size).copy(inside));

        // The rules alone, and where each text is drawn.
        QImage rules(size, QImage::Format_RGB32);
        rules.fill(Qt::white);
        {
            QPainter painter(&rules);
            TWithoutTexts canvas(painter);
            // Both replays draw the whole page at the panel's size, so rule pixels and ink boxes
            // share one coordinate system.
            f.Pages[0].Draw(canvas, TRect{0, 0, size.width(), size.height()});
        }
        TTextInk ink(size);
        f.Pages[0].Draw(ink, TRect{0, 0, size.width(), size.height()});

        int checked = 0;
        for (std::size_t i = 0; i < ink.Boxes.size(); ++i) {
            const QRect &box = ink.Boxes[i];
            // Texts that left no ink cannot be checked against rules.
            if (box.isEmpty())
                continue;
            // The table's rows are crossed by its 15 upright rules (13 in the header's top
            // row); the other blocks of the page by two at most.
            const int y = box.center().y();
            int rulesCrossed = 0;
            for (int x = 1; x < size.width(); ++x)
                rulesCrossed += Dark(rules, x, y, 128) && !Dark(rules, x - 1, y, 128) ? 1 : 0;
            if (rulesCrossed < 10)
                continue;
            // The cell: from the rule left of the text's middle to the rule right of it.
            int left = box.center().x(), right = box.center().x();
            // Walks outward from the box's centre to the nearest dark pixel on each side; if there
            // is none, left stops at -1 or right at the width, and that side's check passes.
            while (left >= 0 && !Dark(rules, left, y, 128))
                --left;
            while (right < size.width() && !Dark(rules, right, y, 128))
                ++right;
            EXPECT_GT(box.left(), left) << "text " << i << " at " << box.left() << "-" << box.right()
                                        << " crosses the rule at " << left;
            EXPECT_LT(box.right(), right)
                << "text " << i << " at " << box.left() << "-" << box.right() << " crosses the rule at " << right;
            ++checked;
        }
        // Header titles, and a station number, name, angles and coordinates on every line.
        EXPECT_GT(checked, 150);
    }
}

TEST(PrintPreview, PrintsToAPdfFileThroughThePrintDialog)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // The PDF printer writes to a file in the temporary folder, which the checks below read back.
    Preview p(PdfPrinter(600, pdf));
    p.Render(Long(), QStringLiteral("/surveys/2024/canal.trv"));
    p.Show();
    TPrintPreviewForm &f = *p.Form;
    const int n = static_cast<int>(f.Pages.size());
    ASSERT_GE(n, 2);
    // Moving to page 2 first shows that the dialog's range starts at the page on screen.
    Click(f.tbtNextPage);

    int shownFrom = 0, shownTo = 0;
    WhenModal([&](QWidget *modal) {
        ASSERT_NE(qobject_cast<QPrintDialog *>(modal), nullptr);
        shownFrom = modal->findChild<QSpinBox *>(QStringLiteral("from"))->value();
        shownTo = modal->findChild<QSpinBox *>(QStringLiteral("to"))->value();
        static_cast<QDialog *>(modal)->accept();
    });
    Click(f.tbtPrintDialog);
    // The dialog offered the range from the page shown to the last; all pages were printed.
    EXPECT_EQ(f.PrintFromPage, 2);
    EXPECT_EQ(shownFrom, 2);
    EXPECT_EQ(shownTo, n);
    // The document name uses the file's base name only, without its folders.
    EXPECT_EQ(p.Printer->docName(), QStringLiteral("Quandrelite - canal.trv"));
    ASSERT_EQ(PdfPageCount(pdf), n);

    // Each printed page, turned into a picture, is the page the report made.
    const QList<QImage> printed = PdfPages(pdf, 40);
    ASSERT_EQ(printed.size(), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i + 1);
        const double same = GreyDifference(printed[i], Drawn(f.Pages[i], printed[i].size()));
        EXPECT_LT(same, 6.0);
        const double other = GreyDifference(printed[i], Drawn(f.Pages[(i + 1) % n], printed[i].size()));
        EXPECT_GT(other, 3 * same + 5.0);
    }

    // A range chosen in the dialog is printed.
    WhenModal([&](QWidget *modal) {
        // Choosing the range radio button with from and to both at n prints only the last page,
        // overwriting the earlier file.
        Click(modal->findChild<QRadioButton *>(QStringLiteral("printRange")));
        modal->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(n);
        modal->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(n);
        static_cast<QDialog *>(modal)->accept();
    });
    Click(f.tbtPrintDialog);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const QList<QImage> last = PdfPages(pdf, 40);
    ASSERT_EQ(last.size(), 1);
    EXPECT_LT(GreyDifference(last[0], Drawn(f.Pages[n - 1], last[0].size())), 6.0);

    // The print command that no control reaches prints every page without a dialog.
    f.tbtPrintClick();
    EXPECT_EQ(PdfPageCount(pdf), n);

    // Cancelled: nothing is printed.
    QFile::remove(pdf);
    WhenModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    Click(f.tbtPrintDialog);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(PrintPreview, PrintingThatCannotBeDone)
{
    QTemporaryDir dir;
    Preview p(PdfPrinter(600, dir.filePath(QStringLiteral("report.pdf"))));
    p.Render(Long());
    TPrintPreviewForm &f = *p.Form;
    const int n = f.PageCount;
    ScriptedPrompter prompts;
    // Pages outside the report: nothing is printed and nothing said.
    for (auto [first, last] : {std::pair{0, 1}, std::pair{1, n + 1}, std::pair{n + 1, n + 1}, std::pair{-1, -1}}) {
        EXPECT_FALSE(f.PrintPages(first, last));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("report.pdf"))));
    }
    EXPECT_TRUE(prompts.asked.isEmpty());

    struct Case {
        QString file;
        QString message;
    };
    // An unwritable folder and an empty output file name each produce exactly one message; the
    // path in the first is shown with native separators.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("no/such/folder/report.pdf")),
         QStringLiteral("The report could not be printed to the file \"%1\".")
             .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("no/such/folder/report.pdf"))))},
        {QString(), QStringLiteral("The report was not printed: no printer is installed and no file was chosen to "
                                   "print to.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.asked.clear();
        p.Printer->setOutputFileName(c.file);
        EXPECT_FALSE(f.PrintAllPages());
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].text, c.message);
    }
}

TEST(PrintPreview, ThePrintPreviewCommandShowsTheReportOfAComputationModally)
{
    QWidget owner; // goes after the window it owns
    owner.setGeometry(100, 100, 1400, 1000);
    owner.show();
    Preview p;
    const Traverse &t = Long();
    // Passing the form's own window flags keeps it a top-level window, now owned by the widget;
    // locals are destroyed in reverse order, so the Preview deletes the form before the owner
    // could delete it as its child.
    p.Form->setParent(&owner, p.Form->windowFlags());
    const int width = p.Form->width();
    bool shown = false;
    // The callback runs inside ShowReport's modal loop; clicking Exit ends that loop, and
    // ShowReport then returns.
    WhenModal([&](QWidget *modal) {
        ASSERT_EQ(modal, p.Form.get());
        shown = modal->isVisible();
        EXPECT_GE(p.Form->PageCount, 2);
        // Centred on its owner at the size it was made with.
        EXPECT_EQ(p.Form->width(), width);
        // Centred on its owner within three pixels, measured on the frame geometries.
        EXPECT_LE(std::abs(p.Form->frameGeometry().center().x() - owner.frameGeometry().center().x()), 3);
        EXPECT_LE(std::abs(p.Form->frameGeometry().center().y() - owner.frameGeometry().center().y()), 3);
        Click(p.Form->tbtExit);
    });
    p.Form->ShowReport(t.Input.ProjectInfo, t.Input.UTMSettings, t.Input.Summary, t.Lines, QStringLiteral("canal.trv"));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(p.Form->isVisible());
    // Its pages stay until the next rendering.
    ASSERT_FALSE(p.Form->Pages.empty());
    // The report was rendered from the arguments ShowReport was given, and its texts are still
    // readable after the window closes.
    const auto texts = reporttesting::Texts(p.Form->Pages[0]);
    EXPECT_TRUE(Contains(texts, "TRAVERSE COMPUTATION ON UTM"));
    EXPECT_TRUE(Contains(texts, "PROJECT  :  Canal survey ท่าเรือ"));
    EXPECT_EQ(p.Form->FileName, QStringLiteral("canal.trv"));
}
