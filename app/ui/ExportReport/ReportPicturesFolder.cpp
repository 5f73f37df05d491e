// Setting a report's earlier pictures aside while it is written again.
#include "ReportPicturesFolder.h"

#include "ReportPictureValues.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Zentho::ReportPicturesFolder
{
namespace
{

// What a report writes into its pictures folder, by name. Every other file
// there (hidden ones, the system's, the user's own, also a PNG) is left
// where it is, whatever happens to the report.
QStringList reportPictures(const QString& folder)
{
    QStringList own;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        if (isReportPicture(name))
            own.append(name);
    }
    return own;
}

// Moves every report picture of one folder into the other, replacing files of
// the same name there. False when one could not be moved.
bool moveFiles(const QString& from, const QString& to)
{
    bool moved = true;
    for (const QString& name : reportPictures(from)) {
        const QString target = to + QLatin1Char('/') + name;
        QFile::remove(target);
        moved = QFile::rename(from + QLatin1Char('/') + name, target) && moved;
    }
    return moved;
}

void removeFiles(const QString& folder)
{
    for (const QString& name : reportPictures(folder))
        QFile::remove(folder + QLatin1Char('/') + name);
}

} // namespace

bool isReportPicture(const QString& fileName)
{
    static const QRegularExpression own = [] {
        QStringList strips;
        for (const QString& name : reportPaletteNames())
            strips.append(QRegularExpression::escape(name));
        return QRegularExpression(QStringLiteral("^(?:(?:IR|DR|NormalPic|%1)\\d+|logo)\\.png$")
                                      .arg(strips.join(QLatin1Char('|'))));
    }();
    return own.match(fileName).hasMatch();
}

QString picturesFolder(const QString& reportFolder)
{
    return reportFolder + QStringLiteral("/res");
}

QString setAsideFolder(const QString& reportFolder)
{
    return reportFolder + QStringLiteral("/res.earlier");
}

bool setAside(const QString& reportFolder)
{
    const QString pictures = picturesFolder(reportFolder);
    const QString aside = setAsideFolder(reportFolder);
    if (QFileInfo(aside).isDir()) {
        restoreEarlier(reportFolder);
        // What could not go back stays where it is, never overwritten.
        if (!reportPictures(aside).isEmpty())
            return false;
    }
    if (!QDir().mkpath(pictures) || !QDir().mkpath(aside))
        return false;
    return moveFiles(pictures, aside);
}

void keepNew(const QString& reportFolder)
{
    const QString aside = setAsideFolder(reportFolder);
    removeFiles(aside);
    QDir().rmdir(aside);
}

void restoreEarlier(const QString& reportFolder)
{
    const QString pictures = picturesFolder(reportFolder);
    const QString aside = setAsideFolder(reportFolder);
    if (!QFileInfo(aside).isDir())
        return;
    removeFiles(pictures);
    QDir().mkpath(pictures);
    if (moveFiles(aside, pictures))
        QDir().rmdir(aside);
}

} // namespace Zentho::ReportPicturesFolder
