// The print-preview and printer set-up commands of the main window, which no menu item or tool
// button reaches: the preview window made at start-up shows the report of the traverse that is
// open, in the simple layout's fields whichever layout the worksheet shows.
#include "mainwindow_fixture.h"

#include "output/report/lmf.h"

#include <QComboBox>
#include <QDialog>
#include <QPageLayout>
#include <QMenu>
#include <QToolButton>

#include <variant>

namespace {

using namespace mainwindowtest;

class MainPrintTest : public MainWindowFixture {
protected:
    // Runs the print-preview command; while the preview is shown, copies its pages' texts and
    // page count and closes it.
    void Preview()
    {
        shown = false;
        texts.clear();
        QTimer::singleShot(0, [this] {
            if (QApplication::activeModalWidget() != PrintPreviewForm.data())
                return;
            shown = true;
            pageCount = PrintPreviewForm->PageCount;
            for (const TlmfImage &page : PrintPreviewForm->Pages)
                for (const TlmfObject &object : page.Objects())
                    if (const auto *text = std::get_if<TlmfText>(&object))
                        texts << QString::fromStdString(text->Text);
            PrintPreviewForm->tbtExit->click();
        });
        w->actPrintPreview->trigger();
    }

    bool shown = false;
    int pageCount = 0;
    QStringList texts;
};

TEST_F(MainPrintTest, PreviewShowsTheOpenTraversesReportInTheSimpleLayout)
{
    ASSERT_TRUE(PrintPreviewForm) << "the preview window is made at start-up";
    // No menu item or tool button reaches the command.
    for (QObject *control : w->actPrintPreview->associatedObjects())
        EXPECT_FALSE(qobject_cast<QMenu *>(control) || qobject_cast<QToolButton *>(control))
            << control->objectName().toStdString();

    // Before a computation: the report's blocks and an empty table.
    Preview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(pageCount, 1);
    EXPECT_FALSE(texts.contains(QStringLiteral("M")));

    TypeCells(FiveStations);
    Compute();
    Preview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(pageCount, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("M"))) << texts.join(QLatin1Char('|')).toStdString();
    const QStringList simple = texts;

    // The full layout on the worksheet: the report's table keeps the simple layout's fields.
    w->cboOutputFormat->setCurrentIndex(1);
    ASSERT_EQ(w->Document().OutputFormat(), TResultLayout::Full);
    Preview();
    ASSERT_TRUE(shown);
    EXPECT_EQ(texts, simple);
}

} // namespace

namespace {

TEST_F(MainPrintTest, PrinterSetupShowsTheDialogForTheReportsPrinter)
{
    ASSERT_TRUE(SystemPrinter);
    const QPageLayout before = SystemPrinter->pageLayout();
    QString title;
    QTimer::singleShot(0, [&title] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    w->actPrinterSetup->trigger();
    EXPECT_FALSE(title.isEmpty()) << "no dialog was shown";
    // Cancelled: the printer is as it was.
    EXPECT_TRUE(SystemPrinter->pageLayout().isEquivalentTo(before));
}

} // namespace
