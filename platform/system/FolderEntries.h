// The entries of one folder read in one pass of its directory stream, with
// the kind the stream records for each: a folder of 50,000 pictures is read
// without a status query per entry.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
    // A listing may hold a large folder's every name: moved, never copied.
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
    int count() const { return int(m_kinds.size()); }

    // Whether the folder holds an entry of that name (UTF-8), and its kind.
    bool find(std::string_view name, Kind* kind) const;
    // Whether any entry's name (UTF-8) begins with `prefix`.
    bool holdsNameStartingWith(std::string_view prefix) const;

private:
    std::string_view nameAt(size_t entry) const
    {
        return std::string_view(m_bytes).substr(m_starts[entry], m_starts[entry + 1] - m_starts[entry]);
    }

    QString m_folder;
    // Every name's bytes one after the other, entry k's from m_starts[k] to
    // m_starts[k + 1]: a folder of 50,000 names is a few blocks, not a block
    // or two per name, and is looked up without chasing one per entry.
    std::string m_bytes;
    std::vector<size_t> m_starts;
    std::vector<Kind> m_kinds;
    // A place of the open addressing by the name's hash: the hash's high
    // bits above entry + 1, 0 where free. Names that only share the place
    // are told apart by those bits, without reading their bytes, which lie
    // anywhere in a large listing.
    static uint64_t slotOf(size_t hash, size_t entry) { return uint64_t(tagOf(hash)) << 32 | uint64_t(entry + 1); }
    static uint32_t tagOf(size_t hash) { return uint32_t(uint64_t(hash) >> 32); }
    std::vector<uint64_t> m_slots;
    bool m_read = false;
    bool m_missing = false;
};

} // namespace OstrelPlatform
