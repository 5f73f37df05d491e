// One report job as the report wizard collects it and the report writer reads
// it, and the one place the wizard's inputs are turned into it.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

namespace Zentho
{

struct ReportExportInfo {
    QString fileName;
    // Topic and author are markup: escaped, with every blank as "&nbsp;".
    QString author;
    QString topic;
    QDateTime reportTime;
    QString resFolder;
    // Ends with a separator; the job folder is made inside it.
    QString folder;
    QString suffix;
    int templateId = 0;
    bool hasLogo = false;
    int logoPosition = 1;
    QList<int> materialIds;
    // The rendering the analysis tab shows of a picture, by material id (JPEG
    // bytes): the report shows it in place of the picture's own thermal
    // image, so that picture and palette strip tell the same.
    QMap<int, QByteArray> thermalRenderings;
    QList<QString> plainPicturePaths;
    bool showDeviceInfo = true;
    bool showDistance = true;
    bool showEmissivity = true;
    bool showAmbientTemp = true;
    bool showHumidity = true;
    bool showTemperatures = true;
    bool showTime = true;
    bool showReflectedTemp = true;
    bool showTextRemark = true;
};

// The rows of the wizard's display-data list, top to bottom.
enum ReportDataRow : int {
    TemperaturesRow = 0,
    DeviceInfoRow = 1,
    TimeRow = 2,
    EmissivityRow = 3,
    DistanceRow = 4,
    HumidityRow = 5,
    AmbientTempRow = 6,
    ReflectedTempRow = 7,
    TextRemarkRow = 8,
    ReportDataRowCount = 9
};

// The wizard's inputs as plain values, read from its fields and lists.
struct ReportWizardValues {
    QString fileName;
    QString folder;
    // The format box's item data: ".pdf" or ".doc".
    QString suffix;
    QString topic;
    QString author;
    int templateId = 2;
    bool hasLogo = false;
    int logoPosition = 1;
    // Check state of each display-data row; a missing row counts as checked.
    QVector<bool> dataRows;
    QList<QString> plainPicturePaths;
    QList<int> materialIds;
};

// Fills a job from the wizard's inputs at this moment and answers it; the job
// path (folder + name + suffix, no separator added) goes to jobPath.
ReportExportInfo fillReportExportInfo(const ReportWizardValues& values, QString& jobPath);

// A user's text as report markup: escaped, every blank a non-breaking space.
QString reportMarkupText(const QString& text);

} // namespace Zentho
