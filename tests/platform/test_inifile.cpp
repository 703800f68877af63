/*
 * Tests IniFile as an editor that keeps lines as they are. Reads match section and key names
 * without regard to case and trim spaces around values. Writes change only the matching line or
 * append to the section, keeping comments, order and spacing, with line ends written as LF.
 * UpdateFile saves the text and can report why it failed through an optional string. A path that
 * is not a regular file, or one larger than MaxFileSize, is refused on read with a stated reason
 * and is never replaced.
 */
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives empty bytes when the file cannot be opened, which then shows up as a mismatch in the
// comparison.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(IniFile, WritesSectionsAndKeysInTheOrderGivenWithoutQuotingOrRenaming)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    IniFile ini(path);
    ini.WriteInteger("General", "Language", 0);
    // Spaces and commas in values are written as they are, with no quoting.
    ini.WriteString("UNIX", "MyDirectory", "/opt/x y,z/");
    ini.WriteString("Global", "File1", "/home/a/b, c.trv");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadAll(path), QByteArray("[General]\nLanguage=0\n\n[UNIX]\nMyDirectory=/opt/x y,z/\n\n"
                                        "[Global]\nFile1=/home/a/b, c.trv\n"));
    const IniFile back(path);
    EXPECT_EQ(back.ReadString("Global", "File1", "?"), "/home/a/b, c.trv");
    // The lookup matches even though both the section and the key differ in case from what was
    // written.
    EXPECT_EQ(back.ReadString("unix", "MYDIRECTORY", "?"), "/opt/x y,z/");
    EXPECT_EQ(back.Sections(), QStringList({"General", "UNIX", "Global"}));
}

TEST(IniFile, ChangingAValueKeepsEverythingElseWhereItWas)
{
    IniFile ini;
    // The input uses CRLF and Text() returns LF. The value "two words" is read trimmed, yet its
    // line keeps its spaces around '=' and at the end.
    ini.SetText("; comment\r\n[Other]\r\nz=1\r\na = two words \r\n\r\n[General]\r\nLanguage=3\r\nExtra=x\r\n");
    EXPECT_EQ(ini.ReadInteger("General", "Language", 0), 3);
    EXPECT_EQ(ini.ReadString("Other", "a", ""), "two words");
    ini.WriteInteger("General", "Language", 4);
    // A new key goes after the last entry of its section, before the blank line that ends it.
    ini.WriteString("Other", "New", "v");
    EXPECT_EQ(ini.Text(), "; comment\n[Other]\nz=1\na = two words \nNew=v\n\n[General]\nLanguage=4\nExtra=x\n");
}

TEST(IniFile, ReadsDefaultsForMissingOrMalformedValues)
{
    IniFile ini;
    // "0x10" reads as 16. Letters, an empty value, a commented key and a line without '=' all fall
    // back to the default 7.
    ini.SetText("[S]\nn=abc\nh=0x10\nempty=\n;k=1\nnoequals\n");
    struct Case {
        const char *key;
        int expected;
    } cases[] = {{"n", 7}, {"h", 16}, {"empty", 7}, {"k", 7}, {"noequals", 7}, {"missing", 7}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.expected) << c.key;
    // A key with an empty value exists; a key behind ';' does not.
    EXPECT_TRUE(ini.ValueExists("S", "empty"));
    EXPECT_FALSE(ini.ValueExists("S", "k"));
    EXPECT_FALSE(ini.ValueExists("T", "n"));
    // Keys lists only uncommented lines that contain '=', in file order.
    EXPECT_EQ(ini.Keys("S"), QStringList({"n", "h", "empty"}));
}

TEST(IniFile, EraseSectionKeepsTheOthers)
{
    IniFile ini;
    ini.SetText("[A]\nx=1\n\n[Global]\nCount=2\nFile1=a\n\n[B]\ny=2\n");
    // The lower-case name still erases "Global", and the blank line before it goes too.
    ini.EraseSection("global");
    EXPECT_EQ(ini.Text(), "[A]\nx=1\n\n[B]\ny=2\n");
    ini.WriteInteger("Global", "Count", 0);
    // Writing to a section that no longer exists appends it at the end, after a blank line.
    EXPECT_EQ(ini.Text(), "[A]\nx=1\n\n[B]\ny=2\n\n[Global]\nCount=0\n");
}

TEST(IniFile, AValueWithALineBreakStaysOnOneLine)
{
    IniFile ini;
    ini.WriteString("S", "k", "a\nb");
    // The line break becomes a space, so the value cannot spill onto a line of its own.
    EXPECT_EQ(ini.Text(), "[S]\nk=a b\n");
}

TEST(IniFile, WritingIntoAMissingFolderFailsAndSaysWhy)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("no/such/folder/x.ini"));
    ini.WriteInteger("S", "k", 1);
    QString error;
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(IniFile, WhatIsNoRegularFileOrTooLargeIsNeitherReadNorReplaced)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString large = dir.filePath("large.ini");
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nk=1\n");
        // The file is one byte past the limit, so the read is refused because of its size,
        // whatever it holds.
        ASSERT_TRUE(f.resize(IniFile::MaxFileSize + 1));
    }
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString path;
        QString reason;
    } const cases[] = {
        {pipe, "the path names a named pipe, not a file"},
        {large, QStringLiteral("the file is too large (%1 bytes; at most %2)")
                    .arg(IniFile::MaxFileSize + 1)
                    .arg(IniFile::MaxFileSize)},
        {folder, "the path names a folder, not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        IniFile ini(c.path);
        // Each path is refused with its exact reason, and nothing is loaded from it.
        EXPECT_TRUE(ini.ReadFailed());
        EXPECT_EQ(ini.ReadError(), c.reason);
        EXPECT_FALSE(ini.SectionExists("S"));
    }
    // Written anyway, a pipe or a folder is not replaced, and the reason is given.
    for (const QString &path : {pipe, folder}) {
        IniFile target(path);
        target.SetText("[S]\nk=2\n");
        QString error;
        EXPECT_FALSE(target.UpdateFile(&error));
        EXPECT_TRUE(error.startsWith("the path names a ")) << error.toStdString();
    }
    // The pipe is still not a regular file, the folder is still a folder, and the large file keeps
    // its size.
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(large).size(), IniFile::MaxFileSize + 1);
}

TEST(IniFile, TheEntriesOfASectionInOnePass)
{
    IniFile ini;
    ini.SetText("[A]\nx=1\n[S]\nk = v \n; c=1\nk=second\nnoequals\nEmpty=\n[T]\ny=2\n");
    // The section name is matched without regard to case. Duplicate keys are kept in order and
    // values are trimmed. Comments and lines without '=' are skipped.
    EXPECT_EQ(ini.Entries("s"), (QList<QPair<QString, QString>>{{"k", "v"}, {"k", "second"}, {"Empty", ""}}));
    EXPECT_TRUE(ini.Entries("missing").isEmpty());
}
