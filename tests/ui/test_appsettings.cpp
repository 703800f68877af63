/*
 * Checks the settings object made for a given program folder. It reads the language from the
 * settings file there when it is built, and writes that file back only when it is destroyed or
 * saved, keeping sections and keys it does not own. A language value that is not a number reads as
 * zero. A folder that cannot be written makes the save return false rather than throw. The global
 * object, made and freed through its create and free pair, is checked for the same write when it
 * is freed.
 */
#include "ui/appsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file never
// equals an expected text.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open fails the test but
// the caller carries on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(AppSettings, FirstRunWritesTheFileBesideTheProgram)
{
    QTemporaryDir dir;
    {
        TConfigurations config(dir.path());
        EXPECT_EQ(config.MyDirectory, dir.path() + "/");
        EXPECT_EQ(config.ConfigFilePath, dir.path() + "/Orrimund.ini");
        EXPECT_EQ(config.Language, 0);
        EXPECT_FALSE(QFile::exists(config.ConfigFilePath)) << "nothing is written before the end";
    }
    // The file appears only after the inner block ends and the object is destroyed: the General
    // section with the language, then a UNIX section holding the folder with its trailing slash.
    EXPECT_EQ(ReadAll(dir.filePath("Orrimund.ini")),
              "[General]\nLanguage=0\n\n[UNIX]\nMyDirectory=" + dir.path().toUtf8() + "/\n");
}

TEST(AppSettings, LanguageAndOtherSectionsSurviveARun)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Orrimund.ini");
    WriteAll(ini, "[Window]\nLeft=10\n\n[General]\nLanguage=3\nTheme=x\n");
    {
        TConfigurations config(dir.path());
        EXPECT_EQ(config.Language, 3);
    }
    // The unknown Window section and the unknown Theme key keep their place and values, and the
    // UNIX section is appended after them.
    EXPECT_EQ(ReadAll(ini), "[Window]\nLeft=10\n\n[General]\nLanguage=3\nTheme=x\n\n[UNIX]\nMyDirectory=" +
                                dir.path().toUtf8() + "/\n");
    TConfigurations again(dir.path());
    EXPECT_EQ(again.Language, 3);
}

TEST(AppSettings, ABadLanguageValueReadsAsZero)
{
    QTemporaryDir dir;
    WriteAll(dir.filePath("Orrimund.ini"), "[General]\nLanguage=three\n");
    TConfigurations config(dir.path());
    EXPECT_EQ(config.Language, 0);
}

TEST(AppSettings, AFolderThatCannotBeWrittenFailsQuietly)
{
    // The "program folder" lies below a plain file, so nothing can be created there, even as root.
    QTemporaryDir dir;
    WriteAll(dir.filePath("plainfile"), "x");
    // The folder plainfile/bin cannot exist, because plainfile is a regular file, so every write
    // there fails.
    auto config = std::make_unique<TConfigurations>(dir.filePath("plainfile/bin"));
    EXPECT_EQ(config->Language, 0);
    config->Language = 2;
    EXPECT_FALSE(config->SaveSettings());
    // Destruction tries the write again and must not throw, even though the write fails.
    EXPECT_NO_THROW(config.reset());
}

TEST(AppSettings, TheGlobalIsWrittenWhenFreed)
{
    ASSERT_FALSE(AppConfig);
    CreateAppConfig();
    ASSERT_TRUE(AppConfig);
    // The test program's own folder: point the object at a scratch folder instead.
    QTemporaryDir dir;
    // Both the folder and the file path are redirected, since the global takes them from the test
    // program's own folder.
    AppConfig->MyDirectory = dir.path() + "/";
    AppConfig->ConfigFilePath = dir.filePath("Orrimund.ini");
    AppConfig->Language = 5;
    FreeAppConfig();
    EXPECT_FALSE(AppConfig);
    EXPECT_TRUE(ReadAll(dir.filePath("Orrimund.ini")).startsWith("[General]\nLanguage=5\n"));
}
