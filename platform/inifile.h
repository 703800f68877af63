// Ini files: "[Section]" lines followed by "Key=Value" lines.
//
// The file is kept as its lines, so that writing a value changes only that value: other
// sections, other keys, comments and blank lines stay where they were and read as before.
// Sections and keys are matched without regard to letter case; a value is the text after the
// first "=" with surrounding blanks removed, and it is never quoted, split or escaped.
//
// The settings kept in such a file are small: a file larger than MaxFileSize, or a path that
// names no regular file (a folder, a named pipe, a device), is not read, and it is never
// replaced.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>

class IniFile {
public:
    // Far more than any settings file needs.
    static constexpr std::uint64_t MaxFileSize = 1024 * 1024;

    IniFile() = default;
    // Reads the file when it exists; a missing file, or one that is refused, gives an empty ini.
    explicit IniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }
    // True when something is at the path but could not be read (writing it would lose its
    // content); ReadError says why.
    bool ReadFailed() const { return FReadFailed; }
    const QString &ReadError() const { return FReadError; }
    // Replaces the content with the given text (lines split at LF, CRLF or CR).
    void SetText(const QString &text);
    // The whole file as it would be written.
    QString Text() const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The section names, in file order.
    QStringList Sections() const;
    // The key names of a section, in file order.
    QStringList Keys(const QString &section) const;
    // The keys and values of a section, in file order (a key given twice is there twice).
    QList<QPair<QString, QString>> Entries(const QString &section) const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // The value as a decimal integer; defaultValue when the key is missing or not an integer.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;

    // Replaces the value in place, or adds the key at the end of its section (the section is
    // added at the end of the file when missing).
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Removes the section's heading and every line up to the next section.
    void EraseSection(const QString &section);

    // Writes the file to FileName() (UTF-8, lines ended by LF) through a temporary file, so a
    // failed write never leaves a half-written file; a path that names no regular file is not
    // replaced. False with error set when it failed.
    bool UpdateFile(QString *error = nullptr) const;

private:
    // Index of the section's heading line, -1 when missing.
    int FindSection(const QString &section) const;
    // One past the section's last line (the next heading or the end of the file).
    int SectionEnd(int headingLine) const;
    // Index of the key's line inside the section, -1 when missing.
    int FindKey(const QString &section, const QString &key) const;

    QString FFileName;
    QStringList FLines;
    bool FReadFailed = false;
    QString FReadError;
};
