// Base of the user records: one INI file in the data root, "UserRecord.ini",
// shared by everyone who uses the machine's data root. Opening any record
// rewrites the header group with the process's names at that moment.
#pragma once

#include <QSettings>
#include <QString>

namespace Zentho
{

class BaseRecord
{
public:
    // On the running application's record file.
    BaseRecord();
    // On the given file; the application object opens its record before
    // it is registered, with the path made from its own name.
    explicit BaseRecord(const QString& filePath);
    virtual ~BaseRecord();

    BaseRecord(const BaseRecord&) = delete;
    BaseRecord& operator=(const BaseRecord&) = delete;

    virtual bool resetToDefault();

    static QString recordFilePath();
    static QString recordFilePath(const QString& applicationName);

protected:
    QSettings m_settings;
};

} // namespace Zentho
