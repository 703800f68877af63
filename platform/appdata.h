// The per-user application-data folder that the program keeps its own files in.
#pragma once

#include <QString>

// The base folder: the "appdata" (or "APPDATA") environment variable when it is set and not
// empty, otherwise the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
// No trailing separator.
QString AppDataBaseFolder();

// The product's folder inside the base folder ("<base>/Quandrelite"), created with every missing
// level when it does not exist yet. No trailing separator. When it cannot be created the path
// is returned all the same; writing there then fails and the writer reports it.
QString ProductDataFolder();

// A file inside the product's folder (which is created first).
QString ProductDataFile(const QString &fileName);
