// The connector of this platform and the desktop's file opener.
#include "output/excel/automation.h"
#include "output/excel/workbookmodel.h"

#ifdef _WIN32
#include "output/excel/comconnector.h"
#endif

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace excel {

FileOpener DesktopOpener()
{
    return [](const std::string &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
}

std::string TemporaryFolder()
{
    // Qt's temporary path is TMPDIR made canonical, which is empty when TMPDIR names a folder
    // that does not exist.
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
        return folder.toStdString();
    return "/tmp";
}

std::unique_ptr<Connector> MakeDefaultConnector()
{
#ifdef _WIN32
    return MakeComConnector();
#else
    return std::make_unique<XlsxFileConnector>(FolderSource(TemporaryFolder), DesktopOpener());
#endif
}

} // namespace excel
