// The ".doc" report: the report's HTML as UTF-8 text with CR LF line ends,
// its pictures referred to relative to the file.
#pragma once

#include "FormatStrategy.h"

namespace Zentho
{

class DocStrtegy : public FormatStrategy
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
