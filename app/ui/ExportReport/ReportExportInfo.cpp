// Filling a report job from the wizard's inputs.
#include "ReportExportInfo.h"

namespace Zentho
{

// Turns the wizard's plain values into a report job, passing topic and author through the markup
// conversion on the way. "a & b" becomes "a&nbsp;&amp;&nbsp;b"; blanks replaced before escaping
// would show up as literal entity text.
QString reportMarkupText(const QString& text)
{
    // Escaped first, so the entities the blanks become stay entities.
    return text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

ReportExportInfo fillReportExportInfo(const ReportWizardValues& values, QString& jobPath)
{
    // The size is tested first, so at() is not reached with an index past the end. With two
    // entries in dataRows, rows 2 to 8 come out as shown.
    auto row = [&values](int index) { return index >= values.dataRows.size() || values.dataRows.at(index); };

    // thermalRenderings is not filled here and leaves this function empty.
    ReportExportInfo job;
    jobPath = values.folder + values.fileName + values.suffix;
    job.hasLogo = values.hasLogo;
    job.fileName = values.fileName;
    job.topic = reportMarkupText(values.topic);
    job.author = reportMarkupText(values.author);
    job.folder = values.folder;
    job.reportTime = QDateTime::currentDateTime();
    job.resFolder = QStringLiteral("res/");
    job.suffix = values.suffix;
    job.templateId = values.templateId;
    job.showTemperatures = row(TemperaturesRow);
    job.showDeviceInfo = row(DeviceInfoRow);
    job.showTime = row(TimeRow);
    job.showEmissivity = row(EmissivityRow);
    job.showDistance = row(DistanceRow);
    job.showHumidity = row(HumidityRow);
    job.showAmbientTemp = row(AmbientTempRow);
    job.showReflectedTemp = row(ReflectedTempRow);
    job.showTextRemark = row(TextRemarkRow);
    job.logoPosition = values.logoPosition;
    job.plainPicturePaths = values.plainPicturePaths;
    job.materialIds = values.materialIds;
    return job;
}

} // namespace Zentho
