// The settings file beside the program, and the program-wide settings object.
#pragma once

#include <QString>

#include <memory>

class TConfigurations {
public:
    // The folder of the running program.
    TConfigurations();
    // A given program folder (tests use their own).
    explicit TConfigurations(const QString &programFolder);
    // Writes the settings file; a failure is reported on standard error and never thrown.
    ~TConfigurations();
    TConfigurations(const TConfigurations &) = delete;
    TConfigurations &operator=(const TConfigurations &) = delete;

    // Reads the file when it exists; a missing or unreadable file leaves the values as they are.
    void LoadSettings();
    // Writes [General] Language and [UNIX] MyDirectory, keeping the file's other sections and
    // keys. False when the file could not be written (one line on standard error says why).
    bool SaveSettings();

    QString ConfigFilePath; // MyDirectory + "Orrimund.ini"
    QString MyDirectory;    // the program's folder, with its trailing separator
    int Language = 0;
};

// The one settings object: created by CreateAppConfig before the main window, freed (and so
// written) by FreeAppConfig after it has gone.
extern std::unique_ptr<TConfigurations> AppConfig;
void CreateAppConfig();
void FreeAppConfig();
