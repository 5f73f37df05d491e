#include "FilesPresent.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <future>
#include <optional>
#include <string_view>

namespace Zentho
{
namespace
{

// Fewer paths than this in a folder are cheaper asked one by one than a
// listing of a folder that may hold far more files.
const int kListFrom = 8;
// From this many paths in one folder on, they are looked up in two halves at once.
const int kLookUpInHalvesFrom = 16384;

bool exists(const QByteArray& path)
{
    return QFileInfo::exists(QString::fromUtf8(path));
}

// Length of the folder part of a path whose last part is a plain name, else -1.
int folderLength(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    if (slash <= 0 || slash == path.size() - 1)
        return -1;
    const int nameLength = path.size() - slash - 1;
    const char* name = path.constData() + slash + 1;
    if ((nameLength == 1 && name[0] == '.') || (nameLength == 2 && name[0] == '.' && name[1] == '.'))
        return -1;
    return slash;
}

} // namespace

QVector<bool> filesPresent(const QVector<QByteArray>& paths, const OstrelPlatform::FolderEntries* listed)
{
    using OstrelPlatform::FolderEntries;
    QVector<bool> present(paths.size(), false);
    // Folder and name are looked up as views into the paths, which outlive the
    // tables, so a path costs no copy of its parts.
    QHash<QByteArray, QVector<int>> byFolder;
    // Neighbouring paths mostly share their folder: it is looked up once per run.
    QByteArray lastFolder;
    QVector<int>* lastIndexes = nullptr;
    for (int i = 0; i < paths.size(); ++i) {
        const int length = folderLength(paths[i]);
        if (length < 0) {
            present[i] = exists(paths[i]);
            continue;
        }
        const QByteArray folder = QByteArray::fromRawData(paths[i].constData(), length);
        if (!lastIndexes || folder != lastFolder) {
            lastFolder = folder;
            lastIndexes = &byFolder[folder];
        }
        lastIndexes->append(i);
    }
    const QString listedFolder = listed ? QDir::cleanPath(listed->folder()) : QString();
    for (auto it = byFolder.constBegin(); it != byFolder.constEnd(); ++it) {
        const QVector<int>& indexes = it.value();
        const QString folder = QString::fromUtf8(it.key());
        if (indexes.size() < kListFrom) {
            for (int i : indexes)
                present[i] = exists(paths[i]);
            continue;
        }
        std::optional<FolderEntries> ownListing;
        const FolderEntries* entries = listed;
        if (!listed || QDir::cleanPath(folder) != listedFolder)
            entries = &ownListing.emplace(folder);
        if (entries->readFailed()) {
            for (int i : indexes)
                present[i] = exists(paths[i]);
            continue;
        }
        // The listing's kind comes from the directory entry itself; a link
        // counts only when its target exists, as QFileInfo::exists says.
        const int nameStart = it.key().size() + 1;
        bool* answers = present.data();
        const auto lookUp = [&paths, &indexes, entries, nameStart, answers](int from, int to) {
            for (int k = from; k < to; ++k) {
                const int i = indexes[k];
                const std::string_view name(paths[i].constData() + nameStart, size_t(paths[i].size() - nameStart));
                FolderEntries::Kind kind = FolderEntries::Other;
                answers[i] = entries->find(name, &kind) && (kind != FolderEntries::Link || exists(paths[i]));
            }
        };
        // A folder of many pictures is looked up from two threads at once;
        // each writes the answers of its own paths only.
        const int half = indexes.size() >= kLookUpInHalvesFrom ? indexes.size() / 2 : 0;
        std::future<void> firstHalf;
        if (half > 0)
            firstHalf = std::async(std::launch::async, lookUp, 0, half);
        lookUp(half, indexes.size());
        if (firstHalf.valid())
            firstHalf.get();
    }
    return present;
}

QVector<bool> filesPresentOfRows(
    const QVector<MaterialInfo>& rows, bool fromTemplate, const OstrelPlatform::FolderEntries* libraryListing)
{
    QVector<bool> fileThere(rows.size(), false);
    QVector<QByteArray> asked;
    QVector<int> askedRows;
    asked.reserve(rows.size());
    askedRows.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const int32_t flag = rows[i].materialFlag;
        if (flag == MaterialNotAnalysed || flag == MaterialInTrash)
            continue;
        if (fromTemplate && flag != MaterialFileMissing)
            continue;
        asked.append(rows[i].filePath);
        askedRows.append(i);
    }
    const QVector<bool> present = filesPresent(asked, libraryListing);
    for (int k = 0; k < askedRows.size(); ++k)
        fileThere[askedRows[k]] = present[k];
    return fileThere;
}

} // namespace Zentho
