// The PDF report: the report's HTML printed onto A4 pages, its pictures
// referred to by absolute paths.
#pragma once

#include "FormatStrategy.h"

namespace Zentho
{

class PdfStrategy : public FormatStrategy
{
public:
    QString resourcePrefix(const ReportExportInfo& job) const override;
    QString reportDir(const ReportExportInfo& job) const override;
    bool exportHtml(const ReportExportInfo& job, const QString& html) override;
    QString filePath() const override { return m_filePath; }

private:
    QString m_filePath;
};

} // namespace Zentho
