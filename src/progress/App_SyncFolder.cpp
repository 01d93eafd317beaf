/*
 * Keeps a progress record in step with other machines through a shared folder of append-only logs,
 * one per device, using an SQLite connection of its own. Publish turns new rows of the record
 * (reviews, take-backs, aliases, fitted parameters) into entries, notes each one in sync_entry and
 * queues its bytes in sync_outbox; Flush appends those bytes to this device's log. Merge publishes
 * first, then reads every log in the folder from where it last stopped and applies only entries
 * not yet seen. Every card touched is then replayed from its whole merged history, so every
 * machine computes the same schedule. Marks in sync_mark remember how far each kind of row was
 * published, and Say and Quiet show each notice once until it is cleared.
 */
#include "App_SyncFolder.h"

#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Milliseconds each statement on this connection waits for another connection's lock.
constexpr int BusyTimeout = 10000;
// How long an append waits for another copy of the program to finish its own.
constexpr auto LockWait = std::chrono::seconds(1);
// Milliseconds in a day.
constexpr std::int64_t DayLength = 24LL * 60 * 60 * 1000;
// A learning day starts DayStartHour hours after local midnight, given here in milliseconds.
constexpr std::int64_t DayStart = TProgressRecord::DayStartHour * 60LL * 60 * 1000;

// Added beside the record's tables: an older program reading the file sees those it knows.
const char* const Tables =
    "CREATE TABLE IF NOT EXISTS sync_device (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " device TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sync_entry (entry BLOB PRIMARY KEY, kind INTEGER NOT NULL,"
    " review INTEGER, time INTEGER NOT NULL, offset INTEGER NOT NULL, body BLOB)"
    " WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS sync_entry_review ON sync_entry (review);"
    "CREATE TABLE IF NOT EXISTS sync_undone (entry BLOB PRIMARY KEY) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_forget (key BLOB PRIMARY KEY, time INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_outbox (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " bytes BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sync_mark (name TEXT PRIMARY KEY, value INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sync_file (name TEXT PRIMARY KEY, read INTEGER NOT NULL,"
    " hash INTEGER NOT NULL) WITHOUT ROWID;"
    // Whatever takes a review row away (a Go Back, in this copy of the program or another)
    // leaves its id here, so that finding the reviews taken back never walks the whole table.
    "CREATE TABLE IF NOT EXISTS sync_gone (id INTEGER PRIMARY KEY, key BLOB NOT NULL,"
    " reversed INTEGER NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS sync_review_gone AFTER DELETE ON review BEGIN"
    " INSERT OR IGNORE INTO sync_gone (id, key, reversed) VALUES (old.id, old.key, old.reversed);"
    " END;";

std::span<const unsigned char> Bytes(const std::string& text)
{
    // A view over the string's bytes; it is valid only while the string lives and is not changed.
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The learning day of a time as the machine that recorded it counted it.
std::int64_t LearningDay(std::int64_t time, int offset)
{
    // The offset is in seconds east of UTC, so it is scaled to milliseconds. Division rounds
    // toward minus infinity: a local value of -1 gives (-1 - DayLength + 1) / DayLength = -1, not
    // 0.
    const std::int64_t local = time + std::int64_t{offset} * 1000 - DayStart;
    return local >= 0 ? local / DayLength : (local - DayLength + 1) / DayLength;
}

std::int64_t PrefixHash(const std::string& content, std::size_t length)
{
    // Hashes only the first length bytes. MergeFile compares this value to tell whether a log
    // still begins with what was read of it.
    return static_cast<std::int64_t>(XXH3_64bits(content.data(), length));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the log's lock, waiting a while for another copy's append but never for ever: a
// holder that hangs must not keep the program from going on or from leaving. A file system
// without locks is written unlocked.
bool Lock(int file)
{
    const auto until = std::chrono::steady_clock::now() + LockWait;
    // Only EWOULDBLOCK means another holder, retried every 10 ms for up to a second. Any other
    // flock error ends the loop with true, and the append goes ahead unlocked.
    while (::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Appends the bytes under the file's lock, so that two copies of the program never interleave;
// a write cut short is taken back whole, so the log never ends in half an entry of ours.
bool Append(const std::string& path, const std::string& bytes, std::string& why)
{
    // With O_APPEND every write lands at the current end; a missing log is created with mode 0644.
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
    {
        why = std::strerror(errno);
        return false;
    }
    if (!Lock(file))
    {
        why = "another program is writing to it";
        ::close(file);
        return false;
    }
    struct stat status
    {
    };
    ::fstat(file, &status);
    // A log that is still empty gets the log header in front of the first entries.
    const std::string whole = status.st_size == 0 ? TSyncLog::Header() + bytes : bytes;
    const ssize_t written = ::write(file, whole.data(), whole.size());
    // A write that returns fewer bytes than asked is a failure, reported as a full disk when no
    // errno applies.
    bool done = written == static_cast<ssize_t>(whole.size());
    if (!done)
        why = written < 0 ? std::strerror(errno) : "the disk is full";
    else if (::fsync(file) != 0)
    {
        done = false;
        why = std::strerror(errno);
    }
    // Truncating back to the size before the write removes a partial append; if that also fails,
    // its reason is added to why.
    if (!done && ::ftruncate(file, status.st_size) != 0)
        why += " (" + std::string(std::strerror(errno)) + ")";
    ::close(file);
    return done;
}
} // namespace

struct TSyncFolder::TApplied
{
    // The cards whose schedules must be rebuilt after the merge.
    std::set<TCard> Cards;
    bool Parameters = false;
    bool Copied = false; // this device's own log holds entries this record did not write
    // Copied into FMerged only after the merge commits, so a merge that rolls back reads the same
    // logs again.
    std::map<std::string, TLogStamp> Merged; // kept once the merge is committed
};

TSyncFolder::TSyncFolder(const std::string& recordFile, const std::string& folder)
    : OffsetAt([](std::int64_t time)
               { return QDateTime::fromMSecsSinceEpoch(time).offsetFromUtc(); }),
      FRecordFile(recordFile), FFolder(folder)
{
    try
    {
        FDatabase = std::make_unique<TSqliteDatabase>(recordFile);
        sqlite3_busy_timeout(FDatabase->Handle(), BusyTimeout);
        // A merge touches every page of the review tables: room for them saves reading them twice.
        FDatabase->Execute("PRAGMA cache_size = -65536");
        CreateTables();
        // Keeps the device id already stored and makes one only when there is none.
        TakeDeviceId(false);
        FDatabase->Finish();
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(TProgressRecord::FaultMessage(
            "The program could not keep the record in step through the sync folder.", recordFile,
            error.Message()));
    }
}

TSyncFolder::~TSyncFolder() = default;

void TSyncFolder::CreateTables()
{
    // The tables and the one-time handover of forgets commit together or not at all.
    TSqliteTransaction transaction(*FDatabase);
    FDatabase->Execute(Tables);
    KeepEarlierForgets();
    transaction.Commit();
}

// Forgets merged before the record kept them itself are handed to it once, so that its fit
// and export start those cards over too.
void TSyncFolder::KeepEarlierForgets()
{
    // The mark becomes 1 once the handover has run, so it happens once per record.
    if (Mark("forget") != 0)
        return;
    TSqliteStatement rows(FDatabase->Handle(), "SELECT key, time FROM sync_forget");
    while (rows.Step())
    {
        TCardKey key{};
        // A row whose blob does not read as a key is skipped.
        if (rows.Blob(0, key))
            TProgressRecord::InsertForgets(*FDatabase, {&key, 1}, rows.Integer(1));
    }
    SetMark("forget", 1);
}

void TSyncFolder::TakeDeviceId(bool fresh)
{
    TSqliteStatement& row = FDatabase->Prepared("SELECT device FROM sync_device WHERE id = 1");
    if (!fresh && row.Step())
    {
        const auto text = row.Blob(0);
        FDevice.assign(text.begin(), text.end());
        return;
    }
    // The id is 32 lowercase hex digits, the form DeviceOfLog accepts.
    static const char Digits[] = "0123456789abcdef";
    std::string device;
    // Each digit comes from the system random generator as a value from 0 to 15.
    for (int i = 0; i < 32; ++i)
        device += Digits[QRandomGenerator::system()->bounded(16)];
    TSqliteStatement& keep =
        FDatabase->Prepared("INSERT OR REPLACE INTO sync_device (id, device) VALUES (1, ?)");
    // The row always has id 1, so a fresh id replaces the previous one.
    keep.Bind(1, device).Step();
    FDevice = device;
}

std::string TSyncFolder::LogFileName() const
{
    // The log is named from the device id and Extension, directly inside the folder.
    return (std::filesystem::path(FFolder) / (FDevice + Extension)).string();
}

std::string TSyncFolder::DeviceOfLog(const std::string& fileName)
{
    // Matches a device log and also a sync-conflict copy of it, with its eight- and six-digit
    // stamp and a suffix. Both map to the same 32-digit device; any other name gives an empty
    // string.
    static const std::regex Name(R"(([0-9a-f]{32})(\.sync-conflict-\d{8}-\d{6}-[A-Za-z0-9]+)?)"
                                 R"(\.orvsync)");
    std::smatch match;
    return std::regex_match(fileName, match, Name) ? match[1].str() : std::string();
}

bool TSyncFolder::Record(const TSyncEntry& entry, std::int64_t review, bool publish)
{
    // The id names the entry across all logs, so INSERT OR IGNORE turns a second sighting into a
    // no-op.
    const TSyncId id = entry.Id();
    TSqliteStatement& seen =
        FDatabase->Prepared("INSERT OR IGNORE INTO sync_entry (entry, kind, review, "
                            "time, offset, body) VALUES (?, ?, ?, ?, ?, ?)");
    seen.Bind(1, id).Bind(2, std::int64_t{static_cast<int>(entry.Kind)}).Bind(4, entry.Time);
    seen.Bind(5, std::int64_t{entry.Offset});
    // A review of 0 leaves the column NULL, which is how entries that are not reviews and unlinked
    // reviews are stored.
    if (review != 0)
        seen.Bind(3, review);
    const std::string bytes = TSyncLog::Encode(entry);
    // Only parameter entries keep their encoded body, which AdoptLatestParameters decodes later.
    if (entry.Kind == TSyncKind::Parameters)
        seen.Bind(6, bytes);
    seen.Step();
    // sqlite3_changes is nonzero only when this call inserted a new row, so an entry already seen
    // is neither published nor applied again.
    const bool added = sqlite3_changes(FDatabase->Handle()) > 0;
    // Only entries new to this record are queued for the log, so each entry leaves a device once.
    if (publish && added)
    {
        TSqliteStatement& out = FDatabase->Prepared("INSERT INTO sync_outbox (bytes) VALUES (?)");
        out.Bind(1, bytes).Step();
    }
    return added;
}

void TSyncFolder::Publish()
{
    try
    {
        std::set<TCard> replayed;
        bool everyCard = false;
        {
            TSqliteTransaction transaction(*FDatabase);
            // First means no review has been published from this record yet.
            const bool first = Mark("review") == 0;
            replayed = PublishReviews();
            // The record's history, published for the first time, is replayed as the other
            // machines will replay it.
            everyCard = first && Mark("review") != 0;
            replayed.merge(PublishTakeBacks());
            PublishAliases();
            // A newly published fit also rebuilds every card with the new parameters.
            everyCard = PublishParameters() || everyCard;
            transaction.Commit();
        }
        // Rebuilt as every other machine rebuilds them, so that all end alike.
        if (!replayed.empty() || everyCard)
        {
            TSqliteTransaction transaction(*FDatabase);
            // Replay runs in its own transaction, after the entries are committed.
            Replay(replayed, everyCard);
            transaction.Commit();
        }
        // Flush also runs when nothing new was found, so that outbox rows left by an earlier
        // failed append go out.
        Flush();
        FDatabase->Finish();
    }
    catch (const ESqliteError& error)
    {
        FDatabase->Finish();
        // The notice is keyed "record", so it shows once until Merge succeeds and calls Quiet.
        Say("record", TProgressRecord::FaultMessage(
                          "The program could not keep the record in step through the sync folder.",
                          FRecordFile, error.Message()));
    }
}

std::set<TSyncFolder::TCard> TSyncFolder::PublishReviews()
{
    std::set<TCard> shifted;
    TSqliteStatement& rows = FDatabase->Prepared(
        "SELECT id, key, reversed, grade, duration FROM review r WHERE id > ? AND NOT "
        "EXISTS (SELECT 1 FROM sync_entry e WHERE e.review = r.id) ORDER BY id");
    // A new review always takes an id above every one the record held: only those are looked at.
    rows.Bind(1, Mark("review"));
    while (rows.Step())
    {
        TSyncEntry entry;
        // A review's id is its time in milliseconds, and it becomes the entry's time.
        entry.Time = rows.Integer(0);
        entry.Direction = DirectionOf(rows.Integer(2) != 0);
        const std::int64_t grade = rows.Integer(3);
        // A row with an unreadable key or a grade outside 1 to 4 is skipped, but the mark still
        // moves past it.
        if (!rows.Blob(1, entry.Key) || grade < 1 || grade > 4)
            continue;
        entry.Grade = static_cast<TGrade>(grade);
        entry.Duration = rows.Integer(4);
        entry.Offset = OffsetAt(entry.Time);
        // The entry is linked to the review's id, so the NOT EXISTS above skips this review next
        // time.
        Record(entry, entry.Time, true);
        // A review made while the record held a later one (a clock behind another machine's)
        // took a later id than its time: it is replayed at that id, as the others will.
        TSqliteStatement& last =
            FDatabase->Prepared("SELECT last_review FROM card WHERE key = ? AND reversed = ?");
        last.Bind(1, entry.Key).Bind(2, std::int64_t{DirectionIndex(entry.Direction)});
        // Such a card is returned so that Publish replays it.
        if (last.Step() && last.Integer(0) < entry.Time)
            shifted.insert({entry.Key, entry.Direction});
    }
    // The mark covers the highest id in the table, merged rows included.
    SetMark("review", FDatabase->QueryInteger("SELECT IFNULL(MAX(id), 0) FROM review"));
    return shifted;
}

std::set<TSyncFolder::TCard> TSyncFolder::PublishTakeBacks()
{
    // A review of ours that left the review table was taken back.
    TSqliteStatement& gone = FDatabase->Prepared(
        "SELECT e.entry, g.key, g.reversed FROM sync_gone g JOIN sync_entry e ON e.review = g.id "
        "WHERE e.kind = 1 AND NOT EXISTS (SELECT 1 FROM review r WHERE r.id = g.id)");
    std::vector<TSyncEntry> takeBacks;
    std::set<TCard> cards;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    while (gone.Step())
    {
        TSyncEntry& entry = takeBacks.emplace_back();
        entry.Kind = TSyncKind::TakeBack;
        // A take-back carries the time it was published, not the time of the review it takes back.
        entry.Time = now;
        entry.Offset = OffsetAt(now);
        gone.Blob(0, entry.Target);
        TCard card;
        gone.Blob(1, card.first);
        card.second = DirectionOf(gone.Integer(2) != 0);
        cards.insert(card);
    }
    // Cleared before the take-backs are applied; each one marks its target undone and unlinks it,
    // so a merged copy of that review entry is not inserted again.
    FDatabase->Prepared("DELETE FROM sync_gone").Step();
    for (const TSyncEntry& entry : takeBacks)
    {
        // The TApplied is thrown away: the cards to replay are already collected in cards.
        TApplied applied;
        ApplyTakeBack(entry, applied);
        Record(entry, 0, true);
    }
    return cards;
}

void TSyncFolder::PublishAliases()
{
    TSqliteStatement& rows = FDatabase->Prepared(
        "SELECT id, old_key, new_key, created FROM alias WHERE id > ? ORDER BY id");
    // The mark is the highest alias id already published.
    rows.Bind(1, Mark("alias"));
    std::int64_t last = 0;
    while (rows.Step())
    {
        TSyncEntry entry;
        entry.Kind = TSyncKind::Alias;
        rows.Blob(1, entry.Key);
        rows.Blob(2, entry.NewKey);
        entry.Time = rows.Integer(3);
        entry.Offset = OffsetAt(entry.Time);
        Record(entry, 0, true);
        last = rows.Integer(0);
    }
    // The mark stays as it was when no new alias was found.
    if (last != 0)
        SetMark("alias", last);
}

bool TSyncFolder::PublishParameters()
{
    const auto parameters = TProgressRecord::ReadParameters(FDatabase->Handle());
    // Parameters are published only when their fit time is later than the last one published or
    // adopted.
    if (!parameters || parameters->Fitted <= Mark("parameters"))
        return false;
    TSyncEntry entry;
    entry.Kind = TSyncKind::Parameters;
    entry.Time = parameters->Fitted;
    entry.Offset = OffsetAt(entry.Time);
    entry.Weights = parameters->Weights;
    entry.Reviews = parameters->Reviews;
    Record(entry, 0, true);
    SetMark("parameters", parameters->Fitted);
    return true;
}

bool TSyncFolder::Flush()
{
    TSqliteTransaction transaction(*FDatabase);
    // Deleting the sent rows happens in the same transaction as reading them.
    TSqliteStatement& rows = FDatabase->Prepared("SELECT id, bytes FROM sync_outbox ORDER BY id");
    std::string bytes;
    std::int64_t last = 0;
    while (rows.Step())
    {
        const auto blob = rows.Blob(1);
        bytes.append(reinterpret_cast<const char*>(blob.data()), blob.size());
        last = rows.Integer(0);
    }
    // last stays 0 only when the outbox is empty.
    if (last == 0)
        return true;
    std::string why;
    std::error_code error;
    if (!std::filesystem::is_directory(FFolder, error))
        why = "the folder is missing";
    else if (!Append(LogFileName(), bytes, why))
        why = "cannot write " + Quoted(LogFileName()) + ": " + why;
    // On failure the rows are not deleted, so they go out with the next Flush.
    if (!why.empty())
    {
        Say("folder", "The program could not write to the sync folder " + Quoted(FFolder) + ": " +
                          why + ". Your reviews are kept and written there when it can.");
        return false;
    }
    // Deletes only up to the last row read, so rows queued later stay waiting.
    TSqliteStatement& sent = FDatabase->Prepared("DELETE FROM sync_outbox WHERE id <= ?");
    sent.Bind(1, last).Step();
    transaction.Commit();
    // Clears the folder notice, so a later failure is said again.
    Quiet("folder");
    return true;
}

int TSyncFolder::Waiting() const
{
    return static_cast<int>(FDatabase->QueryInteger("SELECT COUNT(*) FROM sync_outbox"));
}

int TSyncFolder::Forget(TProgressRecord& record, std::span<const TCardKey> keys, std::int64_t now)
{
    // The record forgets the keys through its own connection first; the forget entry is written to
    // this one afterwards.
    const int removed = record.Forget(keys, now);
    TSyncEntry entry;
    entry.Kind = TSyncKind::Forget;
    entry.Time = now;
    entry.Offset = OffsetAt(now);
    entry.Keys.assign(keys.begin(), keys.end());
    try
    {
        TSqliteTransaction transaction(*FDatabase);
        TApplied applied;
        // Stores the forget times so that Replay drops the earlier reviews. The cards are not
        // replayed here.
        ApplyForget(entry, applied);
        Record(entry, 0, true);
        transaction.Commit();
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(TProgressRecord::FaultMessage(
            "The program could not forget the progress.", FRecordFile, error.Message()));
    }
    // A failed append is only said; the entry stays in the outbox.
    Flush();
    FDatabase->Finish();
    return removed;
}

int TSyncFolder::Merge()
{
    // Local changes become entries before other logs are read, so they are claimed before anything
    // merged could be mistaken for them.
    Publish();
    try
    {
        TApplied applied;
        {
            TSqliteTransaction transaction(*FDatabase);
            // Whatever this machine wrote since is noted first, while the record is held, so
            // that the reviews added below can all be passed over when publishing.
            applied.Cards = PublishReviews();
            std::error_code error;
            // With the error_code overload, a read error ends the loop quietly; it is reported
            // just below.
            for (const auto& item : std::filesystem::directory_iterator(FFolder, error))
                if (item.is_regular_file(error) &&
                    !DeviceOfLog(item.path().filename().string()).empty())
                    MergeFile(item.path().string(), applied);
            if (error)
                Say("folder", "The program could not read the sync folder " + Quoted(FFolder) +
                                  ": " + error.message() + ".");
            // Every card is replayed only when new parameters arrived; otherwise only the cards
            // touched.
            Replay(applied.Cards, applied.Parameters);
            // Moves the mark past the reviews just merged, so PublishReviews starts above them.
            SetMark("review", FDatabase->QueryInteger("SELECT IFNULL(MAX(id), 0) FROM review"));
            transaction.Commit();
        }
        for (const auto& [path, stamp] : applied.Merged)
            FMerged[path] = stamp;
        if (applied.Copied)
        {
            TSqliteTransaction transaction(*FDatabase);
            // A fresh id keeps this copy from appending to the same log as the machine it was
            // copied from.
            TakeDeviceId(true);
            transaction.Commit();
            Say("copied", "This record was copied from another machine; it now writes to a log "
                          "of its own, " +
                              Quoted(LogFileName()) + ".");
        }
        FDatabase->Finish();
        Quiet("record");
        // Returns how many cards were replayed.
        return static_cast<int>(applied.Cards.size());
    }
    catch (const ESqliteError& error)
    {
        FDatabase->Finish();
        Say("record", TProgressRecord::FaultMessage(
                          "The program could not keep the record in step through the sync folder.",
                          FRecordFile, error.Message()));
        return 0;
    }
}

void TSyncFolder::MergeFile(const std::string& path, TApplied& applied)
{
    std::error_code error;
    // Size and write time together form the stamp. If either cannot be read, error is set and the
    // stamp is neither compared nor kept.
    const TLogStamp stamp{std::filesystem::file_size(path, error),
                          std::filesystem::last_write_time(path, error)};
    const auto merged = FMerged.find(path);
    // A log whose stamp has not changed since it was last merged is not read at all.
    if (!error && merged != FMerged.end() && merged->second == stamp)
        return;
    // Taken before the read: a log that grows meanwhile is read again next time.
    if (!error)
        applied.Merged[path] = stamp;
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string content = ReadFile(path);
    const auto bytes = Bytes(content);
    if (!TSyncLog::IsReadable(bytes))
    {
        Say("skip:" + name, "The sync folder holds " + Quoted(path) +
                                ", which this version of the program cannot read; it is skipped.");
        return;
    }
    TSqliteStatement& read = FDatabase->Prepared("SELECT read, hash FROM sync_file WHERE name = ?");
    read.Bind(1, name);
    // The byte offset up to which this log was decoded last time; 0 for a log never read.
    std::size_t start = read.Step() ? static_cast<std::size_t>(read.Integer(0)) : 0;
    // A log that no longer begins with what was read of it was replaced: read it all again.
    if (start > content.size() || PrefixHash(content, start) != read.Integer(1))
        start = 0;
    // log.End is where decoding stopped, and the next merge starts there.
    const TSyncRead log = TSyncLog::Decode(bytes, start);
    const bool own = name == FDevice + Extension;
    for (const TSyncEntry& entry : log.Entries)
        if (Apply(entry, applied))
            applied.Copied |= own;
    TSqliteStatement& keep =
        FDatabase->Prepared("INSERT OR REPLACE INTO sync_file (name, read, hash) VALUES (?, ?, ?)");
    keep.Bind(1, name)
        .Bind(2, static_cast<std::int64_t>(log.End))
        .Bind(3, PrefixHash(content, log.End))
        .Step();
}

bool TSyncFolder::Apply(const TSyncEntry& entry, TApplied& applied)
{
    // Review entries are claimed inside ApplyReview, which must first check whether they were
    // undone.
    if (entry.Kind == TSyncKind::Review)
        return ApplyReview(entry, applied);
    // Claimed first: an entry already seen, from any log, is not applied again.
    if (!Record(entry, 0, false))
        return false;
    switch (entry.Kind)
    {
    case TSyncKind::TakeBack:
        ApplyTakeBack(entry, applied);
        break;
    case TSyncKind::Alias:
    {
        const TCardAlias alias{entry.Key, entry.NewKey};
        TProgressRecord::InsertAliases(*FDatabase, {&alias, 1}, std::string(), entry.Time);
        // Moves the alias mark past the row just inserted, so PublishAliases does not send it back
        // out.
        SetMark("alias", FDatabase->QueryInteger("SELECT MAX(id) FROM alias"));
        break;
    }
    case TSyncKind::Forget:
        ApplyForget(entry, applied);
        break;
    // Parameter entries, and any other kind, land here; they only ask for a full replay.
    default:
        applied.Parameters = true;
        break;
    }
    return true;
}

bool TSyncFolder::ApplyReview(const TSyncEntry& entry, TApplied& applied)
{
    TSqliteStatement& undone = FDatabase->Prepared("SELECT 1 FROM sync_undone WHERE entry = ?");
    undone.Bind(1, entry.Id());
    // A review whose take-back arrived first is claimed but never inserted; the result says
    // whether it was new.
    if (undone.Step())
        return Record(entry, 0, false);
    // Kept at its own time as its id when that is free, so that ids follow time.
    if (!Record(entry, entry.Time, false))
        return false;
    // Its schedule is worked out when its card is replayed.
    TReviewRow row;
    row.Id = entry.Time;
    row.Key = entry.Key;
    row.Direction = entry.Direction;
    row.Grade = entry.Grade;
    // A negative duration is stored as 0.
    row.Duration = std::max<std::int64_t>(entry.Duration, 0);
    // If the time is already taken as an id, the review takes the id from NextReviewId and the
    // entry's link is moved to it.
    if (!TProgressRecord::InsertReview(*FDatabase, row))
    {
        row.Id = TProgressRecord::NextReviewId(*FDatabase, entry.Time);
        TProgressRecord::InsertReview(*FDatabase, row);
        TSqliteStatement& link =
            FDatabase->Prepared("UPDATE sync_entry SET review = ? WHERE entry = ?");
        link.Bind(1, row.Id).Bind(2, entry.Id()).Step();
    }
    applied.Cards.insert({entry.Key, entry.Direction});
    return true;
}

void TSyncFolder::ApplyTakeBack(const TSyncEntry& entry, TApplied& applied)
{
    TSqliteStatement& undone =
        FDatabase->Prepared("INSERT OR IGNORE INTO sync_undone (entry) VALUES (?)");
    // The target is marked undone even if its review has not arrived yet, so ApplyReview skips it
    // when it does.
    undone.Bind(1, entry.Target).Step();
    TSqliteStatement& review =
        FDatabase->Prepared("SELECT r.id, r.key, r.reversed FROM sync_entry e JOIN review r ON "
                            "r.id = e.review WHERE e.entry = ?");
    review.Bind(1, entry.Target);
    if (review.Step())
    {
        TCard card;
        review.Blob(1, card.first);
        card.second = DirectionOf(review.Integer(2) != 0);
        applied.Cards.insert(card);
        // The delete trigger adds this id to sync_gone, but the entry is unlinked just below, so
        // PublishTakeBacks joins no entry to it.
        TProgressRecord::RemoveReview(*FDatabase, review.Integer(0));
    }
    TSqliteStatement& unlink =
        FDatabase->Prepared("UPDATE sync_entry SET review = NULL WHERE entry = ?");
    unlink.Bind(1, entry.Target).Step();
}

void TSyncFolder::ApplyForget(const TSyncEntry& entry, TApplied& applied)
{
    TSqliteStatement& forget =
        FDatabase->Prepared("INSERT INTO sync_forget (key, time) VALUES (?, ?) ON CONFLICT (key) "
                            "DO UPDATE SET time = MAX(time, excluded.time)");
    for (const TCardKey& key : entry.Keys)
    {
        forget.Bind(1, key).Bind(2, entry.Time).Step();
        // Reset lets the same statement be bound and stepped again for the next key.
        forget.Reset();
        // A forget covers both directions of the card, so both are replayed.
        applied.Cards.insert({key, TCardDirection::Forward});
        applied.Cards.insert({key, TCardDirection::Reversed});
    }
    // The record's own fit and export start the cards' histories over there too.
    TProgressRecord::InsertForgets(*FDatabase, entry.Keys, entry.Time);
}

std::int64_t TSyncFolder::Mark(const char* name) const
{
    TSqliteStatement& mark = FDatabase->Prepared("SELECT value FROM sync_mark WHERE name = ?");
    mark.Bind(1, name);
    // A mark never set reads as 0.
    return mark.Step() ? mark.Integer(0) : 0;
}

void TSyncFolder::SetMark(const char* name, std::int64_t value)
{
    TSqliteStatement& mark =
        FDatabase->Prepared("INSERT OR REPLACE INTO sync_mark (name, value) VALUES (?, ?)");
    mark.Bind(1, name).Bind(2, value).Step();
}

void TSyncFolder::Say(const std::string& key, const std::string& message)
{
    // insert returns false for a key already said, so each notice shows once until Quiet clears
    // its key.
    if (FSaid.insert(key).second && OnNotice)
        OnNotice(message);
}

void TSyncFolder::Quiet(const std::string& key)
{
    FSaid.erase(key);
}

std::vector<TSyncMachine> TSyncFolder::Machines() const
{
    // For each device, the latest write time of any of its logs, conflict copies included.
    std::map<std::string, std::int64_t> seen;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(FFolder, error))
    {
        const std::string device = DeviceOfLog(item.path().filename().string());
        if (device.empty())
            continue;
        const auto time = QFileInfo(QString::fromStdString(item.path().string()))
                              .lastModified()
                              .toMSecsSinceEpoch();
        // A device seen for the first time starts at 0 here.
        seen[device] = std::max<std::int64_t>(seen[device], time);
    }
    std::vector<TSyncMachine> machines;
    for (const auto& [device, time] : seen)
        machines.push_back({device, time});
    return machines;
}

void TSyncFolder::AdoptLatestParameters()
{
    TSqliteStatement& latest = FDatabase->Prepared("SELECT body FROM sync_entry WHERE kind = 5 "
                                                   "ORDER BY time DESC, entry DESC LIMIT 1");
    if (!latest.Step())
        return;
    const auto blob = latest.Blob(0);
    const TSyncRead read =
        TSyncLog::Decode(Bytes(TSyncLog::Header() + std::string(blob.begin(), blob.end())), 0);
    if (read.Entries.empty())
        return;
    const TSyncEntry& entry = read.Entries.front();
    TProgressRecord::StoreParameters(FDatabase->Handle(),
                                     TFittedParameters{entry.Weights, entry.Time, entry.Reviews});
    // The stored fit time equals the mark, so PublishParameters does not send the adopted set back
    // out.
    SetMark("parameters", entry.Time);
}

struct TSyncFolder::TReplayed
{
    TSyncId Entry{};
    std::int64_t Time = 0;
    int Offset = 0;
    std::int64_t Review = 0;
    TGrade Grade = TGrade::Good;
    bool operator<(const TReplayed& other) const
    {
        // Orders by time, then by entry id, so every machine replays a card's reviews in the same
        // order.
        return Time != other.Time ? Time < other.Time : Entry < other.Entry;
    }
};

void TSyncFolder::Replay(const std::set<TCard>& cards, bool all)
{
    // A full replay adopts the latest merged parameters first, so the replay uses them.
    if (all)
        AdoptLatestParameters();
    if (cards.empty() && !all)
        return;
    const TFsrs fsrs(
        FTargetRecall,
        TProgressRecord::ReadParameters(FDatabase->Handle()).value_or(TFittedParameters{}).Weights);
    std::map<TCard, std::vector<TReplayed>> reviews;
    for (const TCard& card : cards)
        reviews[card];
    TSqliteStatement& rows = FDatabase->Prepared(
        "SELECT e.entry, e.time, e.offset, r.id, r.key, r.reversed, r.grade FROM sync_entry e "
        "JOIN review r ON r.id = e.review WHERE e.kind = 1");
    while (rows.Step())
    {
        TCard card;
        rows.Blob(4, card.first);
        card.second = DirectionOf(rows.Integer(5) != 0);
        // In a full replay every card with a review entry is added; otherwise only the cards asked
        // for are filled in.
        const auto at = all ? reviews.try_emplace(card).first : reviews.find(card);
        if (at == reviews.end())
            continue;
        TReplayed review;
        rows.Blob(0, review.Entry);
        review.Time = rows.Integer(1);
        review.Offset = static_cast<int>(rows.Integer(2));
        review.Review = rows.Integer(3);
        // The stored grade is clamped to 1 to 4 before it is cast to TGrade.
        review.Grade = static_cast<TGrade>(std::clamp<std::int64_t>(rows.Integer(6), 1, 4));
        at->second.push_back(review);
    }
    TForgotten forgotten;
    TSqliteStatement& forgets = FDatabase->Prepared("SELECT key, time FROM sync_forget");
    while (forgets.Step())
    {
        TCardKey key{};
        forgets.Blob(0, key);
        // The latest forget time for each key.
        forgotten[key] = forgets.Integer(1);
    }
    for (auto& [card, history] : reviews)
        ReplayCard(card, history, fsrs, forgotten);
}

void TSyncFolder::ReplayCard(const TCard& card, std::vector<TReplayed>& history, const TFsrs& fsrs,
                             const TForgotten& forgotten)
{
    const auto forget = forgotten.find(card.first);
    // -1 stands for no forget. A review made at exactly the forget time is dropped along with the
    // earlier ones.
    const std::int64_t since = forget == forgotten.end() ? -1 : forget->second;
    std::erase_if(history, [&](const TReplayed& review) { return review.Time <= since; });
    std::sort(history.begin(), history.end());
    std::optional<TCardState> state;
    for (const TReplayed& review : history)
    {
        // The days since the review before, as the machine that gave this one counted them.
        const std::int64_t day = LearningDay(review.Time, review.Offset);
        // Both days are counted with this review's offset. If the review before fell on learning
        // day 10 and this one on day 12, elapsed is 2.
        const std::int64_t lastDay = state ? LearningDay(state->LastReview, review.Offset) : day;
        // A review dated before the previous one gives 0 elapsed days, not a negative count.
        const int elapsed = state ? static_cast<int>(std::max<std::int64_t>(0, day - lastDay)) : 0;
        TCardState next;
        next.Memory =
            state ? fsrs.Next(state->Memory, elapsed, review.Grade) : fsrs.First(review.Grade);
        next.Reps = state ? state->Reps + 1 : 1;
        next.Lapses = (state ? state->Lapses : 0) + (review.Grade == TGrade::Again ? 1 : 0);
        next.LastReview = review.Time;
        // Due is the review time plus the fuzzed interval in whole days. The fuzz seed comes from
        // the card's key and repetition count, so every machine draws the same interval.
        next.Due =
            review.Time +
            std::int64_t{fsrs.FuzzedInterval(next.Memory.Stability, elapsed,
                                             TFsrs::FuzzSeed(card.first.data(), next.Reps))} *
                DayLength;
        // Every review row gets its elapsed days, memory and due time rewritten.
        TProgressRecord::Reschedule(*FDatabase, review.Review, elapsed, next.Memory, next.Due);
        state = next;
    }
    // A card whose reviews were all forgotten or taken back has its state removed.
    if (state)
        TProgressRecord::WriteState(*FDatabase, card.first, card.second, *state);
    else
        TProgressRecord::RemoveState(*FDatabase, card.first, card.second);
}
