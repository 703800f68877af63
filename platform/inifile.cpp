/*
 * Keeps an ini file as the list of its lines and answers each query by scanning them again:
 * FindSection finds a heading, SectionEnd finds the next heading, and FindKey finds the first
 * matching "key=" line between the two. Writes edit FLines in place, so lines the program never
 * touches keep their text and position. Text joins the lines back together for UpdateFile. Only
 * the constructor reads the disk, once, through SetText.
 */
#include "platform/inifile.h"

#include "base/atomicfile.h"
#include "base/regularfile.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The section name of a heading line, or a null string when the line is no heading.
QString HeadingName(const QString &line)
{
    // Surrounding blanks are ignored, so "  [ Main ]  " names the section "Main".
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool IsComment(const QString &line)
{
    const QString t = line.trimmed();
    // A line whose first non-blank character is ';' or '#' is a comment even when it holds "=", so
    // "; Key=1" defines no key.
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Splits a "key=value" line; false for lines without "=" and for comments.
bool SplitEntry(const QString &line, QString &key, QString &value)
{
    if (IsComment(line))
        return false;
    // Only the first "=" splits, so "Path=a=b" gives the key "Path" and the value "a=b".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    // A line like "=value" has an empty key and counts as no entry.
    return !key.isEmpty();
}

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniFile::IniFile(const QString &fileName) : FFileName(fileName)
{
    std::string bytes, error;
    // Only a successful read fills the lines. A missing file leaves them empty with ReadFailed
    // false. A refused file also stays empty but records its reason, so callers can avoid writing
    // over it.
    switch (ReadRegularFile(QFile::encodeName(fileName).toStdString(), MaxFileSize, bytes, error)) {
    case TFileReadResult::Read: SetText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))); break;
    case TFileReadResult::Missing: break;
    case TFileReadResult::Refused:
        FReadFailed = true;
        FReadError = QString::fromStdString(error);
        break;
    }
}

void IniFile::SetText(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // The alternatives are tried in order, so a CRLF is one line end, not a CR and an LF with an
    // empty line between them. For example "a\r\nb\n" gives "a", "b" and an empty last piece,
    // which is removed below; "a\n\n" keeps its blank line.
    FLines = text.split(lineEnd);
    // A final line end does not start another line.
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
}

QString IniFile::Text() const
{
    QString out;
    for (const QString &line : FLines) {
        // Every line, the last one included, gets an LF, so SetText("a\nb") comes back as
        // "a\nb\n".
        out += line;
        out += u'\n';
    }
    return out;
}

int IniFile::FindSection(const QString &section) const
{
    // The first matching heading wins, so the keys under a later heading of the same name are
    // never found by FindKey.
    for (int i = 0; i < FLines.size(); ++i) {
        const QString name = HeadingName(FLines[i]);
        if (!name.isNull() && SameName(name, section))
            return i;
    }
    return -1;
}

int IniFile::SectionEnd(int headingLine) const
{
    int i = headingLine + 1;
    while (i < FLines.size() && HeadingName(FLines[i]).isNull())
        ++i;
    return i;
}

int IniFile::FindKey(const QString &section, const QString &key) const
{
    const int h = FindSection(section);
    if (h < 0)
        return -1;
    const int end = SectionEnd(h);
    QString k, v;
    // Only the section's own lines are scanned, and the first of duplicate keys wins.
    for (int i = h + 1; i < end; ++i)
        if (SplitEntry(FLines[i], k, v) && SameName(k, key))
            return i;
    return -1;
}

bool IniFile::SectionExists(const QString &section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(const QString &section, const QString &key) const { return FindKey(section, key) >= 0; }

QStringList IniFile::Sections() const
{
    QStringList out;
    for (const QString &line : FLines) {
        const QString name = HeadingName(line);
        if (!name.isNull())
            out << name;
    }
    return out;
}

QStringList IniFile::Keys(const QString &section) const
{
    QStringList out;
    for (const auto &[key, value] : Entries(section))
        out << key;
    return out;
}

QList<QPair<QString, QString>> IniFile::Entries(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    const int h = FindSection(section);
    if (h < 0)
        return out;
    const int end = SectionEnd(h);
    QString k, v;
    for (int i = h + 1; i < end; ++i)
        if (SplitEntry(FLines[i], k, v))
            out.append({k, v});
    return out;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = FindKey(section, key);
    if (i < 0)
        return defaultValue;
    QString k, v;
    SplitEntry(FLines[i], k, v);
    return v;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    int value = 0;
    // A value starting with "0x" is read as hex, so "0x1F" gives 31. A missing key gives an empty
    // text, which fails to convert and yields defaultValue, as does "12abc".
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // A value cannot span lines in this format.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    // The line is rebuilt from the given key, so "Key = a" written as key "key" becomes "key=b".
    const QString entry = key + u'=' + v;
    const int i = FindKey(section, key);
    if (i >= 0) {
        FLines[i] = entry;
        return;
    }
    int h = FindSection(section);
    if (h < 0) {
        // A blank line goes before the new heading only when the last line has text, so sections
        // stay separated without doubled blank lines.
        if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
            FLines << QString();
        FLines << u'[' + section + u']' << entry;
        return;
    }
    // After the section's last entry, before any blank lines that separate it from the next.
    int at = SectionEnd(h);
    // For "[A]", "x=1", "", "[B]", SectionEnd gives 3 and the blank line moves the spot back to 2,
    // so "y=2" follows "x=1". The loop stops at h + 1 and so never moves above the heading.
    while (at > h + 1 && FLines[at - 1].trimmed().isEmpty())
        --at;
    FLines.insert(at, entry);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::EraseSection(const QString &section)
{
    const int h = FindSection(section);
    if (h < 0)
        return;
    const int end = SectionEnd(h);
    // Trailing blank lines and comments go with the section; only the first section of that name
    // is removed.
    FLines.erase(FLines.begin() + h, FLines.begin() + end);
    // Erasing B from "[A]", "a=1", "[B]", "b=1", "", "[C]" leaves "a=1" against "[C]", so a blank
    // line is put back between them.
    if (h < FLines.size() && h > 0 && !FLines[h - 1].trimmed().isEmpty() && !HeadingName(FLines[h]).isNull())
        FLines.insert(h, QString());
}

bool IniFile::UpdateFile(QString *error) const
{
    const std::string path = QFile::encodeName(FFileName).toStdString();
    // An empty reason means the path may be written. A non-empty reason skips the write and
    // becomes the error.
    std::string reason = NotARegularFileReason(path);
    if (reason.empty()) {
        const QByteArray bytes = Text().toUtf8();
        // When the write fails, its reason replaces the empty one and is reported below.
        if (WriteFileAtomically(path, std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())), reason))
            return true;
    }
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}
