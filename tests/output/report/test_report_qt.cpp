// Pages measured with Qt's fonts and replayed through QPainter: onto an image, and printed to
// PDF through QPrinter.
#include "output/report/lmfpainter.h"

#include "tests/output/report/reportfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(QtTextMeasurer, MeasuresThaiTextByItsCharacters)
{
    const TQtTextMeasurer measurer;
    TFontSpec font = TDrawOptions::BlockFont("Tahoma", 10);
    TTextSize one, four;
    ASSERT_TRUE(measurer.Measure(font, -117, "ก", one));
    ASSERT_TRUE(measurer.Measure(font, -117, "กกกก", four));
    EXPECT_GT(one.Width, 0);
    EXPECT_NEAR(four.Width, 4 * one.Width, 4);
    EXPECT_EQ(four.Height, one.Height);
    // A byte count would make a Thai character three times as wide as a Latin one of
    // about its width.
    TTextSize latin;
    ASSERT_TRUE(measurer.Measure(font, -117, "nnnn", latin));
    EXPECT_LT(four.Width, 2 * latin.Width);
    // Bytes that are no UTF-8 are measured as replacement characters.
    TTextSize bad;
    EXPECT_TRUE(measurer.Measure(font, -117, "\xff\xfe", bad));
    EXPECT_GT(bad.Width, 0);
}

TEST(PainterReplay, APageReplaysScaledOntoAnImage)
{
    const TQtTextMeasurer measurer;
    TlmfImage page;
    page.SetWidth(1000);
    page.SetHeight(1000);
    TlmfCanvas canvas(page, measurer);
    canvas.Pen.Width = 10;
    canvas.MoveTo(100, 400);
    canvas.LineTo(900, 400);
    canvas.Font.Size = 40;
    canvas.TextOut(100, 600, "TRAVERSE");

    QImage image(500, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawPage(painter, page, QRect(0, 0, 500, 500));
    }
    EXPECT_EQ(image.pixelColor(250, 200), QColor(Qt::black)); // the rule, at half size
    EXPECT_EQ(image.pixelColor(250, 190), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 200), QColor(Qt::white));
    int dark = 0; // the text, below its top-left corner (50, 300)
    for (int y = 300; y < 340; ++y)
        for (int x = 50; x < 250; ++x)
            dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    EXPECT_GT(dark, 100);
    EXPECT_EQ(page.ScaleY, 1.0);
}

// A text replayed at any scale is as wide as it was measured, scaled: the font is drawn at its
// exact scaled height, not at a height rounded to whole pixels (a height of 50 at 0.1316 is
// 6.58, which rounded to 7 draws the text 6 % wider).
TEST(PainterReplay, ATextKeepsItsMeasuredWidthAtEveryScale)
{
    const TQtTextMeasurer measurer;
    const std::string text = "1,650,049.994   240°00'01.0\"";
    TlmfImage page;
    page.SetWidth(10000);
    page.SetHeight(10000);
    TlmfCanvas canvas(page, measurer, 144);
    canvas.Font = TDrawOptions::BlockFont("Tahoma", 25); // 50 pixels high at 144 pixels per inch
    const int width = canvas.TextExtent(text).Width;
    canvas.TextOut(100, 100, text);
    ASSERT_GT(width, 500);

    for (const double scale : {0.1316, 0.139, 0.11, 0.0713, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE(scale);
        const int side = static_cast<int>(10000 * scale);
        QImage image(side, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            DrawPage(painter, page, QRect(0, 0, side, side));
        }
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 192)
                    right = std::max(right, x);
        // The ink ends within the text's scaled advance, short of it by no more than the
        // closing quote's side bearing.
        const double end = std::trunc(100 * scale) + width * scale;
        EXPECT_LE(right, end + 0.5);
        EXPECT_GE(right, end - 1.5 - 0.2 * 50 * scale);
    }
}

// The report of a 60-station traverse printed to PDF at 600 dpi. With QUANDRELITE_REPORT_PDF
// set, the PDF is also copied there, to be looked at.
TEST(PainterReplay, TheReportPrintsToPdf)
{
    const auto t = reportfixture::Zigzag(60);
    ASSERT_TRUE(t.Prepared);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(600);

    TReportSetup setup;
    setup.Geometry = PageGeometryOf(printer);
    EXPECT_EQ(setup.Geometry.XDPI, 600);
    TDrawOptions options;
    options.Header = "Quandrelite report ท่าเรือ";
    options.Footer = "Survey Division";
    const TQtTextMeasurer measurer;
    std::vector<TlmfImage> pages;
    const TReportInput input = t.ReportInput();
    ASSERT_EQ(RenderReport(input, options, setup, measurer, pages), "");
    // 119 lines: 40 rows on page 1, then pages of the header and about 60 rows.
    ASSERT_GE(pages.size(), 2u);

    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        DrawPage(painter, pages[i], QRect(0, 0, printer.width(), printer.height()));
    }
    painter.end();

    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n"), static_cast<qsizetype>(pages.size()));
    const QByteArray keep = qgetenv("QUANDRELITE_REPORT_PDF");
    if (!keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        EXPECT_TRUE(QFile::copy(path, QString::fromLocal8Bit(keep)));
    }
}
