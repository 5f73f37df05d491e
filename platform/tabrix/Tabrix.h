// A small database layer over SQLite. Statement texts are fixed by the
// caller; values travel only as bound parameters, never inside the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Tabrix
{

// One statement parameter: null, a 64-bit integer, a real or a text (UTF-8).
class SqlValue
{
public:
    enum class Kind { Null, Integer, Real, Text };

    SqlValue() = default;
    SqlValue(int value)
        : m_kind(Kind::Integer)
        , m_integer(value)
    {
    }
    SqlValue(unsigned value)
        : m_kind(Kind::Integer)
        , m_integer(value)
    {
    }
    SqlValue(int64_t value)
        : m_kind(Kind::Integer)
        , m_integer(value)
    {
    }
    SqlValue(double value)
        : m_kind(Kind::Real)
        , m_real(value)
    {
    }
    SqlValue(std::string value)
        : m_kind(Kind::Text)
        , m_text(std::move(value))
    {
    }
    SqlValue(const char* value)
        : m_kind(value ? Kind::Text : Kind::Null)
        , m_text(value ? value : "")
    {
    }

    Kind kind() const { return m_kind; }
    int64_t integer() const { return m_integer; }
    double real() const { return m_real; }
    const std::string& text() const { return m_text; }

private:
    Kind m_kind = Kind::Null;
    int64_t m_integer = 0;
    double m_real = 0.0;
    std::string m_text;
};

using SqlParams = std::vector<SqlValue>;

// The rows of one query, placed before the first row. Move-only; the
// statement is finalised when the query goes away, which is before its
// database goes.
class SelectQuery
{
public:
    SelectQuery() = default;
    ~SelectQuery();
    SelectQuery(SelectQuery&& other) noexcept;
    SelectQuery& operator=(SelectQuery&& other) noexcept;
    SelectQuery(const SelectQuery&) = delete;
    SelectQuery& operator=(const SelectQuery&) = delete;

    // False when the statement could not be prepared or bound.
    bool isValid() const { return m_statement != nullptr; }
    // Moves to the next row; false after the last one or on an error
    // (failed() then tells which).
    bool next();
    bool failed() const { return m_failed; }

    // Index of a result column by its name, -1 when there is none.
    int fieldIndex(const char* name) const;
    // The indexes of several columns, looked up once before the rows are
    // read; index the result with the caller's own column enum.
    template <size_t N> std::array<int, N> fieldIndexes(const char* const (&names)[N]) const
    {
        std::array<int, N> fields {};
        for (size_t i = 0; i < N; ++i)
            fields[i] = fieldIndex(names[i]);
        return fields;
    }
    bool isNull(int field) const;
    int32_t getInt(int field) const;
    int64_t getInt64(int field) const;
    std::string getString(int field) const;
    // The same text without a copy: valid until the query moves to another row.
    std::string_view getStringView(int field) const;
    double getDouble(int field) const;
    // How the current row stores a column, for callers that order rows the
    // way SQLite does: NULL first, then numbers, then texts, then blobs.
    enum class StorageClass { Null, Integer, Real, Text, Blob };
    StorageClass storageClass(int field) const;
    // A date-time column as seconds since 1970: an integer column as it is,
    // a text through the caller's parser of local date-time texts; NULL or
    // an empty text gives missingTime.
    using DateTimeParser = int64_t (*)(const std::string& text);
    int64_t getDateTime(int field, int64_t missingTime, DateTimeParser parseText) const;

private:
    friend class SqlDatabase;
    SelectQuery(sqlite3_stmt* statement, int* failureCode)
        : m_statement(statement)
        , m_failureCode(failureCode)
    {
    }
    bool hasRow(int field) const;

    sqlite3_stmt* m_statement = nullptr;
    // Where the database that made the query keeps its last failure.
    int* m_failureCode = nullptr;
    bool m_onRow = false;
    bool m_failed = false;
};

// One connection to one database file. Used by one thread at a time.
class SqlDatabase
{
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // How long a statement waits for a file another connection holds.
    static constexpr int kBusyTimeoutMs = 2000;

    // Opens the file at the UTF-8 path for reading and writing; with create
    // a missing file is created. A non-empty key is refused: this layer
    // stores no encrypted databases. busyTimeoutMs: how long this
    // connection's statements wait for a file another one holds (0: not at all).
    // Pages are read with plain reads, never through a memory map: a disk
    // that fails or a file another program shortens then fails a statement
    // instead of ending the process. A path that names another file after
    // the opening than before it (another program put a file in its place
    // meanwhile) is opened again; one that keeps changing fails as in use.
    bool open(const std::string& utf8Path, bool create, const std::string& key, int busyTimeoutMs = kBusyTimeoutMs);
    // Opens an existing file for reading only: every statement that would
    // write fails as on a read-only disk.
    bool openForReading(const std::string& utf8Path, int busyTimeoutMs = kBusyTimeoutMs);
    // Asked before the opening, for a connection that no two threads ever
    // use at once: SQLite then takes no lock of its own around each call,
    // which reading a large table row by row pays a dozen times a row.
    void useFromOneThreadAtATime() { m_oneThreadAtATime = true; }
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Which file the connection reads, by its device and inode: a file put
    // in place of another under the same path differs here. Zero while none
    // is open.
    struct FileIdentity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FileIdentity& other) const
        {
            return device == other.device && inode == other.inode;
        }
        bool operator!=(const FileIdentity& other) const { return !(*this == other); }
    };
    FileIdentity fileIdentity() const { return m_identity; }
    // The identity of the file a path names now; none when there is none.
    static std::optional<FileIdentity> identityOfPath(const std::string& utf8Path);
    // The open file can only be read: opened so, or the system lets this
    // process only read it (a read-only disk, a file it may not write).
    bool isReadOnly() const;

    // Runs one statement with its parameters bound in order. changes, when
    // given, receives the number of rows the statement changed.
    bool exec(const char* sql, const SqlParams& params = {}, int* changes = nullptr);
    // Runs one statement once per parameter row, prepared once. Stops at the
    // first row that fails and answers false; rowIds, when given, receives
    // the last inserted row id after each row that ran.
    bool execEach(const char* sql, const std::vector<SqlParams>& rows, std::vector<int64_t>* rowIds = nullptr);
    bool begin();
    bool commit();
    bool rollback();
    // True inside begin() ... commit()/rollback().
    bool inTransaction() const;

    SelectQuery selectQuery(const char* sql, const SqlParams& params = {});
    int64_t lastInsertRowId() const;
    // The last error text of the connection.
    std::string lastError() const;
    // SQLite's extended result code of the connection's last failed call
    // (a statement, a query's row or a transaction step), kept through the
    // calls that succeed after it, such as the rollback that follows; or of
    // the failed open while none is open. 0 when nothing failed since the open.
    int lastErrorCode() const;
    // What that code says of the file: held by another connection (busy or
    // locked), damaged (not a database, or corrupt), a write refused because
    // the file can only be read (a read-only disk or file, or a connection
    // opened for reading), or any other failure such as a file or folder
    // that cannot be read, or an I/O error. Told by the code alone, never by
    // the message.
    enum class Failure { None, InUse, Damaged, ReadOnly, Other };
    Failure lastFailure() const;
    // SQLite's own words for a result code ("database or disk is full").
    static std::string resultText(int code);

    // Test seam of this connection: asked with each statement's text before
    // it is prepared; a non-zero SQLite result code makes the statement
    // fail with that code. Null: no statement fails on purpose.
    using FailureForTesting = int (*)(const char* sql);
    void setFailureForTesting(FailureForTesting failure) { m_failureForTesting = failure; }

private:
    bool openWithFlags(const std::string& utf8Path, int flags, int busyTimeoutMs);
    int threadingFlag() const;
    // One opening of the file, its first statement run; null on failure.
    sqlite3* openConnection(const std::string& utf8Path, int flags, int busyTimeoutMs);
    sqlite3_stmt* prepare(const char* sql, const SqlParams& params);
    void noteFailure(int code);

    sqlite3* m_db = nullptr;
    int m_openError = 0;
    int m_failureCode = 0;
    FileIdentity m_identity;
    bool m_oneThreadAtATime = false;
    FailureForTesting m_failureForTesting = nullptr;
};

} // namespace Tabrix
