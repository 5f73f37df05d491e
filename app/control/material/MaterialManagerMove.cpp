// Moving the library to another folder: the library's own pictures are
// copied there and the rows switch over in one transaction.
#include "MaterialManager.h"

#include "CrashPoint.h"
#include "DurableFile.h"
#include "FileMgmtDatabase.h"
#include "LibraryServices.h"
#include "SystemCalls.h"
#include "WriteFailure.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace Zentho
{

std::mutex libraryFolderMutex;

QMap<int32_t, QByteArray> MaterialManager::pathSnapshot(const QVector<int32_t>& ids)
{
    QMap<int32_t, QByteArray> snapshot;
    for (int32_t id : ids) {
        if (Material* material = getMaterial(id))
            snapshot.insert(id, material->getFilePath());
        else
            qWarning().nospace() << "id = " << id << "is NULL.";
    }
    return snapshot;
}

void MaterialManager::runOnOwnThread(const std::function<void()>& task)
{
    if (QThread::currentThread() == thread())
        task();
    else
        QMetaObject::invokeMethod(this, task, Qt::BlockingQueuedConnection);
}

// A move is recorded in the library database before the first copy, and the
// copies are made under temporary names. The rows, the journal of renames and
// the move's state switch to the new folder in one transaction; only then are
// the copies renamed and the old files removed. The next start finishes a
// switched move and drops the copies of one that never switched, so a crash
// leaves the library either at the old place or at the new one.
bool MaterialManager::copyOrigMgmtMaterialsToNew(const QString& newFolder, const ProgressCallback& progress, int total,
    MoveFailure* failure, CopyFailure* copyFailure)
{
    // Declared first, so it runs after every list of the move is freed: the
    // lists hold a path or three for each picture, and what a worker thread
    // frees stays in that thread's heap until it is handed back.
    struct ReleaseAtEnd {
        ~ReleaseAtEnd() { OstrelPlatform::releaseFreeMemory(); }
    } releaseAtEnd;
    MoveFailure ignored = MoveFailure::None;
    MoveFailure& why = failure ? *failure : ignored;
    why = MoveFailure::NothingToMove;
    if (newFolder.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(libraryFolderMutex);
    const QString oldFolder = libraryFolder();
    if (QDir::cleanPath(oldFolder) == QDir::cleanPath(newFolder))
        return false;
    FileMgmtDatabase* db = database();
    why = MoveFailure::NotRecorded;
    // A closed library lists no pictures, which must not read as a library
    // with nothing to move: its folder stays where its rows say.
    if (!db || !db->isOpen())
        return false;

    // The records belong to the GUI thread; the copying runs wherever we are.
    QMap<int32_t, QByteArray> sources;
    runOnOwnThread([this, &sources]() { sources = pathSnapshot(nonReferenceIds()); });
    if (sources.isEmpty()) {
        why = MoveFailure::NothingToMove;
        return false;
    }
    QDir target(newFolder);
    if (!target.exists() && !QDir().mkdir(target.absolutePath())) {
        qWarning().nospace().noquote() << "mkdir targetDir: " << newFolder << "failed.";
        why = MoveFailure::FolderNotCreated;
        return false;
    }
    why = MoveFailure::NotRecorded;
    if (!db->setLibraryMove({ oldFolder, newFolder, LibraryMoveRecord::Copying }))
        return false;
    crashPoint();

    QVector<MovedCopy> copies;
    CopyFailure ignoredCopy;
    if (!copyMaterialsToFolder(
            copies, sources, target.absolutePath(), progress, total, copyFailure ? *copyFailure : ignoredCopy)) {
        // A library split over two folders is no state a user can name: a
        // picture that cannot be copied keeps the whole library where it is.
        for (const MovedCopy& copy : qAsConst(copies))
            QFile::remove(QString::fromUtf8(copy.tempPath));
        db->clearLibraryMove();
        qWarning().nospace().noquote() << "copyOrigMgmtMaterialsToNew failed. ori: " << oldFolder
                                       << " new: " << newFolder;
        why = MoveFailure::CopyFailed;
        return false;
    }
    // Only missing pictures: nothing to copy, and the folder setting moves alone.
    if (copies.isEmpty()) {
        db->clearLibraryMove();
        why = MoveFailure::NothingToMove;
        return false;
    }
    // The records belong to the GUI thread. Off it, the move waits for their
    // recording, so its answer tells whether the library really moved.
    bool moved = false;
    runOnOwnThread([&]() { moved = finishLibraryMove(copies, oldFolder, newFolder); });
    if (!moved)
        qWarning().nospace().noquote() << "copyOrigMgmtMaterialsToNew failed. ori: " << oldFolder
                                       << " new: " << newFolder;
    if (progress)
        progress(total / 100);
    if (moved)
        why = MoveFailure::None;
    return moved;
}

bool MaterialManager::copyMaterialsToFolder(QVector<MovedCopy>& copies, const QMap<int32_t, QByteArray>& sources,
    const QString& folder, const ProgressCallback& progress, int total, CopyFailure& failure)
{
    // The share of the files handled so far, in whole percent: a library of
    // more files than total units would never move the bar by one step each.
    const int64_t count = sources.size();
    int64_t handled = 0;
    int shown = 0;
    QSet<QString> taken;
    for (auto it = sources.constBegin(); it != sources.constEnd(); ++it) {
        const QString source = QString::fromUtf8(it.value());
        ++handled;
        // A picture listed as missing stays missing where it was: there is
        // nothing to copy, and it must not keep the others where they are.
        if (!QFileInfo::exists(source))
            continue;
        const QString finalPath
            = freeCopyTarget(QString(), pathInFolder(folder, fileNameOfPath(it.value())), nullptr, &taken);
        const QString temp = temporaryPathFor(finalPath);
        QString systemError;
        if (copyDurably(source, temp, &systemError)) {
            taken.insert(finalPath);
            copies.append({ it.key(), temp.toUtf8(), finalPath.toUtf8(), it.value() });
        } else if (QFileInfo::exists(source)) {
            qWarning().nospace().noquote() << "copy materialDir: " << source << "failed: " << systemError;
            failure.pictureName = QFileInfo(source).fileName();
            const QString cause = writeFailureText(writeFailureAt(temp, QFileInfo(source).size()));
            failure.cause = cause.isEmpty() ? systemError : cause;
            return false;
        }
        const int percent = static_cast<int>(handled * (total / 100) / count);
        if (progress && percent > shown) {
            progress(percent - shown);
            shown = percent;
        }
    }
    return true;
}

bool MaterialManager::finishLibraryMove(
    const QVector<MovedCopy>& copies, const QString& oldFolder, const QString& newFolder)
{
    FileMgmtDatabase* db = database();
    QVector<int32_t> ids;
    QVector<QByteArray> paths;
    QVector<PendingRename> renames;
    QVector<QByteArray> temps;
    for (const MovedCopy& copy : copies) {
        ids.append(copy.id);
        paths.append(copy.finalPath);
        renames.append({ copy.tempPath, copy.finalPath, copy.oldPath });
        temps.append(copy.tempPath);
    }
    bool switched = false;
    if (db && !copies.isEmpty() && db->beginChange()) {
        if (db->upDateBatchMaterialDirToDB(ids, paths) && db->addPendingRenames(renames)
            && db->setLibraryMove({ oldFolder, newFolder, LibraryMoveRecord::Switched }))
            switched = db->commitChange();
        else
            db->rollbackChange();
    }
    if (!switched) {
        // The database still names the old files: keep them, and drop the copies.
        for (const QByteArray& temp : qAsConst(temps))
            QFile::remove(QString::fromUtf8(temp));
        if (db)
            db->clearLibraryMove();
        return false;
    }
    crashPoint();
    switchLibraryFolder(newFolder);
    for (const MovedCopy& copy : copies) {
        // A copy of its own, made here: the path the move built lies in the
        // moving thread's heap, which the picture would otherwise keep from
        // being handed back for as long as the library lives.
        if (Material* material = getMaterial(copy.id))
            material->setFilePath(QByteArray(copy.finalPath.constData(), copy.finalPath.size()));
    }
    // A failed rename stays in the journal for the next start to finish.
    QVector<QByteArray> done;
    for (const MovedCopy& copy : copies) {
        if (renameDurably(QString::fromUtf8(copy.tempPath), QString::fromUtf8(copy.finalPath)))
            done.append(copy.tempPath);
    }
    for (const MovedCopy& copy : copies) {
        const QString old = QString::fromUtf8(copy.oldPath);
        if (!isInsideFolder(old, oldFolder)) {
            qWarning().nospace().noquote() << "kept file not owned by the library: " << old;
            continue;
        }
        if (sameFileContent(old, QString::fromUtf8(copy.finalPath))) {
            QFile::remove(old);
            crashPoint();
        }
    }
    db->removePendingRenames(done);
    if (done.size() == copies.size())
        db->clearLibraryMove();
    return true;
}

} // namespace Zentho
