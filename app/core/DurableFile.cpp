#include "DurableFile.h"

#include "CrashPoint.h"
#include "FolderEntries.h"
#include "SystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace Zentho
{

namespace
{

// Hidden, and unlike any name a camera or a user gives a picture.
const QString kTemporaryPrefix = QStringLiteral(".ostrel-tmp.");
// The longest file name, in bytes, that the file systems hold.
constexpr int kNameBytesAtMost = 255;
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

std::atomic<int> g_copyFaultEvery { 0 };
std::atomic<int> g_copiesTried { 0 };

// True when the seam says this copy fails, as on a disk that fills up.
bool copyFaultNow()
{
    const int every = g_copyFaultEvery.load();
    return every > 0 && ++g_copiesTried % every == 0;
}

qint64 writeAll(QIODevice& file, const QByteArray& bytes)
{
    return file.write(bytes);
}

} // namespace

QString temporaryPathFor(const QString& target)
{
    // A random start per process and a count after it: unique within the
    // process, and journal entries of an earlier process are gone after its
    // next start.
    static std::atomic<quint32> s_next { QRandomGenerator::global()->generate() };
    const QFileInfo info(target);
    const QString start = kTemporaryPrefix + QString::number(s_next++, 16) + QLatin1Char('.');
    // The target's name only makes the file easier to tell apart: a long
    // one is cut, so the whole name stays within the bytes a name may take.
    QString name = info.fileName();
    const int room = kNameBytesAtMost - QFile::encodeName(start).size();
    while (QFile::encodeName(name).size() > room) {
        name.chop(1);
        if (!name.isEmpty() && name.at(name.size() - 1).isHighSurrogate())
            name.chop(1);
    }
    return info.path() + QLatin1Char('/') + start + name;
}

bool isTemporaryName(const QString& fileName)
{
    return fileName.startsWith(kTemporaryPrefix);
}

StagedFile::~StagedFile()
{
    if (!m_synced)
        discard();
}

bool StagedFile::write(const QString& path, const QByteArray& bytes, ByteWriter writer)
{
    discard();
    m_synced = false;
    if (faultNow())
        return false;
    m_file = new QFile(path);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete m_file;
        m_file = nullptr;
        return false;
    }
    crashPoint();
    const qint64 written = (writer ? writer : writeAll)(*m_file, bytes);
    if (written != bytes.size() || !m_file->flush()) {
        discard();
        return false;
    }
    OstrelPlatform::startWriteback(m_file->handle());
    return true;
}

bool StagedFile::sync()
{
    if (!m_file)
        return false;
    // Without the sync a power loss after the rename could leave the target
    // renamed but empty.
    m_synced = OstrelPlatform::syncFile(m_file->handle());
    m_file->close();
    delete m_file;
    m_file = nullptr;
    if (m_synced)
        crashPoint();
    return m_synced;
}

void StagedFile::discard()
{
    if (!m_file)
        return;
    m_file->close();
    m_file->remove();
    delete m_file;
    m_file = nullptr;
}

bool writeDurably(const QString& path, const QByteArray& bytes, ByteWriter writer)
{
    StagedFile file;
    if (!file.write(path, bytes, writer))
        return false;
    if (!file.sync()) {
        QFile::remove(path);
        return false;
    }
    return true;
}

bool copyUnsynced(const QString& source, const QString& target, QString* systemError)
{
    QString ignored;
    QString& why = systemError ? *systemError : ignored;
    if (faultNow() || copyFaultNow()) {
        why = qt_error_string(ENOSPC);
        return false;
    }
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        why = out.errorString();
        return false;
    }
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        crashPoint();
    }
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    if (!ok)
        why = in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
    if (ok)
        OstrelPlatform::startWriteback(out.handle());
    out.close();
    if (!ok) {
        QFile::remove(target);
        return false;
    }
    return true;
}

bool copyDurably(const QString& source, const QString& target, QString* systemError)
{
    if (!copyUnsynced(source, target, systemError))
        return false;
    if (!syncFiles({ target })) {
        if (systemError)
            *systemError = qt_error_string(EIO);
        QFile::remove(target);
        return false;
    }
    return true;
}

bool syncFiles(const QStringList& paths)
{
    // The writeback of each file was started when it was written; the first
    // wait mostly finds the others' bytes written along with its own.
    bool synced = true;
    for (const QString& path : paths) {
        QFile file(path);
        synced = file.open(QIODevice::ReadOnly) && OstrelPlatform::syncFile(file.handle()) && synced;
    }
    return synced;
}

bool renameUnsynced(const QString& from, const QString& to)
{
    if (faultNow())
        return false;
    // A replaced file keeps the permissions its owner gave it.
    if (QFileInfo::exists(to))
        QFile::setPermissions(from, QFile::permissions(to));
    // The C library's rename replaces the target in one step; Qt's refuses
    // an existing one.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool syncFolderEntries(const QString& folder)
{
    return OstrelPlatform::syncFolder(folder);
}

bool renameDurably(const QString& from, const QString& to)
{
    if (!renameUnsynced(from, to))
        return false;
    // The rename itself survives a power loss only with its folder synced.
    OstrelPlatform::syncFolder(QFileInfo(to).path());
    crashPoint();
    return true;
}

bool listsTemporaryFiles(const OstrelPlatform::FolderEntries& listing)
{
    return listing.holdsNameStartingWith(kTemporaryPrefix.toStdString());
}

QStringList removeTemporaryFiles(const QString& folder)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    // The library folder may hold tens of thousands of pictures: the names
    // are read from one listing, and only a temporary one is looked at
    // further. Anything but a folder, or a link to one, is removed.
    const QDir dir(folder);
    const std::string prefix = kTemporaryPrefix.toStdString();
    QStringList names;
    OstrelPlatform::FolderEntries::visit(folder, [&](std::string_view name, OstrelPlatform::FolderEntries::Kind) {
        if (name.substr(0, prefix.size()) == prefix)
            names.append(QString::fromUtf8(name.data(), int(name.size())));
    });
    names.sort();
    for (const QString& name : qAsConst(names)) {
        const QString path = dir.filePath(name);
        if (isTemporaryName(name) && !QFileInfo(path).isDir() && QFile::remove(path))
            removed.append(path);
    }
    if (!removed.isEmpty())
        OstrelPlatform::syncFolder(folder);
    return removed;
}

bool sameFileContent(const QString& a, const QString& b)
{
    // Regular files only: a pipe would wait, a device be read without end.
    const QFileInfo infoA(a);
    const QFileInfo infoB(b);
    if (!infoA.isFile() || !infoB.isFile() || infoA.size() != infoB.size())
        return false;
    QFile fileA(a);
    QFile fileB(b);
    if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly))
        return false;
    while (!fileA.atEnd()) {
        const QByteArray chunkA = fileA.read(kCopyChunk);
        if (chunkA.isEmpty() || chunkA != fileB.read(kCopyChunk))
            return false;
    }
    return true;
}

void setCopyFaultEvery(int n)
{
    g_copiesTried.store(0);
    g_copyFaultEvery.store(n > 0 ? n : 0);
}

void setDiskFaultAfter(int n)
{
    g_faultCountdown.store(n > 0 ? n : 0);
}

} // namespace Zentho
