/*
 * Checks that TXmlPropStorage saves a form's dotted key and value pairs to an XML file and
 * restores them. SetValue collects the values. Save writes them under a CONFIG root, in an element
 * named for the form, with one element per control, the last part of the key as its attribute and
 * any middle part as a child element. Restore reads back only its own form's element. The other
 * tests cover files it refuses, a missing file, and paths it cannot write.
 */
#include "ui/dialogs/xmlpropstorage.h"

#include "dialog_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(XmlPropStorage, ValuesComeBackAsTheyWereStored)
{
    QTemporaryDir dir;
    // The path runs through folders that do not exist yet, so Save must create them.
    const QString path = dir.filePath(QStringLiteral("sub/folder/.xml"));
    TXmlPropStorage out(path, QStringLiteral("PageSetupForm"));
    out.SetValue(QStringLiteral("LeftEdit.Text"), QStringLiteral("2.5"));
    out.SetValue(QStringLiteral("HeaderEdit.Text"), QStringLiteral("หัวกระดาษ <\"&'> \t end"));
    out.SetValue(QStringLiteral("CentBut.Checked"), QStringLiteral("True"));
    out.SetValue(QStringLiteral("HeaderFontDialog.Font.Name"), QStringLiteral("Liberation Serif"));
    out.SetValue(QStringLiteral("HeaderFontDialog.Font.Size"), QStringLiteral("12"));
    // An empty value is still stored, which is why Has finds it after Restore.
    out.SetValue(QStringLiteral("FooterEdit.Text"), QString());
    // Values are compared in order later, so a repeated key must replace its value where it stands
    // and not move to the end.
    out.SetValue(QStringLiteral("LeftEdit.Text"), QStringLiteral("3")); // set again: stays in its place
    QString error;
    ASSERT_TRUE(out.Save(&error)) << error.toStdString();

    TXmlPropStorage in(path, QStringLiteral("PageSetupForm"));
    ASSERT_TRUE(in.Restore(&error)) << error.toStdString();
    EXPECT_EQ(in.Values(), out.Values());
    EXPECT_EQ(in.Value(QStringLiteral("LeftEdit.Text")), QStringLiteral("3"));
    EXPECT_TRUE(in.Has(QStringLiteral("FooterEdit.Text")));
    EXPECT_FALSE(in.Has(QStringLiteral("RightEdit.Text")));

    // One element per control, the font's parts in a child element.
    const QString doc = QString::fromUtf8(out.Document());
    EXPECT_TRUE(doc.contains(QStringLiteral("<CONFIG>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<LeftEdit Text=\"3\"/>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<HeaderFontDialog>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<Font Name=\"Liberation Serif\" Size=\"12\"/>")));

    // Another form's values in the same file are not this form's.
    TXmlPropStorage other(path, QStringLiteral("OtherForm"));
    ASSERT_TRUE(other.Restore());
    EXPECT_TRUE(other.Values().isEmpty());
}

TEST(XmlPropStorage, FilesThatHoldNoSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".xml"));
    struct Case {
        const char *name;
        QByteArray bytes;
        bool read; // Restore's result
    };
    // Each broken file makes Restore return false with a message. A well-formed file without this
    // form's element is read as holding no values, with no error.
    const Case cases[] = {
        {"cut off", "<CONFIG><PageSetupForm><LeftEdit Text=\"5\"", false},
        {"not XML", QByteArray("\x01\x02 binary \xff"), false},
        {"empty", "", false},
        {"another root", "<settings><PageSetupForm><LeftEdit Text=\"5\"/></PageSetupForm></settings>", false},
        {"unclosed attribute", "<CONFIG><PageSetupForm><LeftEdit Text=\"5/></PageSetupForm></CONFIG>", false},
        {"no form element", "<CONFIG><Other><LeftEdit Text=\"5\"/></Other></CONFIG>", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, c.bytes);
        TXmlPropStorage s(path, QStringLiteral("PageSetupForm"));
        // A value set before Restore must be gone afterwards, whether Restore succeeds or fails.
        s.SetValue(QStringLiteral("Old.Value"), QStringLiteral("x"));
        QString error;
        EXPECT_EQ(s.Restore(&error), c.read);
        EXPECT_EQ(error.isEmpty(), c.read);
        EXPECT_TRUE(s.Values().isEmpty());
    }
    // No file: nothing to restore, and nothing wrong.
    TXmlPropStorage none(dir.filePath(QStringLiteral("none/.xml")), QStringLiteral("PageSetupForm"));
    EXPECT_TRUE(none.Restore());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("none"))).exists());
}

TEST(XmlPropStorage, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    QTemporaryDir dir;
    // The file's name is taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken/.xml")));
    TXmlPropStorage s(dir.filePath(QStringLiteral("taken/.xml")), QStringLiteral("PageSetupForm"));
    s.SetValue(QStringLiteral("LeftEdit.Text"), QStringLiteral("2"));
    QString error;
    // Save fails with a message, and the folder standing in the file's place is left as it was.
    EXPECT_FALSE(s.Save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken/.xml"))).isDir());

    // The folder's name is taken by a file.
    WriteFileBytes(dir.filePath(QStringLiteral("file")), "x");
    TXmlPropStorage t(dir.filePath(QStringLiteral("file/.xml")), QStringLiteral("PageSetupForm"));
    // The message names the folder that could not be created.
    EXPECT_FALSE(t.Save(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be created")));
}
