#include "FilesPresent.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

namespace Zentho
{
namespace
{

// Fewer paths than this in a folder are cheaper asked one by one than a
// listing of a folder that may hold far more files.
const int kListFrom = 8;
// From this many paths on, they are looked up in parts at once, and a
// folder of that many in two halves.
const int kLookUpInHalvesFrom = 16384;
const int kLookUpInPartsFrom = kLookUpInHalvesFrom;
const int kLookUpParts = 4;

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

// Asks for a path's bytes a few paths before they are read: the paths of a
// library's rows lie each in a block of its own, wherever the thread that
// read the row put it, and the loop would otherwise wait on every one.
constexpr int kPathsAhead = 8;

void askMemoryAhead(const QByteArray& path)
{
    __builtin_prefetch(const_cast<QByteArray&>(path).data_ptr());
}

// The answers for the paths pathAt(0) ... pathAt(count - 1), written to present.
template <typename PathAt>
void answerPresent(int count, const PathAt& pathAt, const OstrelPlatform::FolderEntries* listed, bool* present)
{
    using OstrelPlatform::FolderEntries;
    // Paths right in the folder listed beforehand, nearly every path of a
    // library, are looked up as they come, while their bytes are at hand;
    // the others are grouped by folder first. A folder spelled otherwise
    // (with a trailing slash, say) is matched once cleaned, with the others.
    const bool listingUsable = listed && !listed->readFailed();
    const QByteArray listedFolder = listingUsable ? QDir::cleanPath(listed->folder()).toUtf8() : QByteArray();
    // The listing's kind comes from the directory entry itself; a link
    // counts only when its target exists, as QFileInfo::exists says.
    const auto lookUp = [](const FolderEntries& entries, const QByteArray& path, int nameStart) {
        const std::string_view name(path.constData() + nameStart, size_t(path.size() - nameStart));
        FolderEntries::Kind kind = FolderEntries::Other;
        return entries.find(name, &kind) && (kind != FolderEntries::Link || exists(path));
    };
    // The paths right in the listed folder are answered in parts at once,
    // each part on a thread of its own writing its own answers only; the
    // others are gathered, in order, for the grouping by folder below.
    const auto answerListed = [&](int from, int to, QVector<int>& others) {
        for (int i = from; i < to; ++i) {
            if (i + kPathsAhead < to)
                askMemoryAhead(pathAt(i + kPathsAhead));
            const QByteArray& path = pathAt(i);
            const int length = folderLength(path);
            if (length < 0) {
                present[i] = exists(path);
                continue;
            }
            if (listingUsable && length == listedFolder.size()
                && std::memcmp(path.constData(), listedFolder.constData(), size_t(length)) == 0) {
                present[i] = lookUp(*listed, path, length + 1);
                continue;
            }
            others.append(i);
        }
    };
    const int parts = count >= kLookUpInPartsFrom ? kLookUpParts : 1;
    std::vector<QVector<int>> others(static_cast<size_t>(parts));
    std::vector<std::future<void>> helped;
    for (int part = 1; part < parts; ++part) {
        helped.push_back(std::async(std::launch::async, answerListed, int(int64_t(count) * part / parts),
            int(int64_t(count) * (part + 1) / parts), std::ref(others[size_t(part)])));
    }
    answerListed(0, int(int64_t(count) / parts), others[0]);
    for (std::future<void>& part : helped)
        part.get();
    // Folder and name are looked up as views into the paths, which outlive the
    // tables, so a path costs no copy of its parts.
    QHash<QByteArray, QVector<int>> byFolder;
    // Neighbouring paths mostly share their folder: it is looked up once per run.
    QByteArray lastFolder;
    QVector<int>* lastIndexes = nullptr;
    for (const QVector<int>& part : others) {
        for (int i : part) {
            const QByteArray& path = pathAt(i);
            const QByteArray folder = QByteArray::fromRawData(path.constData(), folderLength(path));
            if (!lastIndexes || folder != lastFolder) {
                lastFolder = folder;
                lastIndexes = &byFolder[folder];
            }
            lastIndexes->append(i);
        }
    }
    for (auto it = byFolder.constBegin(); it != byFolder.constEnd(); ++it) {
        const QVector<int>& indexes = it.value();
        const QString folder = QString::fromUtf8(it.key());
        if (indexes.size() < kListFrom) {
            for (int i : indexes)
                present[i] = exists(pathAt(i));
            continue;
        }
        std::optional<FolderEntries> ownListing;
        const FolderEntries* entries = listed;
        if (!listingUsable || QDir::cleanPath(folder).toUtf8() != listedFolder)
            entries = &ownListing.emplace(folder);
        if (entries->readFailed()) {
            for (int i : indexes)
                present[i] = exists(pathAt(i));
            continue;
        }
        const int nameStart = it.key().size() + 1;
        // A folder of many pictures is looked up from two threads at once;
        // each writes the answers of its own paths only.
        const auto lookUpRange = [&pathAt, &indexes, entries, nameStart, present, &lookUp](int from, int to) {
            for (int k = from; k < to; ++k)
                present[indexes[k]] = lookUp(*entries, pathAt(indexes[k]), nameStart);
        };
        const int half = indexes.size() >= kLookUpInHalvesFrom ? indexes.size() / 2 : 0;
        std::future<void> firstHalf;
        if (half > 0)
            firstHalf = std::async(std::launch::async, lookUpRange, 0, half);
        lookUpRange(half, indexes.size());
        if (firstHalf.valid())
            firstHalf.get();
    }
}

} // namespace

QVector<bool> filesPresent(const QVector<QByteArray>& paths, const OstrelPlatform::FolderEntries* listed)
{
    QVector<bool> present(paths.size(), false);
    answerPresent(
        paths.size(), [&paths](int i) -> const QByteArray& { return paths[i]; }, listed, present.data());
    return present;
}

QVector<bool> filesPresentOfRows(
    const MaterialRowStore& rows, bool fromTemplate, const OstrelPlatform::FolderEntries* libraryListing)
{
    const int count = static_cast<int>(rows.size());
    QVector<bool> fileThere(count, false);
    // The rows asked about, by their place: their paths are read where they
    // are, never copied.
    QVector<int> askedRows;
    askedRows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int32_t flag = rows[i].materialFlag;
        if (flag == MaterialNotAnalysed || flag == MaterialInTrash)
            continue;
        if (fromTemplate && flag != MaterialFileMissing)
            continue;
        askedRows.append(i);
    }
    QVector<bool> present(askedRows.size(), false);
    answerPresent(
        askedRows.size(), [&rows, &askedRows](int k) -> const QByteArray& { return rows[askedRows[k]].filePath; },
        libraryListing, present.data());
    for (int k = 0; k < askedRows.size(); ++k)
        fileThere[askedRows[k]] = present[k];
    return fileThere;
}

} // namespace Zentho
