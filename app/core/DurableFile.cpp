#include "DurableFile.h"

#include "CrashPoint.h"
#include "SystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>

namespace Zentho
{

namespace
{

// Hidden, and unlike any name a camera or a user gives a picture.
const QString kTemporaryPrefix = QStringLiteral(".ostrel-tmp.");
// Copies go in pieces, each a place where a crash may come.
constexpr qint64 kCopyChunk = 256 * 1024;

std::atomic<int> g_faultCountdown { 0 };

// True when the seam says this step fails.
bool faultNow()
{
    int left = g_faultCountdown.load();
    while (left > 0) {
        if (g_faultCountdown.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}

qint64 writeAll(QIODevice& file, const QByteArray& bytes)
{
    return file.write(bytes);
}

// Flushes Qt's buffer and syncs the descriptor.
bool flushAndSync(QFile& file)
{
    return file.flush() && OstrelPlatform::syncFile(file.handle());
}

} // namespace

QString temporaryPathFor(const QString& target)
{
    const QFileInfo info(target);
    return info.path() + QLatin1Char('/') + kTemporaryPrefix + info.fileName();
}

bool isTemporaryName(const QString& fileName)
{
    return fileName.startsWith(kTemporaryPrefix);
}

bool writeDurably(const QString& path, const QByteArray& bytes, ByteWriter writer)
{
    if (faultNow())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    crashPoint();
    const qint64 written = (writer ? writer : writeAll)(file, bytes);
    const bool ok = written == bytes.size() && flushAndSync(file);
    file.close();
    if (!ok) {
        QFile::remove(path);
        return false;
    }
    crashPoint();
    return true;
}

bool copyDurably(const QString& source, const QString& target)
{
    if (faultNow())
        return false;
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        crashPoint();
    }
    ok = ok && in.error() == QFileDevice::NoError && flushAndSync(out);
    out.close();
    if (!ok) {
        QFile::remove(target);
        return false;
    }
    return true;
}

bool renameDurably(const QString& from, const QString& to)
{
    if (faultNow())
        return false;
    // A replaced file keeps the permissions its owner gave it.
    if (QFileInfo::exists(to))
        QFile::setPermissions(from, QFile::permissions(to));
    // The C library's rename replaces the target in one step; Qt's refuses
    // an existing one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    OstrelPlatform::syncFolder(QFileInfo(to).path());
    crashPoint();
    return true;
}

QStringList removeTemporaryFiles(const QString& folder)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    const QStringList names
        = dir.entryList(QStringList { kTemporaryPrefix + QLatin1Char('*') }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (isTemporaryName(name) && QFile::remove(path))
            removed.append(path);
    }
    if (!removed.isEmpty())
        OstrelPlatform::syncFolder(folder);
    return removed;
}

bool sameFileContent(const QString& a, const QString& b)
{
    QFile fileA(a);
    QFile fileB(b);
    if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly) || fileA.size() != fileB.size())
        return false;
    while (!fileA.atEnd()) {
        const QByteArray chunkA = fileA.read(kCopyChunk);
        if (chunkA.isEmpty() || chunkA != fileB.read(kCopyChunk))
            return false;
    }
    return true;
}

void setDiskFaultAfter(int n)
{
    g_faultCountdown.store(n > 0 ? n : 0);
}

} // namespace Zentho
