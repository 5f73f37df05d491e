// The last report inputs, group "UserDataRecord".
#pragma once

#include "BaseRecord.h"

namespace Zentho
{

// Five text inputs and an integer format, each with a getter and a setter. The class declares no
// data members of its own, and the private text() helper turns a key into a string.
class UserDataRecord : public BaseRecord
{
public:
    UserDataRecord();
    ~UserDataRecord() override;

    QString reportName() const;
    void setReportName(const QString& name);
    QString exportReportPath() const;
    void setExportReportPath(const QString& path);
    QString reportTitle() const;
    void setReportTitle(const QString& title);
    QString reporterName() const;
    void setReporterName(const QString& name);
    QString logoPath() const;
    void setLogoPath(const QString& path);
    int reportFormat() const;
    void setReportFormat(int format);

private:
    QString text(const QString& key) const;
};

} // namespace Zentho
