/*
 * Builds paths as text, without creating or checking a folder on disk. The data paths start from
 * dataRoot(), where the environment variable wins over the platform's data location; the program's
 * own folders start from appFolder(), where the override wins over the executable's folder. Both
 * roots are worked out again on each call, so a changed variable or override shows in the next
 * path asked for.
 */
#include "Folders.h"

#include "TServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace Zentho
{
namespace
{

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString runningAppName()
{
    if (TServer* server = TServer::instance())
        return server->appName();
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("OstrelReport") : name;
}

} // namespace

QString dataRoot(const QString& applicationName)
{
    const QString fromEnvironment = qEnvironmentVariable("OSTREL_DATA_ROOT");
    // The variable names the root itself: the application name is not appended to it, unlike
    // below.
    if (!fromEnvironment.isEmpty())
        return withSlash(QDir::fromNativeSeparators(fromEnvironment));
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + applicationName
        + QLatin1Char('/');
}

QString dataRoot()
{
    return dataRoot(runningAppName());
}

QString usersFolder()
{
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    QString home = homes.isEmpty() ? QDir::homePath() : homes.first();
    home = QDir::fromNativeSeparators(home);
    // A trailing slash would make the cut below keep the home folder itself. "/home/user/" becomes
    // "/home/user", the last slash is at 5 and the answer is "/home/"; a home of "/" stays as it
    // is.
    while (home.size() > 1 && home.endsWith(QLatin1Char('/')))
        home.chop(1);
    const int cut = home.lastIndexOf(QLatin1Char('/'));
    return home.left(cut + 1);
}

QString publicFolder()
{
    return usersFolder() + QStringLiteral("Public/");
}

QString dbFilePath(const QString& name)
{
    return dataRoot() + QStringLiteral("db/") + name;
}

QString logFilePath(const QString& name)
{
    return dataRoot() + QStringLiteral("log/") + name;
}

QString defaultManagePath()
{
    return dataRoot() + QStringLiteral("mgmtPath");
}

QString tempFolder()
{
    return dataRoot() + QStringLiteral("temp/");
}

namespace {
QString& appFolderOverride()
{
    // Built on first use, so it is ready whichever file's static objects are initialized first.
    static QString folder;
    return folder;
}
} // namespace

void setAppFolderOverride(const QString& folder)
{
    appFolderOverride() = folder;
}

QString appFolder()
{
    if (!appFolderOverride().isEmpty())
        return withSlash(QDir::fromNativeSeparators(appFolderOverride()));
    return withSlash(QCoreApplication::applicationDirPath());
}

QString pluginsFolder()
{
    return appFolder() + QStringLiteral("plugins/");
}

QString translationsFolder()
{
    return appFolder() + QStringLiteral("translations/");
}

QString picturesFolder()
{
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QString() : pictures.first();
}

} // namespace Zentho
