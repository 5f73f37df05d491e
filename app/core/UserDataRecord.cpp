// The last report inputs.
#include "UserDataRecord.h"

namespace Zentho
{

// Keeps the report inputs under the settings group "UserDataRecord", open from constructor to
// destructor, so each key is relative to it. The string getters go through text(), the format is
// read as a number, and the setters store what they are given unchecked.
UserDataRecord::UserDataRecord()
{
    m_settings.beginGroup(QStringLiteral("UserDataRecord"));
}

UserDataRecord::~UserDataRecord()
{
    m_settings.endGroup();
}

QString UserDataRecord::text(const QString& key) const
{
    // An absent key gives an empty string, so callers cannot tell an input that was never saved
    // from one saved empty.
    return m_settings.value(key, QString()).toString();
}

QString UserDataRecord::reportName() const
{
    return text(QStringLiteral("ReportName"));
}

void UserDataRecord::setReportName(const QString& name)
{
    m_settings.setValue(QStringLiteral("ReportName"), name);
}

QString UserDataRecord::exportReportPath() const
{
    return text(QStringLiteral("ExportReportPath"));
}

void UserDataRecord::setExportReportPath(const QString& path)
{
    m_settings.setValue(QStringLiteral("ExportReportPath"), path);
}

QString UserDataRecord::reportTitle() const
{
    return text(QStringLiteral("ReportTitle"));
}

void UserDataRecord::setReportTitle(const QString& title)
{
    m_settings.setValue(QStringLiteral("ReportTitle"), title);
}

QString UserDataRecord::reporterName() const
{
    return text(QStringLiteral("ReporterName"));
}

void UserDataRecord::setReporterName(const QString& name)
{
    m_settings.setValue(QStringLiteral("ReporterName"), name);
}

QString UserDataRecord::logoPath() const
{
    return text(QStringLiteral("LogoPath"));
}

void UserDataRecord::setLogoPath(const QString& path)
{
    m_settings.setValue(QStringLiteral("LogoPath"), path);
}

int UserDataRecord::reportFormat() const
{
    // Absent and non-numeric values both come back as 0, the same as a stored format 0.
    return m_settings.value(QStringLiteral("ReportFormat"), 0).toInt();
}

void UserDataRecord::setReportFormat(int format)
{
    m_settings.setValue(QStringLiteral("ReportFormat"), format);
}

} // namespace Zentho
