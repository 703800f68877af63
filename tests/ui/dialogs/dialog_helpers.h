// Helpers for driving the modal dialogs through their controls.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QComboBox;
class QWidget;

// Runs act on the modal window as soon as one is up; a test then calls the function that shows
// the dialog with exec(). A window still open a few seconds after act ran is closed and the
// test fails, so a missed button never hangs the run.
void WhenModal(std::function<void(QWidget *modal)> act);

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray ReadFileBytes(const QString &path);
// Writes the bytes to the file, making its folder first.
void WriteFileBytes(const QString &path, const QByteArray &bytes);
// Moves a combo box to index with the arrow keys, as a user picks an item.
void ChooseByKeys(QComboBox *combo, int index);

// Points the program's application-data folder at a fresh temporary folder for the life of the
// object.
class TempAppData {
public:
    TempAppData();
    ~TempAppData();
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOldAppData;
    bool FHadAppData = false;
};
