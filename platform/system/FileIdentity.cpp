/*
 * Takes a snapshot of what stat reports for a path and compares two such snapshots, so a caller
 * can tell whether the path still names the same, unchanged file.
 */
#include "FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

namespace OstrelPlatform
{

FileIdentity FileIdentity::of(const QString& path)
{
    FileIdentity identity;
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return identity;
    identity.m_exists = true;
    identity.m_device = std::uint64_t(status.st_dev);
    identity.m_node = std::uint64_t(status.st_ino);
    identity.m_size = std::int64_t(status.st_size);
    identity.m_modifiedSeconds = std::int64_t(status.st_mtim.tv_sec);
    identity.m_modifiedNanoseconds = std::int64_t(status.st_mtim.tv_nsec);
    return identity;
}

bool FileIdentity::operator==(const FileIdentity& other) const
{
    // Two absent files count as equal, an absent and a present one do not; the zeroed fields of an
    // absent file are never compared.
    if (!m_exists || !other.m_exists)
        return m_exists == other.m_exists;
    return m_device == other.m_device && m_node == other.m_node && m_size == other.m_size
        && m_modifiedSeconds == other.m_modifiedSeconds && m_modifiedNanoseconds == other.m_modifiedNanoseconds;
}

} // namespace OstrelPlatform
