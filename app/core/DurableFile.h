// File steps that survive a crash or a power loss at any moment: a file is
// first written in full under a temporary name of ours beside its target and
// synced to the disk, and only then renamed into place in one step.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace Zentho
{

// The temporary name for a target: the same folder, a fixed prefix and the
// target's own file name, so leftovers are known by their name alone.
QString temporaryPathFor(const QString& target);
bool isTemporaryName(const QString& fileName);

// Writes the bytes to the path (replacing it), flushes and syncs them.
// `writer` writes the bytes into the open file and answers the count written
// (a test seam for failing writes); null writes them as they are. On failure
// the path is removed and false answered.
using ByteWriter = qint64 (*)(QIODevice& file, const QByteArray& bytes);
bool writeDurably(const QString& path, const QByteArray& bytes, ByteWriter writer = nullptr);
// Copies the source to the target (replacing it) the same way.
bool copyDurably(const QString& source, const QString& target);
// Renames from over to (replacing it, whose permissions it takes) and syncs
// the folder.
bool renameDurably(const QString& from, const QString& to);

// Removes the files with a temporary name directly in the folder and
// answers their paths.
QStringList removeTemporaryFiles(const QString& folder);

// Whether two files hold the same bytes.
bool sameFileContent(const QString& a, const QString& b);

// Test seam: the n-th durable write, copy or rename from now on fails
// without touching the disk; 0 switches the fault off.
void setDiskFaultAfter(int n);

} // namespace Zentho
