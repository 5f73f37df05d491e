#include "WriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>

namespace Zentho
{

namespace
{

std::atomic<qint64> g_freeRoomForTests { -1 };

// Below this a disk counts as full whatever the size of the file: the file
// system needs room of its own beside the file's bytes.
constexpr qint64 kLeastRoom = 1024 * 1024;

// The nearest folder on the way to the path that exists.
QString existingFolderOf(const QString& path)
{
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return QString();
        folder = parent;
    }
    return folder;
}

qint64 freeRoom(const QString& folder)
{
    const qint64 forTests = g_freeRoomForTests.load();
    if (forTests >= 0)
        return forTests;
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace

WriteFailure writeFailureAt(const QString& path, qint64 bytes)
{
    const QString folder = existingFolderOf(path);
    if (folder.isEmpty())
        return WriteFailure::Unknown;
    const QFileInfo target(path);
    // A folder standing at the path itself is the nearest existing folder:
    // nothing on the way is missing then.
    if (folder != target.absolutePath() && folder != target.absoluteFilePath()) {
        // The first folder on the way that is not there: nothing at all in
        // its place, as when the disk it was on is gone. A file in its place
        // is no missing disk.
        QString missing = target.absolutePath();
        while (QFileInfo(missing).absolutePath() != folder && QFileInfo(missing).absolutePath() != missing)
            missing = QFileInfo(missing).absolutePath();
        if (!QFileInfo::exists(missing) && !QFileInfo(missing).isSymLink())
            return WriteFailure::FolderMissing;
    }
    if (!QFileInfo(folder).isWritable() || (target.isFile() && !target.isWritable()))
        return WriteFailure::NoPermission;
    const qint64 room = freeRoom(folder);
    if (room >= 0 && room < qMax(bytes, kLeastRoom))
        return WriteFailure::NoRoom;
    return WriteFailure::Unknown;
}

QString writeFailureText(WriteFailure failure)
{
    switch (failure) {
    case WriteFailure::NoRoom:
        return QCoreApplication::translate("Zentho::WriteFailure", "WriteFailureNoRoomQxTbeW");
    case WriteFailure::NoPermission:
        return QCoreApplication::translate("Zentho::WriteFailure", "WriteFailureNoPermissionHvRmK");
    case WriteFailure::FolderMissing:
        return QCoreApplication::translate("Zentho::WriteFailure", "WriteFailureFolderMissingKdPwQ");
    case WriteFailure::Unknown:
        break;
    }
    return QString();
}

QString withWriteFailureCause(const QString& failure, const QString& path, qint64 bytes)
{
    const QString cause = writeFailureText(writeFailureAt(path, bytes));
    return cause.isEmpty() ? failure : failure + QLatin1Char(' ') + cause;
}

void setFreeRoomForTests(qint64 bytes)
{
    g_freeRoomForTests.store(bytes < 0 ? -1 : bytes);
}

} // namespace Zentho
