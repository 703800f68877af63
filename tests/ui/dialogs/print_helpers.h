// Helpers of the print-preview and page-setup tests: a printer that writes PDF files.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <memory>

// A PDF printer for A4 at the given resolution without page margins (4958 x 7017 pixels at
// 600 dpi), writing to fileName.
inline std::unique_ptr<QPrinter> PdfPrinter(int dpi = 600, const QString &fileName = {})
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(dpi);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    p->setOutputFileName(fileName);
    return p;
}
