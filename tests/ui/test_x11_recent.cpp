// File > Recent on a real X screen, driven with the pointer and the keys as a user drives it: a
// file opened after the user pointed at Recent while the list was empty shows under Recent the
// next time, on the screen (the X server's picture of the menu is the menu as it paints itself),
// not only in the menu's list of items. The program runs through on_xvfb.sh on a 1280 x 800
// Xvfb screen, bare or with a window manager; without an X screen the cases skip and say so.
#include "dialog_helpers.h"
#include "platform/dialogs.h"
#include "ui/dialogs/mrumanager.h"
#include "ui/Main.h"
#include "ui/programbody.h"

#include "tests/common/x11_screen.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The share of the menu's pixels that the X server's picture of the screen shows as the menu
// paints them; 0 when the menu is not on the screen at all.
double ShareOnScreen(QMenu *menu)
{
    const QImage painted = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at(menu->mapToGlobal(QPoint(0, 0)), menu->size());
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (painted.isNull() || shown.size() != painted.size())
        return 0;
    long same = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = painted.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                    std::abs(qBlue(a) - qBlue(b)) <= 8;
        }
    return double(same) / (double(painted.width()) * painted.height());
}

// The pixels of the rectangle that stand out from its most common colour, as the strokes of a
// text do from the face they are drawn on.
long InkPixels(const QImage &picture, const QRect &rect)
{
    QHash<QRgb, long> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb face = 0;
    long most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            face = it.key();
        }
    long n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += std::abs(qGray(picture.pixel(x, y)) - qGray(face)) > 96;
    return n;
}

// The main window as the program body makes it, with a fresh application-data folder (so an
// empty recent-files list), shown on the X screen.
class RecentMenuOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto why = screentest::MissingScreen())
            GTEST_SKIP() << *why;
        ASSERT_TRUE(files.isValid());
        appData = std::make_unique<TempAppData>();
        PrepareApplication(false);
        CreateForms();
        ASSERT_TRUE(frmMain);
        w = frmMain;
        w->CommandLine.clear();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        // A window manager frames the window a moment after it is shown.
        QTest::qWait(300);
    }
    void TearDown() override
    {
        if (!w)
            return;
        CloseMenus();
        FreeForms();
    }

    // Opens File with a click on the menu bar.
    void OpenFileMenu()
    {
        QMenuBar *bar = w->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w->mnuFile->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->mnuFile)) << "File did not open";
    }
    // Moves the pointer down File from New to Recent and rests it there for longer than a
    // submenu waits before it opens.
    void PointAtRecent()
    {
        QTest::mouseMove(w->mnuFile, w->mnuFile->actionGeometry(w->mnuFileNew).center());
        QTest::qWait(100);
        QTest::mouseMove(w->mnuFile, w->mnuFile->actionGeometry(w->mnuFileRecent->menuAction()).center());
        QTest::qWait(w->mnuFile->style()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay, nullptr, w->mnuFile) + 500);
    }
    // A key pressed while a menu is open: it goes to the menu opened last, as the application
    // routes keys.
    static void Key(Qt::Key key)
    {
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "no menu is open";
        QTest::keyClick(popup, key);
        QTest::qWait(50);
    }
    // Escape until no menu is open.
    static void CloseMenus()
    {
        for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i)
            Key(Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Recent as the X server shows it: open (within three seconds) and painted on the screen with
    // one item for path.
    void ExpectRecentShows(const QString &path, const char *how)
    {
        QMenu *recent = w->mnuFileRecent;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(recent, 3000)) << how << ": Recent is not on the screen";
        QTest::qWait(200);
        const QList<QAction *> items = recent->actions();
        ASSERT_EQ(items.size(), 1) << how;
        EXPECT_EQ(items[0]->text(), "(1) " + path) << how;
        const QRect itemRect = recent->actionGeometry(items[0]).intersected(recent->rect());
        EXPECT_GT(InkPixels(recent->grab().toImage(), itemRect), 3 * items[0]->text().size())
            << how << ": the item's text is not painted";
        EXPECT_GE(ShareOnScreen(recent), 0.99) << how << ": the screen does not show Recent as it paints itself";
    }

    QTemporaryDir files;
    std::unique_ptr<TempAppData> appData;
    ScriptedPrompter prompts;
    QPointer<TfrmMain> w;
};

} // namespace

// The user points at Recent while the list is empty, then opens a traverse with File > Open:
// Recent then opens with the file, both under the pointer and with the Right arrow key.
TEST_F(RecentMenuOnScreen, FileOpenedAfterPointingAtTheEmptyListShowsUnderRecent)
{
    // A traverse file to open (Save As does not list it).
    const QString path = QDir::toNativeSeparators(files.filePath(QStringLiteral("loop.trv")));
    FileDialogAnswer chosen;
    chosen.accepted = true;
    chosen.fileName = path;
    chosen.filterIndex = 1;
    prompts.fileAnswers << chosen;
    w->mnuFiveSaveAs->trigger();
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_TRUE(w->RecentFiles->Recent().isEmpty());

    // Recent, pointed at while the list is empty, opens no empty menu.
    OpenFileMenu();
    PointAtRecent();
    EXPECT_FALSE(w->mnuFileRecent->isVisible()) << "an empty Recent was opened";
    CloseMenus();

    // File > Open, clicked.
    prompts.fileAnswers << chosen;
    OpenFileMenu();
    const QPoint openItem = w->mnuFile->actionGeometry(w->mnuFileOpen).center();
    QTest::mouseMove(w->mnuFile, openItem);
    QTest::qWait(100);
    QTest::mouseClick(w->mnuFile, Qt::LeftButton, {}, openItem);
    ASSERT_EQ(w->Document().FileName(), path);
    ASSERT_EQ(w->RecentFiles->Recent(), QStringList{path});

    // Under the pointer.
    OpenFileMenu();
    PointAtRecent();
    ExpectRecentShows(path, "pointed at");
    CloseMenus();

    // With the keys: Alt+F, down to Recent, Right.
    QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->mnuFile)) << "Alt+F did not open File";
    for (int i = 0; i < 5 && w->mnuFile->activeAction() != w->mnuFileRecent->menuAction(); ++i)
        Key(Qt::Key_Down);
    ASSERT_EQ(w->mnuFile->activeAction(), w->mnuFileRecent->menuAction());
    Key(Qt::Key_Right);
    EXPECT_FALSE(w->mnuEdit->isVisible()) << "Right moved on to Edit";
    ExpectRecentShows(path, "Right arrow");
}
