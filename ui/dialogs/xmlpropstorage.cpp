/*
 * Keeps a form's control values as an ordered list of dotted paths and their texts, with a hash
 * from each path to its position for lookup. Restore reads the file through ReadRegularFile and
 * turns each attribute found below the form's element into a path built from the element names
 * above it. Document rebuilds a tree of TNode elements from the list, and Save writes that tree
 * atomically. SetValue keeps FValues and FIndex in step and Clear empties both, so a path appears
 * at most once.
 */
#include "ui/dialogs/xmlpropstorage.h"

#include "base/atomicfile.h"
#include "base/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace {

const QString RootName = QStringLiteral("CONFIG");

// Elements below the form's element deeper than this are skipped when reading.
constexpr int MaxDepth = 8;

// One element of the document being written: its attributes and child elements in the order
// their values were set.
struct TNode {
    QString Name;
    QList<QPair<QString, QString>> Attributes;
    std::vector<std::unique_ptr<TNode>> Children;
    QHash<QString, TNode *> ChildByName;

    TNode &Child(const QString &name)
    {
        // Taking a reference to the hash slot inserts a null entry for a new name, so one lookup
        // both finds and records the child. Children owns the nodes and keeps them in the order
        // their names were first used, which is the order they are written.
        TNode *&c = ChildByName[name];
        if (!c) {
            Children.push_back(std::make_unique<TNode>());
            c = Children.back().get();
            c->Name = name;
        }
        return *c;
    }

    void Write(QXmlStreamWriter &w) const
    {
        w.writeStartElement(Name);
        for (const auto &[name, value] : Attributes)
            w.writeAttribute(name, value);
        for (const auto &c : Children)
            c->Write(w);
        w.writeEndElement();
    }
};

} // namespace

TXmlPropStorage::TXmlPropStorage(QString fileName, QString formName)
    : FFileName(std::move(fileName)), FFormName(std::move(formName))
{
}

QString TXmlPropStorage::Value(const QString &path, bool *found) const
{
    const auto i = FIndex.constFind(path);
    if (found)
        *found = i != FIndex.constEnd();
    // A missing path gives an empty string, which cannot be told from a stored empty value unless
    // found is asked for.
    return i != FIndex.constEnd() ? FValues[*i].second : QString();
}

bool TXmlPropStorage::Has(const QString &path) const
{
    bool found = false;
    Value(path, &found);
    return found;
}

void TXmlPropStorage::SetValue(const QString &path, const QString &value)
{
    const auto i = FIndex.constFind(path);
    if (i != FIndex.constEnd()) {
        FValues[*i].second = value;
        return;
    }
    // The new entry's index is the list size before the append, so FIndex points at it once it is
    // appended.
    FIndex.insert(path, FValues.size());
    FValues.append({path, value});
}

bool TXmlPropStorage::Restore(QString *error)
{
    Clear();
    // Every failure clears again, so a file that fails partway through leaves no values behind.
    auto fail = [&](const QString &reason) {
        Clear();
        if (error)
            *error = reason;
        return false;
    };
    std::string bytes, reason;
    switch (ReadRegularFile(QFile::encodeName(FFileName).toStdString(), MaxFileSize, bytes, reason)) {
    // A missing file is not an error: there are simply no values yet.
    case TFileReadResult::Missing: return true;
    case TFileReadResult::Refused: return fail(QString::fromStdString(reason));
    case TFileReadResult::Read: break;
    }

    QXmlStreamReader xml(QByteArray::fromStdString(bytes));
    if (!xml.readNextStartElement())
        return fail(xml.hasError() ? xml.errorString() : QStringLiteral("the file holds no settings"));
    if (xml.name() != RootName)
        return fail(QStringLiteral("the file holds no settings"));
    QStringList stack; // element names below the form's element
    int depth = 0;     // elements open below the root
    bool inForm = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 1 holds the forms' elements. Only the one named like this form is read; the
            // children of any other are skipped below.
            if (depth == 1) {
                inForm = xml.name() == FFormName;
                continue;
            }
            // skipCurrentElement consumes the whole subtree, end tag included, so no EndElement
            // arrives for it and depth must be taken back here. With MaxDepth 8, an element nested
            // nine levels below the form is dropped together with everything under it.
            if (!inForm || depth - 1 > MaxDepth) {
                xml.skipCurrentElement();
                --depth;
                continue;
            }
            stack.append(xml.name().toString());
            // For <LeftEdit Text="2"/> the stack is [LeftEdit], the prefix is "LeftEdit.", and the
            // value is stored at "LeftEdit.Text". For Font inside HeaderFontDialog the prefix is
            // "HeaderFontDialog.Font.".
            const QString prefix = stack.join(u'.') + u'.';
            for (const QXmlStreamAttribute &a : xml.attributes())
                SetValue(prefix + a.name().toString(), a.value().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            // Only elements below the form pushed a name, so the form's own end tag at depth 1
            // pops nothing.
            if (depth >= 2 && !stack.isEmpty())
                stack.removeLast();
            if (depth == 1)
                inForm = false;
            --depth;
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    return true;
}

QByteArray TXmlPropStorage::Document() const
{
    TNode form;
    form.Name = FFormName;
    for (const auto &[path, value] : FValues) {
        // Every part but the last names an element, reusing one already made under the same
        // parent; the last part is the attribute. "LeftEdit.Text" = "2" gives <LeftEdit
        // Text="2"/>, and a path without a dot becomes an attribute of the form's element.
        const QStringList parts = path.split(u'.');
        TNode *node = &form;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            node = &node->Child(parts[i]);
        node->Attributes.append({parts.last(), value});
    }
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(RootName);
    form.Write(w);
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

bool TXmlPropStorage::Save(QString *error) const
{
    const QByteArray bytes = Document();
    const QString folder = QFileInfo(FFileName).absolutePath();
    // Missing folders on the way to the file are created first; mkpath also succeeds when the
    // folder already exists.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("the folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const std::string path = QFile::encodeName(FFileName).toStdString();
    // A path that exists but is not a regular file gives a non-empty reason and is not written.
    // The same string then carries any failure reason from the atomic write.
    std::string reason = NotARegularFileReason(path);
    if (reason.empty() && WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()), reason))
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}
