/*
 * Keeps the local servers' state in one SQLite file and runs their SQL against it. Open must
 * succeed first: until it has set m_db, Query and Transaction return false. Query is the one path
 * for bound statements, and Execute and FirstValue go through it, while ExecuteScript runs fixed
 * SQL text without values. Transaction holds the recursive mutex around the caller's body, so
 * statements issued there re-enter Query on the same thread, and a failure among them is
 * remembered in m_failedInTransaction and prevents the commit.
 */
#include "servers/Database/ServerDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace
{
// Every table of the servers' state. Amounts are integers; bytes of stored files are blobs.
constexpr const char *kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (provider_key TEXT PRIMARY KEY, user_id TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (user_id TEXT PRIMARY KEY, display_name TEXT NOT NULL, providers TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (session_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,
  device TEXT NOT NULL DEFAULT '', expires_ms INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS nonce_runs (session_id TEXT NOT NULL, run TEXT NOT NULL, start INTEGER NOT NULL,
  highest INTEGER NOT NULL, PRIMARY KEY (session_id, run));
CREATE TABLE IF NOT EXISTS nonce_signatures (digest BLOB PRIMARY KEY, start INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS files (app_id INTEGER NOT NULL, user_id TEXT NOT NULL, name TEXT NOT NULL,
  bytes BLOB NOT NULL, etag TEXT NOT NULL, is_public INTEGER NOT NULL, plain INTEGER NOT NULL,
  PRIMARY KEY (app_id, user_id, name));
CREATE TABLE IF NOT EXISTS balances (holder TEXT NOT NULL, wallet TEXT NOT NULL, currency TEXT NOT NULL,
  value INTEGER NOT NULL, is_null INTEGER NOT NULL, PRIMARY KEY (holder, wallet, currency));
CREATE TABLE IF NOT EXISTS global_counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bank_changes (holder TEXT NOT NULL, change_id TEXT NOT NULL,
  PRIMARY KEY (holder, change_id));
CREATE TABLE IF NOT EXISTS bank_holders (holder TEXT PRIMARY KEY, user_id TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS guilds (guild_id TEXT PRIMARY KEY, record TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS chat_events (room TEXT NOT NULL, time INTEGER NOT NULL, element TEXT NOT NULL,
  PRIMARY KEY (room, time));
CREATE TABLE IF NOT EXISTS leaderboard_scores (board TEXT NOT NULL, user_id TEXT NOT NULL, score INTEGER NOT NULL,
  PRIMARY KEY (board, user_id));
CREATE TABLE IF NOT EXISTS leaderboard_submissions (applied TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS open_entrants (season_id TEXT NOT NULL, open_id TEXT NOT NULL, user_id TEXT NOT NULL,
  PRIMARY KEY (season_id, open_id, user_id));
CREATE TABLE IF NOT EXISTS open_withdrawals (season_id TEXT NOT NULL, open_id TEXT NOT NULL, user_id TEXT NOT NULL,
  PRIMARY KEY (season_id, open_id, user_id));
CREATE TABLE IF NOT EXISTS open_results (season_id TEXT NOT NULL, open_id TEXT NOT NULL, group_id TEXT NOT NULL,
  round_index INTEGER NOT NULL, match_index INTEGER NOT NULL, winner TEXT NOT NULL,
  PRIMARY KEY (season_id, open_id, group_id, round_index, match_index));
CREATE TABLE IF NOT EXISTS open_badges (season_id TEXT NOT NULL, open_id TEXT NOT NULL, user_id TEXT NOT NULL,
  badge TEXT NOT NULL, PRIMARY KEY (season_id, open_id, user_id));
)";

// A busy file (another process holding it) is waited for this long before a statement fails.
constexpr int kBusyTimeoutMS = 5000;
// The write-ahead log is cut back to this once it has been copied into the file: a large save leaves no log of
// its size behind.
constexpr const char *kJournalSizeLimit = "PRAGMA journal_size_limit=4194304;";

void LogDatabase(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "local servers database: %s: %s\n", what, detail.c_str());
}

// Fewer values than placeholders is accepted, since SQLite reads an unbound placeholder as NULL;
// one value too many fails with a range error and returns false.
bool Bind(sqlite3_stmt *statement, const CServerDatabase::tValues &values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        // SQLite numbers placeholders from 1, so values[0] goes to the first "?"; Column's index
        // counts from 0.
        const int index = static_cast<int>(i) + 1;
        const SServerDatabaseValue &value = values[i];
        int result = SQLITE_OK;
        switch (value.kind)
        {
        case SServerDatabaseValue::eKind::Null:
            result = sqlite3_bind_null(statement, index);
            break;
        case SServerDatabaseValue::eKind::Integer:
            result = sqlite3_bind_int64(statement, index, value.integer);
            break;
        case SServerDatabaseValue::eKind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the statement does
            // not depend on how long values lives. The explicit size keeps embedded zero bytes.
            result = sqlite3_bind_text(statement, index, value.text.data(), static_cast<int>(value.text.size()),
                                       SQLITE_TRANSIENT);
            break;
        case SServerDatabaseValue::eKind::Blob:
            // An empty string still has a non-null data pointer, so it is stored as a zero-length
            // blob and not as NULL, which a NOT NULL column would refuse.
            result = sqlite3_bind_blob(statement, index, value.text.data(), static_cast<int>(value.text.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
        if (result != SQLITE_OK)
            return false;
    }
    return true;
}

// Copies the value out, because SQLite's pointers are valid only until the next step, conversion
// or finalize of the statement.
SServerDatabaseValue Column(sqlite3_stmt *statement, int index)
{
    switch (sqlite3_column_type(statement, index))
    {
    case SQLITE_INTEGER:
        return SServerDatabaseValue::Int(sqlite3_column_int64(statement, index));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
    {
        // The pointer is null for a zero-length blob, so it is tested before a string is built
        // from it. The size is asked after the pointer, the order SQLite advises.
        const void *bytes = sqlite3_column_blob(statement, index);
        const int size = sqlite3_column_bytes(statement, index);
        return SServerDatabaseValue::Bytes(
            bytes != nullptr ? std::string(static_cast<const char *>(bytes), static_cast<size_t>(size)) : "");
    }
    // Text lands here, and so does a floating-point value, which SQLite converts to its text form.
    default:
    {
        const unsigned char *text = sqlite3_column_text(statement, index);
        const int size = sqlite3_column_bytes(statement, index);
        return SServerDatabaseValue::Str(
            text != nullptr ? std::string(reinterpret_cast<const char *>(text), static_cast<size_t>(size)) : "");
    }
    }
}
} // namespace

CServerDatabase::~CServerDatabase()
{
    if (m_db != nullptr)
        sqlite3_close(m_db);
}

// Runs every statement in sql in turn and stops at the first that fails. It neither takes the lock
// nor sets m_failedInTransaction; Transaction calls it with the lock already held.
bool CServerDatabase::ExecuteScript(const char *sql, std::string &error)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message != nullptr ? message : sqlite3_errmsg(m_db);
    // The message is allocated by SQLite and must be released by its own function, after the copy
    // into error; null is accepted.
    sqlite3_free(message);
    return false;
}

bool CServerDatabase::Open(const std::string &path, std::string &error)
{
    std::error_code folderError;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder to make. A failure here is not reported on its own:
    // opening the file then fails and gives the reason.
    if (!folder.empty())
        std::filesystem::create_directories(folder, folderError);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
    {
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually hands back a handle even when opening fails, and it has to be closed too,
        // after its message has been copied.
        sqlite3_close(db);
        return false;
    }
    // Set before the checks because they work through m_db; a refusal resets it to null, so IsOpen
    // stays false.
    m_db = db;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMS);
    // Checked before anything is written: a damaged or read-only file is refused as it is.
    if (!CheckReadable(error) || !CheckWritable(error))
    {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_path = path;
    return true;
}

std::string CServerDatabase::FirstValue(const char *sql, bool &ok)
{
    std::string value;
    ok = Query(sql, {}, [&value](const tValues &row) {
        // Integers become decimal text, so a user_version of 7 is returned as "7". Later rows are
        // still stepped through, but do not replace a value already found.
        if (value.empty() && !row.empty())
            value = row[0].kind == SServerDatabaseValue::eKind::Integer ? std::to_string(row[0].integer) : row[0].text;
    });
    return value;
}

bool CServerDatabase::CheckReadable(std::string &error)
{
    // SQLite opens a file it may not write read-only without saying so.
    if (sqlite3_db_readonly(m_db, "main") != 0)
    {
        error = "it can only be opened read-only";
        return false;
    }
    bool ok = false;
    const std::string answer = FirstValue("PRAGMA quick_check;", ok);
    if (!ok)
    {
        error = std::string("it cannot be read: ") + sqlite3_errmsg(m_db);
        return false;
    }
    if (answer != "ok")
    {
        error = "it is damaged (" + answer + ")";
        return false;
    }
    return true;
}

bool CServerDatabase::CheckWritable(std::string &error)
{
    // The journal makes each commit atomic; FULL syncs it, so a commit is on disk before the answer goes out.
    bool ok = false;
    const std::string mode = FirstValue("PRAGMA journal_mode=WAL;", ok);
    if (!ok || mode != "wal")
    {
        error = "its journal cannot be written beside it (journal mode " + mode + ")";
        return false;
    }
    if (!ExecuteScript("PRAGMA synchronous=FULL;", error) || !ExecuteScript(kJournalSizeLimit, error) ||
        !ExecuteScript(kSchema, error))
        return false;
    // A commit that writes, so that a file or folder refusing writes is found now, not at the first player's call.
    const std::string version = FirstValue("PRAGMA user_version;", ok);
    const std::string probe = "PRAGMA user_version=" + (version.empty() ? std::string("0") : version) + ";";
    if (!ok || !ExecuteScript(probe.c_str(), error))
    {
        error = "it cannot be written: " + error;
        return false;
    }
    return true;
}

bool CServerDatabase::Transaction(const std::function<bool()> &body)
{
    std::lock_guard lock(m_mutex);
    // The recursive mutex lets a nested call on the same thread through, so this flag is what
    // refuses it: SQLite's BEGIN does not nest. The nested body is not run.
    if (m_db == nullptr || m_inTransaction)
        return false;
    std::string error;
    // IMMEDIATE takes the write lock at once, so waiting for another process happens here, for up
    // to kBusyTimeoutMS, and not halfway through body.
    if (!ExecuteScript("BEGIN IMMEDIATE;", error))
    {
        LogDatabase("a transaction did not start", error);
        return false;
    }
    m_inTransaction = true;
    m_failedInTransaction = false;
    const bool wanted = body();
    m_inTransaction = false;
    // A body that ignores a failed Execute and returns true still does not commit. COMMIT itself
    // can fail, and then falls through to the rollback.
    if (wanted && !m_failedInTransaction && ExecuteScript("COMMIT;", error))
        return true;
    // Empty when body declined or a statement failed; Query has already logged the latter.
    if (!error.empty())
        LogDatabase("a transaction did not commit", error);
    std::string rollbackError;
    if (!ExecuteScript("ROLLBACK;", rollbackError))
        LogDatabase("a transaction did not roll back", rollbackError);
    return false;
}

bool CServerDatabase::Execute(const std::string &sql, const tValues &values)
{
    return Query(sql, values, nullptr);
}

// False can come after reader has already received some rows, so a caller should not treat those
// as the full answer.
bool CServerDatabase::Query(const std::string &sql, const tValues &values, const tRowReader &reader)
{
    std::lock_guard lock(m_mutex);
    if (m_db == nullptr)
        return false;
    sqlite3_stmt *statement = nullptr;
    // Only the first statement in sql is compiled. Bind runs only once there is a compiled
    // statement.
    bool ok = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) == SQLITE_OK &&
              Bind(statement, values);
    while (ok)
    {
        // A statement without rows, such as an INSERT, does its work in the first step and reports
        // SQLITE_DONE.
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
        {
            ok = false;
            break;
        }
        if (reader)
        {
            tValues row;
            const int columns = sqlite3_column_count(statement);
            for (int i = 0; i < columns; ++i)
                row.push_back(Column(statement, i));
            // Runs with the lock held and the statement still open, so a slow reader holds up
            // other threads' calls.
            reader(row);
        }
    }
    if (!ok)
    {
        // The message is taken before finalize or another call on the connection can replace it.
        LogDatabase("a statement failed", std::string(sqlite3_errmsg(m_db)) + " in: " + sql);
        if (m_inTransaction)
            m_failedInTransaction = true;
    }
    // Reached on failure too, where a null statement is harmless. A statement left open would make
    // sqlite3_close refuse to close the connection.
    sqlite3_finalize(statement);
    return ok;
}
