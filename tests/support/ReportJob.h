// A report job filled as the report wizard fills it from its fields, for the
// tests that hand a job to the report writer. The test links the report
// export.
#pragma once

#include "ReportExportInfo.h"

#include <QList>
#include <QString>

namespace Zentho::Test
{

// The job of a report of the pictures `materialIds`, written as `fileName`
// with `suffix` (".pdf" or ".doc") into a job folder in `folder` (which ends
// with "/"), in the arrangement `templateId`; every display row is checked.
inline ReportExportInfo reportJob(const QString& fileName, const QString& folder, const QString& suffix,
    int templateId, const QList<int>& materialIds, const QString& topic, const QString& author)
{
    ReportWizardValues values;
    values.fileName = fileName;
    values.folder = folder;
    values.suffix = suffix;
    values.templateId = templateId;
    values.topic = topic;
    values.author = author;
    values.materialIds = materialIds;
    QString jobPath;
    return fillReportExportInfo(values, jobPath);
}

// The job folder the wizard makes for `job`, and the path the writer is
// given: the folder, the name and the suffix, joined as they stand.
inline QString reportJobPath(const ReportExportInfo& job)
{
    return job.folder + job.fileName + job.suffix;
}

} // namespace Zentho::Test
