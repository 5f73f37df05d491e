// File steps that survive a crash or a power loss at any moment: a file is
// first written in full under a temporary name of ours beside its target and
// synced to the disk, and only then renamed into place in one step.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;
class QIODevice;

namespace OstrelPlatform
{
class FolderEntries;
}

namespace Zentho
{

// A new temporary name for a target: the same folder, a fixed prefix, a token
// and the target's own file name, so leftovers are known by their name alone.
// The token differs on every call: a journal entry left behind by a finished
// rename can then never name a later temporary file of the same target.
QString temporaryPathFor(const QString& target);
bool isTemporaryName(const QString& fileName);
// Whether a listing of a folder holds a temporary file of ours.
bool listsTemporaryFiles(const OstrelPlatform::FolderEntries& listing);

// `writer` writes the bytes into the open file and answers the count written
// (a test seam for failing writes); null writes them as they are.
using ByteWriter = qint64 (*)(QIODevice& file, const QByteArray& bytes);

// A file written in full and already on its way to the disk; sync() waits
// until it is there. The caller does other work meanwhile (a database commit
// with syncs of its own), so the two waits for the disk overlap.
class StagedFile
{
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    // Removes the file unless sync() was called.
    ~StagedFile();

    // Writes the bytes to the path (replacing it) and starts their writeback.
    // On failure the path is removed and false answered.
    bool write(const QString& path, const QByteArray& bytes, ByteWriter writer = nullptr);
    // Waits until the bytes are on the disk and closes the file. On failure
    // the file stays: a caller whose rows already count on it decides.
    bool sync();
    // Closes and removes the file.
    void discard();

private:
    QFile* m_file = nullptr;
    bool m_synced = false;
};

// Writes the bytes to the path (replacing it), flushes and syncs them. On
// failure the path is removed and false answered.
bool writeDurably(const QString& path, const QByteArray& bytes, ByteWriter writer = nullptr);
// Copies the source to the target (replacing it) the same way. systemError,
// when given, takes the system's words for a failed read or write.
bool copyDurably(const QString& source, const QString& target, QString* systemError = nullptr);
// Copies without waiting for the disk: syncFiles must follow before the copy
// is given a name any row counts on.
bool copyUnsynced(const QString& source, const QString& target, QString* systemError = nullptr);
// Waits until the files are on the disk: their writeback is started for all
// of them first, so the waits of many small files overlap.
bool syncFiles(const QStringList& paths);
// Renames from over to (replacing it, whose permissions it takes) and syncs
// the folder.
bool renameDurably(const QString& from, const QString& to);
// Renames the same way but leaves the folder's sync to the caller, who
// renames many files in one folder and syncs it once after the last.
bool renameUnsynced(const QString& from, const QString& to);
// Syncs a folder's entries, so the renames made in it survive a power loss.
bool syncFolderEntries(const QString& folder);

// Removes the files with a temporary name directly in the folder and
// answers their paths.
QStringList removeTemporaryFiles(const QString& folder);

// Whether two regular files hold the same bytes.
bool sameFileContent(const QString& a, const QString& b);

// Test seam: the n-th durable write, copy or rename from now on fails
// without touching the disk; 0 switches the fault off.
void setDiskFaultAfter(int n);
// Test seam: every n-th file copy from now on fails; 0 switches it off.
void setCopyFaultEvery(int n);

} // namespace Zentho
