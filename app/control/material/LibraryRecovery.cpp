#include "LibraryRecovery.h"

#include "DurableFile.h"
#include "FileMgmtDatabase.h"
#include "LibraryServices.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Zentho
{

namespace
{

// The rows name the final path already; what is left is the rename and,
// for a moved picture, the old copy that the new one replaces.
void finishRename(const PendingRename& rename)
{
    const QString temp = QString::fromUtf8(rename.tempPath);
    const QString target = QString::fromUtf8(rename.finalPath);
    if (QFileInfo::exists(temp) && !renameDurably(temp, target)) {
        qWarning().noquote() << "finish rename failed:" << temp;
        return;
    }
    const QString old = QString::fromUtf8(rename.oldPath);
    // Only a byte-identical copy at the new place lets the old one go.
    if (!old.isEmpty() && old != target && QFileInfo::exists(old) && sameFileContent(old, target))
        QFile::remove(old);
}

} // namespace

bool recoverLibrary(FileMgmtDatabase& database)
{
    QVector<PendingRename> renames;
    LibraryMoveRecord move;
    if (!database.queryPendingRenames(renames) || !database.queryLibraryMove(move))
        return false;

    for (const PendingRename& rename : qAsConst(renames))
        finishRename(rename);

    switch (move.state) {
    case LibraryMoveRecord::Switched:
        // The rows moved: the setting follows them.
        switchLibraryFolder(move.target);
        break;
    case LibraryMoveRecord::Copying:
        // The rows never moved: the copies made so far are ours to drop.
        removeTemporaryFiles(move.target);
        break;
    case LibraryMoveRecord::None:
        break;
    }

    QVector<QByteArray> done;
    done.reserve(renames.size());
    for (const PendingRename& rename : qAsConst(renames))
        done.append(rename.tempPath);
    return (done.isEmpty() || database.removePendingRenames(done))
        && (move.state == LibraryMoveRecord::None || database.clearLibraryMove());
}

void removeLeftoverFiles(const QString& libraryFolder)
{
    // Whatever temporary file is left had no committed row counting on it.
    const QStringList removed = removeTemporaryFiles(libraryFolder);
    if (!removed.isEmpty())
        qInfo().noquote() << "removed unfinished files:" << removed.size();
}

} // namespace Zentho
