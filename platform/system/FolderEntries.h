// The entries of one folder read in one pass of its directory stream, with
// the kind the stream records for each: a folder of 50,000 pictures is read
// without a status query per entry.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace OstrelPlatform
{

class FolderEntries
{
public:
    // A link is not followed: its kind is Link whatever it points to.
    enum Kind { File, Folder, Link, Other };

    // Reads the folder's entries ("." and ".." aside). A folder that cannot
    // be read gives no entries; readFailed() then tells whether it is there.
    explicit FolderEntries(const QString& folder);
    // The table's keys are views into m_names: a copy would look its names
    // up in the original's strings. A move hands over the list's one block,
    // so the strings, and the views into them, stay where they are.
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;
    FolderEntries(FolderEntries&&) noexcept = default;
    FolderEntries& operator=(FolderEntries&&) noexcept = default;

    // Hands each entry's name (UTF-8) and kind to `visit` as the stream gives
    // them, keeping none; false when the folder cannot be read.
    static bool visit(const QString& folder, const std::function<void(std::string_view name, Kind kind)>& visit);

    bool isRead() const { return m_read; }
    // The folder could not be read, and not because it is missing.
    bool readFailed() const { return !m_read && !m_missing; }
    const QString& folder() const { return m_folder; }
    int count() const { return int(m_entries.size()); }

    // Whether the folder holds an entry of that name (UTF-8), and its kind.
    bool find(std::string_view name, Kind* kind) const;
    // Whether any entry's name (UTF-8) begins with `prefix`.
    bool holdsNameStartingWith(std::string_view prefix) const;

private:
    QString m_folder;
    // The names own their bytes; the table looks them up as views.
    std::vector<std::string> m_names;
    std::unordered_map<std::string_view, Kind> m_entries;
    bool m_read = false;
    bool m_missing = false;
};

} // namespace OstrelPlatform
