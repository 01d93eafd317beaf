#pragma once

#include "Tovi_sqlite.h"

#include <string>

// A record as the program's first version wrote it: the card and review tables alone, at
// user_version 1, so that a test can show what a newer program adds to it and keeps.
inline void WriteFirstVersionRecord(const std::string& fileName)
{
    TSqliteDatabase database(fileName);
    database.Execute("CREATE TABLE card (key BLOB NOT NULL, reversed INTEGER NOT NULL,"
                     " stability REAL NOT NULL, difficulty REAL NOT NULL,"
                     " last_review INTEGER NOT NULL, due INTEGER NOT NULL,"
                     " reps INTEGER NOT NULL, lapses INTEGER NOT NULL,"
                     " PRIMARY KEY (key, reversed)) WITHOUT ROWID;"
                     "CREATE TABLE review (id INTEGER PRIMARY KEY,"
                     " key BLOB NOT NULL, reversed INTEGER NOT NULL, grade INTEGER NOT NULL,"
                     " elapsed_days INTEGER NOT NULL, duration INTEGER NOT NULL,"
                     " stability REAL NOT NULL, difficulty REAL NOT NULL, due INTEGER NOT NULL,"
                     " deck BLOB NOT NULL); PRAGMA user_version = 1;");
}
