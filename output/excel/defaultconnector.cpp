// The connector of this platform and the desktop's file opener.
#include "output/excel/automation.h"
#include "output/excel/workbookmodel.h"

#ifdef _WIN32
#include "output/excel/comconnector.h"
#endif

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>

namespace excel {

FileOpener DesktopOpener()
{
    return [](const std::string &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
}

std::unique_ptr<Connector> MakeDefaultConnector()
{
#ifdef _WIN32
    return MakeComConnector();
#else
    return std::make_unique<XlsxFileConnector>(QDir::tempPath().toStdString(), DesktopOpener());
#endif
}

} // namespace excel
