// The list of recently used traverse files: newest first, shown as numbered items under a menu
// and in a pop-up menu, reported to the owner when the user picks one, and kept in an ini file
// between runs (read when the file's name is set, written when the manager is destroyed).
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class IniFile;

// A menu item that opens one entry of the list.
class TRecentMenuItem : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;
    QString FileName;
};

// How file names are cut into folders: where a cut may fall, the separator put after the
// "..." of a shortened name, and the characters after which the bare file name starts.
struct TPathSeparators {
    QString CutAt;
    QChar Inserted;
    QString NameStart;
};
inline const TPathSeparators WindowsPathSeparators{QStringLiteral("\\"), u'\\', QStringLiteral("\\/:")};
inline const TPathSeparators UnixPathSeparators{QStringLiteral("/"), u'/', QStringLiteral("/")};
// The running platform's rules.
const TPathSeparators &PlatformPathSeparators();
// File names are compared as the platform's file systems do: without regard to letter case on
// Windows, exactly elsewhere.
Qt::CaseSensitivity FileNameCaseSensitivity();

// The path cut after every separator: each part but the last keeps its closing separator, and
// joining the parts gives the path back. An empty path gives no parts.
QStringList SplitPath(const QString &path, const TPathSeparators &separators = PlatformPathSeparators());
// The parts first to last joined without anything between them; empty for an empty range.
QString JoinPathParts(const QStringList &parts, int first, int last);
// A file name no longer than maxLen bytes (UTF-8) where possible: middle folders give way to
// "..." one by one until the result is shorter than maxLen; when nothing fits, the bare file
// name whatever its length. A name of at most maxLen bytes stays whole.
QString ShortenFileName(const QString &fileName, int maxLen,
                        const TPathSeparators &separators = PlatformPathSeparators());
// A menu caption from a mask with two placeholders: "%d" or "%0:d" for the number, "%s" or
// "%1:s" for the name ("%%" is a percent sign). A placeholder without an index takes the one
// after the previous placeholder's. Anything else in the mask stays as it is.
QString FormatMenuCaption(const QString &mask, qint64 number, const QString &name);

class TMRUMenuManager : public QObject {
    Q_OBJECT
public:
    using TOnRecentFileEvent = std::function<void(TMRUMenuManager &sender, const QString &fileName)>;

    static inline const QString DefaultCaptionMask = QStringLiteral("%0:d.  %1:s");
    static inline const QString DefaultSection = QStringLiteral("Global");
    // The longest list a menu shows whole on any screen the program runs on.
    static constexpr int MaxRecentLimit = 20;
    // The longest entry read from the ini file, in bytes (UTF-8): as long as a path can be.
    static constexpr int MaxEntryBytes = 4096;

    explicit TMRUMenuManager(QObject *owner = nullptr);
    // Writes the list to the ini file, also when it is empty or unchanged. A list that cannot be
    // written is reported on standard error.
    ~TMRUMenuManager() override;

    // The longest list that adding a new file leaves; 1 to MaxRecentLimit (other values are
    // taken as the nearer of the two).
    int MaxRecent() const { return FMaxRecent; }
    void SetMaxRecent(int value);
    // The menu whose items are the list (it is dedicated to it) and a pop-up menu with a second
    // set of the same items; either may be null or go away before the manager. Each menu's own
    // item (menuAction) is enabled only while the list has entries, so neither opens empty.
    QMenu *MenuItem() const { return FMenuItem; }
    void SetMenuItem(QMenu *menu);
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *menu);
    // Setting a new name or section loads the list from the file. Empty: "recent.ini" in the
    // user's configuration folder, and the section "Global".
    const QString &IniFileName() const { return FIniFileName; }
    void SetIniFileName(const QString &fileName);
    const QString &IniSection() const { return FIniSection; }
    void SetIniSection(const QString &section);
    // Names longer than this many bytes are shortened in the menus; below 1 they show whole.
    int MaxItemLength() const { return FMaxItemLength; }
    void SetMaxItemLength(int value);
    // The caption mask (see FormatMenuCaption); empty means the default mask.
    const QString &MenuCaptionMask() const { return FMenuCaptionMask; }
    void SetMenuCaptionMask(const QString &mask);
    // The file names, newest first.
    const QStringList &Recent() const { return FRecent; }
    void SetRecent(const QStringList &names);

    // Called with the picked file's name when the user picks an existing file.
    TOnRecentFileEvent OnRecentFile;

    // Puts a file first in the list, expanded to its full path: an entry naming the same file
    // moves to the top in the new spelling; a new name first trims the list to MaxRecent - 1.
    void AddToRecent(const QString &fileName);
    // Rebuilds the items of both menus from the list.
    void ShowRecentFiles();
    // Reads the list from an ini file (the folder is created when missing); a missing file
    // leaves the list as it is, and one that cannot be read (no regular file, too large,
    // unreadable) too, with a message. The menus are rebuilt in every case.
    void LoadRecentFiles(QString fileName, QString section);
    // Writes the list, keeping the file's other sections. False with error set when the folder
    // cannot be made or the file cannot be read or written.
    bool SaveRecentFiles(QString fileName, QString section, QString *error = nullptr) const;
    void GetIniFileNameAndSection(QString &fileName, QString &section) const;
    // The list from the section: MaxRecent, then the entries File1 ... File<Count> in number
    // order, of which the first MaxRecent that are not empty and not longer than MaxEntryBytes
    // are kept. One pass over the section.
    void LoadFromIni(const IniFile &ini, const QString &section);
    void SaveToIni(IniFile &ini, const QString &section) const;
    TRecentMenuItem *CreateMenuItem(QObject *owner);
    QString GetMenuItemCaption(int index, const QString &fileName) const;
    // The click on an item: the owner's handler for an existing file, a message for a missing
    // one (which stays in the list); then the name moves to the top. The menus are rebuilt
    // once the click has been handled, never while it is.
    void RecentItemClick(TRecentMenuItem *item);

private:
    // The expanded name put first in the list.
    void PutFirst(const QString &fileName);
    // Rebuilds now, or once the click being handled is over.
    void RebuildMenus();
    void FillMenu(QMenu *menu);

    int FMaxRecent = 10;
    QPointer<QMenu> FMenuItem;
    QPointer<QMenu> FPopupMenu;
    QString FIniFileName;
    QString FIniSection;
    int FMaxItemLength = 80;
    QString FMenuCaptionMask = DefaultCaptionMask;
    QStringList FRecent;
    int FClickDepth = 0;
    bool FRebuildPending = false;
};
