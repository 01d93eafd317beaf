#pragma once

#include "Tovi_exceptions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A failure of the database; Code is SQLite's primary result code.
class ESqliteError : public EError
{
public:
    ESqliteError(std::string message, int code) : EError(std::move(message)), Code(code) {}
    int Code;
};

// One prepared statement. Parameters and columns count as SQLite counts them: parameters
// from 1, columns from 0.
class TSqliteStatement
{
public:
    TSqliteStatement(sqlite3* database, const char* sql);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    TSqliteStatement& Bind(int index, std::int64_t value);
    TSqliteStatement& Bind(int index, double value);
    // The bytes are copied.
    TSqliteStatement& Bind(int index, std::span<const unsigned char> bytes);
    // The text's bytes, as a blob: the record keeps names as the file system gave them.
    TSqliteStatement& Bind(int index, std::string_view text);
    // Runs on to the next row; false when there is none left. Raises ESqliteError.
    bool Step();
    // Ready to run again with new parameters.
    void Reset();

    std::int64_t Integer(int column) const;
    double Real(int column) const;
    // Valid until the next Step or Reset.
    std::span<const unsigned char> Blob(int column) const;
    // The column's bytes into an array of their size; false, leaving it as it was, for a blob
    // of any other size.
    template <std::size_t N> bool Blob(int column, std::array<unsigned char, N>& to) const
    {
        const auto bytes = Blob(column);
        if (bytes.size() != N)
            return false;
        std::copy(bytes.begin(), bytes.end(), to.begin());
        return true;
    }

private:
    void Check(int result) const;

    sqlite3* FDatabase;
    sqlite3_stmt* FStatement = nullptr;
};

// One connection to a database file, created when missing. Raises ESqliteError.
class TSqliteDatabase
{
public:
    explicit TSqliteDatabase(const std::string& fileName);
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    // Runs statements that return nothing of interest.
    void Execute(const char* sql);
    // The first column of the first row.
    std::int64_t QueryInteger(const char* sql);
    sqlite3* Handle() const { return FDatabase; }
    // The statement, prepared once and kept for the connection's life, reset and ready to bind:
    // for what is asked again and again. Asked for again, a statement still holding rows
    // starts over.
    TSqliteStatement& Prepared(const char* sql) const;
    // Resets every kept statement, so that none holds the database open for reading.
    void Finish() const;

private:
    sqlite3* FDatabase = nullptr;
    // By the address of their text, which is a literal's.
    mutable std::map<const char*, std::unique_ptr<TSqliteStatement>> FStatements;
};

// A write transaction that takes the database's write lock at once, so that a copy of the
// program drilling at the same time waits for it instead of failing part-way. Rolled back
// unless committed.
class TSqliteTransaction
{
public:
    explicit TSqliteTransaction(TSqliteDatabase& database);
    ~TSqliteTransaction();
    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

    void Commit();

private:
    TSqliteDatabase& FDatabase;
    bool FDone = false;
};
