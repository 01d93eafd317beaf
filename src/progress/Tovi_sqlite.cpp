/*
 * Wraps the SQLite C API in three classes: a connection opened read-write and created when
 * missing, prepared statements whose calls throw ESqliteError on any result other than success,
 * and an immediate write transaction that rolls back unless committed. The connection keeps a
 * cache of statements keyed by the address of their SQL text, and its destructor empties that
 * cache before closing, because statements must be finalized first. Errors carry SQLite's message
 * and the primary result code.
 */
#include "Tovi_sqlite.h"

#include <sqlite3.h>

namespace
{
[[noreturn]] void Raise(sqlite3* database, int result)
{
    // With a connection, its last error message is more precise; without one, only the generic
    // text for the code is available.
    const char* message = database ? sqlite3_errmsg(database) : sqlite3_errstr(result);
    // Extended result codes are switched on at open, so the mask keeps only the primary code:
    // SQLITE_BUSY_SNAPSHOT (517) becomes SQLITE_BUSY (5).
    throw ESqliteError(message, result & 0xFF);
}
} // namespace

TSqliteStatement::TSqliteStatement(sqlite3* database, const char* sql) : FDatabase(database)
{
    // A length of -1 reads the SQL up to its terminating null; only the first statement in the
    // text is compiled, and any tail is ignored.
    Check(sqlite3_prepare_v2(FDatabase, sql, -1, &FStatement, nullptr));
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(FStatement);
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::int64_t value)
{
    Check(sqlite3_bind_int64(FStatement, index, value));
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, double value)
{
    Check(sqlite3_bind_double(FStatement, index, value));
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::span<const unsigned char> bytes)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, so the caller's buffer
    // may go away at once.
    Check(sqlite3_bind_blob(FStatement, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

TSqliteStatement& TSqliteStatement::Bind(int index, std::string_view text)
{
    // Never a null pointer, which would bind NULL rather than no bytes.
    const char* const bytes = text.empty() ? "" : text.data();
    return Bind(index, std::span(reinterpret_cast<const unsigned char*>(bytes), text.size()));
}

bool TSqliteStatement::Step()
{
    const int result = sqlite3_step(FStatement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Resetting before the throw leaves the statement reusable and stops it holding the database.
    sqlite3_reset(FStatement);
    Raise(FDatabase, result);
}

void TSqliteStatement::Reset()
{
    sqlite3_reset(FStatement);
    // Clearing sets every parameter to NULL, so a value bound for an earlier run cannot carry into
    // the next.
    sqlite3_clear_bindings(FStatement);
}

std::int64_t TSqliteStatement::Integer(int column) const
{
    return sqlite3_column_int64(FStatement, column);
}

double TSqliteStatement::Real(int column) const
{
    return sqlite3_column_double(FStatement, column);
}

std::span<const unsigned char> TSqliteStatement::Blob(int column) const
{
    // A NULL column or a zero-length blob gives a null pointer with size 0, which makes an empty
    // span. The bytes are asked for after the pointer, in the order SQLite requires.
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(FStatement, column));
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(FStatement, column))};
}

void TSqliteStatement::Check(int result) const
{
    if (result != SQLITE_OK)
        Raise(FDatabase, result);
}

TSqliteDatabase::TSqliteDatabase(const std::string& fileName)
{
    const int result = sqlite3_open_v2(fileName.c_str(), &FDatabase,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK)
    {
        // A failed open can still allocate a handle. The message is copied before the close frees
        // it, and the close releases the handle.
        const ESqliteError error(FDatabase ? sqlite3_errmsg(FDatabase) : sqlite3_errstr(result),
                                 result & 0xFF);
        sqlite3_close(FDatabase);
        throw error;
    }
    sqlite3_extended_result_codes(FDatabase, 1);
}

TSqliteDatabase::~TSqliteDatabase()
{
    // Finalized first: a connection with statements left does not close.
    FStatements.clear();
    sqlite3_close(FDatabase);
}

TSqliteStatement& TSqliteDatabase::Prepared(const char* sql) const
{
    // For a new text, operator[] inserts an empty pointer, which is then filled. Equal SQL held at
    // two different addresses is prepared twice.
    auto& statement = FStatements[sql];
    if (!statement)
        statement = std::make_unique<TSqliteStatement>(FDatabase, sql);
    statement->Reset();
    return *statement;
}

void TSqliteDatabase::Finish() const
{
    for (auto& [sql, statement] : FStatements)
        statement->Reset();
}

void TSqliteDatabase::Execute(const char* sql)
{
    const int result = sqlite3_exec(FDatabase, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        Raise(FDatabase, result);
}

std::int64_t TSqliteDatabase::QueryInteger(const char* sql)
{
    // A one-off statement, finalized when it leaves scope; a query with no rows gives 0.
    TSqliteStatement statement(FDatabase, sql);
    return statement.Step() ? statement.Integer(0) : 0;
}

TSqliteTransaction::TSqliteTransaction(TSqliteDatabase& database) : FDatabase(database)
{
    FDatabase.Execute("BEGIN IMMEDIATE");
}

TSqliteTransaction::~TSqliteTransaction()
{
    // The rollback's result is ignored, since a destructor must not throw.
    if (!FDone)
        sqlite3_exec(FDatabase.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::Commit()
{
    // FDone is set only once COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    FDatabase.Execute("COMMIT");
    FDone = true;
}
