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
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TXmlPropStorage {
public:
    TXmlPropStorage(QString fileName, QString formName);

    const QString &FileName() const { return FFileName; }

    // Replaces the values with those of the file. A file that does not exist gives no values
    // and counts as read; a file that cannot be read or is not such a document gives no values,
    // false and the reason.
    bool Restore(QString *error = nullptr);
    // The value at path; found (when given) says whether there is one.
    QString Value(const QString &path, bool *found = nullptr) const;
    bool Has(const QString &path) const;
    // Sets the value at path; a new path goes after the others.
    void SetValue(const QString &path, const QString &value);
    void Clear() { FValues.clear(); }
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
};
