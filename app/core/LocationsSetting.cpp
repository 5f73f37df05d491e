// Preferences of folders and the data folders of the exports.
#include "LocationsSetting.h"

#include "Folders.h"

#include <QDir>

namespace Zentho
{

namespace
{
const QString kManagePath = QStringLiteral("managePath");
const QString kLeadPath = QStringLiteral("leadPath");
} // namespace

LocationsSetting::LocationsSetting()
{
    m_settings.beginGroup(QStringLiteral("locations"));
}

LocationsSetting::~LocationsSetting()
{
    m_settings.endGroup();
}

QString LocationsSetting::managePath() const
{
    return m_settings.value(kManagePath, defaultManagePath()).toString();
}

bool LocationsSetting::setManagePath(const QString& path)
{
    m_settings.setValue(kManagePath, path);
    return true;
}

QString LocationsSetting::materialManagePath() const
{
    // On this system a backslash is a character of a file name, not a separator: the
    // folder is the one the user chose, character for character.
    const QString path = managePath();
    if (!path.isEmpty() && !QDir(path).exists())
        QDir().mkpath(path);
    return path;
}

QString LocationsSetting::leadPath() const
{
    return m_settings.value(kLeadPath, picturesFolder()).toString();
}

bool LocationsSetting::setLeadPath(const QString& path)
{
    m_settings.setValue(kLeadPath, path);
    return true;
}

QString LocationsSetting::exportedPicsFolder() const
{
    return dataRoot() + QStringLiteral("ExportedPics/");
}

QString LocationsSetting::exportedReportFolder() const
{
    return dataRoot() + QStringLiteral("ExportedReport/");
}

QString LocationsSetting::saveAsFolder() const
{
    return dataRoot() + QStringLiteral("SaveAs/");
}

} // namespace Zentho
