// The program's windows as the program body makes them, the main window shown and driven as a
// user drives it: cells typed into the input grid, commands from the menu and the tool bar,
// message boxes and file dialogs answered through the scripted prompter.
#pragma once

#include "base/fields.h"
#include "platform/dialogs.h"
#include "tests/sheet/io/readers.h"
#include "ui/Main.h"
#include "ui/TravGrid.h"
#include "ui/travgridlines.h"
#include "ui/logwindow.h"
#include "ui/printoutspreadsheet.h"
#include "ui/programbody.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <span>
#include <string>

namespace mainwindowtest {

// A cell of the input grid and the text typed into it.
struct TypedCell {
    int row, col;
    const char *text;
};

// A closed traverse of five stations that closes exactly: A and B, C and D are controls,
// M lies 100 m north of B, C 100 m east of M.
inline constexpr TypedCell FiveStations[] = {
    {1, travgrid::StationColumn, "A"},      {1, travgrid::NorthingColumn, "1000"},
    {1, travgrid::EastingColumn, "1000"},   {3, travgrid::StationColumn, "B"},
    {3, travgrid::AngleColumn, "90.0000"},  {3, travgrid::NorthingColumn, "1000"},
    {3, travgrid::EastingColumn, "1100"},   {4, travgrid::DistanceColumn, "100"},
    {5, travgrid::StationColumn, "M"},      {5, travgrid::AngleColumn, "270.0000"},
    {6, travgrid::DistanceColumn, "100"},   {7, travgrid::StationColumn, "C"},
    {7, travgrid::AngleColumn, "180.0000"}, {7, travgrid::NorthingColumn, "1100"},
    {7, travgrid::EastingColumn, "1200"},   {9, travgrid::StationColumn, "D"},
    {9, travgrid::NorthingColumn, "1100"},  {9, travgrid::EastingColumn, "1300"},
};

inline FileDialogAnswer Chosen(const std::string &path, int filterIndex = 1)
{
    FileDialogAnswer a;
    a.accepted = true;
    a.fileName = QString::fromStdString(path);
    a.filterIndex = filterIndex;
    return a;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { StartProgram(); }
    void TearDown() override
    {
        QApplication::restoreOverrideCursor();
        FreeForms();
    }

    // Makes the windows and shows the main window, as at the program's start.
    void StartProgram()
    {
        PrepareApplication(false);
        CreateForms();
        ASSERT_TRUE(frmMain);
        w = frmMain;
        w->CommandLine.clear();
        w->show();
        // As the program body does: on an X screen without a window manager a shown window is
        // not activated by itself.
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    TTravGrid &Grid() { return *w->InputGrid; }

    // Types a text into a cell of the input grid: the first key opens the editor, Return
    // commits.
    // Key clicks for the text; a character beyond ASCII comes as a key event that carries it.
    static void KeyClicks(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(widget, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    void Type(int row, int col, const QString &text)
    {
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        // A modal window that has closed may have left no window active.
        QApplication::setActiveWindow(w);
        Grid().setFocus();
        ASSERT_TRUE(Grid().SetCurrentCell(row, col)) << row << ", " << col;
        KeyClicks(&Grid(), text.left(1));
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : Grid().findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr) << row << ", " << col;
        KeyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    void TypeCells(std::span<const TypedCell> cells)
    {
        for (const TypedCell &cell : cells)
            Type(cell.row, cell.col, QString::fromUtf8(cell.text));
    }

    std::string Cell(int row, int col) { return TrimBlanks(travgrid::CellValueText(Grid().Sheet(), row, col)); }

    // Runs a command that shows the log window at its end; reads the log and closes it.
    QString RunAndReadLog(QAction *command)
    {
        QString log;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (QApplication::activeModalWidget() == w->LogBox->Form) {
                shown = true;
                log = w->LogBox->Memo->toPlainText();
                w->LogBox->OKButton->click();
            }
        });
        command->trigger();
        EXPECT_TRUE(shown) << "the log window was not shown";
        return log;
    }

    // Answers OK to the question and reads the log window that ends the computation.
    QString Compute()
    {
        prompts.messageAnswers << QMessageBox::Ok;
        return RunAndReadLog(w->mnuProjectCalc);
    }

    // Every text the result worksheet shows.
    QStringList ResultSheetTexts()
    {
        QStringList texts;
        const sheet::Worksheet &ws = w->ResultSheet->Sheet();
        for (int r = 0; r < ws.RowCount(); ++r)
            for (int c = 0; c < ws.ColCount(); ++c)
                if (const QString text = w->ResultSheet->CellDisplayText(r, c); !text.isEmpty())
                    texts << text;
        return texts;
    }

    ScriptedPrompter prompts;
    sheettest::TempDir dir;
    QPointer<TfrmMain> w;
};

} // namespace mainwindowtest
