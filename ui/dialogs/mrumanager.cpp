/*
 * Keeps the recent-files list for two menus and an ini file, together with the path and caption
 * helpers its menu items use. AddToRecent, SetRecent, item clicks and LoadRecentFiles each change
 * FRecent and end in RebuildMenus, which refills both menus through FillMenu and
 * GetMenuItemCaption; the caption step shortens names with ShortenFileName and formats them with
 * FormatMenuCaption. While a click is being handled FClickDepth is above zero, so rebuilding waits
 * for the event loop and FRebuildPending merges repeated requests into one. The list is read when
 * the ini name or section changes and written by the destructor.
 */
#include "ui/dialogs/mrumanager.h"

#include "platform/dialogs.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>

namespace {

const QString MaxRecentKey = QStringLiteral("MaxRecent");
const QString CountKey = QStringLiteral("Count");
const QString FileKeyPrefix = QStringLiteral("File");

// Lengths are measured in UTF-8 bytes, so a name with non-ASCII characters counts as longer than
// its QChar count.
qsizetype ByteLength(const QString &text) { return text.toUtf8().size(); }

QString FileKey(int k) { return FileKeyPrefix + QString::number(k); }

// The folder part of a file name, through its last separator.
QString FolderOf(const QString &fileName) { return QFileInfo(fileName).absolutePath(); }

} // namespace

// Chosen at compile time, not from the file name being handled.
const TPathSeparators &PlatformPathSeparators()
{
#ifdef Q_OS_WIN
    return WindowsPathSeparators;
#else
    return UnixPathSeparators;
#endif
}

Qt::CaseSensitivity FileNameCaseSensitivity()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// With "/" separators, "a/b/c" gives "a/", "b/", "c"; a trailing separator gives no empty last
// part.
QStringList SplitPath(const QString &path, const TPathSeparators &separators)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (separators.CutAt.contains(path[i])) {
            parts << path.mid(start, i + 1 - start);
            start = i + 1;
        }
    if (start < path.size())
        parts << path.mid(start);
    return parts;
}

QString JoinPathParts(const QStringList &parts, int first, int last)
{
    QString out;
    // first below 0 starts at 0, and a last past the end stops at the last part.
    for (int i = std::max(first, 0); i <= last && i < parts.size(); ++i)
        out += parts[i];
    return out;
}

// With Windows separators and maxLen 19, "C:\a\bb\ccc\file.txt" (20 bytes) splits into five parts,
// mid 2: "C:\a\...\ccc\file.txt" is 21 bytes, too long, so "bb\" goes; the four parts left give
// mid 2 and "C:\a\...\file.txt", 17 bytes, which is returned.
QString ShortenFileName(const QString &fileName, int maxLen, const TPathSeparators &separators)
{
    // The whole name passes at exactly maxLen bytes, while a shortened candidate must be strictly
    // shorter.
    if (ByteLength(fileName) <= maxLen)
        return fileName;
    QStringList parts = SplitPath(fileName, separators);
    int mid = static_cast<int>(parts.size()) / 2;
    while (parts.size() > mid) {
        const QString candidate = JoinPathParts(parts, 0, mid - 1) + QStringLiteral("...") + separators.Inserted +
                                  JoinPathParts(parts, mid + 1, static_cast<int>(parts.size()) - 1);
        if (ByteLength(candidate) < maxLen)
            return candidate;
        parts.removeAt(mid);
        mid = static_cast<int>(parts.size()) / 2;
    }
    // Walks back from the end to just past the last NameStart character; a name with none of them
    // comes back whole.
    qsizetype start = fileName.size();
    while (start > 0 && !separators.NameStart.contains(fileName[start - 1]))
        --start;
    return fileName.mid(start);
}

// The default mask "%0:d.  %1:s" with number 3 and name "x" gives "3.  x"; "%d %s" gives the same
// values because each unindexed placeholder takes next, which starts at 0 and then becomes 1.
QString FormatMenuCaption(const QString &mask, qint64 number, const QString &name)
{
    const QString arguments[] = {QString::number(number), name};
    QString out;
    int next = 0;
    qsizetype i = 0;
    while (i < mask.size()) {
        if (mask[i] != u'%') {
            out += mask[i++];
            continue;
        }
        if (i + 1 < mask.size() && mask[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // "%" [index ":"] type
        qsizetype j = i + 1;
        int index = next;
        qsizetype digitsEnd = j;
        while (digitsEnd < mask.size() && mask[digitsEnd].isDigit())
            ++digitsEnd;
        if (digitsEnd > j && digitsEnd < mask.size() && mask[digitsEnd] == u':') {
            index = mask.mid(j, digitsEnd - j).toInt();
            j = digitsEnd + 1;
        }
        const bool typed = j < mask.size() && QStringLiteral("dDsS").contains(mask[j]);
        // An unknown type, a missing type or an index other than 0 or 1 copies only the "%", and
        // scanning goes on from the following character, so the rest of the bad placeholder shows
        // literally.
        if (!typed || index < 0 || index > 1) {
            out += mask[i++];
            continue;
        }
        out += arguments[index];
        next = index + 1;
        i = j + 1;
    }
    return out;
}

TMRUMenuManager::TMRUMenuManager(QObject *owner) : QObject(owner) {}

TMRUMenuManager::~TMRUMenuManager()
{
    // A destructor must not let an exception escape, so any failure while saving is reported and
    // swallowed here.
    try {
        QString error;
        if (!SaveRecentFiles(FIniFileName, FIniSection, &error)) {
            const QByteArray line =
                (QStringLiteral("Quandrelite: the recent-files list was not saved: ") + error + u'\n').toLocal8Bit();
            std::fputs(line.constData(), stderr);
        }
    } catch (...) {
        std::fputs("Quandrelite: the recent-files list was not saved\n", stderr);
    }
}

// The list already held is not cut here; only the next new name added trims it.
void TMRUMenuManager::SetMaxRecent(int value) { FMaxRecent = std::clamp(value, 1, MaxRecentLimit); }

void TMRUMenuManager::SetMenuItem(QMenu *menu)
{
    if (FMenuItem == menu)
        return;
    FMenuItem = menu;
    RebuildMenus();
}

void TMRUMenuManager::SetPopupMenu(QMenu *menu)
{
    if (FPopupMenu == menu)
        return;
    FPopupMenu = menu;
    RebuildMenus();
}

void TMRUMenuManager::SetIniFileName(const QString &fileName)
{
    // Unchanged values return early so the file is not reloaded; a changed name replaces the list
    // only when the file exists and can be read.
    if (fileName == FIniFileName)
        return;
    FIniFileName = fileName;
    LoadRecentFiles(FIniFileName, FIniSection);
}

void TMRUMenuManager::SetIniSection(const QString &section)
{
    if (section == FIniSection)
        return;
    FIniSection = section;
    LoadRecentFiles(FIniFileName, FIniSection);
}

void TMRUMenuManager::SetMaxItemLength(int value)
{
    if (value == FMaxItemLength)
        return;
    FMaxItemLength = value;
    RebuildMenus();
}

void TMRUMenuManager::SetMenuCaptionMask(const QString &mask)
{
    if (mask == FMenuCaptionMask)
        return;
    FMenuCaptionMask = mask;
    RebuildMenus();
}

void TMRUMenuManager::SetRecent(const QStringList &names)
{
    FRecent = names;
    RebuildMenus();
}

void TMRUMenuManager::PutFirst(const QString &fileName)
{
    // The name is made absolute and cleaned and given native separators, so two spellings of the
    // same path end up as one entry.
    const QString expanded = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
    const auto same = [&](const QString &entry) { return entry.compare(expanded, FileNameCaseSensitivity()) == 0; };
    const auto found = std::find_if(FRecent.begin(), FRecent.end(), same);
    if (found != FRecent.end()) {
        FRecent.erase(found);
    } else {
        // Only a new name trims; moving an existing entry keeps the length, even one above a
        // lowered FMaxRecent.
        while (FRecent.size() >= FMaxRecent)
            FRecent.removeLast();
    }
    FRecent.prepend(expanded);
}

void TMRUMenuManager::AddToRecent(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    PutFirst(fileName);
    RebuildMenus();
}

void TMRUMenuManager::RebuildMenus()
{
    if (FClickDepth == 0) {
        ShowRecentFiles();
        return;
    }
    if (FRebuildPending)
        return;
    FRebuildPending = true;
    // The timer's context is this, so the rebuild is dropped if the manager is destroyed before
    // the event loop runs it.
    QTimer::singleShot(0, this, [this] {
        FRebuildPending = false;
        ShowRecentFiles();
    });
}

void TMRUMenuManager::FillMenu(QMenu *menu)
{
    if (!menu)
        return;
    // The old items go once control is back in the event loop, so an item whose click is
    // still on the stack is never freed under it.
    for (QAction *old : menu->actions()) {
        menu->removeAction(old);
        // Actions that other code put into the menu are only removed; only items the menu owns, as
        // CreateMenuItem(menu) makes them, are deleted.
        if (old->parent() == menu)
            old->deleteLater();
    }
    for (int i = 0; i < FRecent.size(); ++i) {
        TRecentMenuItem *item = CreateMenuItem(menu);
        item->setText(GetMenuItemCaption(i, FRecent[i]));
        item->FileName = FRecent[i];
        // The item is owned by the menu, so its connection ends when FillMenu deletes it later.
        connect(item, &QAction::triggered, this, [this, item] { RecentItemClick(item); });
        menu->addAction(item);
    }
    // An empty list is offered as a disabled item, so its menu never opens empty: the style gives
    // a menu without items no size (Fusion does), and on X11 a menu once opened at no size is
    // never put on the screen again (Qt takes it as open and sends it the keys, but the server
    // never maps it), so the items added later would not show.
    menu->menuAction()->setEnabled(!FRecent.isEmpty());
}

void TMRUMenuManager::ShowRecentFiles()
{
    FillMenu(FMenuItem);
    FillMenu(FPopupMenu);
}

TRecentMenuItem *TMRUMenuManager::CreateMenuItem(QObject *owner) { return new TRecentMenuItem(owner); }

QString TMRUMenuManager::GetMenuItemCaption(int index, const QString &fileName) const
{
    QString shown = FMaxItemLength < 1 ? fileName : ShortenFileName(fileName, FMaxItemLength);
    // An ampersand in a name is shown, not taken as a keyboard mnemonic.
    shown.replace(u'&', QStringLiteral("&&"));
    const QString mask = FMenuCaptionMask.isEmpty() ? DefaultCaptionMask : FMenuCaptionMask;
    return FormatMenuCaption(mask, qint64(index) + 1, shown);
}

void TMRUMenuManager::RecentItemClick(TRecentMenuItem *item)
{
    if (!item)
        return;
    // Copied before the handler runs, because the handler or the rebuild may delete the item.
    const QString fileName = item->FileName;
    if (fileName.isEmpty() || !OnRecentFile)
        return;
    // Any rebuild requested from here on, including one made by AddToRecent inside the handler, is
    // deferred until this click has returned.
    ++FClickDepth;
    if (QFileInfo::exists(fileName)) {
        OnRecentFile(*this, fileName);
    } else {
        QWidget *owner = FMenuItem ? FMenuItem->window() : nullptr;
        ShowMessageBox(owner, QMessageBox::Warning,
                       QStringLiteral("The file \"") + QDir::toNativeSeparators(fileName) +
                           QStringLiteral("\" does not exist any more. It stays in the list of recent files."));
    }
    // A missing file is moved to the top as well as an existing one.
    PutFirst(fileName);
    RebuildMenus();
    --FClickDepth;
}

void TMRUMenuManager::GetIniFileNameAndSection(QString &fileName, QString &section) const
{
    if (fileName.isEmpty())
        fileName = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/recent.ini");
    if (section.isEmpty())
        section = DefaultSection;
}

void TMRUMenuManager::LoadRecentFiles(QString fileName, QString section)
{
    GetIniFileNameAndSection(fileName, section);
    // If the folder cannot be made or the file does not exist, nothing is read and the list stays
    // as it was.
    if (QDir().mkpath(FolderOf(fileName)) && QFileInfo::exists(fileName)) {
        const IniFile ini(fileName);
        if (!ini.ReadFailed()) {
            LoadFromIni(ini, section);
        } else {
            QWidget *owner = FMenuItem ? FMenuItem->window() : nullptr;
            ShowMessageBox(owner, QMessageBox::Warning,
                           QStringLiteral("The list of recent files could not be read from \"%1\" (%2); the file is "
                                          "left as it is.")
                               .arg(QDir::toNativeSeparators(fileName), ini.ReadError()));
        }
    }
    RebuildMenus();
}

bool TMRUMenuManager::SaveRecentFiles(QString fileName, QString section, QString *error) const
{
    GetIniFileNameAndSection(fileName, section);
    const QString folder = FolderOf(fileName);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Failed to create directory \"") + QDir::toNativeSeparators(folder + u'/') + u'"';
        return false;
    }
    // The existing file is read first so its other sections are written back; a file that cannot
    // be read is not overwritten.
    IniFile ini(fileName);
    if (ini.ReadFailed()) {
        if (error)
            *error = QDir::toNativeSeparators(fileName) + QStringLiteral(" cannot be read: ") + ini.ReadError();
        return false;
    }
    SaveToIni(ini, section);
    QString writeError;
    if (ini.UpdateFile(&writeError))
        return true;
    if (error)
        *error = QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + writeError;
    return false;
}

void TMRUMenuManager::LoadFromIni(const IniFile &ini, const QString &section)
{
    FRecent.clear();
    // Read before the entries because FMaxRecent limits how many are kept.
    SetMaxRecent(ini.ReadInteger(section, MaxRecentKey, 10));
    const int count = ini.ReadInteger(section, CountKey, 0);
    // The keys File1 ... File<count> in number order, the first of a key given twice; only the
    // lowest numbers the list can hold are kept while the section is read, so a huge count or
    // thousands of keys cost no more than reading them.
    std::set<int> seen;
    std::map<int, QString> kept;
    for (const auto &[key, value] : ini.Entries(section)) {
        if (!key.startsWith(FileKeyPrefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int k = QStringView(key).mid(FileKeyPrefix.size()).toInt(&ok);
        // Only the exact spelling "File<k>" counts, so "File01" is skipped; a key is marked seen
        // before its value is checked, so a later copy of the same number never replaces a
        // rejected first one.
        if (!ok || k < 1 || k > count || key.compare(FileKey(k), Qt::CaseInsensitive) != 0 || !seen.insert(k).second)
            continue;
        // The QChar count is checked first, and a string whose UTF-16 length is already over the
        // limit is rejected before it is encoded to UTF-8.
        if (value.isEmpty() || value.size() > MaxEntryBytes || ByteLength(value) > MaxEntryBytes)
            continue;
        kept.emplace(k, value);
        // With Count 3, MaxRecent 2 and keys read as File3, File1, File2, kept becomes {3}, then
        // {1,3}, then {1,2,3}, and the highest number is dropped, leaving {1,2}.
        if (kept.size() > static_cast<std::size_t>(FMaxRecent))
            kept.erase(std::prev(kept.end()));
    }
    for (const auto &[k, name] : kept)
        FRecent << name;
}

void TMRUMenuManager::SaveToIni(IniFile &ini, const QString &section) const
{
    // Erasing first removes File keys left over from a longer list saved earlier.
    ini.EraseSection(section);
    ini.WriteInteger(section, MaxRecentKey, FMaxRecent);
    ini.WriteInteger(section, CountKey, static_cast<int>(FRecent.size()));
    for (int k = 1; k <= FRecent.size(); ++k)
        ini.WriteString(section, FileKey(k), FRecent[k - 1]);
}
