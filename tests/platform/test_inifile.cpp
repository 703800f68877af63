#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    ini.WriteString("UNIX", "MyDirectory", "/opt/x y,z/");
    ini.WriteString("Global", "File1", "/home/a/b, c.trv");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadAll(path), QByteArray("[General]\nLanguage=0\n\n[UNIX]\nMyDirectory=/opt/x y,z/\n\n"
                                        "[Global]\nFile1=/home/a/b, c.trv\n"));
    const IniFile back(path);
    EXPECT_EQ(back.ReadString("Global", "File1", "?"), "/home/a/b, c.trv");
    EXPECT_EQ(back.ReadString("unix", "MYDIRECTORY", "?"), "/opt/x y,z/");
    EXPECT_EQ(back.Sections(), QStringList({"General", "UNIX", "Global"}));
}

TEST(IniFile, ChangingAValueKeepsEverythingElseWhereItWas)
{
    IniFile ini;
    ini.SetText("; comment\r\n[Other]\r\nz=1\r\na = two words \r\n\r\n[General]\r\nLanguage=3\r\nExtra=x\r\n");
    EXPECT_EQ(ini.ReadInteger("General", "Language", 0), 3);
    EXPECT_EQ(ini.ReadString("Other", "a", ""), "two words");
    ini.WriteInteger("General", "Language", 4);
    ini.WriteString("Other", "New", "v");
    EXPECT_EQ(ini.Text(), "; comment\n[Other]\nz=1\na = two words \nNew=v\n\n[General]\nLanguage=4\nExtra=x\n");
}

TEST(IniFile, ReadsDefaultsForMissingOrMalformedValues)
{
    IniFile ini;
    ini.SetText("[S]\nn=abc\nh=0x10\nempty=\n;k=1\nnoequals\n");
    struct Case { const char *key; int expected; } cases[] = {
        {"n", 7}, {"h", 16}, {"empty", 7}, {"k", 7}, {"noequals", 7}, {"missing", 7}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.expected) << c.key;
    EXPECT_TRUE(ini.ValueExists("S", "empty"));
    EXPECT_FALSE(ini.ValueExists("S", "k"));
    EXPECT_FALSE(ini.ValueExists("T", "n"));
    EXPECT_EQ(ini.Keys("S"), QStringList({"n", "h", "empty"}));
}

TEST(IniFile, EraseSectionKeepsTheOthers)
{
    IniFile ini;
    ini.SetText("[A]\nx=1\n\n[Global]\nCount=2\nFile1=a\n\n[B]\ny=2\n");
    ini.EraseSection("global");
    EXPECT_EQ(ini.Text(), "[A]\nx=1\n\n[B]\ny=2\n");
    ini.WriteInteger("Global", "Count", 0);
    EXPECT_EQ(ini.Text(), "[A]\nx=1\n\n[B]\ny=2\n\n[Global]\nCount=0\n");
}

TEST(IniFile, AValueWithALineBreakStaysOnOneLine)
{
    IniFile ini;
    ini.WriteString("S", "k", "a\nb");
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
