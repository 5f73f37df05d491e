#include "FilesPresent.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Zentho
{
namespace
{

// Fewer paths than this in a folder are cheaper asked one by one than a
// listing of a folder that may hold far more files.
const int kListFrom = 8;

bool exists(const QByteArray& path)
{
    return QFileInfo::exists(QString::fromUtf8(path));
}

// The folder part of a path whose last part is a plain name, else empty.
QByteArray folderOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash <= 0 || slash == path.size() - 1)
        return QByteArray();
    const QByteArray name = path.mid(slash + 1);
    if (name == "." || name == "..")
        return QByteArray();
    return path.left(slash);
}

} // namespace

QVector<bool> filesPresent(const QVector<QByteArray>& paths)
{
    QVector<bool> present(paths.size(), false);
    QHash<QByteArray, QVector<int>> byFolder;
    for (int i = 0; i < paths.size(); ++i) {
        const QByteArray folder = folderOf(paths[i]);
        if (folder.isEmpty())
            present[i] = exists(paths[i]);
        else
            byFolder[folder].append(i);
    }
    for (auto it = byFolder.constBegin(); it != byFolder.constEnd(); ++it) {
        const QVector<int>& indexes = it.value();
        const QString folder = QString::fromUtf8(it.key());
        if (indexes.size() < kListFrom) {
            for (int i : indexes)
                present[i] = exists(paths[i]);
            continue;
        }
        const QFileInfo folderInfo(folder);
        if (!folderInfo.exists())
            continue; // nothing can lie in a folder that is not there
        if (!folderInfo.isDir() || !folderInfo.isReadable()) {
            for (int i : indexes)
                present[i] = exists(paths[i]);
            continue;
        }
        // The listing's type comes from the directory entry itself; a link
        // counts only when its target exists, as QFileInfo::exists says.
        QSet<QString> names;
        QSet<QString> links;
        QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo entry = entries.fileInfo();
            (entry.isSymLink() ? links : names).insert(entry.fileName());
        }
        for (int i : indexes) {
            const QString name = QString::fromUtf8(paths[i].mid(it.key().size() + 1));
            present[i] = names.contains(name) || (links.contains(name) && exists(paths[i]));
        }
    }
    return present;
}

} // namespace Zentho
