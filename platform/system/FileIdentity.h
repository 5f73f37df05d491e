// Which file a path names at one moment: the file itself (its device and
// node), its size and its modification time. Another program that replaces
// the file, rewrites it in place or deletes it changes at least one of them.
#pragma once

#include <QString>

#include <cstdint>

namespace OstrelPlatform
{

class FileIdentity
{
public:
    // What the path names now, following links; not existing when nothing
    // is there or it cannot be looked at.
    static FileIdentity of(const QString& path);

    bool exists() const { return m_exists; }
    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }

private:
    bool m_exists = false;
    std::uint64_t m_device = 0;
    std::uint64_t m_node = 0;
    std::int64_t m_size = 0;
    std::int64_t m_modifiedSeconds = 0;
    std::int64_t m_modifiedNanoseconds = 0;
};

} // namespace OstrelPlatform
