#include "App_ProgressRecord.h"

#include "Tovi_sqlite.h"

#include <QDateTime>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <unordered_set>

namespace
{
constexpr int SchemaVersion = 1;
constexpr int BusyTimeout = 10000; // milliseconds a second copy of the program waits its turn
// A record in write-ahead mode is never smaller than its first page once opened.
constexpr std::uintmax_t MinimumFileSize = 512;
// Reading a deck's records walks the whole card table: mapped, it is not copied page by page.
const char* const MapForReading = "PRAGMA mmap_size = 1073741824";

const char* const Schema =
    "CREATE TABLE IF NOT EXISTS card (key BLOB NOT NULL, reversed INTEGER NOT NULL,"
    " stability REAL NOT NULL, difficulty REAL NOT NULL,"
    " last_review INTEGER NOT NULL, due INTEGER NOT NULL,"
    " reps INTEGER NOT NULL, lapses INTEGER NOT NULL,"
    " PRIMARY KEY (key, reversed)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS review (id INTEGER PRIMARY KEY,"
    " key BLOB NOT NULL, reversed INTEGER NOT NULL, grade INTEGER NOT NULL,"
    " elapsed_days INTEGER NOT NULL, duration INTEGER NOT NULL,"
    " stability REAL NOT NULL, difficulty REAL NOT NULL, due INTEGER NOT NULL,"
    " deck BLOB NOT NULL);"
    "PRAGMA user_version = 1;";

// Kept apart from the schema of version 1, which it only adds to: an older program reading the
// file sees the tables it knows.
const char* const AliasSchema =
    "CREATE TABLE IF NOT EXISTS alias (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " old_key BLOB NOT NULL, new_key BLOB NOT NULL, created INTEGER NOT NULL,"
    " deck BLOB NOT NULL)";

// Kept apart like the aliases: one set of fitted parameters for the whole record.
const char* const ParametersSchema =
    "CREATE TABLE IF NOT EXISTS parameters (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " weights TEXT NOT NULL, fitted INTEGER NOT NULL, reviews INTEGER NOT NULL)";

// Kept apart like the aliases: when each card was forgotten in each direction, so that the
// reviews after a forget start a history of their own.
const char* const ForgetSchema =
    "CREATE TABLE IF NOT EXISTS forget (key BLOB NOT NULL, reversed INTEGER NOT NULL,"
    " time INTEGER NOT NULL, PRIMARY KEY (key, reversed, time)) WITHOUT ROWID";

// Each alias carried over looks its reviews up by key at every opening: without the index each
// one walks the whole review table. A new record has it from the start; on a record of years it
// takes minutes to make, so it is made apart from the record's own connection.
const char* const ReviewKeyIndex = "CREATE INDEX IF NOT EXISTS review_key ON review (key)";
// Memory for sorting the keys of a record of years: the less of it, the more often the sort
// goes to disk.
const char* const SortMemory = "PRAGMA cache_size = -65536; PRAGMA threads = 2";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Every digit of each weight, comma-separated on one line.
std::string WeightsText(const TFsrsWeights& weights)
{
    std::string text;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", weights[i]);
        if (i > 0)
            text += ',';
        text += number;
    }
    return text;
}

std::optional<TFsrsWeights> ParseWeights(std::span<const unsigned char> bytes)
{
    const char* at = reinterpret_cast<const char*>(bytes.data());
    const char* const end = at + bytes.size();
    TFsrsWeights weights{};
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        if (i > 0 && (at == end || *at++ != ','))
            return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, weights[i]);
        if (error != std::errc() || !std::isfinite(weights[i]))
            return std::nullopt;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return weights;
}

bool HasInSchema(sqlite3* database, const std::string& type, const std::string& name)
{
    // The names are the program's own: nothing from outside goes into the statement.
    const std::string sql =
        "SELECT 1 FROM sqlite_master WHERE type = '" + type + "' AND name = '" + name + "'";
    return TSqliteStatement(database, sql.c_str()).Step();
}

bool HasTable(sqlite3* database, const std::string& name)
{
    return HasInSchema(database, "table", name);
}

// A key is a hash already: its first bytes spread as well as any.
struct TKeyHash
{
    std::size_t operator()(const TCardKey& key) const
    {
        std::size_t hash = 0;
        std::memcpy(&hash, key.data(), sizeof hash);
        return hash;
    }
};

// The state under an alias's old key wins over the one under its new key.
bool IsNewer(const std::optional<TCardState>& old, const std::optional<TCardState>& now)
{
    return old && (!now || old->LastReview > now->LastReview);
}

using TCard = std::pair<TCardKey, TCardDirection>;
// When each card was forgotten in each direction, oldest first.
using TForgets = std::map<TCard, std::vector<std::int64_t>>;

TForgets ReadForgets(sqlite3* database)
{
    TForgets forgets;
    if (!HasTable(database, "forget"))
        return forgets;
    TSqliteStatement rows(database, "SELECT key, reversed, time FROM forget ORDER BY time");
    while (rows.Step())
    {
        TCard card;
        if (rows.Blob(0, card.first))
            forgets[{card.first, DirectionOf(rows.Integer(1) != 0)}].push_back(rows.Integer(2));
    }
    return forgets;
}

// When the card was last forgotten before the review, 0 if never; a forget at the review's own
// time came after it.
std::int64_t ForgottenBefore(const TForgets& forgets, const TCard& card, std::int64_t review)
{
    const auto found = forgets.find(card);
    if (found == forgets.end())
        return 0;
    const auto after = std::lower_bound(found->second.begin(), found->second.end(), review);
    return after == found->second.begin() ? 0 : *std::prev(after);
}

struct TCardReviews
{
    TCardKey Key{};
    TCardDirection Direction = TCardDirection::Forward;
    TFsrsHistory Reviews;
};

// Every usable review since its card's last forget, grouped by card and direction in the order
// of each one's first review: a forgotten card was learnt anew.
std::vector<TCardReviews> ReadReviews(sqlite3* database)
{
    std::map<TCard, std::int64_t> lastForget;
    for (const auto& [card, times] : ReadForgets(database))
        lastForget[card] = times.back();
    TSqliteStatement rows(database, "SELECT id, key, reversed, grade, elapsed_days, duration "
                                    "FROM review ORDER BY id");
    std::map<TCard, std::size_t> index;
    std::vector<TCardReviews> cards;
    std::vector<int> days;
    while (rows.Step())
    {
        const auto blob = rows.Blob(1);
        const std::int64_t id = rows.Integer(0);
        const std::int64_t grade = rows.Integer(3);
        const std::int64_t elapsed = rows.Integer(4);
        if (blob.size() != sizeof(TCardKey) || id <= 0 || id > TProgressRecord::LatestTime ||
            grade < 1 || grade > 4 || elapsed < 0 || elapsed > TFsrs::MaxInterval * 100 ||
            rows.Integer(5) < 0)
            continue;
        TCardKey key;
        std::copy(blob.begin(), blob.end(), key.begin());
        const TCardDirection direction = DirectionOf(rows.Integer(2) != 0);
        const auto forgotten = lastForget.find({key, direction});
        if (forgotten != lastForget.end() && id <= forgotten->second)
            continue;
        const auto [at, added] = index.try_emplace({key, direction}, cards.size());
        if (added)
        {
            cards.push_back({key, direction, {}});
            days.push_back(0);
        }
        // The learning day, counted from the card's first review as the scheduler counted it.
        int& day = days[at->second];
        day += cards[at->second].Reviews.empty() ? 0 : static_cast<int>(elapsed);
        cards[at->second].Reviews.push_back({id, static_cast<int>(grade), day});
    }
    return cards;
}

// The first name beside the file, made of its name and the suffix, that is free.
std::string FreeName(const std::string& fileName, const std::string& suffix)
{
    std::string name = fileName + suffix;
    for (int n = 2; std::filesystem::exists(name); ++n)
        name = fileName + suffix + "-" + std::to_string(n);
    return name;
}

std::int64_t Flag(TCardDirection direction)
{
    return DirectionIndex(direction);
}

// Walks the keys sorted beside rows that come in the same order: no lookup per row, and the
// deck's keys are read in order rather than at random.
class TKeyMatcher
{
public:
    explicit TKeyMatcher(const std::vector<TOrderedKey>& sorted)
        : FNext(sorted.begin()), FEnd(sorted.end())
    {
    }

    // Calls visit with the position of each key equal to this one, twins included.
    template <typename TVisit> void ForEachMatch(const TOrderedKey& key, TVisit&& visit)
    {
        while (FNext != FEnd && *FNext < key)
            ++FNext;
        for (; FNext != FEnd && FNext->IsSameKey(key); ++FNext)
            visit(static_cast<int>(FNext->Value));
    }

private:
    std::vector<TOrderedKey>::const_iterator FNext;
    std::vector<TOrderedKey>::const_iterator FEnd;
};

// Held for a whole scan, the connection's lock is not taken again for every column read.
std::unique_ptr<sqlite3_mutex, decltype(&sqlite3_mutex_leave)> HoldForScan(sqlite3* database)
{
    sqlite3_mutex* const lock = sqlite3_db_mutex(database);
    sqlite3_mutex_enter(lock);
    return {lock, sqlite3_mutex_leave};
}

// Calls visit with the key and state of each usable row of the direction, in key order.
template <typename TVisit>
void ForEachState(sqlite3* database, TCardDirection direction, TVisit&& visit)
{
    TSqliteStatement rows(database,
                          "SELECT key, stability, difficulty, last_review, due, reps, lapses "
                          "FROM card WHERE reversed = ? ORDER BY key");
    rows.Bind(1, Flag(direction));
    const auto held = HoldForScan(database);
    while (rows.Step())
    {
        const auto blob = rows.Blob(0);
        if (blob.size() != sizeof(TCardKey))
            continue;
        const TCardState state{{rows.Real(1), rows.Real(2)},
                               rows.Integer(3),
                               rows.Integer(4),
                               static_cast<int>(rows.Integer(5)),
                               static_cast<int>(rows.Integer(6))};
        if (TProgressRecord::IsUsable(state))
            visit(TOrderedKey::Of(blob.data()), state);
    }
}

// A connection of the caller's own that only reads; mapped, a walk over the whole record is
// not copied page by page, but every page walked counts as the program's memory until the
// connection closes.
std::unique_ptr<TSqliteDatabase> ReadingConnection(const std::string& fileName, bool mapped)
{
    auto database = std::make_unique<TSqliteDatabase>(fileName);
    sqlite3_busy_timeout(database->Handle(), BusyTimeout);
    if (mapped)
        database->Execute(MapForReading);
    return database;
}

std::vector<TCardKey> SortedOnce(std::span<const TCardKey> keys)
{
    std::vector<TCardKey> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

std::vector<TOrderedKey> ReadDueTimes(sqlite3* database, TCardDirection direction)
{
    std::vector<TOrderedKey> times;
    ForEachState(database, direction,
                 [&times](const TOrderedKey& key, const TCardState& state) {
                     times.push_back(TOrderedKey{key.High, key.Low, state.Due});
                 });
    return times;
}

QDate RecordDay(std::int64_t time)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time);
    return local.time().hour() < TProgressRecord::DayStartHour ? local.date().addDays(-1)
                                                               : local.date();
}
} // namespace

TOrderedKey TOrderedKey::Of(const unsigned char* key, std::int64_t value)
{
    return {BigEndian64(key), BigEndian64(key + 8), value};
}

TProgressRecord::TProgressRecord(const std::string& fileName) : FFileName(fileName)
{
    try
    {
        Open();
    }
    catch (const ESqliteError& error)
    {
        FDatabase.reset();
        throw EProgressError(FaultMessage("The program could not open the progress record.",
                                          FFileName, error.Message()));
    }
}

std::unique_ptr<TProgressRecord> TProgressRecord::OpenExisting(const std::string& fileName)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        throw EProgressError("There is no record of progress at " + Quoted(fileName) + ".");
    try
    {
        const auto database = ReadingConnection(fileName, true);
        const std::int64_t version = database->QueryInteger("PRAGMA user_version");
        if (version > SchemaVersion)
            throw EProgressError("The record " + Quoted(fileName) +
                                 " was written by a newer version of the program; it is left "
                                 "as it is.");
        if (version < SchemaVersion || !HasTable(database->Handle(), "review") ||
            !HasTable(database->Handle(), "card"))
            throw EProgressError(Quoted(fileName) + " is not a record of progress this program "
                                                    "can read.");
    }
    catch (const ESqliteError& sqliteError)
    {
        throw EProgressError(FaultMessage("The program could not open the progress record.",
                                          fileName, sqliteError.Message()),
                             sqliteError.Code);
    }
    return std::make_unique<TProgressRecord>(fileName);
}

TProgressRecord::~TProgressRecord() = default;

void TProgressRecord::Open()
{
    FDatabase = std::make_unique<TSqliteDatabase>(FFileName);
    sqlite3_busy_timeout(FDatabase->Handle(), BusyTimeout);
    std::int64_t version = 0;
    try
    {
        version = FDatabase->QueryInteger("PRAGMA user_version");
    }
    catch (const ESqliteError& error)
    {
        if (error.Code != SQLITE_NOTADB && error.Code != SQLITE_CORRUPT)
            throw;
        SetAside("is not a database");
        return;
    }
    if (version > SchemaVersion)
    {
        SetAside("was written by a newer version of the program");
        return;
    }
    FDatabase->Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    FDatabase->Execute(MapForReading);
    if (version < SchemaVersion)
        CreateSchema();
    FDatabase->Execute(AliasSchema);
    FDatabase->Execute(ForgetSchema);
}

// Keeps the file as it is under another name, with its write-ahead log, and starts afresh.
void TProgressRecord::SetAside(const std::string& why)
{
    FDatabase.reset();
    const std::string aside = FreeName(FFileName, ".old");
    std::error_code error;
    std::filesystem::rename(FFileName, aside, error);
    if (error)
        throw EProgressError(
            FaultMessage("The progress record " + why + " and cannot be set aside.", FFileName,
                         error.message()));
    if (std::filesystem::exists(FFileName + "-wal"))
        std::filesystem::rename(FFileName + "-wal", aside + "-wal", error);
    std::filesystem::remove(FFileName + "-shm", error);
    FNotice = "The progress file " + Quoted(FFileName) + " " + why + ". It was kept as " +
              Quoted(aside) + ", and a new record was started.";
    Open();
}

void TProgressRecord::CreateSchema()
{
    TSqliteTransaction transaction(*FDatabase);
    FDatabase->Execute(Schema);
    FDatabase->Execute(ReviewKeyIndex);
    transaction.Commit();
}

std::vector<std::optional<TCardState>> TProgressRecord::CardStates(std::span<const TCardKey> keys,
                                                                   TCardDirection direction) const
{
    std::vector<std::optional<TCardState>> states(keys.size());
    const std::vector<TOrderedKey> sorted = KeyOrder(keys);
    TKeyMatcher matcher(sorted);
    ForEachState(FDatabase->Handle(), direction,
                 [&](const TOrderedKey& key, const TCardState& state)
                 { matcher.ForEachMatch(key, [&](int index) { states[index] = state; }); });
    return states;
}

TDueCards TProgressRecord::DueCards(std::span<const TCardKey> keys, TCardDirection direction,
                                    std::int64_t now, int newCards) const
{
    return DueTable(keys, direction).DueCards(NextDayStart(now), newCards);
}

TProgressCounts TProgressRecord::Counts(std::span<const TCardKey> keys, TCardDirection direction,
                                        std::int64_t now) const
{
    return DueTable(keys, direction).Counts(NextDayStart(now));
}

TDueTable TProgressRecord::DueTable(std::span<const TCardKey> keys, TCardDirection direction) const
{
    return DueTable(KeyOrder(keys), direction, DueTimes(direction));
}

std::vector<TOrderedKey> TProgressRecord::KeyOrder(std::span<const TCardKey> keys)
{
    std::vector<TOrderedKey> sorted(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        sorted[i] = TOrderedKey::Of(keys[i].data(), static_cast<std::int64_t>(i));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::vector<TOrderedKey> TProgressRecord::DueTimes(TCardDirection direction) const
{
    return ReadDueTimes(FDatabase->Handle(), direction);
}

std::vector<TOrderedKey> TProgressRecord::DueTimes(const std::string& fileName,
                                                   TCardDirection direction)
{
    // Not mapped: the counts are read in the background while the learner reads the deck, and
    // copying the pages costs no more time than mapping them.
    return ReadDueTimes(ReadingConnection(fileName, false)->Handle(), direction);
}

TDueTable TProgressRecord::DueTable(const std::vector<TOrderedKey>& keys, TCardDirection direction,
                                    const std::vector<TOrderedKey>& times)
{
    std::vector<std::int64_t> due(keys.size(), TDueTable::NoRecord);
    TKeyMatcher matcher(keys);
    for (const TOrderedKey& time : times)
        matcher.ForEachMatch(time, [&](int index) { due[index] = time.Value; });
    std::vector<int> byKey(keys.size());
    std::transform(keys.begin(), keys.end(), byKey.begin(),
                   [](const TOrderedKey& key) { return static_cast<int>(key.Value); });
    return TDueTable(direction, std::move(due), std::move(byKey));
}

std::vector<TReviewRow> TProgressRecord::Reviews(std::span<const TCardKey> keys,
                                                 std::optional<TCardDirection> direction,
                                                 std::int64_t from) const
{
    // Compared as two numbers rather than sixteen bytes, each row's key is looked up sooner.
    const std::vector<TOrderedKey> sorted = KeyOrder(keys);
    const auto database = ReadingConnection(FFileName, true);
    // The direction, when given, is asked of SQLite: half the rows never reach us.
    TSqliteStatement rows(database->Handle(),
                          "SELECT id, key, reversed, grade, elapsed_days, duration, stability, "
                          "difficulty, due, deck FROM review "
                          "WHERE id >= ? AND reversed BETWEEN ? AND ? ORDER BY id");
    rows.Bind(1, from)
        .Bind(2, Flag(direction.value_or(TCardDirection::Forward)))
        .Bind(3, Flag(direction.value_or(TCardDirection::Reversed)));
    const TForgets forgets = ReadForgets(database->Handle());
    std::vector<TReviewRow> reviews;
    const auto held = HoldForScan(database->Handle());
    while (rows.Step())
    {
        TReviewRow row;
        if (!rows.Blob(1, row.Key) ||
            !std::binary_search(sorted.begin(), sorted.end(), TOrderedKey::Of(row.Key.data())))
            continue;
        const auto deck = rows.Blob(9);
        row.Id = rows.Integer(0);
        row.Direction = DirectionOf(rows.Integer(2) != 0);
        row.Grade = static_cast<TGrade>(rows.Integer(3));
        row.ElapsedDays = static_cast<int>(rows.Integer(4));
        row.Duration = rows.Integer(5);
        row.Memory = {rows.Real(6), rows.Real(7)};
        row.Due = rows.Integer(8);
        row.Deck.assign(deck.begin(), deck.end());
        row.Forgotten = ForgottenBefore(forgets, {row.Key, row.Direction}, row.Id);
        reviews.push_back(std::move(row));
    }
    return reviews;
}

TFsrsWeights TProgressRecord::Weights() const
{
    try
    {
        return Parameters().value_or(TFittedParameters{}).Weights;
    }
    catch (const ESqliteError&)
    {
        return TFsrs::DefaultWeights;
    }
}

std::optional<TFittedParameters> TProgressRecord::Parameters() const
{
    return ReadParameters(FDatabase->Handle());
}

std::optional<TFittedParameters> TProgressRecord::ReadParameters(sqlite3* database)
{
    if (!HasTable(database, "parameters"))
        return std::nullopt;
    TSqliteStatement row(database, "SELECT weights, fitted, reviews FROM parameters WHERE id = 1");
    if (!row.Step())
        return std::nullopt;
    const auto weights = ParseWeights(row.Blob(0));
    if (!weights)
        return std::nullopt;
    return TFittedParameters{TFsrs::Clip(*weights), row.Integer(1),
                             static_cast<int>(std::max<std::int64_t>(row.Integer(2), 0))};
}

void TProgressRecord::StoreParameters(sqlite3* database,
                                      const std::optional<TFittedParameters>& parameters)
{
    TSqliteStatement(database, ParametersSchema).Step();
    TSqliteStatement(database, "DELETE FROM parameters").Step();
    if (!parameters)
        return;
    TSqliteStatement row(database, "INSERT INTO parameters (id, weights, fitted, reviews) "
                                   "VALUES (1, CAST(? AS TEXT), ?, ?)");
    row.Bind(1, WeightsText(parameters->Weights))
        .Bind(2, parameters->Fitted)
        .Bind(3, std::int64_t{parameters->Reviews})
        .Step();
}

void TProgressRecord::SetParameters(const std::optional<TFittedParameters>& parameters)
{
    TSqliteTransaction transaction(*FDatabase);
    StoreParameters(FDatabase->Handle(), parameters);
    Recompute(parameters ? parameters->Weights : TFsrs::DefaultWeights);
    transaction.Commit();
}

// Replays each card's reviews with the weights; only stability and difficulty change.
void TProgressRecord::Recompute(const TFsrsWeights& weights)
{
    const TFsrs fsrs(0.9, weights);
    TSqliteStatement update(FDatabase->Handle(), "UPDATE card SET stability = ?, difficulty = ? "
                                                 "WHERE key = ? AND reversed = ?");
    for (const TCardReviews& card : ReadReviews(FDatabase->Handle()))
    {
        TMemoryState state;
        for (std::size_t i = 0; i < card.Reviews.size(); ++i)
        {
            const TFsrsReview& review = card.Reviews[i];
            const TGrade grade = static_cast<TGrade>(review.Grade);
            state = i == 0 ? fsrs.First(grade)
                           : fsrs.Next(state, review.Day - card.Reviews[i - 1].Day, grade);
        }
        update.Bind(1, state.Stability)
            .Bind(2, state.Difficulty)
            .Bind(3, card.Key)
            .Bind(4, Flag(card.Direction))
            .Step();
        update.Reset();
    }
}

std::vector<TFsrsHistory> TProgressRecord::Histories() const
{
    std::vector<TFsrsHistory> histories;
    for (TCardReviews& card : ReadReviews(FDatabase->Handle()))
        histories.push_back(std::move(card.Reviews));
    return histories;
}

TRecordedReview TProgressRecord::Review(const TCardKey& key, TCardDirection direction, TGrade grade,
                                        std::int64_t now, std::int64_t duration,
                                        const std::string& deck, const TFsrs& fsrs)
{
    try
    {
        TSqliteTransaction transaction(*FDatabase);
        TRecordedReview review;
        review.Before = State(key, direction);
        TCardState& after = review.After;
        const bool again = grade == TGrade::Again;
        int elapsed = 0;
        if (review.Before)
        {
            elapsed = std::max(0, DayNumber(now) - DayNumber(review.Before->LastReview));
            after.Memory = fsrs.Next(review.Before->Memory, elapsed, grade);
            after.Reps = review.Before->Reps + 1;
            after.Lapses = review.Before->Lapses + (again ? 1 : 0);
        }
        else
        {
            after.Memory = fsrs.First(grade);
            after.Reps = 1;
            after.Lapses = again ? 1 : 0;
        }
        after.LastReview = now;
        const int interval = fsrs.FuzzedInterval(after.Memory.Stability, elapsed,
                                                 TFsrs::FuzzSeed(key.data(), after.Reps));
        after.Due = now + interval * DayLength;
        WriteState(*FDatabase, key, direction, after);
        // A file whose tree is damaged may take a row that cannot be found again: the review is
        // not kept in it.
        const auto written = State(key, direction);
        if (!written || written->Due != after.Due || written->Reps != after.Reps)
            throw ESqliteError("the file is damaged", SQLITE_CORRUPT);
        // After the card's last forget even when the clock was set back since, so that it starts
        // the card's new history.
        const std::int64_t forgotten = LastForget(key, direction);
        review.Row = {NextReviewId(*FDatabase, std::max(now, forgotten + 1)),
                      key,
                      direction,
                      grade,
                      elapsed,
                      std::max<std::int64_t>(duration, 0),
                      after.Memory,
                      after.Due,
                      deck,
                      forgotten};
        if (!InsertReview(*FDatabase, review.Row))
            throw ESqliteError("the review's id is taken", SQLITE_CONSTRAINT);
        transaction.Commit();
        FWritten[DirectionIndex(direction)].push_back(key);
        DoWritten();
        return review;
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(
            FaultMessage("The program could not record the review.", FFileName, error.Message()),
            error.Code);
    }
}

void TProgressRecord::Undo(const TRecordedReview& review)
{
    try
    {
        TSqliteTransaction transaction(*FDatabase);
        RemoveReview(*FDatabase, review.Row.Id);
        if (review.Before)
            WriteState(*FDatabase, review.Row.Key, review.Row.Direction, *review.Before);
        else
            RemoveState(*FDatabase, review.Row.Key, review.Row.Direction);
        transaction.Commit();
        FWritten[DirectionIndex(review.Row.Direction)].push_back(review.Row.Key);
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(
            FaultMessage("The program could not take back the review.", FFileName, error.Message()),
            error.Code);
    }
    DoWritten();
}

void TProgressRecord::DoWritten()
{
    if (OnWritten)
        OnWritten();
}

void TProgressRecord::SetLockWait(int milliseconds)
{
    sqlite3_busy_timeout(FDatabase->Handle(), milliseconds);
}

bool TProgressRecord::SetAsideWhenDamaged(bool afterFault)
{
    // Asked before every review: one look at each file, and the header read only while the
    // log is empty, which it is only until the first write after opening.
    std::error_code logError;
    const auto logSize = std::filesystem::file_size(FFileName + "-wal", logError);
    const bool walGone = static_cast<bool>(logError);
    std::error_code error;
    const auto size = std::filesystem::file_size(FFileName, error);
    // With its log empty the file holds every page its header counts; while the log holds
    // frames, a checkpoint under way may not have written them all yet.
    const bool logEmpty = !walGone && logSize == 0;
    const bool cutShort =
        error || size < MinimumFileSize || (logEmpty && size < SizeInHeader(FFileName));
    if (walGone)
        SetAside("lost its write-ahead log while the program ran");
    else if (cutShort || (afterFault && !PassesCheck()))
        SetAside("was cut short or damaged while the program ran");
    else
        return false;
    return true;
}

// The size the file's own header gives, in bytes, when the header says it is to be trusted;
// 0 otherwise. A file shorter than that lost its end.
std::uintmax_t TProgressRecord::SizeInHeader(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    unsigned char header[100] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    // The page count is valid only while the change counter and its copy agree.
    if (qFromBigEndian<quint32>(header + 24) != qFromBigEndian<quint32>(header + 92))
        return 0;
    const quint16 pageSize = qFromBigEndian<quint16>(header + 16);
    return std::uintmax_t(pageSize == 1 ? 65536 : pageSize) * qFromBigEndian<quint32>(header + 28);
}

bool TProgressRecord::PassesCheck() const
{
    try
    {
        TSqliteStatement check(FDatabase->Handle(), "PRAGMA quick_check(1)");
        const auto text = check.Step() ? check.Blob(0) : std::span<const unsigned char>();
        return std::string(text.begin(), text.end()) == "ok";
    }
    catch (const ESqliteError& fault)
    {
        return fault.Code != SQLITE_CORRUPT && fault.Code != SQLITE_NOTADB;
    }
}

int TProgressRecord::Forget(std::span<const TCardKey> keys, std::int64_t now)
{
    const char* const failure = "The program could not forget the progress.";
    std::error_code error;
    if (!std::filesystem::is_regular_file(FFileName, error))
        throw EProgressError(FaultMessage(failure, FFileName, "the file is missing"));
    try
    {
        TSqliteTransaction transaction(*FDatabase);
        TSqliteStatement remove(FDatabase->Handle(), "DELETE FROM card WHERE key = ?");
        int removed = 0;
        // In key order, each page of the table is visited once.
        for (const TCardKey& key : SortedOnce(keys))
        {
            remove.Bind(1, key).Step();
            removed += sqlite3_changes(FDatabase->Handle());
            remove.Reset();
        }
        // A review recorded at a later time than now (the clock was set back since) still
        // comes before the forget.
        InsertForgets(*FDatabase, keys, std::max(now, NextReviewId(*FDatabase, now) - 1));
        transaction.Commit();
        ++FForgets;
        return removed;
    }
    catch (const ESqliteError& sqlite)
    {
        throw EProgressError(FaultMessage(failure, FFileName, sqlite.Message()));
    }
}

std::int64_t TProgressRecord::Changes() const
{
    // Forgetting many cards is read again whole rather than mended key by key.
    return FDatabase->QueryInteger("PRAGMA data_version") + FForgets;
}

std::string TProgressRecord::FaultMessage(const std::string& sentence, const std::string& fileName,
                                          const std::string& reason)
{
    std::string line = reason;
    if (!line.empty())
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    if (!line.empty() && line.back() != '.')
        line += '.';
    return sentence + "\n" + fileName + ": " + line;
}

// Only the day's reviews are read (the review ids are their times), never through the index of
// the keys, which would walk every review for the order; a card whose state counts no more
// reviews than the day gave it had its first that day.
std::vector<TCardKey> TProgressRecord::FirstReviewedSince(TCardDirection direction,
                                                          std::int64_t since) const
{
    TSqliteStatement rows(FDatabase->Handle(),
                          "SELECT r.key FROM review r NOT INDEXED JOIN card c"
                          " ON c.key = r.key AND c.reversed = r.reversed"
                          " WHERE r.id >= ? AND r.reversed = ?"
                          " GROUP BY r.key HAVING COUNT(*) >= MAX(c.reps) ORDER BY r.key");
    rows.Bind(1, since).Bind(2, Flag(direction));
    std::vector<TCardKey> keys;
    while (rows.Step())
    {
        TCardKey key{};
        if (rows.Blob(0, key))
            keys.push_back(key);
    }
    return keys;
}

int TProgressRecord::DayNumber(std::int64_t time)
{
    return static_cast<int>(RecordDay(time).toJulianDay());
}

std::int64_t TProgressRecord::DayStart(std::int64_t time)
{
    return QDateTime(RecordDay(time), QTime(DayStartHour, 0)).toMSecsSinceEpoch();
}

std::int64_t TProgressRecord::NextDayStart(std::int64_t time)
{
    return QDateTime(RecordDay(time).addDays(1), QTime(DayStartHour, 0)).toMSecsSinceEpoch();
}

bool TProgressRecord::IsUsable(const TCardState& state)
{
    return TFsrs::IsValid(state.Memory) && state.LastReview >= 0 &&
           state.LastReview <= LatestTime && state.Due >= 0 && state.Due <= LatestTime &&
           state.Reps >= 0 && state.Lapses >= 0;
}

bool TProgressRecord::IsDue(const TCardState& state, std::int64_t now)
{
    return state.Due <= NextDayStart(now);
}

std::optional<TCardState> TProgressRecord::State(const TCardKey& key,
                                                 TCardDirection direction) const
{
    return ReadState(*FDatabase, key, direction);
}

std::optional<TCardState> TProgressRecord::ReadState(const TSqliteDatabase& database,
                                                     const TCardKey& key, TCardDirection direction)
{
    TSqliteStatement& row =
        database.Prepared("SELECT stability, difficulty, last_review, due, reps, lapses FROM card "
                          "WHERE key = ? AND reversed = ?");
    if (!row.Bind(1, key).Bind(2, Flag(direction)).Step())
    {
        row.Reset();
        return std::nullopt;
    }
    const TCardState state{{row.Real(0), row.Real(1)},
                           row.Integer(2),
                           row.Integer(3),
                           static_cast<int>(row.Integer(4)),
                           static_cast<int>(row.Integer(5))};
    // Kept prepared, it must not hold the record open for reading.
    row.Reset();
    if (!IsUsable(state))
        return std::nullopt;
    return state;
}

void TProgressRecord::WriteState(TSqliteDatabase& database, const TCardKey& key,
                                 TCardDirection direction, const TCardState& state)
{
    database
        .Prepared("INSERT OR REPLACE INTO card (key, reversed, stability, difficulty, "
                  "last_review, due, reps, lapses) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, key)
        .Bind(2, Flag(direction))
        .Bind(3, state.Memory.Stability)
        .Bind(4, state.Memory.Difficulty)
        .Bind(5, state.LastReview)
        .Bind(6, state.Due)
        .Bind(7, std::int64_t{state.Reps})
        .Bind(8, std::int64_t{state.Lapses})
        .Step();
}

void TProgressRecord::RemoveState(TSqliteDatabase& database, const TCardKey& key,
                                  TCardDirection direction)
{
    database.Prepared("DELETE FROM card WHERE key = ? AND reversed = ?")
        .Bind(1, key)
        .Bind(2, Flag(direction))
        .Step();
}

std::int64_t TProgressRecord::NextReviewId(TSqliteDatabase& database, std::int64_t now)
{
    TSqliteStatement last(database.Handle(), "SELECT MAX(id) FROM review");
    last.Step();
    return std::max(now, last.Integer(0) + 1);
}

bool TProgressRecord::InsertReview(TSqliteDatabase& database, const TReviewRow& row)
{
    database
        .Prepared("INSERT OR IGNORE INTO review (id, key, reversed, grade, elapsed_days, "
                  "duration, stability, difficulty, due, deck) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, row.Id)
        .Bind(2, row.Key)
        .Bind(3, Flag(row.Direction))
        .Bind(4, std::int64_t{static_cast<int>(row.Grade)})
        .Bind(5, std::int64_t{row.ElapsedDays})
        .Bind(6, row.Duration)
        .Bind(7, row.Memory.Stability)
        .Bind(8, row.Memory.Difficulty)
        .Bind(9, row.Due)
        .Bind(10, row.Deck)
        .Step();
    return sqlite3_changes(database.Handle()) > 0;
}

void TProgressRecord::Reschedule(TSqliteDatabase& database, std::int64_t id, int elapsedDays,
                                 const TMemoryState& memory, std::int64_t due)
{
    database
        .Prepared("UPDATE review SET elapsed_days = ?, stability = ?, difficulty = ?, due = ? "
                  "WHERE id = ?")
        .Bind(1, std::int64_t{elapsedDays})
        .Bind(2, memory.Stability)
        .Bind(3, memory.Difficulty)
        .Bind(4, due)
        .Bind(5, id)
        .Step();
}

void TProgressRecord::RemoveReview(TSqliteDatabase& database, std::int64_t id)
{
    database.Prepared("DELETE FROM review WHERE id = ?").Bind(1, id).Step();
}

void TProgressRecord::InsertAliases(TSqliteDatabase& database, std::span<const TCardAlias> aliases,
                                    const std::string& deck, std::int64_t created)
{
    TSqliteStatement& insert = database.Prepared(
        "INSERT INTO alias (old_key, new_key, created, deck) VALUES (?, ?, ?, ?)");
    for (const TCardAlias& alias : aliases)
    {
        insert.Bind(1, alias.Old).Bind(2, alias.New).Bind(3, created).Bind(4, deck).Step();
        insert.Reset();
    }
}

void TProgressRecord::InsertForgets(TSqliteDatabase& database, std::span<const TCardKey> keys,
                                    std::int64_t time)
{
    // A sync folder's connection may reach a record this version has not opened yet.
    database.Execute(ForgetSchema);
    TSqliteStatement& insert =
        database.Prepared("INSERT OR IGNORE INTO forget (key, reversed, time) VALUES (?, ?, ?)");
    for (const TCardKey& key : SortedOnce(keys))
        for (const TCardDirection direction : CardDirections)
        {
            insert.Bind(1, key).Bind(2, Flag(direction)).Bind(3, time).Step();
            insert.Reset();
        }
}

std::int64_t TProgressRecord::LastForget(const TCardKey& key, TCardDirection direction) const
{
    TSqliteStatement& last = FDatabase->Prepared(
        "SELECT IFNULL(MAX(time), 0) FROM forget WHERE key = ? AND reversed = ?");
    last.Bind(1, key).Bind(2, Flag(direction)).Step();
    const std::int64_t time = last.Integer(0);
    last.Reset();
    return time;
}

void TProgressRecord::AddAliases(std::span<const TCardAlias> aliases, const std::string& deck,
                                 std::int64_t now)
{
    try
    {
        TSqliteTransaction transaction(*FDatabase);
        InsertAliases(*FDatabase, aliases, deck, now);
        transaction.Commit();
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(FaultMessage("The program could not keep the progress of the "
                                          "edited cards.",
                                          FFileName, error.Message()));
    }
    DoWritten();
}

std::vector<TCardAlias> TProgressRecord::Aliases() const
{
    return ReadAliases(FDatabase->Handle());
}

std::vector<TCardAlias> TProgressRecord::ReadAliases(sqlite3* database)
{
    TSqliteStatement rows(database, "SELECT old_key, new_key FROM alias ORDER BY id");
    std::vector<TCardAlias> aliases;
    while (rows.Step())
    {
        TCardAlias alias;
        if (rows.Blob(0, alias.Old) && rows.Blob(1, alias.New))
            aliases.push_back(alias);
    }
    return aliases;
}

std::vector<TProgressRecord::TCarry>
TProgressRecord::LeadingAliases(sqlite3* database, std::span<const TCardKey> deckKeys)
{
    const std::vector<TCardAlias> aliases = ReadAliases(database);
    if (aliases.empty())
        return {};
    // Hashed, as a deck of a million keys is looked through for each of them.
    std::unordered_set<TCardKey, TKeyHash> wanted;
    for (const TCardAlias& alias : aliases)
        wanted.insert({alias.Old, alias.New});
    std::set<TCardKey> held;
    for (const TCardKey& key : deckKeys)
        if (wanted.count(key) != 0)
            held.insert(key);
    // A key leads to the deck when the deck holds it or an alias leads from it to one that
    // does: so edits made one after another, never resolved in between, still follow.
    std::set<TCardKey> leads = held;
    for (bool grown = true; grown;)
    {
        grown = false;
        for (const TCardAlias& alias : aliases)
            if (leads.count(alias.New) != 0)
                grown |= leads.insert(alias.Old).second;
    }
    std::vector<TCarry> leading;
    for (const TCardAlias& alias : aliases)
        if (leads.count(alias.New) != 0 && alias.Old != alias.New)
            leading.push_back({alias, held.count(alias.Old) == 0});
    return leading;
}

bool TProgressRecord::HasAnyToCarry(const TSqliteDatabase& database,
                                    std::span<const TCarry> leading)
{
    return std::any_of(leading.begin(), leading.end(),
                       [&database](const TCarry& carry) { return HasToCarry(database, carry); });
}

bool TProgressRecord::HasToCarry(const TSqliteDatabase& database, const TCarry& carry)
{
    for (const TCardDirection direction : CardDirections)
        if (IsNewer(ReadState(database, carry.Alias.Old, direction),
                    ReadState(database, carry.Alias.New, direction)))
            return true;
    if (!carry.MoveReviews)
        return false;
    for (const char* const sql : {"SELECT 1 FROM review WHERE key = ? LIMIT 1",
                                  "SELECT 1 FROM forget WHERE key = ? LIMIT 1"})
    {
        TSqliteStatement& rows = database.Prepared(sql);
        const bool held = rows.Bind(1, carry.Alias.Old).Step();
        rows.Reset();
        if (held)
            return true;
    }
    return false;
}

bool TProgressRecord::HasAliasesToCarry(const std::string& fileName,
                                        std::span<const TCardKey> deckKeys)
{
    try
    {
        const auto database = ReadingConnection(fileName, false);
        return HasAnyToCarry(*database, LeadingAliases(database->Handle(), deckKeys));
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(CarryFault(fileName, error.Message()));
    }
}

std::string TProgressRecord::CarryFault(const std::string& fileName, const std::string& reason)
{
    return FaultMessage("The program could not carry the progress of the edited cards over.",
                        fileName, reason);
}

int TProgressRecord::ResolveAliases(std::span<const TCardKey> deckKeys)
{
    try
    {
        // Aliases carried over before change nothing: the write lock, which another copy of
        // the program may hold, is taken only when something is left to carry. Then every
        // alias is carried in order, so that a chain of edits passes the progress along.
        const std::vector<TCarry> leading = LeadingAliases(FDatabase->Handle(), deckKeys);
        if (!HasAnyToCarry(*FDatabase, leading))
            return 0;
        TSqliteTransaction transaction(*FDatabase);
        int changed = 0;
        for (const TCarry& carry : leading)
            changed += CarryOver(carry.Alias, carry.MoveReviews);
        transaction.Commit();
        return changed;
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(CarryFault(FFileName, error.Message()));
    }
}

bool TProgressRecord::HasReviewIndex() const
{
    return HasInSchema(FDatabase->Handle(), "index", "review_key");
}

void TProgressRecord::MakeReviewIndex(TSqliteDatabase& database, const std::string& fileName)
{
    try
    {
        database.Execute(SortMemory);
        database.Execute(ReviewKeyIndex);
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(CarryFault(fileName, error.Message()), error.Code);
    }
}

int TProgressRecord::CarryOver(const TCardAlias& alias, bool moveReviews)
{
    int changed = 0;
    for (const TCardDirection direction : CardDirections)
    {
        const std::optional<TCardState> old = State(alias.Old, direction);
        if (IsNewer(old, State(alias.New, direction)))
        {
            WriteState(*FDatabase, alias.New, direction, *old);
            FWritten[DirectionIndex(direction)].push_back(alias.New);
            ++changed;
        }
    }
    if (moveReviews)
    {
        TSqliteStatement move(FDatabase->Handle(), "UPDATE review SET key = ? WHERE key = ?");
        move.Bind(1, alias.New).Bind(2, alias.Old).Step();
        changed += sqlite3_changes(FDatabase->Handle());
        // The reviews' forgets go with them, or the history would join up again; one the new
        // key holds at the same time already is kept once.
        TSqliteStatement forgets(FDatabase->Handle(),
                                 "UPDATE OR IGNORE forget SET key = ? WHERE key = ?");
        forgets.Bind(1, alias.New).Bind(2, alias.Old).Step();
    }
    return changed;
}
