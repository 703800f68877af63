/*
 * Checks where per-user data goes. AppDataBaseFolder takes a non-empty APPDATA value and otherwise
 * the XDG_CONFIG_HOME folder. ProductDataFile and ProductDataFolder add a product subfolder and
 * create it on disk. EnvGuard sets the environment for each test and puts it back on destruction,
 * so nested guards undo in reverse order. A last test checks that ProgramFileVersion has four
 * numeric parts.
 */
#include "platform/appdata.h"
#include "platform/version.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvGuard {
public:
    // A null value unsets the variable; FHad and FOld are read before the change so the destructor
    // can undo it.
    EnvGuard(const char *name, const QByteArray *value)
        : FName(name), FHad(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        // Restores by whether the variable existed, not by whether FOld is empty, so a variable
        // that was set but empty comes back set.
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char *FName;
    bool FHad;
    QByteArray FOld;
};

} // namespace

TEST(AppData, TheVariableWinsWhenSetAndTheProductFolderIsCreated)
{
    QTemporaryDir dir;
    const QByteArray root = dir.path().toUtf8();
    const QByteArray empty;
    EnvGuard lower("appdata", nullptr);
    EnvGuard upper("APPDATA", &root);
    EXPECT_EQ(AppDataBaseFolder(), dir.path());
    const QString file = ProductDataFile("Quandrelite.ini");
    EXPECT_EQ(file, dir.path() + "/Quandrelite/Quandrelite.ini");
    EXPECT_TRUE(QFileInfo(dir.path() + "/Quandrelite").isDir());
    {
        // With the lower-case name set but empty, the result must still be the APPDATA folder.
        EnvGuard both("appdata", &empty);
        EXPECT_EQ(AppDataBaseFolder(), dir.path()) << "an empty variable does not count";
    }
}

TEST(AppData, WithoutTheVariableTheUserConfigurationFolderIsUsed)
{
    QTemporaryDir dir;
    const QByteArray config = dir.filePath("cfg").toUtf8();
    EnvGuard lower("appdata", nullptr);
    EnvGuard upper("APPDATA", nullptr);
    EnvGuard xdg("XDG_CONFIG_HOME", &config);
    EXPECT_EQ(AppDataBaseFolder(), dir.filePath("cfg"));
    EXPECT_EQ(ProductDataFolder(), dir.filePath("cfg/Quandrelite"));
    EXPECT_TRUE(QFileInfo(dir.filePath("cfg/Quandrelite")).isDir());
}

TEST(Version, FourPartsFromTheBuild)
{
    const QStringList parts = ProgramFileVersion().split('.');
    // Stops the test here on a wrong count, so the loop only ever sees four parts.
    ASSERT_EQ(parts.size(), 4) << ProgramFileVersion().toStdString();
    for (const QString &p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok) << p.toStdString();
    }
}
