#include "FolderEntries.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace OstrelPlatform
{
namespace
{

FolderEntries::Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FolderEntries::File;
    if (S_ISDIR(mode))
        return FolderEntries::Folder;
    if (S_ISLNK(mode))
        return FolderEntries::Link;
    return FolderEntries::Other;
}

// The kind the directory entry records; a file system that records none is
// asked for the entry's status, without following a link.
FolderEntries::Kind kindOfEntry(DIR* stream, const dirent* entry)
{
    switch (entry->d_type) {
    case DT_REG:
        return FolderEntries::File;
    case DT_DIR:
        return FolderEntries::Folder;
    case DT_LNK:
        return FolderEntries::Link;
    case DT_UNKNOWN: {
        struct stat status {
        };
        if (::fstatat(::dirfd(stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            return kindOfMode(status.st_mode);
        return FolderEntries::Other;
    }
    default:
        return FolderEntries::Other;
    }
}

// A name as the program spells paths: UTF-8. Names in plain ASCII, nearly
// all of them, are taken as they are.
std::string_view utf8Name(const char* name, std::string& converted)
{
    for (const char* c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            converted = QFile::decodeName(name).toUtf8().toStdString();
            return converted;
        }
    }
    return std::string_view(name);
}

} // namespace

bool FolderEntries::visit(const QString& folder, const std::function<void(std::string_view name, Kind kind)>& visit)
{
    DIR* stream = ::opendir(QFile::encodeName(folder).constData());
    if (!stream)
        return false;
    while (const dirent* entry = ::readdir(stream)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        std::string converted;
        visit(utf8Name(name, converted), kindOfEntry(stream, entry));
    }
    ::closedir(stream);
    return true;
}

FolderEntries::FolderEntries(const QString& folder)
    : m_folder(folder)
{
    m_starts.push_back(0);
    m_read = visit(folder, [this](std::string_view name, Kind kind) {
        m_bytes.append(name);
        m_starts.push_back(m_bytes.size());
        m_kinds.push_back(kind);
    });
    if (!m_read) {
        m_missing = errno == ENOENT;
        return;
    }
    // At most half the places taken, so a look-up rarely walks far.
    size_t places = 16;
    while (places < 2 * m_kinds.size())
        places *= 2;
    m_slots.assign(places, 0);
    const size_t mask = places - 1;
    for (size_t entry = 0; entry < m_kinds.size(); ++entry) {
        const size_t hash = std::hash<std::string_view>()(nameAt(entry));
        size_t at = hash & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = slotOf(hash, entry);
    }
}

bool FolderEntries::find(std::string_view name, Kind* kind) const
{
    if (m_slots.empty())
        return false;
    const size_t mask = m_slots.size() - 1;
    const size_t hash = std::hash<std::string_view>()(name);
    const uint32_t tag = tagOf(hash);
    // The first entry of the name, as a folder whose names only differ in
    // bytes that are no UTF-8 gives the same name twice. A place whose tag
    // differs holds another name: its bytes are not looked at.
    for (size_t at = hash & mask; m_slots[at] != 0; at = (at + 1) & mask) {
        if (uint32_t(m_slots[at] >> 32) != tag)
            continue;
        const size_t entry = size_t(uint32_t(m_slots[at])) - 1;
        if (nameAt(entry) == name) {
            if (kind)
                *kind = m_kinds[entry];
            return true;
        }
    }
    return false;
}

bool FolderEntries::holdsNameStartingWith(std::string_view prefix) const
{
    for (size_t entry = 0; entry < m_kinds.size(); ++entry) {
        if (nameAt(entry).substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

} // namespace OstrelPlatform
