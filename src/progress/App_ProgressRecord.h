#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"
#include "App_DueTable.h"
#include "App_FsrsOptimizer.h"
#include "Tovi_exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TSqliteDatabase;
struct sqlite3;

// The record cannot be kept: the message says why.
class EProgressError : public EError
{
public:
    explicit EProgressError(std::string message, int code = 0)
        : EError(std::move(message)), Code(code)
    {
    }
    int Code; // the database's primary result code when it failed; 0 otherwise
};

// What the record holds of one card in one direction. Times are Unix time in milliseconds.
struct TCardState
{
    TMemoryState Memory;
    std::int64_t LastReview = 0;
    std::int64_t Due = 0;
    int Reps = 0;   // reviews in this direction
    int Lapses = 0; // of them graded Again
};

// A card's key as two big-endian halves, which compare as the record orders its keys, with a
// number that goes with it: the card's position in its deck, or when it falls due.
struct TOrderedKey
{
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    std::int64_t Value = 0;

    static TOrderedKey Of(const unsigned char* key, std::int64_t value = 0);
    bool operator<(const TOrderedKey& other) const
    {
        return High != other.High ? High < other.High : Low < other.Low;
    }
    bool IsSameKey(const TOrderedKey& other) const
    {
        return High == other.High && Low == other.Low;
    }
};

// One row of the review table: the grade given, with the state it left. Read back as it was
// stored, so a grade may be outside the three when another program wrote the row.
struct TReviewRow
{
    std::int64_t Id = 0; // Unix time in milliseconds, made unique
    TCardKey Key{};
    TCardDirection Direction = TCardDirection::Forward;
    TGrade Grade = TGrade::Good;
    int ElapsedDays = 0;
    std::int64_t Duration = 0; // milliseconds from question to answer
    TMemoryState Memory;
    std::int64_t Due = 0;
    std::string Deck; // the deck file's path
    // When the card was last forgotten in this direction before this review, 0 if never: a
    // review after a forget starts the card's history over.
    std::int64_t Forgotten = 0;
};

// The memory model's parameters as the record keeps them: one set for the whole record, with
// when it was fitted (Unix ms) and to how many reviews.
struct TFittedParameters
{
    TFsrsWeights Weights = TFsrs::DefaultWeights;
    std::int64_t Fitted = 0;
    int Reviews = 0;
};

// One review as recorded, with what it replaced, so that it can be taken back.
struct TRecordedReview
{
    TReviewRow Row;
    std::optional<TCardState> Before;
    TCardState After;
};

// The learner's record: Progress.db, a SQLite database whose schema is public. Every review
// is one short transaction; a copy of the program drilling at the same time waits its turn.
// A day starts at 04:00 local time. A row holding impossible values (not a number, a stability
// or difficulty out of range, a date beyond the year 2200) counts as no record.
class TProgressRecord
{
public:
    // Opens the database, creating it when missing. A file that is not a database, or one
    // written by a newer version of the program, is renamed aside, untouched, and a fresh
    // one takes its place; GetNotice then says so. Raises EProgressError when no database
    // can be kept there at all.
    explicit TProgressRecord(const std::string& fileName);
    // Opens a record that is there and one this program wrote; a missing, newer or foreign file
    // raises EProgressError and is left as it is, never made or set aside.
    static std::unique_ptr<TProgressRecord> OpenExisting(const std::string& fileName);
    virtual ~TProgressRecord();
    TProgressRecord(const TProgressRecord&) = delete;
    TProgressRecord& operator=(const TProgressRecord&) = delete;

    const std::string& GetFileName() const { return FFileName; }
    // A review, a review taken back or aliases were committed: a sync folder writes them out.
    std::function<void()> OnWritten;
    // What had to be done to open the record, for the user; empty when nothing.
    const std::string& GetNotice() const { return FNotice; }

    // The state of each card in that direction, at the position of its key; none for a card
    // without a usable record.
    std::vector<std::optional<TCardState>> CardStates(std::span<const TCardKey> keys,
                                                      TCardDirection direction) const;
    // The cards of an exam of what is due at the time given: those due by the next day's
    // start, most overdue first, then up to newCards without a record.
    TDueCards DueCards(std::span<const TCardKey> keys, TCardDirection direction, std::int64_t now,
                       int newCards) const;
    TProgressCounts Counts(std::span<const TCardKey> keys, TCardDirection direction,
                           std::int64_t now) const;
    // When each of the cards falls due in that direction, read in one pass.
    TDueTable DueTable(std::span<const TCardKey> keys, TCardDirection direction) const;
    // The same in two halves that need not wait for each other: the deck's keys in key order,
    // with their positions, and when each card with a usable record in that direction falls
    // due, in key order.
    static std::vector<TOrderedKey> KeyOrder(std::span<const TCardKey> keys);
    std::vector<TOrderedKey> DueTimes(TCardDirection direction) const;
    // The same through a connection of the caller's own, which only reads: for another thread.
    static std::vector<TOrderedKey> DueTimes(const std::string& fileName, TCardDirection direction);
    static TDueTable DueTable(const std::vector<TOrderedKey>& keys, TCardDirection direction,
                              const std::vector<TOrderedKey>& times);
    // The card's usable state in that direction; none without one.
    std::optional<TCardState> State(const TCardKey& key, TCardDirection direction) const;
    // The reviews of these cards from the time given on, oldest first: in both directions, or
    // in the one given. Read through a connection of their own, so that another thread may
    // read them while the record is in use. Raises ESqliteError.
    std::vector<TReviewRow> Reviews(std::span<const TCardKey> keys,
                                    std::optional<TCardDirection> direction = std::nullopt,
                                    std::int64_t from = 0) const;

    // The memory model's parameters kept in the record; the defaults when none are kept or
    // they cannot be read.
    TFsrsWeights Weights() const;
    // The fitted parameters kept, none when the record uses the defaults. Raises ESqliteError.
    std::optional<TFittedParameters> Parameters() const;
    // Keeps the parameters, or none for the defaults, and recomputes every card's memory state
    // from its reviews with them, in one transaction; due dates stay as they are. Raises
    // ESqliteError, and the record stays as it was.
    void SetParameters(const std::optional<TFittedParameters>& parameters);
    // Every usable review, one history per card and direction. Raises ESqliteError.
    std::vector<TFsrsHistory> Histories() const;
    // The parameters as a database keeps them, for a connection of another unit (a set that
    // cannot be used counts as none); Store writes them, or none, and nothing else.
    static std::optional<TFittedParameters> ReadParameters(sqlite3* database);
    static void StoreParameters(sqlite3* database,
                                const std::optional<TFittedParameters>& parameters);
    // The keys, in key order, of the cards in that direction whose every review, and so their
    // first, came at or after the time given: the cards a day introduced when given its start.
    std::vector<TCardKey> FirstReviewedSince(TCardDirection direction, std::int64_t since) const;

    // Grades the card now, schedules it and commits the review. Raises EProgressError.
    TRecordedReview Review(const TCardKey& key, TCardDirection direction, TGrade grade,
                           std::int64_t now, std::int64_t duration, const std::string& deck,
                           const TFsrs& fsrs);
    // Takes the review back: its row goes and the card's state before it returns.
    void Undo(const TRecordedReview& review);
    // Removes the cards' states in both directions; their reviews stay, and when they were
    // forgotten is kept, so that their next reviews start a history of their own. Returns the
    // rows removed. Raises EProgressError.
    int Forget(std::span<const TCardKey> keys, std::int64_t now);

    // The keys whose state this record has written in that direction, oldest first, so that
    // what was read before can be brought up to date.
    const std::vector<TCardKey>& Written(TCardDirection direction) const
    {
        return FWritten[DirectionIndex(direction)];
    }
    // How long a write waits for another copy of the program to let go of the record before it
    // fails with the code SQLITE_BUSY; 10 s until set.
    void SetLockWait(int milliseconds);
    // Whether the file was damaged under the open record: its write-ahead log gone, the file
    // cut short or, after a fault, failing its check. A damaged file is set aside, with what
    // this connection still holds written back into it, and a new record is started; GetNotice
    // says so. Raises EProgressError when it cannot be set aside.
    bool SetAsideWhenDamaged(bool afterFault);

    // Changes when what was read before may be out of date beyond what Written tells: a copy
    // of the program, or any other connection to the file, committed, or cards were forgotten.
    std::int64_t Changes() const;

    // Aliases: an edit that changes cards' keys first writes, in one transaction, an entry
    // for each (old key to new key, for both directions of the card), and only then puts the
    // deck file with the new keys in place; Undo writes the reverse entries the same way. The
    // entries stay, each with its time and deck, so that a copy of the record elsewhere can
    // be told of them. Raises EProgressError.
    void AddAliases(std::span<const TCardAlias> aliases, const std::string& deck, std::int64_t now);
    // Carries the progress of every alias whose new key the deck holds over to that key:
    // the newer card state of the two wins, and the reviews move along when the deck no
    // longer holds the old key (a twin that keeps it keeps them). Call it with the deck's
    // keys after opening a deck and after each edit; it may run any number of times, so a
    // deck renamed into place before a crash still finds its progress. Returns how many card
    // states and reviews changed. Raises EProgressError.
    int ResolveAliases(std::span<const TCardKey> deckKeys);
    // Whether ResolveAliases would change anything, read through a connection of its own that
    // takes no lock: for another thread, so that the window's waits only when something is
    // left to carry. Raises EProgressError.
    static bool HasAliasesToCarry(const std::string& fileName, std::span<const TCardKey> deckKeys);
    // Whether the reviews can be looked up by key, which carrying aliases over takes: a record
    // made before this version lacks it until MakeReviewIndex ran.
    bool HasReviewIndex() const;
    // Makes that index through the connection given, which may take minutes on a record of
    // years: for another thread, whose connection sqlite3_interrupt stops. Raises EProgressError
    // (with the code SQLITE_INTERRUPT when stopped).
    static void MakeReviewIndex(TSqliteDatabase& database, const std::string& fileName);
    // Every alias entry, oldest first.
    std::vector<TCardAlias> Aliases() const;
    // The message for a fault of the record's file: the sentence, then a line naming the file
    // and the reason, as the messages of the other files say theirs.
    static std::string FaultMessage(const std::string& sentence, const std::string& fileName,
                                    const std::string& reason);
    // The same for carrying the progress of edited cards over.
    static std::string CarryFault(const std::string& fileName, const std::string& reason);

    // The record's writes through the connection given, inside its transaction: a sync folder
    // applies what other machines did through a connection of its own. Raise ESqliteError.
    static void WriteState(TSqliteDatabase& database, const TCardKey& key, TCardDirection direction,
                           const TCardState& state);
    static void RemoveState(TSqliteDatabase& database, const TCardKey& key,
                            TCardDirection direction);
    // False, writing nothing, when the row's id is taken.
    static bool InsertReview(TSqliteDatabase& database, const TReviewRow& row);
    // The time given, or the first id above every review's when that is later.
    static std::int64_t NextReviewId(TSqliteDatabase& database, std::int64_t now);
    // The review's days since the one before and the state it left, as worked out again.
    static void Reschedule(TSqliteDatabase& database, std::int64_t id, int elapsedDays,
                           const TMemoryState& memory, std::int64_t due);
    static void RemoveReview(TSqliteDatabase& database, std::int64_t id);
    static void InsertAliases(TSqliteDatabase& database, std::span<const TCardAlias> aliases,
                              const std::string& deck, std::int64_t created);
    // Keeps that the cards were forgotten, in both directions, at the time given; a forget
    // kept before at that time is kept once.
    static void InsertForgets(TSqliteDatabase& database, std::span<const TCardKey> keys,
                              std::int64_t time);

    // The hour, local time, at which a learning day starts.
    static constexpr int DayStartHour = 4;
    // Milliseconds in a day, the shortest time a review puts off its card.
    static constexpr std::int64_t DayLength = 24LL * 60 * 60 * 1000;
    // Whole days since a fixed day, for a day that starts at 04:00 local time.
    static int DayNumber(std::int64_t time);
    // When the day holding the time started.
    static std::int64_t DayStart(std::int64_t time);
    // When the day after the one holding the time starts.
    static std::int64_t NextDayStart(std::int64_t time);
    static bool IsUsable(const TCardState& state);
    // 1 January 2200: a later time in the record is not one this program wrote.
    static constexpr std::int64_t LatestTime = 7258118400000LL;
    static bool IsDue(const TCardState& state, std::int64_t now);

protected:
    virtual void DoWritten();

private:
    void Open();
    void SetAside(const std::string& why);
    bool PassesCheck() const;
    static std::uintmax_t SizeInHeader(const std::string& fileName);
    void CreateSchema();
    // An alias with something left to carry over, and whether its reviews move along.
    struct TCarry
    {
        TCardAlias Alias;
        bool MoveReviews;
    };
    static std::vector<TCardAlias> ReadAliases(sqlite3* database);
    static std::optional<TCardState> ReadState(const TSqliteDatabase& database, const TCardKey& key,
                                               TCardDirection direction);
    // The aliases that lead to a key the deck holds, oldest first.
    static std::vector<TCarry> LeadingAliases(sqlite3* database,
                                              std::span<const TCardKey> deckKeys);
    // Whether carrying the aliases, or the one, over would change anything; only reads.
    static bool HasAnyToCarry(const TSqliteDatabase& database, std::span<const TCarry> leading);
    static bool HasToCarry(const TSqliteDatabase& database, const TCarry& carry);
    int CarryOver(const TCardAlias& alias, bool moveReviews);
    void Recompute(const TFsrsWeights& weights);
    // When the card was last forgotten in that direction, 0 if never.
    std::int64_t LastForget(const TCardKey& key, TCardDirection direction) const;

    std::string FFileName;
    std::string FNotice;
    std::unique_ptr<TSqliteDatabase> FDatabase;
    std::vector<TCardKey> FWritten[2];
    std::int64_t FForgets = 0;
};
