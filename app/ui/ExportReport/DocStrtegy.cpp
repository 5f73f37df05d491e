// Writing the ".doc" report.
#include "DocStrtegy.h"

namespace Zentho
{

QString DocStrtegy::resourcePrefix(const ReportExportInfo& job) const
{
    return job.resFolder;
}

QString DocStrtegy::reportDir(const ReportExportInfo& job) const
{
    // The folder text ends with a separator already; the doubled one is
    // harmless to the file functions.
    return job.folder + QLatin1Char('/') + job.fileName + job.suffix;
}

bool DocStrtegy::exportHtml(const ReportExportInfo& job, const QString& html)
{
    m_filePath = reportFilePath(*this, job);
    // Word processors expect CR LF; text mode on this system writes bare LF,
    // so the ends are written explicitly. No byte-order mark.
    QString text = html;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return replaceReportFile(m_filePath, text.toUtf8());
}

} // namespace Zentho
