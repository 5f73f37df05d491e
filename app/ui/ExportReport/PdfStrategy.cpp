// Printing the PDF report.
#include "PdfStrategy.h"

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
    // Printing reports no failure, so the file is judged afterwards; an
    // earlier report of the same name must not pass for the new one.
    if (QFile::exists(m_filePath) && !QFile::remove(m_filePath))
        return false;
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_filePath);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QTextDocument document;
        document.setHtml(html);
        document.print(&printer);
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(5) == "%PDF-";
}

} // namespace Zentho
