// Printing the PDF report.
#include "PdfStrategy.h"

#include "ReportPagePrinter.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>

namespace Zentho
{

QString PdfStrategy::resourcePrefix(const ReportExportInfo& job) const
{
    return reportDir(job) + QLatin1Char('/') + job.resFolder;
}

QString PdfStrategy::reportDir(const ReportExportInfo& job) const
{
    return job.folder + QLatin1Char('/') + job.fileName + job.suffix;
}

bool PdfStrategy::exportHtml(const ReportExportInfo& job, const QString& html)
{
    m_filePath = reportFilePath(*this, job);
    // The printer writes only to a file of its own: it prints under a
    // temporary name, which an earlier report of the same name never has.
    const QString printed = temporaryPathFor(m_filePath);
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        document.setHtml(html);
        ReportPagePrinter::print(document, printer);
    }
    QByteArray bytes;
    {
        QFile file(printed);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QFile::remove(printed);
    // Printing reports no failure, so the file is judged afterwards: a disk
    // that filled up cut it short of its end mark.
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        return false;
    return replaceReportFile(m_filePath, bytes);
}

} // namespace Zentho
