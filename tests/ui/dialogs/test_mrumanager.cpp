/*
 * Tests the recent-files manager: its defaults, how it reads and rewrites its list in one section
 * of an ini file, how names are normalized, compared and trimmed, how long paths are shortened and
 * captions built, and how it fills one or two menus and answers a pick. Each test points the
 * manager at an ini file, or uses the main-window set-up inside a temporary app-data folder,
 * before adding entries. The manager writes its section when it is destroyed, so several tests
 * close it in an inner block before reading the file back. A pick is driven by triggering a menu
 * action; its rebuild is deferred, so the test flushes posted and deferred-delete events before
 * checking the menus again.
 */
#include "ui/dialogs/mrumanager.h"

#include "dialog_helpers.h"

#include "platform/appdata.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns "<missing>" when the file cannot be opened, so a failed comparison tells a missing file
// from an empty one.
QString ReadText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

void WriteText(const QString &path, const QString &text)
{
    // Creates the parent folders, so a test can seed an ini under an app-data folder that does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An ASSERT inside a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Makes an empty file and gives its full name.
QString Touch(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // Opening for writing creates the file empty; the handle closes when f goes out of scope.
    f.open(QIODevice::WriteOnly);
    return path;
}

QStringList Captions(const QMenu *menu)
{
    QStringList out;
    // Takes the text of every action in menu order, so two menus can be compared caption by
    // caption.
    for (const QAction *a : menu->actions())
        out << a->text();
    return out;
}

// The manager as the main window sets it up.
std::unique_ptr<TMRUMenuManager> MainWindowManager(QMenu *recent, QMenu *popup)
{
    // SetMaxRecent runs before SetIniFileName, so a value read from the file replaces this 5; a
    // file without MaxRecent gives 10.
    auto m = std::make_unique<TMRUMenuManager>();
    m->SetMaxRecent(5);
    m->SetIniFileName(ProductDataFile(QStringLiteral("Quandrelite.ini")));
    m->SetMenuItem(recent);
    m->SetPopupMenu(popup);
    m->SetMaxItemLength(128);
    // A mask with plain %d and %s; CaptionMasks shows these are taken in argument order, number
    // first.
    m->SetMenuCaptionMask(QStringLiteral("(%d) %s"));
    return m;
}

} // namespace

TEST(RecentFiles, Defaults)
{
    TMRUMenuManager m;
    EXPECT_EQ(m.MaxRecent(), 10);
    EXPECT_EQ(m.MaxItemLength(), 80);
    EXPECT_EQ(m.MenuCaptionMask(), "%0:d.  %1:s");
    EXPECT_TRUE(m.Recent().isEmpty());
    QString file, section;
    // With no ini name set, the default file ends in recent.ini and the section is Global.
    m.GetIniFileNameAndSection(file, section);
    EXPECT_TRUE(file.endsWith("/recent.ini")) << file.toStdString();
    EXPECT_EQ(section, "Global");
}

TEST(RecentFiles, FirstRunWritesTheListOnExit)
{
    TempAppData appData;
    const QString ini = appData.Path() + "/Quandrelite/Quandrelite.ini";
    // Removing the app-data folder makes this a first run with no ini file at all.
    QDir(appData.Path()).removeRecursively();
    QMenu recent, popup;
    {
        auto m = MainWindowManager(&recent, &popup);
        EXPECT_EQ(m->MaxRecent(), 5);
        EXPECT_TRUE(recent.actions().isEmpty());
    }
    // With no file to read, the 5 set before the ini name stays; the destructor writes it with
    // Count=0 and no File keys.
    EXPECT_EQ(ReadText(ini), "[Global]\nMaxRecent=5\nCount=0\n");
}

TEST(RecentFiles, ListSurvivesARunInBothMenusWithOtherSectionsKept)
{
    TempAppData appData;
    QTemporaryDir files;
    const QString ini = appData.Path() + "/Quandrelite/Quandrelite.ini";
    // An unrelated section is seeded to show that rewriting the list keeps it.
    WriteText(ini, "[Other]\nKey=value\n");
    // The ampersand checks that a menu caption doubles it, since a single one would mark a
    // shortcut letter in a Qt menu.
    const QString a = Touch(files, "a.trv"), b = Touch(files, "b.trv"), c = Touch(files, "c & d.trv");
    QMenu recent, popup;
    {
        auto m = MainWindowManager(&recent, &popup);
        // The file exists but has no MaxRecent key, so reading it sets 10 over the 5 given first.
        EXPECT_EQ(m->MaxRecent(), 10) << "a file without MaxRecent gives 10";
        m->AddToRecent(a);
        m->AddToRecent(b);
        m->AddToRecent(c);
    }
    // Newest first: c, added last, is File1; the Global section goes after Other, separated by a
    // blank line.
    EXPECT_EQ(ReadText(ini), "[Other]\nKey=value\n\n[Global]\nMaxRecent=10\nCount=3\nFile1=" + c + "\nFile2=" + b +
                                 "\nFile3=" + a + "\n");

    QMenu recent2, popup2;
    // Setting the ini name reads the list and fills both menus at once, with no further call.
    auto m = MainWindowManager(&recent2, &popup2);
    EXPECT_EQ(m->Recent(), (QStringList{c, b, a}));
    QString cShown = c;
    cShown.replace("&", "&&");
    const QStringList expected{"(1) " + cShown, "(2) " + b, "(3) " + a};
    EXPECT_EQ(Captions(&recent2), expected);
    EXPECT_EQ(Captions(&popup2), expected);
    EXPECT_NE(recent2.actions().first(), popup2.actions().first()) << "each menu has its own items";
    // Each item is a TRecentMenuItem carrying the full, unshortened file name.
    auto *item = qobject_cast<TRecentMenuItem *>(recent2.actions().first());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FileName, c);
}

TEST(RecentFiles, AddingMovesToTheTopAndTrimsOnlyForNewNames)
{
    TMRUMenuManager m;
    QTemporaryDir dir;
    m.SetIniFileName(dir.filePath("recent.ini"));
    m.SetMaxRecent(5);
    QStringList seven;
    for (int i = 1; i <= 7; ++i)
        seven << dir.filePath(QStringLiteral("f%1.trv").arg(i));
    // SetRecent keeps all seven although the maximum is 5.
    m.SetRecent(seven);
    EXPECT_EQ(m.Recent().size(), 7) << "a longer list is kept";

    // Moving seven[4] to the top gives f5, f1, f2, f3, f4, f6, f7, still seven entries.
    m.AddToRecent(seven[4]);
    EXPECT_EQ(m.Recent().size(), 7) << "a listed file removes nothing";
    EXPECT_EQ(m.Recent().first(), seven[4]);

    const QString fresh = dir.filePath("new.trv");
    // Only a new name trims: fresh plus the first four of that order leaves five entries.
    m.AddToRecent(fresh);
    EXPECT_EQ(m.Recent(), (QStringList{fresh, seven[4], seven[0], seven[1], seven[2]}));
}

TEST(RecentFiles, NamesAreExpandedAndComparedAsTheFileSystemDoes)
{
    TMRUMenuManager m;
    QTemporaryDir dir;
    m.SetIniFileName(dir.filePath("recent.ini"));
    const QString lower = dir.filePath("loop.trv");
    // The dot-dot step is collapsed, so the stored name is loop.trv in dir, with native
    // separators.
    m.AddToRecent(dir.filePath("sub/../loop.trv"));
    EXPECT_EQ(m.Recent(), QStringList{QDir::toNativeSeparators(lower)});

    const QString saved = QDir::currentPath();
    // A relative name is resolved against the current folder; the folder is restored at once so
    // later tests are not affected.
    QDir::setCurrent(dir.path());
    m.AddToRecent("other.trv");
    QDir::setCurrent(saved);
    EXPECT_EQ(m.Recent().first(), QDir::toNativeSeparators(dir.filePath("other.trv")));

    const QString upper = dir.filePath("LOOP.trv");
    m.AddToRecent(upper);
    // Where the file system ignores case, LOOP.trv replaces loop.trv at the top with the new
    // spelling, leaving LOOP.trv and other.trv.
    if (FileNameCaseSensitivity() == Qt::CaseInsensitive) {
        EXPECT_EQ(m.Recent(), (QStringList{QDir::toNativeSeparators(upper), m.Recent()[1]}));
        EXPECT_EQ(m.Recent().size(), 2);
    } else {
        EXPECT_EQ(m.Recent().size(), 3) << "LOOP.trv and loop.trv are two files";
        EXPECT_EQ(m.Recent().first(), QDir::toNativeSeparators(upper));
    }
    // An empty name adds nothing and leaves the order as it was.
    m.AddToRecent(QString());
    EXPECT_EQ(m.Recent().first(), QDir::toNativeSeparators(upper)) << "an empty name is not a file";
}

TEST(RecentFiles, ReadingTheIniFile)
{
    struct Case {
        const char *name;
        QString text;
        int maxRecent;
        QStringList recent;
    };
    // "a huge Count": only File1 and File2 are found, and File01 is not taken as File1;
    // "MaxRecent" is clamped into 1..20, with 10 when it is not a number.
    const Case cases[] = {
        {"gaps close up",
         "[Global]\nMaxRecent=5\nCount=4\nFile1=/a.trv\nFile2=\nFile4=/d.trv\n",
         5,
         {"/a.trv", "/d.trv"}},
        {"keys past Count are not read", "[Global]\nCount=1\nFile1=/a.trv\nFile2=/b.trv\n", 10, {"/a.trv"}},
        {"no Count", "[Global]\nMaxRecent=3\nFile1=/a.trv\n", 3, {}},
        {"a huge Count",
         "[Global]\nCount=2000000000\nFile2=/b.trv\nFile1=/a.trv\nFile01=/x.trv\n",
         10,
         {"/a.trv", "/b.trv"}},
        {"keys in any letter case", "[GLOBAL]\nmaxrecent=4\ncount=1\nfile1=/a.trv\n", 4, {"/a.trv"}},
        {"only the entries the list can hold",
         "[Global]\nMaxRecent=2\nCount=3\nFile3=/c\nFile1=/a\nFile2=/b\n",
         2,
         {"/a", "/b"}},
        {"a key given twice: the first counts, also when empty",
         "[Global]\nCount=3\nFile1=\nFile1=/x\nFile2=/b\n",
         10,
         {"/b"}},
        {"MaxRecent above what a menu shows", "[Global]\nMaxRecent=21\n", 20, {}},
        {"MaxRecent of 0", "[Global]\nMaxRecent=0\nCount=1\nFile1=/a\n", 1, {"/a"}},
        {"negative MaxRecent", "[Global]\nMaxRecent=-4\n", 1, {}},
        {"MaxRecent not a number", "[Global]\nMaxRecent=five\n", 10, {}},
    };
    // Each case gets its own folder and manager, so nothing carries over from the case before.
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString ini = dir.filePath("list.ini");
        WriteText(ini, c.text);
        TMRUMenuManager m;
        m.SetIniFileName(ini);
        // SetIniFileName reads the file straight away; the getters see its values with no separate
        // load call.
        EXPECT_EQ(m.MaxRecent(), c.maxRecent) << c.name;
        EXPECT_EQ(m.Recent(), c.recent) << c.name;
    }
}

TEST(RecentFiles, RewritingNumbersTheKeysFromOne)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("list.ini");
    WriteText(ini, "[Global]\nMaxRecent=5\nCount=4\nFile1=/a.trv\nFile3=/c.trv\n\n[Other]\nx=1\n");
    {
        TMRUMenuManager m;
        // Only reading, with no entry added, is enough for the destructor to rewrite the section.
        m.SetIniFileName(ini);
    }
    // The section is erased and written anew, after the others.
    EXPECT_EQ(ReadText(ini), "[Other]\nx=1\n\n[Global]\nMaxRecent=5\nCount=2\nFile1=/a.trv\nFile2=/c.trv\n");
}

TEST(RecentFiles, AMaximumBelowOneKeepsOneFile)
{
    TMRUMenuManager m;
    QTemporaryDir dir;
    m.SetIniFileName(dir.filePath("recent.ini"));
    // A maximum of 0 is raised to 1, so the second add pushes out the first file.
    m.SetMaxRecent(0);
    EXPECT_EQ(m.MaxRecent(), 1);
    m.AddToRecent(dir.filePath("a.trv"));
    m.AddToRecent(dir.filePath("b.trv"));
    EXPECT_EQ(m.Recent(), QStringList{dir.filePath("b.trv")});
}

TEST(RecentFiles, SectionsAreSeparateLists)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("list.ini");
    WriteText(ini, "[Global]\nCount=1\nFile1=/g.trv\n[Mine]\nCount=1\nFile1=/m.trv\n");
    TMRUMenuManager m;
    m.SetIniFileName(ini);
    EXPECT_EQ(m.Recent(), QStringList{"/g.trv"});
    // Changing the section reads that section's list from the same file, replacing the one shown.
    m.SetIniSection("Mine");
    EXPECT_EQ(m.Recent(), QStringList{"/m.trv"});
}

TEST(RecentFiles, AListThatCannotBeWrittenIsReportedNotThrown)
{
    QTemporaryDir dir;
    // blocker is a plain file, so no folder can be created below it and the save must fail.
    const QString blocker = Touch(dir, "blocker");
    const QString ini = blocker + "/sub/list.ini";
    auto m = std::make_unique<TMRUMenuManager>();
    m->SetIniFileName(ini);
    m->AddToRecent(dir.filePath("a.trv"));
    QString error;
    // SaveRecentFiles reports failure through its result and the error text; the folder named ends
    // in a native separator.
    EXPECT_FALSE(m->SaveRecentFiles(ini, QString(), &error));
    EXPECT_EQ(error, "Failed to create directory \"" + QDir::toNativeSeparators(blocker + "/sub/") + "\"");
    // The destructor saves again; that failure must not escape as an exception, and no ini file
    // appears.
    EXPECT_NO_THROW(m.reset());
    EXPECT_FALSE(QFileInfo::exists(ini));
}

struct ShortenCase {
    QString name;
    int maxLen;
    QString shown;
};

// The expected values show that parts are dropped from the middle and replaced by an ellipsis
// part, and that under 5 bytes only the file name is shown.
TEST(RecentFiles, ShorteningAWindowsPath)
{
    const QString path = "C:\\Data\\Jobs\\2024\\North\\loop1.trv"; // 33 bytes
    const ShortenCase cases[] = {
        {path, 33, path},
        {path, 40, path},
        {path, 32, "C:\\Data\\...\\North\\loop1.trv"}, // the first candidate is 32 bytes: refused
        {path, 20, "C:\\...\\loop1.trv"},
        {path, 16, "C:\\...\\"},
        {path, 5, "...\\"},
        {path, 4, "loop1.trv"},
        {"C:\\x\\averyveryverylongfilename.trv", 20, "C:\\...\\"},
        {"C:loop1.trv", 5, "...\\"},
        {"C:loop1.trv", 4, "loop1.trv"},
    };
    for (const ShortenCase &c : cases)
        EXPECT_EQ(ShortenFileName(c.name, c.maxLen, WindowsPathSeparators), c.shown)
            << c.name.toStdString() << " in " << c.maxLen;
    // Each part keeps its trailing separator and the drive root is its own part, so joining the
    // parts gives the path back.
    EXPECT_EQ(SplitPath(path, WindowsPathSeparators),
              (QStringList{"C:\\", "Data\\", "Jobs\\", "2024\\", "North\\", "loop1.trv"}));
}

TEST(RecentFiles, ShorteningAUnixPath)
{
    const QString path = "C:/Data/Jobs/2024/North/loop1.trv";
    const ShortenCase cases[] = {
        {path, 33, path},
        {path, 20, "C:/.../loop1.trv"},
        {path, 5, ".../"},
        {path, 4, "loop1.trv"},
        {"/home/surveyor/jobs/loop.trv", 20, "/home/.../loop.trv"},
        // 21 characters but 25 bytes: refused, as lengths are counted in bytes
        {"/home/surveyor/Thai \u0E01\u0E02.trv", 24, "/.../Thai \u0E01\u0E02.trv"},
    };
    for (const ShortenCase &c : cases)
        EXPECT_EQ(ShortenFileName(c.name, c.maxLen, UnixPathSeparators), c.shown)
            << c.name.toStdString() << " in " << c.maxLen;
    EXPECT_TRUE(SplitPath(QString()).isEmpty());
    // The two numbers are an inclusive first and last index: 1..2 joins b/ and c, and a first
    // index past the last gives an empty string.
    EXPECT_EQ(JoinPathParts({"a/", "b/", "c"}, 1, 2), "b/c");
    EXPECT_EQ(JoinPathParts({"a/", "b/", "c"}, 2, 1), "");
}

TEST(RecentFiles, CaptionMasks)
{
    const struct {
        QString mask;
        QString caption;
    } cases[] = {
        {"%0:d.  %1:s", "3.  name"},
        {"(%d) %s", "(3) name"},
        {"%1:s [%0:d]", "name [3]"},
        {"%d%%: %s", "3%: name"},
        {"%s %d", "3 name"}, // the arguments are taken in their order, whatever the
                             // letters
        {"%x %2:s %", "%x %2:s %"},
        {"&%d %s", "&3 name"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatMenuCaption(c.mask, 3, "name"), c.caption) << c.mask.toStdString();
}

TEST(RecentFiles, MenuCaptions)
{
    QTemporaryDir dir;
    TMRUMenuManager m;
    m.SetIniFileName(dir.filePath("recent.ini"));
    // 6 + 40 + 1 + 40 + 9 = 96 characters, over the default limit of 80, so the x part is replaced
    // by the ellipsis.
    const QString longName = "/data/" + QString(40, u'x') + "/" + QString(40, u'y') + "/loop.trv";
    m.SetRecent({"/a/b&c.trv", longName});
    QMenu menu;
    m.SetMenuItem(&menu);
    // The caption uses the default mask, and the file name's ampersand is doubled.
    EXPECT_EQ(Captions(&menu), (QStringList{"1.  /a/b&&c.trv", "2.  /data/.../" + QString(40, u'y') + "/loop.trv"}));
    m.SetMenuCaptionMask(QString());
    EXPECT_EQ(Captions(&menu)[0], "1.  /a/b&&c.trv") << "an empty mask is the default one";
    // A limit of 0, and likewise -1, turns shortening off, and the 96-character name is shown
    // whole.
    m.SetMaxItemLength(0);
    EXPECT_EQ(Captions(&menu)[1], "2.  " + longName);
    m.SetMaxItemLength(-1);
    EXPECT_EQ(Captions(&menu)[1], "2.  " + longName);
    m.SetMaxItemLength(longName.size());
    EXPECT_EQ(Captions(&menu)[1], "2.  " + longName) << "a name of exactly the maximum shows whole";
}

// A menu of the list is offered (its item enabled) only while the list has entries, so it never
// opens empty; an entry added or read later enables it again.
TEST(RecentFiles, AMenuIsOfferedOnlyWhileTheListHasEntries)
{
    TempAppData appData;
    QTemporaryDir files;
    const QString a = Touch(files, "a.trv");
    QMenu recent, popup;
    const auto offered = [&] { return QList<bool>{recent.menuAction()->isEnabled(), popup.menuAction()->isEnabled()}; };
    {
        auto m = MainWindowManager(&recent, &popup);
        EXPECT_EQ(offered(), (QList<bool>{false, false})) << "first run";
        m->AddToRecent(a);
        EXPECT_EQ(offered(), (QList<bool>{true, true})) << "after a file was added";
        m->SetRecent({});
        EXPECT_EQ(offered(), (QList<bool>{false, false})) << "after the list was emptied";
        // Leaves one entry for the destructor to write, which the second run below then reads.
        m->SetRecent({a});
    }
    // A run that reads an entry from the file: menus handed over empty are offered once filled.
    QMenu recent2, popup2;
    auto m = MainWindowManager(&recent2, &popup2);
    EXPECT_TRUE(recent2.menuAction()->isEnabled());
    EXPECT_TRUE(popup2.menuAction()->isEnabled());
    // The menus given over empty get one item from the file and are enabled.
    EXPECT_EQ(recent2.actions().size(), 1);
}

TEST(RecentFiles, AMenuFreedFirstIsLeftAlone)
{
    QTemporaryDir dir;
    TMRUMenuManager m;
    m.SetIniFileName(dir.filePath("recent.ini"));
    auto *menu = new QMenu;
    QMenu popup;
    m.SetMenuItem(menu);
    m.SetPopupMenu(&popup);
    // The menu is freed while the manager still holds it; afterwards MenuItem reports null and the
    // popup is still filled.
    delete menu;
    EXPECT_EQ(m.MenuItem(), nullptr);
    m.AddToRecent(dir.filePath("a.trv"));
    EXPECT_EQ(popup.actions().size(), 1);
}

TEST(RecentFiles, PickingAFileOpensItAndRebuildsAfterwards)
{
    QTemporaryDir dir;
    const QString a = Touch(dir, "a.trv"), b = Touch(dir, "b.trv");
    TMRUMenuManager m;
    m.SetIniFileName(dir.filePath("recent.ini"));
    QMenu menu, popup;
    m.SetMenuItem(&menu);
    m.SetPopupMenu(&popup);
    m.AddToRecent(a);
    m.AddToRecent(b);

    QStringList opened;
    QList<QAction *> itemsDuringClick;
    m.OnRecentFile = [&](TMRUMenuManager &sender, const QString &fileName) {
        EXPECT_EQ(&sender, &m);
        opened << fileName;
        itemsDuringClick = menu.actions();
    };
    // b was added last, so in both menus index 0 is b and index 1 is a.
    QPointer<QAction> clicked = popup.actions()[1]; // a
    const QList<QAction *> before = menu.actions();
    clicked->trigger();
    EXPECT_EQ(opened, QStringList{a});
    EXPECT_EQ(itemsDuringClick, before) << "nothing was rebuilt during the click";
    // The pick moves a to the top of the list at once, though the menus still show the old order.
    EXPECT_EQ(m.Recent(), (QStringList{a, b}));
    EXPECT_EQ(menu.actions(), before) << "the rebuild waits until the click is over";
    ASSERT_TRUE(clicked) << "the clicked item is still there after its click";

    // Posted events carry the deferred rebuild; deferred deletions are not delivered by these
    // calls outside an event loop, so they are sent on their own.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Captions(&menu), (QStringList{"1.  " + a, "2.  " + b}));
    EXPECT_EQ(Captions(&popup), (QStringList{"1.  " + a, "2.  " + b}));
    EXPECT_FALSE(clicked) << "the old items are freed once the click is over";
}

TEST(RecentFiles, AMissingPickedFileIsReportedAndStaysListed)
{
    QTemporaryDir dir;
    const QString a = Touch(dir, "a.trv");
    const QString gone = dir.filePath("gone.trv");
    TMRUMenuManager m;
    m.SetIniFileName(dir.filePath("recent.ini"));
    QMenu menu;
    m.SetMenuItem(&menu);
    m.SetRecent({a, gone});
    bool called = false;
    m.OnRecentFile = [&](TMRUMenuManager &, const QString &) { called = true; };
    // The prompter collects the message boxes asked for while it lives, so the test can check them
    // without a real dialog.
    ScriptedPrompter prompts;
    // Index 1 is gone.trv, which was never created; the handler is not called, and the name moves
    // to the top and stays.
    menu.actions()[1]->trigger();
    EXPECT_FALSE(called);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(prompts.asked[0].text.contains(QDir::toNativeSeparators(gone)));
    EXPECT_EQ(m.Recent(), (QStringList{gone, a}));
}

TEST(RecentFiles, WithoutAHandlerAClickDoesNothing)
{
    QTemporaryDir dir;
    const QString a = Touch(dir, "a.trv"), b = Touch(dir, "b.trv");
    TMRUMenuManager m;
    m.SetIniFileName(dir.filePath("recent.ini"));
    QMenu menu;
    m.SetMenuItem(&menu);
    m.SetRecent({a, b});
    // With no OnRecentFile handler set, a pick does not even move b to the top.
    menu.actions()[1]->trigger();
    EXPECT_EQ(m.Recent(), (QStringList{a, b}));
}
