/*
 * Redirects the process's data root and settings into a temporary folder, and on destruction puts
 * the two environment variables back. Child processes get the same folders through an environment
 * built on request.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace Zentho::Test
{

ScopedTestEnvironment::ScopedTestEnvironment()
    : m_dir(QDir::tempPath() + QStringLiteral("/ostrel-test-XXXXXX"))
{
    // qgetenv gives an empty array both for an unset and for an empty variable; the flag lets the
    // destructor tell whether to restore or to unset.
    m_hadDataRoot = qEnvironmentVariableIsSet("OSTREL_DATA_ROOT");
    m_savedDataRoot = qgetenv("OSTREL_DATA_ROOT");
    m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");

    QDir().mkpath(dataRoot());
    QDir().mkpath(configFolder());
    qputenv("OSTREL_DATA_ROOT", dataRoot().toUtf8());
    qputenv("XDG_CONFIG_HOME", configFolder().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // A new path does not reach QSettings objects that already exist, so this scope must be set up
    // before settings are opened.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configFolder());
}

ScopedTestEnvironment::~ScopedTestEnvironment()
{
    if (m_hadDataRoot)
        qputenv("OSTREL_DATA_ROOT", m_savedDataRoot);
    else
        qunsetenv("OSTREL_DATA_ROOT");
    if (m_hadConfigHome)
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ScopedTestEnvironment::dataRoot() const
{
    // filePath adds no closing slash, and paths such as "log/OstrelReport.log" are appended to the
    // root directly.
    return m_dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
}

QString ScopedTestEnvironment::configFolder() const
{
    return m_dir.filePath(QStringLiteral("config"));
}

QProcessEnvironment ScopedTestEnvironment::processEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OSTREL_DATA_ROOT"), dataRoot());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    // Lets the child show its windows without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace Zentho::Test
