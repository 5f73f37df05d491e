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
    std::vector<Kind> kinds;
    m_read = visit(folder, [this, &kinds](std::string_view name, Kind kind) {
        m_names.emplace_back(name);
        kinds.push_back(kind);
    });
    if (!m_read) {
        m_missing = errno == ENOENT;
        return;
    }
    // Filled only now: a view into a name moved by the growing list would dangle.
    m_entries.reserve(m_names.size());
    for (size_t i = 0; i < m_names.size(); ++i)
        m_entries.emplace(std::string_view(m_names[i]), kinds[i]);
}

bool FolderEntries::find(std::string_view name, Kind* kind) const
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end())
        return false;
    if (kind)
        *kind = found->second;
    return true;
}

bool FolderEntries::holdsNameStartingWith(std::string_view prefix) const
{
    for (const std::string& name : m_names) {
        if (std::string_view(name).substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

} // namespace OstrelPlatform
