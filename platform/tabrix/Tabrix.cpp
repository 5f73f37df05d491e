/*
 * Runs SQL over one SQLite connection: the file is opened and checked, a text is prepared with its
 * values bound, and the statement is either run to its end or handed out as a cursor over its
 * rows. exec, execEach and selectQuery share prepare, which notes why it failed. A SelectQuery
 * writes a failed step to the same code through a pointer into its SqlDatabase, so that object
 * must outlive the stepping of its queries. The column getters answer a default unless the last
 * next() reached a row.
 */
#include "Tabrix.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace Tabrix
{
namespace
{

// Places are numbered from 1, as SQLite counts them. The number of values must match exactly: two
// values for a text with three parameters are refused, where SQLite would silently read the third
// as NULL.
bool bindAll(sqlite3_stmt* statement, const SqlParams& params)
{
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(statement))
        return false;
    int index = 1;
    for (const SqlValue& value : params) {
        int rc = SQLITE_OK;
        switch (value.kind()) {
        case SqlValue::Kind::Null:
            rc = sqlite3_bind_null(statement, index);
            break;
        case SqlValue::Kind::Integer:
            rc = sqlite3_bind_int64(statement, index, value.integer());
            break;
        case SqlValue::Kind::Real:
            rc = sqlite3_bind_double(statement, index, value.real());
            break;
        case SqlValue::Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as a query is still stepped after the
            // caller's parameters are gone.
            rc = sqlite3_bind_text(
                statement, index, value.text().data(), static_cast<int>(value.text().size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            return false;
        ++index;
    }
    return true;
}

} // namespace

SelectQuery::~SelectQuery()
{
    sqlite3_finalize(m_statement);
}

SelectQuery::SelectQuery(SelectQuery&& other) noexcept
    : m_statement(other.m_statement)
    , m_failureCode(other.m_failureCode)
    , m_onRow(other.m_onRow)
    , m_failed(other.m_failed)
{
    // The source gives the statement up, or both destructors would finalise it. Finalising null
    // does nothing, so an emptied query can be destroyed or assigned to.
    other.m_statement = nullptr;
    other.m_onRow = false;
}

SelectQuery& SelectQuery::operator=(SelectQuery&& other) noexcept
{
    // Without this check, assigning a query to itself would finalise the statement it goes on
    // using.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = other.m_statement;
        m_failureCode = other.m_failureCode;
        m_onRow = other.m_onRow;
        m_failed = other.m_failed;
        other.m_statement = nullptr;
        other.m_onRow = false;
    }
    return *this;
}

bool SelectQuery::next()
{
    m_onRow = false;
    // An error ends the query for good: another step would make SQLite start the statement over
    // from its first row.
    if (!m_statement || m_failed)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    if (rc != SQLITE_DONE) {
        m_failed = true;
        if (m_failureCode)
            *m_failureCode = sqlite3_extended_errcode(sqlite3_db_handle(m_statement));
    }
    return false;
}

// ASCII case is ignored, and of two columns with the same name the first is found. The names
// belong to the statement, so this works before the first next().
int SelectQuery::fieldIndex(const char* name) const
{
    if (!m_statement || !name)
        return -1;
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(m_statement, i);
        if (column && sqlite3_stricmp(column, name) == 0)
            return i;
    }
    return -1;
}

// The getters all pass through here, so the -1 that fieldIndex gives for an absent column reads as
// NULL, 0 or an empty text.
bool SelectQuery::hasRow(int field) const
{
    return m_onRow && field >= 0 && field < sqlite3_column_count(m_statement);
}

bool SelectQuery::isNull(int field) const
{
    return !hasRow(field) || sqlite3_column_type(m_statement, field) == SQLITE_NULL;
}

// A stored 4294967295 comes back as -1, for instance.
int32_t SelectQuery::getInt(int field) const
{
    // Wraps like a 32-bit store, so a value written unsigned reads back with the same bits.
    return static_cast<int32_t>(static_cast<uint32_t>(getInt64(field)));
}

int64_t SelectQuery::getInt64(int field) const
{
    return hasRow(field) ? sqlite3_column_int64(m_statement, field) : 0;
}

std::string SelectQuery::getString(int field) const
{
    return std::string(getStringView(field));
}

std::string_view SelectQuery::getStringView(int field) const
{
    if (!hasRow(field))
        return {};
    // The text is asked for before its length: the first call may convert the value, and the
    // length must be that of the converted bytes. Zero bytes inside the text are kept.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, field));
    const int length = sqlite3_column_bytes(m_statement, field);
    return text ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
}

double SelectQuery::getDouble(int field) const
{
    return hasRow(field) ? sqlite3_column_double(m_statement, field) : 0.0;
}

// To be asked before a getter that converts the same field, as SQLite leaves the reported type
// undefined after a conversion.
SelectQuery::StorageClass SelectQuery::storageClass(int field) const
{
    if (!hasRow(field))
        return StorageClass::Null;
    switch (sqlite3_column_type(m_statement, field)) {
    case SQLITE_INTEGER:
        return StorageClass::Integer;
    case SQLITE_FLOAT:
        return StorageClass::Real;
    case SQLITE_TEXT:
        return StorageClass::Text;
    case SQLITE_BLOB:
        return StorageClass::Blob;
    default:
        return StorageClass::Null;
    }
}

int64_t SelectQuery::getDateTime(int field, int64_t missingTime, DateTimeParser parseText) const
{
    if (!hasRow(field))
        return missingTime;
    switch (sqlite3_column_type(m_statement, field)) {
    case SQLITE_NULL:
        return missingTime;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // A real loses its fraction: 12.9 gives 12.
        return sqlite3_column_int64(m_statement, field);
    default:
        break;
    }
    // Texts and blobs both end here; what the parser answers is handed on as it is.
    const std::string text = getString(field);
    return text.empty() || !parseText ? missingTime : parseText(text);
}

SqlDatabase::~SqlDatabase()
{
    close();
}

// Links are followed, so a link and its target give the same identity. Every failure of stat gives
// none, not just a missing file.
std::optional<SqlDatabase::FileIdentity> SqlDatabase::identityOfPath(const std::string& utf8Path)
{
    struct stat status = {};
    if (::stat(utf8Path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity { uint64_t(status.st_dev), uint64_t(status.st_ino) };
}

bool SqlDatabase::open(const std::string& utf8Path, bool create, const std::string& key, int busyTimeoutMs)
{
    if (m_db)
        return false;
    // SQLite would take an empty path for a private temporary database, which has no path to
    // identify.
    if (!key.empty() || utf8Path.empty()) {
        m_openError = SQLITE_MISUSE;
        return false;
    }
    return openWithFlags(
        utf8Path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | threadingFlag(), busyTimeoutMs);
}

bool SqlDatabase::openForReading(const std::string& utf8Path, int busyTimeoutMs)
{
    if (m_db)
        return false;
    if (utf8Path.empty()) {
        m_openError = SQLITE_MISUSE;
        return false;
    }
    return openWithFlags(utf8Path, SQLITE_OPEN_READONLY | threadingFlag(), busyTimeoutMs);
}

// Read only while opening, so useFromOneThreadAtATime() changes nothing for a connection that is
// already open.
int SqlDatabase::threadingFlag() const
{
    return m_oneThreadAtATime ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
}

bool SqlDatabase::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

bool SqlDatabase::openWithFlags(const std::string& utf8Path, int flags, int busyTimeoutMs)
{
    // The file the connection holds open is the one the path named both
    // before and after the opening; the few tries cover a file replaced once
    // or twice meanwhile.
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::optional<FileIdentity> before = identityOfPath(utf8Path);
        sqlite3* db = openConnection(utf8Path, flags, busyTimeoutMs);
        if (!db)
            return false;
        const std::optional<FileIdentity> after = identityOfPath(utf8Path);
        // If file A gives way to B during the first try, A and B differ and the handle is closed;
        // the second try sees B twice and is kept. A file that was missing before and is there
        // afterwards was just created, and is accepted.
        if (after && (!before || *before == *after)) {
            m_openError = SQLITE_OK;
            m_failureCode = SQLITE_OK;
            m_identity = *after;
            m_db = db;
            return true;
        }
        sqlite3_close(db);
    }
    // Only a path that kept changing gets here, and lastFailure() reports it as InUse; a failed
    // opening has returned above with its own code.
    m_openError = SQLITE_BUSY;
    return false;
}

namespace
{
// SQLite counts every block it takes under one lock of the whole process,
// for statistics nothing here reads: threads reading at once would wait for
// each other at every row. Set once, before SQLite starts.
void leaveMemoryUncounted()
{
    // A local static is initialised once, even when two threads open at the same moment. The
    // result is dropped: if SQLite has already started, it refuses the setting and goes on
    // counting.
    static const bool configured = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
    (void)configured;
}
} // namespace

sqlite3* SqlDatabase::openConnection(const std::string& utf8Path, int flags, int busyTimeoutMs)
{
    leaveMemoryUncounted();
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(utf8Path.c_str(), &db, flags, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite mostly gives a handle even when the opening fails, and it must be closed; without
        // one, only the returned code is left to report.
        m_openError = db ? sqlite3_extended_errcode(db) : opened;
        sqlite3_close(db);
        return nullptr;
    }
    // Before the first statement: a file another connection holds for a
    // moment is waited for, not taken for one that cannot be read.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // No map, whatever the system's SQLite was built to default to. A file
    // that is not a database fails here rather than at the first query.
    if (sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_openError = sqlite3_extended_errcode(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

void SqlDatabase::close()
{
    if (!m_db)
        return;
    // With a query still alive, sqlite3_close would refuse; this form lets the connection linger
    // until its last statement is finalised.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_identity = FileIdentity();
}

// The caller owns the statement returned and must finalise it. Null means failure, with the reason
// noted unless the connection is closed or there is no text.
sqlite3_stmt* SqlDatabase::prepare(const char* sql, const SqlParams& params)
{
    if (!m_db || !sql)
        return nullptr;
    if (const int failure = m_failureForTesting ? m_failureForTesting(sql) : SQLITE_OK) {
        noteFailure(failure);
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, &tail) != SQLITE_OK || !statement) {
        noteFailure(sqlite3_extended_errcode(m_db));
        return nullptr;
    }
    // One statement per call: trailing text would otherwise be ignored silently.
    while (tail && (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';'))
        ++tail;
    // "SELECT 1; " passes, as only blanks and semicolons follow; "SELECT 1; SELECT 2" stops at the
    // second S and is refused.
    if ((tail && *tail) || !bindAll(statement, params)) {
        sqlite3_finalize(statement);
        noteFailure(SQLITE_MISUSE);
        return nullptr;
    }
    return statement;
}

// A text holding only a comment prepares with SQLITE_OK but gives no statement. Noting that 0
// would read as no failure, so it becomes SQLITE_ERROR.
void SqlDatabase::noteFailure(int code)
{
    m_failureCode = code != SQLITE_OK ? code : SQLITE_ERROR;
}

bool SqlDatabase::exec(const char* sql, const SqlParams& params, int* changes)
{
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement)
        return false;
    int rc = sqlite3_step(statement);
    // Rows a statement returns are stepped over unread, because it has finished only at
    // SQLITE_DONE.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        noteFailure(sqlite3_extended_errcode(m_db));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return false;
    if (changes)
        *changes = sqlite3_changes(m_db);
    return true;
}

// Opens no transaction of its own: when the third row fails, the first two stay written unless the
// caller rolls back. No rows at all is a success, and the text is then not even prepared.
bool SqlDatabase::execEach(const char* sql, const std::vector<SqlParams>& rows, std::vector<int64_t>* rowIds)
{
    if (rows.empty())
        return true;
    sqlite3_stmt* statement = prepare(sql, rows.front());
    if (!statement)
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        if (i > 0) {
            // prepare has bound the first row already. For later ones the reset comes first, since
            // SQLite refuses to bind to a statement that has been stepped and not reset.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            ok = bindAll(statement, rows[i]);
            if (!ok) {
                noteFailure(SQLITE_MISUSE);
                break;
            }
        }
        int rc = sqlite3_step(statement);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement);
        ok = rc == SQLITE_DONE;
        if (!ok)
            noteFailure(sqlite3_extended_errcode(m_db));
        // Appended to what the vector holds. A row that inserts nothing, as INSERT OR IGNORE may,
        // repeats the earlier id.
        if (ok && rowIds)
            rowIds->push_back(sqlite3_last_insert_rowid(m_db));
    }
    sqlite3_finalize(statement);
    return ok;
}

// IMMEDIATE takes the write lock here, so waiting for another writer happens before any work is
// done rather than at the first write. Transactions do not nest: a second begin() fails.
bool SqlDatabase::begin()
{
    return exec("BEGIN IMMEDIATE");
}

bool SqlDatabase::commit()
{
    return exec("COMMIT");
}

bool SqlDatabase::rollback()
{
    return exec("ROLLBACK");
}

// Asks SQLite itself rather than keeping a flag, since some errors, such as a full disk, can make
// it roll back on its own.
bool SqlDatabase::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

// When preparing fails, next() and failed() both answer false, as for an empty result; only
// isValid() tells the two apart.
SelectQuery SqlDatabase::selectQuery(const char* sql, const SqlParams& params)
{
    return SelectQuery(prepare(sql, params), &m_failureCode);
}

int64_t SqlDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Unlike the kept code, this text follows the connection's latest call, so it should be read
// before a rollback.
std::string SqlDatabase::lastError() const
{
    return m_db ? std::string(sqlite3_errmsg(m_db)) : std::string("database not open");
}

std::string SqlDatabase::resultText(int code)
{
    return sqlite3_errstr(code);
}

// After close() this falls back to the code of the opening, which is 0 if that succeeded.
int SqlDatabase::lastErrorCode() const
{
    return m_db ? m_failureCode : m_openError;
}

SqlDatabase::Failure SqlDatabase::lastFailure() const
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) is 0x205,
    // which leaves 5, SQLITE_BUSY, and so InUse.
    switch (lastErrorCode() & 0xff) {
    case SQLITE_OK:
        return Failure::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::InUse;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Failure::Damaged;
    case SQLITE_READONLY:
        return Failure::ReadOnly;
    default:
        return Failure::Other;
    }
}

} // namespace Tabrix
