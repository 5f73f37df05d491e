// Base of the user records.
#include "BaseRecord.h"

#include "AbandonedLock.h"
#include "Folders.h"

#include <QCoreApplication>

namespace Zentho
{

namespace
{
const QString kRecordFileName = QStringLiteral("UserRecord.ini");

// The path, once a lock of the file left empty by a process that died
// meanwhile is gone: the settings' lock would wait half a minute for it.
QString withoutAbandonedLock(const QString& filePath)
{
    OstrelPlatform::AbandonedLock::removeIfEmpty(filePath + QStringLiteral(".lock"));
    return filePath;
}
} // namespace

BaseRecord::BaseRecord()
    : BaseRecord(recordFilePath())
{
}

BaseRecord::BaseRecord(const QString& filePath)
    : m_settings(withoutAbandonedLock(filePath), QSettings::IniFormat)
{
    m_settings.beginGroup(QStringLiteral("BaseRecord"));
    m_settings.setValue(QStringLiteral("RecordVersion"), QStringLiteral("V1.0.0"));
    m_settings.setValue(QStringLiteral("Organization"), QCoreApplication::organizationName());
    m_settings.setValue(QStringLiteral("Application"), QCoreApplication::applicationName());
    m_settings.endGroup();
    // On disk at once: the application object keeps its record open for
    // the whole run, and the header must not wait for the run's end.
    m_settings.sync();
}

BaseRecord::~BaseRecord() = default;

bool BaseRecord::resetToDefault()
{
    return true;
}

QString BaseRecord::recordFilePath()
{
    return dataRoot() + kRecordFileName;
}

QString BaseRecord::recordFilePath(const QString& applicationName)
{
    return dataRoot(applicationName) + kRecordFileName;
}

} // namespace Zentho
