// Control values kept between runs in a small XML file: one element per control under the
// form's element, one attribute per property, and a child element for a property made of parts
// (a font's name, size, styles, ...):
//
//   <CONFIG>
//     <PageSetupForm>
//       <LeftEdit Text="2"/>
//       <HeaderFontDialog><Font Name="MS Sans Serif" Size="8" .../></HeaderFontDialog>
//     </PageSetupForm>
//   </CONFIG>
//
// A value is named by its path from the form's element, parts joined by ".": "LeftEdit.Text",
// "HeaderFontDialog.Font.Name".
//
// The file holds a few control values: one larger than MaxFileSize, or a path that names no
// regular file (a folder, a named pipe, a device), is neither read nor replaced.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

class TXmlPropStorage {
public:
    // Far more than the values of any form need.
    static constexpr std::uint64_t MaxFileSize = 64 * 1024;

    TXmlPropStorage(QString fileName, QString formName);

    const QString &FileName() const { return FFileName; }

    // Replaces the values with those of the file, in time linear in its size. A file that does
    // not exist gives no values and counts as read; a file that is refused, cannot be read or is
    // not such a document gives no values, false and the reason.
    bool Restore(QString *error = nullptr);
    // The value at path; found (when given) says whether there is one.
    QString Value(const QString &path, bool *found = nullptr) const;
    bool Has(const QString &path) const;
    // Sets the value at path; a new path goes after the others.
    void SetValue(const QString &path, const QString &value);
    void Clear()
    {
        FValues.clear();
        FIndex.clear();
    }
    const QList<QPair<QString, QString>> &Values() const { return FValues; }

    // The document of the values, as Save writes it.
    QByteArray Document() const;
    // Writes the document to the file at once (a failed write leaves the file as it was).
    // False and the reason when it cannot be written.
    bool Save(QString *error = nullptr) const;

private:
    QString FFileName;
    QString FFormName;
    QList<QPair<QString, QString>> FValues;
    // Where each path is in FValues.
    QHash<QString, qsizetype> FIndex;
};
