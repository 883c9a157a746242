#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

// One value bound to a statement or read from a row.
struct SServerDatabaseValue
{
    enum class eKind
    {
        Null,
        Integer,
        Text,
        Blob,
    };
    eKind kind = eKind::Null;
    int64_t integer = 0;
    std::string text; // text or blob bytes

    static SServerDatabaseValue Int(int64_t value) { return {eKind::Integer, value, {}}; }
    static SServerDatabaseValue Str(std::string value) { return {eKind::Text, 0, std::move(value)}; }
    static SServerDatabaseValue Bytes(std::string value) { return {eKind::Blob, 0, std::move(value)}; }
};

// The local servers' state on disk: one SQLite file, written in transactions (a change is on disk once its
// transaction has committed; a kill at any point leaves the last committed state). Every call runs on the
// caller's thread under the database's own lock, held for one statement or for a transaction whole, so one
// service's transaction never takes in another's statements. The services call it under their family's lock
// (LoopbackWebAPI.h), which comes before this one; they answer from the state they keep, so one connection is
// enough: its work is a few statements a change.
class CServerDatabase
{
public:
    using tValues = std::vector<SServerDatabaseValue>;
    using tRowReader = std::function<void(const tValues &row)>;

    CServerDatabase() = default;
    ~CServerDatabase();
    CServerDatabase(const CServerDatabase &) = delete;
    CServerDatabase &operator=(const CServerDatabase &) = delete;

    // Opens the file (made when missing, with the folder) and makes the missing tables; false with the reason
    // in error when it cannot, or when the file is damaged or cannot be written (then it is left as it was).
    bool Open(const std::string &path, std::string &error);
    bool IsOpen() const { return m_db != nullptr; }
    const std::string &GetPath() const { return m_path; }

    // Runs body in one transaction: committed when body returns true and every statement in it succeeded,
    // rolled back otherwise. False when nothing was committed.
    bool Transaction(const std::function<bool()> &body);
    // One statement with its values bound in order ("?" placeholders); false (and logged) on failure.
    bool Execute(const std::string &sql, const tValues &values = {});
    // The rows of a query, handed to reader one at a time.
    bool Query(const std::string &sql, const tValues &values, const tRowReader &reader);

private:
    bool ExecuteScript(const char *sql, std::string &error);
    // The first column of the first row a statement answers ("" when none); `ok` false when it failed.
    std::string FirstValue(const char *sql, bool &ok);
    // Refuses a file opened read-only or failing its quick check, before anything is written into it.
    bool CheckReadable(std::string &error);
    // Puts the journal beside the file, makes the missing tables and commits a write.
    bool CheckWritable(std::string &error);

    // Held for a statement, or a transaction with its statements (on the same thread).
    std::recursive_mutex m_mutex;
    sqlite3 *m_db = nullptr;
    std::string m_path;
    // Set when a statement inside the running transaction failed.
    bool m_failedInTransaction = false;
    bool m_inTransaction = false;
};
