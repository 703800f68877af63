/*
 * Keeps the program's settings in an INI file in the program's folder. The constructor fixes that
 * folder and the file path, then loads the Language value, and the destructor saves it.
 * SaveSettings first reads the existing file so that its other keys stay, then writes Language and
 * MyDirectory. It reports a failure on standard error instead of throwing. CreateAppConfig and
 * FreeAppConfig manage the single global object, so freeing it is what writes the file.
 */
#include "ui/appsettings.h"

#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString GeneralSection = QStringLiteral("General");
const QString LanguageKey = QStringLiteral("Language");
const QString UnixSection = QStringLiteral("UNIX");
const QString MyDirectoryKey = QStringLiteral("MyDirectory");

// Converts native separators to '/' and adds one at the end when it is missing, so "C:\App"
// becomes "C:/App/". ConfigFilePath is built by plain concatenation and relies on that separator.
QString WithTrailingSeparator(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

} // namespace

std::unique_ptr<TConfigurations> AppConfig;

TConfigurations::TConfigurations() : TConfigurations(QCoreApplication::applicationDirPath()) {}

TConfigurations::TConfigurations(const QString &programFolder)
{
    MyDirectory = WithTrailingSeparator(programFolder);
    ConfigFilePath = MyDirectory + QStringLiteral("Orrimund.ini");
    LoadSettings();
}

TConfigurations::~TConfigurations()
{
    // A destructor must not throw, so any exception from saving is caught here and reported.
    try {
        SaveSettings();
    } catch (...) {
        std::fputs("Quandrelite: the settings file could not be written\n", stderr);
    }
}

void TConfigurations::LoadSettings()
{
    // With no file, Language keeps its default of 0.
    if (!QFileInfo(ConfigFilePath).isFile())
        return;
    const IniFile ini(ConfigFilePath);
    Language = ini.ReadInteger(GeneralSection, LanguageKey, 0);
}

bool TConfigurations::SaveSettings()
{
    IniFile ini(ConfigFilePath);
    // A file that exists but could not be read is left untouched, and false is returned before
    // anything is written.
    if (ini.ReadFailed()) {
        const QByteArray line = QStringLiteral("Quandrelite: settings not saved, %1 cannot be read: %2\n")
                                    .arg(QDir::toNativeSeparators(ConfigFilePath), ini.ReadError())
                                    .toLocal8Bit();
        std::fputs(line.constData(), stderr);
        return false;
    }
    ini.WriteInteger(GeneralSection, LanguageKey, Language);
    ini.WriteString(UnixSection, MyDirectoryKey, MyDirectory);
    QString error;
    if (ini.UpdateFile(&error))
        return true;
    const QByteArray line = QStringLiteral("Quandrelite: settings not saved to %1: %2\n")
                                .arg(QDir::toNativeSeparators(ConfigFilePath), error)
                                .toLocal8Bit();
    std::fputs(line.constData(), stderr);
    return false;
}

void CreateAppConfig()
{
    // Only the first call creates the object; later calls keep the existing one.
    if (!AppConfig)
        AppConfig = std::make_unique<TConfigurations>();
}

// The reset runs the destructor, which writes the settings file.
void FreeAppConfig() { AppConfig.reset(); }
