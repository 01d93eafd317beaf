/*
 * Tests sync a progress record between simulated machines, each a temporary program folder with
 * its own database and its own copy of the sync folder. Each recorded review fires OnWritten,
 * which publishes it to that machine's log. Copy moves grown logs between folders, and Merge reads
 * the other machines' logs back into the record. Results are checked by comparing card and review
 * rows read straight from the database files, often against one record replayed from every review
 * in time order. Other tests drive the log codec directly and cover a missing folder, a locked
 * log, a full disk and two processes sharing one log.
 */
#include "FullFolder.h"
#include "TempFolder.h"

#include "App_ProgressRecord.h"
#include "App_RecordParameters.h"
#include "App_SyncFolder.h"
#include "Tovi_sqlite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr std::int64_t Start = 1780000000000LL; // a morning in late May 2026, UTC
// All times here are in milliseconds, so Hour is 3,600,000 and Day is 86,400,000.
constexpr std::int64_t Hour = 60LL * 60 * 1000;
constexpr std::int64_t Day = 24 * Hour;

// Keys differ only in byte 0, and the cast takes n modulo 256, so Key(1) and Key(257) are the same
// key; byte 15 is nonzero, so no key built here is all zero.
TCardKey Key(int n)
{
    TCardKey key{};
    key[0] = static_cast<unsigned char>(n);
    key[15] = 0x5A;
    return key;
}

// Runs the work with the process in that time zone, as a machine set to it would.
void InZone(const char* zone, const std::function<void()>& work)
{
    // The old value is copied into kept before setenv, because the pointer getenv returned may not
    // stay valid once the environment changes.
    const char* const old = std::getenv("TZ");
    const std::string kept = old ? old : "";
    ::setenv("TZ", zone, 1);
    ::tzset();
    // tzset has run after setenv, so local-time conversions inside work use the new zone; tzset
    // runs again after the restore.
    work();
    if (old)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Every row of a record's table, for comparing two records.
std::vector<std::string> Rows(const std::string& fileName, const char* sql)
{
    // Each call opens its own connection, so it sees what the record has committed. Each row
    // becomes the bytes of its first eight columns, each followed by '|', so two rows are equal
    // only when every column's bytes match.
    TSqliteDatabase database(fileName);
    TSqliteStatement rows(database.Handle(), sql);
    std::vector<std::string> all;
    while (rows.Step())
    {
        std::string row;
        // Both queries below select exactly eight columns.
        for (int column = 0; column < 8; ++column)
        {
            const auto blob = rows.Blob(column);
            row.append(blob.begin(), blob.end());
            row += '|';
        }
        all.push_back(row);
    }
    return all;
}

std::vector<std::string> Cards(const std::string& fileName)
{
    // Ordering by key and then direction makes two records holding the same cards give equal
    // vectors, whatever order their rows were written in.
    return Rows(fileName, "SELECT key, reversed, stability, difficulty, last_review, due, reps, "
                          "lapses FROM card ORDER BY key, reversed");
}

std::vector<std::string> ReviewsOf(const std::string& fileName)
{
    // Ordering by id last keeps each card direction's reviews in the order they were stored.
    return Rows(fileName, "SELECT key, reversed, grade, elapsed_days, stability, difficulty, due, "
                          "key FROM review ORDER BY key, reversed, id");
}

// One machine: a program folder with its own record and its own copy of the sync folder.
struct TMachine
{
    // The sync folder is created before Open, so publishing finds it from the first review onward.
    explicit TMachine(const std::string& zone = "UTC0") : Zone(zone)
    {
        fs::create_directories(SyncPath());
        Open();
    }

    // The record and the sync object open the same database file. OnWritten publishes after every
    // write of the record, which is how each Review reaches the log without the test calling
    // Publish. The lambdas capture this, so a machine must stay where it is while open.
    void Open()
    {
        Record = std::make_unique<TProgressRecord>(Program.File("Progress.db"));
        Sync = std::make_unique<TSyncFolder>(Program.File("Progress.db"), SyncPath());
        Sync->OnNotice = [this](const std::string& message) { Notices.push_back(message); };
        Record->OnWritten = [this] { Sync->Publish(); };
    }
    // Releasing both lets a test replace the database file on disk; Open then builds them again
    // over the new file.
    void Close()
    {
        Sync.reset();
        Record.reset();
    }

    std::string SyncPath() const { return Program.File("sync"); }
    std::string FileName() const { return Program.File("Progress.db"); }

    // Records a forward review of Key(card) under the machine's zone, using the weights the record
    // holds now, so weights merged from another machine take effect.
    TRecordedReview Review(int card, TGrade grade, std::int64_t time)
    {
        TRecordedReview review;
        InZone(Zone.c_str(),
               [&]
               {
                   review = Record->Review(Key(card), TCardDirection::Forward, grade, time, 1500,
                                           "deck.txt", Fsrs());
               });
        return review;
    }
    void Undo(const TRecordedReview& review)
    {
        InZone(Zone.c_str(), [&] { Record->Undo(review); });
    }
    // Passes on Sync->Merge's count; the late-joiner test expects it to be 0 when the logs have
    // not changed.
    int Merge()
    {
        int rebuilt = 0;
        InZone(Zone.c_str(), [&] { rebuilt = Sync->Merge(); });
        return rebuilt;
    }
    TFsrs Fsrs() const { return TFsrs(0.9, Record->Weights()); }

    std::string Zone;
    TTempFolder Program;
    std::unique_ptr<TProgressRecord> Record;
    std::unique_ptr<TSyncFolder> Sync;
    // Every OnNotice message is kept in order, so tests can check that a problem is reported
    // exactly once.
    std::vector<std::string> Notices;
};

// What the sync tool does: every log of one machine's folder that has grown there arrives
// whole in the other's.
void Copy(const TMachine& from, const TMachine& to)
{
    // A file is copied when it is missing at the destination or shorter there. With 300 bytes at
    // the source and 200 at the destination, it is overwritten; with 200 against 300, it is left.
    // A log therefore never shrinks on the receiving side, and repeating Copy changes nothing.
    for (const auto& item : fs::directory_iterator(from.SyncPath()))
    {
        const fs::path into = fs::path(to.SyncPath()) / item.path().filename();
        if (!fs::exists(into) || fs::file_size(into) < item.file_size())
            fs::copy_file(item.path(), into, fs::copy_options::overwrite_existing);
    }
}

// A record that was given every review in time order on one machine, each in its own zone.
struct TGiven
{
    // Zone points into a machine's Zone string, so the machines must outlive the vector of these.
    std::int64_t Time;
    int Card;
    TGrade Grade;
    const char* Zone;
};

// Takes the vector by value, so sorting leaves the caller's copy alone. std::sort is not stable,
// so reviews given at equal times could replay in either order; the tests give distinct times.
std::string Replayed(const TTempFolder& folder, std::vector<TGiven> reviews)
{
    std::sort(reviews.begin(), reviews.end(),
              [](const TGiven& a, const TGiven& b) { return a.Time < b.Time; });
    const std::string fileName = folder.File("Replayed.db");
    TProgressRecord record(fileName);
    for (const TGiven& review : reviews)
        InZone(review.Zone,
               [&]
               {
                   record.Review(Key(review.Card), TCardDirection::Forward, review.Grade,
                                 review.Time, 0, "d", TFsrs());
               });
    return fileName;
}

// Each machine's card rows must equal the replay's exactly, but its reviews are only counted
// against it; the review rows themselves are then compared machine by machine against the first.
void ExpectAlike(const std::vector<const TMachine*>& machines, const std::string& replayed)
{
    for (const TMachine* machine : machines)
    {
        EXPECT_EQ(Cards(machine->FileName()), Cards(replayed));
        EXPECT_EQ(ReviewsOf(machine->FileName()).size(), ReviewsOf(replayed).size());
    }
    for (const TMachine* machine : machines)
        EXPECT_EQ(ReviewsOf(machine->FileName()), ReviewsOf(machines[0]->FileName()));
}

// Two machines drill the same cards apart, in their own zones, with a Go Back of a review
// the other machine has already seen; the logs travel in either order.
class TSyncOrderTest : public ::testing::TestWithParam<std::tuple<bool, const char*>>
{
};

// The parameter says which machine sends first in each exchange and which zone the desktop runs
// in.
TEST_P(TSyncOrderTest, MachinesEndAlikeWhateverTheOrder)
{
    const bool laptopFirst = std::get<0>(GetParam());
    const char* const zone = std::get<1>(GetParam());
    TMachine laptop("UTC0");
    TMachine desktop(zone);
    TTempFolder reference;
    std::vector<TGiven> given;
    // Each review is noted in given before it is made, so the replay holds exactly the reviews
    // that were not undone.
    const auto review = [&](TMachine& machine, int card, TGrade grade, std::int64_t time)
    {
        given.push_back({time, card, grade, machine.Zone.c_str()});
        return machine.Review(card, grade, time);
    };
    review(laptop, 1, TGrade::Good, Start);
    review(laptop, 2, TGrade::Again, Start + 1000);
    review(desktop, 1, TGrade::Hard, Start + 2 * Hour);
    review(desktop, 3, TGrade::Easy, Start + 3 * Hour);
    // One round: first's logs go to second, second merges, then second's folder goes back and
    // first merges. Afterwards each machine has read every log published before the round.
    const auto exchange = [&]
    {
        TMachine& first = laptopFirst ? laptop : desktop;
        TMachine& second = laptopFirst ? desktop : laptop;
        Copy(first, second);
        second.Merge();
        Copy(second, first);
        first.Merge();
    };
    exchange();
    // The morning's review on one machine makes the card not due on the other that evening.
    const auto synced = desktop.Record->State(Key(1), TCardDirection::Forward);
    ASSERT_TRUE(synced);
    EXPECT_EQ(synced->Reps, 2);
    EXPECT_FALSE(TProgressRecord::IsDue(*synced, Start + 10 * Hour));

    review(laptop, 1, TGrade::Good, Start + 3 * Day);
    // This review reaches the laptop in the next exchange and is undone only after that, so the Go
    // Back must remove a review the other machine already holds. It is never added to given, so
    // the replay lacks it.
    const TRecordedReview taken = desktop.Review(3, TGrade::Again, Start + 3 * Day + Hour);
    exchange();
    desktop.Undo(taken);
    review(desktop, 2, TGrade::Good, Start + 5 * Day + 20 * Hour);
    exchange();
    // A further exchange with nothing new must leave both records as they are.
    exchange();
    ExpectAlike({&laptop, &desktop}, Replayed(reference, given));
    EXPECT_TRUE(laptop.Notices.empty());
    EXPECT_TRUE(desktop.Notices.empty());
}

// Six cases: two orders by three zones. The zones are POSIX TZ strings with the offset west of
// UTC, so JST-9 is nine hours ahead and EST5 five hours behind.
INSTANTIATE_TEST_SUITE_P(SyncOrders, TSyncOrderTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values("UTC0", "JST-9", "EST5")));

TEST(SyncFolderTest, AThirdMachineJoiningLateGetsEveryReview)
{
    TMachine laptop;
    TMachine desktop("JST-9");
    // Cards 0, 1, 2, 0, 1, 2 on six successive days.
    for (int i = 0; i < 6; ++i)
        laptop.Review(i % 3, TGrade::Good, Start + i * Day);
    desktop.Review(7, TGrade::Hard, Start + 20 * Hour);
    Copy(desktop, laptop);
    laptop.Merge();
    TMachine late;
    Copy(laptop, late);
    // Four matches the distinct cards in the two logs: 0, 1 and 2 from the laptop and 7 from the
    // desktop.
    EXPECT_EQ(late.Merge(), 4);
    EXPECT_EQ(Cards(late.FileName()), Cards(laptop.FileName()));
    EXPECT_EQ(ReviewsOf(late.FileName()), ReviewsOf(laptop.FileName()));
    // A second read of the same logs adds nothing.
    EXPECT_EQ(late.Merge(), 0);
    // Seven reviews: six from the laptop and one from the desktop.
    EXPECT_EQ(ReviewsOf(late.FileName()).size(), 7u);
}

TEST(SyncFolderTest, ReviewsMadeBeforeSyncWasOnAreNotCountedTwice)
{
    TMachine laptop;
    // With no publishing, the two reviews stay only in the database, and the copied file gives the
    // desktop the same two reviews.
    laptop.Record->OnWritten = nullptr;
    laptop.Review(1, TGrade::Good, Start);
    laptop.Review(2, TGrade::Good, Start + Hour);
    laptop.Close();
    TMachine desktop;
    desktop.Close();
    fs::copy_file(laptop.FileName(), desktop.FileName(), fs::copy_options::overwrite_existing);
    laptop.Open();
    desktop.Open();
    laptop.Sync->Publish();
    desktop.Sync->Publish();
    Copy(laptop, desktop);
    Copy(desktop, laptop);
    laptop.Merge();
    desktop.Merge();
    // Each machine receives in the other's log reviews it already holds, and the count stays 2.
    EXPECT_EQ(ReviewsOf(laptop.FileName()).size(), 2u);
    EXPECT_EQ(Cards(laptop.FileName()), Cards(desktop.FileName()));
}

TEST(SyncFolderTest, HalfCopiedLogsConflictCopiesAndTheSyncToolsFilesAreHandled)
{
    TMachine laptop;
    TMachine desktop;
    for (int i = 0; i < 3; ++i)
        laptop.Review(i, TGrade::Good, Start + i * Hour);
    // The laptop's whole log holds three review entries.
    const std::string log = TTempFolder::Read(laptop.Sync->LogFileName());
    const fs::path into = desktop.SyncPath();
    const std::string name = laptop.Sync->GetDeviceId() + TSyncFolder::Extension;
    // The sync tool stopped in the middle of the last entry.
    desktop.Program.Write("sync/" + name, log.substr(0, log.size() - 5));
    // Folders and part-copied files that the sync tool leaves in the folder must be passed over
    // without a notice, as the final check requires.
    fs::create_directories(into / ".stfolder");
    fs::create_directories(into / ".stversions");
    desktop.Program.Write("sync/.syncthing." + name + ".tmp", log.substr(0, 20));
    desktop.Program.Write("sync/~syncthing~" + name + ".tmp", "half");
    desktop.Merge();
    EXPECT_EQ(ReviewsOf(desktop.FileName()).size(), 2u);

    // A conflict copy holds the same machine's entries: what only it holds is kept.
    desktop.Program.Write("sync/" + laptop.Sync->GetDeviceId() +
                              ".sync-conflict-20260528-101010-ABCDEFG" + TSyncFolder::Extension,
                          log);
    // The conflict copy carries the full log, so the third review now arrives from it.
    desktop.Merge();
    EXPECT_EQ(ReviewsOf(desktop.FileName()).size(), 3u);
    // The whole log then arrives too; its entries are already held, so the count stays 3.
    Copy(laptop, desktop);
    desktop.Merge();
    EXPECT_EQ(ReviewsOf(desktop.FileName()).size(), 3u);
    EXPECT_EQ(Cards(desktop.FileName()), Cards(laptop.FileName()));
    EXPECT_TRUE(desktop.Notices.empty());
}

TEST(SyncFolderTest, ForeignAndNewerLogsAreSkippedAndNamedOnce)
{
    TMachine desktop;
    TMachine laptop;
    laptop.Review(1, TGrade::Good, Start);
    std::string newer = TTempFolder::Read(laptop.Sync->LogFileName());
    newer[8] = 2; // the format's version
    // Device names here are 32 characters, like the names the sync folder gives its own logs.
    const std::string device(32, 'b');
    desktop.Program.Write("sync/" + device + TSyncFolder::Extension, newer);
    desktop.Program.Write("sync/" + std::string(32, 'c') + TSyncFolder::Extension,
                          "SQLite format 3");
    desktop.Merge();
    // The second merge reads the same two unreadable files, and the count of 2 means each is
    // reported only on the first merge.
    desktop.Merge();
    EXPECT_EQ(desktop.Notices.size(), 2u);
    EXPECT_TRUE(ReviewsOf(desktop.FileName()).empty());
    // Guards the index below when no notice was given.
    ASSERT_FALSE(desktop.Notices.empty());
    EXPECT_NE(desktop.Notices[0].find("cannot read; it is skipped."), std::string::npos);
}

// Cut anywhere, a log gives exactly the entries that arrived whole, and a later read from where
// the first stopped gives the rest.
TEST(SyncFolderTest, ALogCutAnywhereGivesItsWholeEntries)
{
    // Four entries, one of each kind used here; entry 0 keeps the default kind and sets only Key.
    std::vector<TSyncEntry> entries(4);
    entries[0].Key = Key(1);
    entries[1].Kind = TSyncKind::Forget;
    entries[1].Keys = {Key(1), Key(2)};
    entries[2].Kind = TSyncKind::Alias;
    entries[2].NewKey = Key(3);
    entries[3].Kind = TSyncKind::Parameters;
    entries[3].Weights = TFsrs::DefaultWeights;
    std::string bytes = TSyncLog::Header();
    // ends[i] is the header size plus the encoded sizes of entries 0 to i, that is, the offset
    // where entry i ends.
    std::vector<std::size_t> ends;
    for (const TSyncEntry& entry : entries)
        ends.push_back((bytes += TSyncLog::Encode(entry)).size());
    const auto all = std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Example: with cut = ends[1] - 1, whole is 1, and decoding the full bytes from first.End must
    // give entries 1 to 3 in order. Every cut from 0 to the full size is tried, including cuts
    // inside the header.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
    {
        const TSyncRead first = TSyncLog::Decode(all.first(cut), 0);
        const auto whole = static_cast<std::size_t>(
            std::count_if(ends.begin(), ends.end(), [&](std::size_t end) { return end <= cut; }));
        ASSERT_EQ(first.Entries.size(), whole) << cut;
        const TSyncRead rest = TSyncLog::Decode(all, first.End);
        ASSERT_EQ(first.Entries.size() + rest.Entries.size(), entries.size()) << cut;
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ((i < whole ? first.Entries[i] : rest.Entries[i - whole]).Id(),
                      entries[i].Id());
    }
}

TEST(SyncFolderTest, AnEntryFailingItsCheckStopsTheReadThere)
{
    TSyncEntry first;
    first.Key = Key(1);
    first.Time = Start;
    // The copy differs only in Time, so the check below can tell the two entries apart by Id.
    TSyncEntry second = first;
    second.Time = Start + 1;
    const std::string one = TSyncLog::Encode(first);
    std::string bytes = TSyncLog::Header() + one + TSyncLog::Encode(second);
    // Flipping a bit in the last byte damages only the second entry.
    bytes.back() ^= 1;
    const auto span = std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const TSyncRead read = TSyncLog::Decode(span, 0);
    ASSERT_EQ(read.Entries.size(), 1u);
    EXPECT_EQ(read.Entries[0].Id(), first.Id());
    // End stops at the start of the damaged entry, so a later read retries from there rather than
    // skipping it.
    EXPECT_EQ(read.End, TSyncLog::HeaderSize + one.size());
}

TEST(SyncFolderTest, ARecordCopiedFromAnotherMachineTakesANewDeviceId)
{
    TMachine laptop;
    laptop.Review(1, TGrade::Good, Start);
    laptop.Close();
    TMachine copy;
    copy.Close();
    // Copying the database file gives the copy the laptop's device id, as the assertion below
    // confirms.
    fs::copy_file(laptop.FileName(), copy.FileName(), fs::copy_options::overwrite_existing);
    laptop.Open();
    copy.Open();
    ASSERT_EQ(copy.Sync->GetDeviceId(), laptop.Sync->GetDeviceId());
    laptop.Review(2, TGrade::Good, Start + Hour);
    Copy(laptop, copy);
    // Reading the laptop's log, which bears the copy's own device id, is where the test expects
    // the copy to take a new id and report it once.
    copy.Merge();
    EXPECT_NE(copy.Sync->GetDeviceId(), laptop.Sync->GetDeviceId());
    ASSERT_EQ(copy.Notices.size(), 1u);
    copy.Review(3, TGrade::Good, Start + 2 * Hour);
    // The copy's next review creates a log under its new id.
    EXPECT_TRUE(fs::exists(copy.Sync->LogFileName()));
    Copy(copy, laptop);
    laptop.Merge();
    EXPECT_EQ(Cards(laptop.FileName()), Cards(copy.FileName()));
    // The laptop then knows two machines: itself and the copy under its new id.
    EXPECT_EQ(laptop.Sync->Machines().size(), 2u);
}

TEST(SyncFolderTest, AMissingFolderKeepsTheReviewsUntilItIsBack)
{
    TMachine laptop;
    // Without the folder, publishing fails; the first failure gives one notice, and the second
    // review just waits.
    fs::remove_all(laptop.SyncPath());
    laptop.Review(1, TGrade::Good, Start);
    laptop.Review(2, TGrade::Good, Start + Hour);
    ASSERT_EQ(laptop.Notices.size(), 1u);
    EXPECT_NE(laptop.Notices[0].find("the folder is missing"), std::string::npos);
    EXPECT_EQ(laptop.Sync->Waiting(), 2);
    fs::create_directories(laptop.SyncPath());
    // With the folder back, one Publish writes both waiting reviews.
    laptop.Sync->Publish();
    EXPECT_EQ(laptop.Sync->Waiting(), 0);
    TMachine desktop;
    Copy(laptop, desktop);
    desktop.Merge();
    EXPECT_EQ(Cards(desktop.FileName()), Cards(laptop.FileName()));
}

TEST(SyncFolderTest, ALogLockedByAnotherProgramKeepsTheReviewsUntilItIsFree)
{
    TMachine laptop;
    // A separate descriptor holds an exclusive flock on the log path, standing in for another
    // program writing to the log.
    const int holder = ::open(laptop.Sync->LogFileName().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    laptop.Review(1, TGrade::Good, Start);
    laptop.Review(2, TGrade::Good, Start + Hour);
    ASSERT_EQ(laptop.Notices.size(), 1u);
    EXPECT_NE(laptop.Notices[0].find("another program is writing to it"), std::string::npos);
    EXPECT_EQ(laptop.Sync->Waiting(), 2);
    ::close(holder);
    laptop.Sync->Publish();
    EXPECT_EQ(laptop.Sync->Waiting(), 0);
}

TEST(SyncFolderTest, AFullDiskLeavesNoHalfEntryBehind)
{
    TFullFolder full;
    // The small file system needs root to mount, so the test is skipped without it.
    if (!full.Available())
        GTEST_SKIP() << "mounting a small file system needs root";
    TMachine laptop;
    TSyncFolder sync(laptop.FileName(), full.File(""));
    std::vector<std::string> notices;
    sync.OnNotice = [&](const std::string& message) { notices.push_back(message); };
    // The extra sync object over the small folder replaces the machine's own publishing, so every
    // review goes to the full disk.
    laptop.Record->OnWritten = [&] { sync.Publish(); };
    laptop.Review(1, TGrade::Good, Start);
    full.Fill();
    // More than the log's last block of the disk still holds.
    for (int i = 2; i < 150; ++i)
        laptop.Review(i, TGrade::Good, Start + i * 1000);
    // 148 reviews fail to publish, yet only one notice is given.
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_GT(sync.Waiting(), 0);
    full.Free();
    sync.Publish();
    EXPECT_EQ(sync.Waiting(), 0);
    TMachine desktop;
    fs::copy_file(sync.LogFileName(),
                  fs::path(desktop.SyncPath()) / fs::path(sync.LogFileName()).filename());
    desktop.Merge();
    // 149 reviews are the first one plus the 148 made while the disk was full. Reading every one
    // back shows that no part-written entry was left in the log.
    EXPECT_EQ(ReviewsOf(desktop.FileName()).size(), 149u);
}

TEST(SyncFolderTest, ForgetAliasesAndParametersReachEveryMachine)
{
    TMachine laptop;
    TMachine desktop;
    laptop.Review(1, TGrade::Good, Start);
    laptop.Review(2, TGrade::Good, Start);
    const std::vector<TCardKey> forgotten{Key(1)};
    // Card 1 is forgotten an hour after its review, and card 2 gets an alias at the same time.
    laptop.Sync->Forget(*laptop.Record, forgotten, Start + Hour);
    laptop.Record->AddAliases(std::vector{TCardAlias{Key(2), Key(9)}}, "deck.txt", Start + Hour);
    TFittedParameters fitted;
    fitted.Weights[0] = 0.5;
    fitted.Fitted = Start + 2 * Hour;
    fitted.Reviews = 2;
    TRecordParameters(laptop.FileName()).Adopt(fitted);
    // Publish is called here so the forget, the alias and the adopted parameters are in the log
    // before it is copied.
    laptop.Sync->Publish();
    // The desktop's review of card 1 is at half past, before the forget an hour in, so the forget
    // covers it too.
    desktop.Review(1, TGrade::Again, Start + 30 * 60 * 1000);
    desktop.Review(3, TGrade::Good, Start + 3 * Hour);
    Copy(laptop, desktop);
    Copy(desktop, laptop);
    desktop.Merge();
    laptop.Merge();
    // Card 1 has no state on the desktop, although its reviews stay: the four rows are cards 1 and
    // 2 from the laptop and cards 1 and 3 from the desktop.
    EXPECT_FALSE(desktop.Record->State(Key(1), TCardDirection::Forward));
    EXPECT_EQ(desktop.Record->Aliases().size(), 1u);
    EXPECT_EQ(desktop.Record->Weights()[0], 0.5);
    EXPECT_EQ(Cards(desktop.FileName()), Cards(laptop.FileName()));
    EXPECT_EQ(ReviewsOf(desktop.FileName()).size(), 4u);
}

// A card forgotten on one machine starts over on every machine: its state is rebuilt from the
// reviews after the forget, and each record's fit and export read those as a history of their own.
TEST(SyncFolderTest, AForgottenCardStartsItsHistoryOverOnEveryMachine)
{
    TMachine laptop;
    TMachine desktop;
    laptop.Review(1, TGrade::Good, Start);
    laptop.Review(1, TGrade::Good, Start + 2 * Day);
    laptop.Sync->Forget(*laptop.Record, std::vector{Key(1)}, Start + 3 * Day);
    // Both desktop reviews come after the forget, so they alone make up card 1's new history.
    desktop.Review(1, TGrade::Again, Start + 3 * Day + Hour);
    desktop.Review(1, TGrade::Good, Start + 5 * Day);
    Copy(laptop, desktop);
    Copy(desktop, laptop);
    desktop.Merge();
    laptop.Merge();
    EXPECT_EQ(Cards(desktop.FileName()), Cards(laptop.FileName()));
    ASSERT_TRUE(desktop.Record->State(Key(1), TCardDirection::Forward));
    // Two reps: the Again and the Good made after the forget.
    EXPECT_EQ(desktop.Record->State(Key(1), TCardDirection::Forward)->Reps, 2);
    for (const TMachine* machine : {&laptop, &desktop})
    {
        InZone(machine->Zone.c_str(),
               [&]
               {
                   const auto histories = machine->Record->Histories();
                   ASSERT_EQ(histories.size(), 1u);
                   ASSERT_EQ(histories[0].size(), 2u);
                   // The history starts with the desktop's Again; the laptop's two reviews before
                   // the forget are not part of it.
                   EXPECT_EQ(histories[0][0].Grade, 1);
                   EXPECT_EQ(histories[0][1].Day, 2);
               });
        const auto reviews = machine->Record->Reviews(std::vector{Key(1)}, TCardDirection::Forward);
        // All four reviews stay. Those before the forget carry 0 in Forgotten, and those after
        // carry the forget's time, as the checks on reviews[1] and reviews[2] show.
        ASSERT_EQ(reviews.size(), 4u);
        EXPECT_EQ(reviews[1].Forgotten, 0);
        EXPECT_EQ(reviews[2].Forgotten, Start + 3 * Day);
    }
}

// Forgets merged by a version whose record did not keep them are handed to the record once.
TEST(SyncFolderTest, ForgetsMergedBeforeAreKeptInTheRecord)
{
    TMachine desktop;
    // The record is closed so its file can be changed directly. The forget table and its sync_mark
    // row are removed, and a forget is left only in sync_forget.
    desktop.Close();
    {
        TSqliteDatabase database(desktop.FileName());
        database.Execute(
            "DROP TABLE forget; DELETE FROM sync_mark WHERE CAST(name AS TEXT) = 'forget'");
        TSqliteStatement(database.Handle(), "INSERT INTO sync_forget (key, time) VALUES (?, ?)")
            .Bind(1, Key(1))
            .Bind(2, Start)
            .Step();
    }
    // Reopening must move that forget into the record.
    desktop.Open();
    TSqliteDatabase database(desktop.FileName());
    // The literal equals Start, the time bound to the inserted forget.
    EXPECT_EQ(database.QueryInteger("SELECT COUNT(*) FROM forget WHERE time = 1780000000000"), 2);
}

// Two copies of the program on one machine share the record and its log: each entry is
// written once and none is cut by the other's.
TEST(SyncFolderTest, TwoCopiesOnOneMachineWriteEachEntryOnce)
{
    TTempFolder program;
    const std::string fileName = program.File("Progress.db");
    const std::string folder = program.File("sync");
    fs::create_directories(folder);
    {
        // Creating the record and sync folder once before the fork means neither process sets them
        // up while the other runs.
        const TProgressRecord created(fileName);
        const TSyncFolder prepared(fileName, folder);
    }
    // Each process opens its own record and sync object over the same file and folder and makes 30
    // reviews: cards 100 to 129 in the child and 0 to 29 in the parent.
    const auto drill = [&](int first)
    {
        TProgressRecord record(fileName);
        TSyncFolder sync(fileName, folder);
        record.OnWritten = [&] { sync.Publish(); };
        for (int card = first; card < first + 30; ++card)
            record.Review(Key(card), TCardDirection::Forward, TGrade::Good, Start + card, 0,
                          "deck.txt", TFsrs());
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // _exit ends the child without running exit handlers or the test framework's teardown in
        // it.
        drill(100);
        ::_exit(0);
    }
    drill(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    TSyncFolder sync(fileName, folder);
    const std::string bytes = TTempFolder::Read(sync.LogFileName());
    const auto read = TSyncLog::Decode(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0);
    EXPECT_EQ(read.Entries.size(), 60u);
    // End equal to the file size means no bytes trail the 60 whole entries, so no entry was cut by
    // the other process.
    EXPECT_EQ(read.End, bytes.size());
    EXPECT_EQ(sync.Waiting(), 0);
}

TEST(SyncFolderTest, AGoBackAfterAMergeKeepsTheOtherMachinesReview)
{
    TMachine laptop;
    TMachine desktop;
    // The laptop's review comes an hour after the desktop's, so the Go Back undoes the later of
    // the two.
    const TRecordedReview mine = laptop.Review(1, TGrade::Good, Start + Hour);
    desktop.Review(1, TGrade::Again, Start);
    Copy(desktop, laptop);
    laptop.Merge();
    laptop.Undo(mine);
    Copy(laptop, desktop);
    desktop.Merge();
    const auto state = laptop.Record->State(Key(1), TCardDirection::Forward);
    ASSERT_TRUE(state);
    // Only the desktop's Again remains: 1 rep and 1 lapse.
    EXPECT_EQ(state->Reps, 1);
    EXPECT_EQ(state->Lapses, 1);
    EXPECT_EQ(Cards(laptop.FileName()), Cards(desktop.FileName()));
    EXPECT_EQ(ReviewsOf(desktop.FileName()).size(), 1u);
}
} // namespace
