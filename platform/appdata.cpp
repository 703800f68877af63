/*
 * Finds the per-user folder for the program's files. A non-empty appdata or APPDATA variable comes
 * first, then Qt's generic configuration folder or ~/.config. The product folder under it is
 * created on every call, and file paths are built inside it.
 */
#include "platform/appdata.h"

#include <QDir>
#include <QStandardPaths>

QString AppDataBaseFolder()
{
    for (const char *name : {"appdata", "APPDATA"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return QDir::cleanPath(QDir::fromNativeSeparators(value));
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base);
}

QString ProductDataFolder()
{
    const QString folder = AppDataBaseFolder() + QStringLiteral("/Quandrelite");
    QDir().mkpath(folder);
    return folder;
}

QString ProductDataFile(const QString &fileName) { return ProductDataFolder() + u'/' + fileName; }
