/*
 * Tests the keys that name cards and the SQLite file that keeps review progress under those keys.
 * Keys come from a deck's parsed entries and its file name. A TProgressRecord opens the file,
 * making the tables when needed. Through it, reviews are added, undone, read by key, direction and
 * time, and forgotten, and the states are turned into due and new card lists. The fixture gives
 * each test a fresh temporary file, and it can write raw rows as another writer would. Several
 * tests reopen the file to check what was kept.
 */
#include "ErrorMessage.h"
#include "TempFolder.h"

#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_Data.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// One day in milliseconds, the unit of every time passed to the record.
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

// Milliseconds since the epoch for a wall-clock time in the machine's own zone, on the given day
// of one fixed month. This lets the day-boundary cases read as local hours.
std::int64_t LocalTime(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Parses deck text and returns one key per card in deck order. The file name is set after loading,
// so tests can vary it alone.
std::vector<TCardKey> KeysOf(const std::string& text, const std::string& fileName)
{
    TNimbaEntries entries;
    entries.SetText(text);
    TNimbaDeck deck;
    deck.LoadFromEntries(entries);
    deck.SetFileName(fileName);
    return DeckCardKeys(deck);
}

// A key whose first byte is n and whose other bytes are zero, so each n from 0 to 255 gives
// another key.
TCardKey Key(int n)
{
    TCardKey key{};
    key[0] = static_cast<unsigned char>(n);
    return key;
}

// Three cards under one title: the second also names a question file, and the third carries an Id.
// The About section is exactly 22 bytes long, so substr(22) cuts it off.
const std::string Deck =
    "[About]\r\nTitle=Verbs\r\n"
    "[Card]\r\nQuestion.Text=go\r\nAnswer.Text=went\r\n"
    "[Card]\r\nQuestion.Text=see\r\nQuestion.File=see.png\r\nAnswer.Text=saw\r\n"
    "[Card]\r\nQuestion.Text=run\r\nAnswer.Text=ran\r\nId=r1\r\n";

// Keys stay the same when the file is moved or renamed, cards are reordered or dropped, an answer
// or note changes, or the About section gains a description. The reordered deck lists run and then
// go, so its keys are the old third and first.
TEST(CardKeys, SurviveMovingReorderingAndMendingAnswers)
{
    const auto keys = KeysOf(Deck, "/a/verbs.txt");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(KeysOf(Deck, "/elsewhere/renamed.txt"), keys) << "the title names the deck";
    const std::string reordered = "[Card]\r\nQuestion.Text=run\r\nAnswer.Text=ran\r\nId=r1\r\n"
                                  "[Card]\r\nQuestion.Text=go\r\nAnswer.Text=gone\r\nNote=n\r\n"
                                  "[About]\r\nTitle=Verbs\r\nDescription=new\r\n";
    EXPECT_EQ(KeysOf(reordered, "/a/verbs.txt"), (std::vector{keys[2], keys[0]}));
}

// Without an Id, a key depends on the title, the question text and the question file. Without a
// title, the file's base name stands in and its folder does not count.
TEST(CardKeys, FollowTitleQuestionAndFileOrTheId)
{
    const auto keys = KeysOf(Deck, "/a/verbs.txt");
    EXPECT_NE(keys[0], keys[1]);
    // Another title over the same cards: the first card's key changes, while the card with an Id
    // keeps its key.
    const auto retitled = KeysOf("[About]\r\nTitle=Other\r\n" + Deck.substr(22), "/a/verbs.txt");
    EXPECT_NE(retitled[0], keys[0]);
    EXPECT_EQ(retitled[2], keys[2]) << "an Id keeps the card through any edit";
    const auto untitled = KeysOf(Deck.substr(22), "/a/verbs.txt");
    EXPECT_EQ(KeysOf(Deck.substr(22), "/b/verbs.txt"), untitled) << "only the file's name";
    EXPECT_NE(KeysOf(Deck.substr(22), "/a/nouns.txt"), untitled);
    // A question file of another name makes another card, even with the same question text.
    const auto refiled = KeysOf("[Card]\r\nQuestion.Text=see\r\nQuestion.File=saw.png\r\n", "x");
    EXPECT_NE(refiled[0], untitled[1]);
    // The bytes are joined with a separator, so that moving text from one field to the next
    // makes another card.
    EXPECT_NE(KeysOf("[Card]\r\nQuestion.Text=ab\r\n", "t")[0],
              KeysOf("[Card]\r\nQuestion.Text=a\r\nQuestion.File=b\r\n", "t")[0]);
    // Cards that differ only in their answers share one key, so they share one progress.
    const auto twins = KeysOf("[Card]\r\nQuestion.Text=q\r\nAnswer.Text=1\r\n"
                              "[Card]\r\nQuestion.Text=q\r\nAnswer.Text=2\r\n",
                              "t");
    EXPECT_EQ(twins[0], twins[1]);
}

// The record's day turns at 04:00 local time. At 03:59 it is still the previous day, and
// NextDayStart gives the next 04:00, even when called at 04:00 itself.
TEST(ProgressRecord, DaysStartAtFourInTheMorning)
{
    EXPECT_EQ(TProgressRecord::DayNumber(LocalTime(2, 3, 59)),
              TProgressRecord::DayNumber(LocalTime(1, 12)));
    EXPECT_EQ(TProgressRecord::DayNumber(LocalTime(2, 4)),
              TProgressRecord::DayNumber(LocalTime(1, 12)) + 1);
    EXPECT_EQ(TProgressRecord::NextDayStart(LocalTime(2, 3, 59)), LocalTime(2, 4));
    EXPECT_EQ(TProgressRecord::NextDayStart(LocalTime(2, 4)), LocalTime(3, 4));
}

// Each test gets a fresh temporary folder with the record's path in it. The file does not exist
// until a test opens it.
struct TRecordFixture : ::testing::Test
{
    TTempFolder Folder;
    std::string FileName = Folder.File("Progress.db");
    TFsrs Fsrs;

    // Writes a card row as another program might have.
    void WriteRow(const TCardKey& key, double stability, double difficulty, std::int64_t due)
    {
        TSqliteDatabase database(FileName);
        // Fills the card table's eight columns by position. Key, stability, difficulty and due are
        // bound, and the other columns get fixed values. A conflicting row is replaced rather than
        // raising an error.
        TSqliteStatement row(database.Handle(), "INSERT OR REPLACE INTO card VALUES "
                                                "(?, 0, ?, ?, 0, ?, 1, 0)");
        row.Bind(1, key).Bind(2, stability).Bind(3, difficulty).Bind(4, due).Step();
    }
};

// A first review has no state before it, and its row id is the review time. A second review in the
// same millisecond gets id now+1. After reopening, Again leaves two reps, one lapse and a due time
// one day on.
TEST_F(TRecordFixture, AReviewSchedulesTheCardAndIsKept)
{
    const std::int64_t now = LocalTime(10, 12);
    {
        TProgressRecord record(FileName);
        EXPECT_EQ(record.GetNotice(), "");
        const auto review =
            record.Review(Key(1), TCardDirection::Forward, TGrade::Good, now, 1500, "/d.txt", Fsrs);
        EXPECT_FALSE(review.Before);
        EXPECT_EQ(review.After.Reps, 1);
        EXPECT_DOUBLE_EQ(review.After.Memory.Stability, Fsrs.First(TGrade::Good).Stability);
        EXPECT_EQ(review.Row.Id, now);
        record.Review(Key(1), TCardDirection::Forward, TGrade::Again, now, 900, "/d.txt", Fsrs);
    }
    TProgressRecord record(FileName);
    // States come back one per key in the order asked. A repeated key gets its state twice, and a
    // key with no row gets none.
    const auto states =
        record.CardStates(std::vector{Key(1), Key(2), Key(1)}, TCardDirection::Forward);
    ASSERT_TRUE(states[0] && states[2]);
    EXPECT_FALSE(states[1]);
    EXPECT_EQ(states[0]->Reps, 2);
    EXPECT_EQ(states[0]->Lapses, 1);
    EXPECT_EQ(states[0]->Due, now + Day) << "again: tomorrow";
    EXPECT_FALSE(record.CardStates(std::vector{Key(1)}, TCardDirection::Reversed)[0])
        << "the other direction";
    const auto reviews = record.Reviews(std::vector{Key(1)}, TCardDirection::Forward);
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[1].Id, now + 1) << "made unique";
    EXPECT_EQ(reviews[1].Grade, TGrade::Again);
    EXPECT_EQ(reviews[0].Duration, 1500);
    EXPECT_EQ(reviews[0].Deck, "/d.txt");
}

// Undo restores the card state from before the undone review and removes that review's row.
// Undoing the first review removes the card's state altogether.
TEST_F(TRecordFixture, UndoBringsBackTheStateBefore)
{
    TProgressRecord record(FileName);
    const std::int64_t now = LocalTime(10, 12);
    const auto first =
        record.Review(Key(1), TCardDirection::Forward, TGrade::Good, now, 0, "d", Fsrs);
    const auto second =
        record.Review(Key(1), TCardDirection::Forward, TGrade::Hard, now + 5 * Day, 0, "d", Fsrs);
    // Elapsed days count whole days since the last review: five Days apart gives 5.
    EXPECT_EQ(second.Row.ElapsedDays, 5);
    record.Undo(second);
    const auto state = record.CardStates(std::vector{Key(1)}, TCardDirection::Forward)[0];
    ASSERT_TRUE(state);
    EXPECT_EQ(state->LastReview, first.After.LastReview);
    EXPECT_EQ(state->Due, first.After.Due);
    EXPECT_EQ(record.Reviews(std::vector{Key(1)}, TCardDirection::Forward).size(), 1u);
    record.Undo(first);
    EXPECT_FALSE(record.CardStates(std::vector{Key(1)}, TCardDirection::Forward)[0]);
    EXPECT_TRUE(record.Reviews(std::vector{Key(1)}, TCardDirection::Forward).empty());
}

// Forgetting takes the states of both directions and keeps every review; what was read before
// is marked out of date.
TEST_F(TRecordFixture, ReviewsByDirectionAndTimeOutliveForgetting)
{
    TProgressRecord record(FileName);
    const std::int64_t now = LocalTime(10, 12);
    record.Review(Key(1), TCardDirection::Forward, TGrade::Good, now, 0, "d", Fsrs);
    record.Review(Key(1), TCardDirection::Reversed, TGrade::Hard, now + Day, 0, "d", Fsrs);
    record.Review(Key(2), TCardDirection::Forward, TGrade::Again, now + 2 * Day, 0, "d", Fsrs);
    record.Review(Key(3), TCardDirection::Forward, TGrade::Good, now + 3 * Day, 0, "d", Fsrs);
    const std::vector keys{Key(1), Key(2), Key(1)};
    // Lists, as key byte plus f or r, the reviews of keys 1, 2 and 1 from a start time, in one
    // direction or in both. Key 1 is repeated yet its reviews appear once, and key 3 is never
    // asked for.
    const auto directions = [&](std::optional<TCardDirection> direction, std::int64_t from)
    {
        std::string text;
        for (const TReviewRow& row : record.Reviews(keys, direction, from))
            text += std::to_string(row.Key[0]) +
                    (row.Direction == TCardDirection::Reversed ? "r " : "f ");
        return text;
    };
    EXPECT_EQ(directions(std::nullopt, 0), "1f 1r 2f ");
    EXPECT_EQ(directions(TCardDirection::Reversed, 0), "1r ");
    // From now + Day, forward only: key 1's forward review at now falls before the start, so only
    // key 2's remains.
    EXPECT_EQ(directions(TCardDirection::Forward, now + Day), "2f ");
    const std::int64_t changes = record.Changes();
    // Three states go: both directions of key 1 and key 2 forward. Key 3 was not in the list, so
    // it keeps its state.
    EXPECT_EQ(record.Forget(keys, now + 2 * Day), 3);
    EXPECT_NE(record.Changes(), changes);
    EXPECT_FALSE(record.State(Key(1), TCardDirection::Forward));
    EXPECT_FALSE(record.State(Key(1), TCardDirection::Reversed));
    EXPECT_FALSE(record.State(Key(2), TCardDirection::Forward));
    EXPECT_TRUE(record.State(Key(3), TCardDirection::Forward));
    EXPECT_EQ(directions(std::nullopt, 0), "1f 1r 2f ");
    // With the file removed, Forget raises an EProgressError whose message names the action and
    // then the file.
    std::filesystem::remove(FileName);
    EXPECT_EQ(ErrorMessageOf<EProgressError>([&] { record.Forget(keys, now + 2 * Day); }),
              "The program could not forget the progress.\n" + FileName + ": The file is missing.");
}

// DueCards gives deck positions. First come the cards due by the end of the record's day, most
// overdue first. Then come cards with no row, in deck order and up to the limit. Counts counts
// every new card, ignoring the limit.
TEST_F(TRecordFixture, DueCardsMostOverdueFirstThenNewOnesInDeckOrder)
{
    const std::int64_t now = LocalTime(10, 12);
    TProgressRecord{FileName};                    // makes the tables
    WriteRow(Key(1), 5, 5, now + 2 * Day);        // due later
    WriteRow(Key(2), 5, 5, now - Day);            // overdue a day
    WriteRow(Key(3), 5, 5, LocalTime(11, 3, 59)); // due by the end of today
    WriteRow(Key(4), 5, 5, now - 3 * Day);        // overdue three days
    TProgressRecord record(FileName);
    const std::vector keys{Key(1), Key(2), Key(3), Key(4), Key(5), Key(6), Key(7)};
    const TDueCards cards = record.DueCards(keys, TCardDirection::Forward, now, 2);
    // Position 3 is three days over, 1 is one day over, and 2 falls due before the next 04:00. Key
    // 1 is due later, so it is neither due nor new.
    EXPECT_EQ(cards.Due, (std::vector{3, 1, 2}));
    // Keys 5, 6 and 7 have no row. The limit of 2 keeps positions 4 and 5, while Counts reports
    // all three.
    EXPECT_EQ(cards.New, (std::vector{4, 5}));
    const TProgressCounts counts = record.Counts(keys, TCardDirection::Forward, now);
    EXPECT_EQ(counts.Due, 3);
    EXPECT_EQ(counts.New, 3);
    // A limit of zero gives no new cards at all.
    EXPECT_TRUE(record.DueCards(keys, TCardDirection::Forward, now, 0).New.empty());
}

// Rows are treated as absent when stability is a text or negative, difficulty is 50, or the due
// time is centuries ahead. Every such key counts as new, and reviewing one starts it fresh with a
// valid memory state.
TEST_F(TRecordFixture, ImpossibleValuesCountAsNoRecord)
{
    const std::int64_t now = LocalTime(10, 12);
    TProgressRecord{FileName}; // makes the tables
    // SQLite keeps no NaN; a script may still leave a text where a number belongs.
    TSqliteDatabase(FileName).Execute("INSERT INTO card VALUES "
                                      "(x'01000000000000000000000000000000', 0, 'NaN', 5, 0, 0, "
                                      "1, 0)");
    WriteRow(Key(2), -1, 5, now);
    WriteRow(Key(3), 5, 50, now);
    WriteRow(Key(4), 5, 5, QDateTime(QDate(3000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch());
    TProgressRecord record(FileName);
    const std::vector keys{Key(1), Key(2), Key(3), Key(4)};
    EXPECT_EQ(record.DueCards(keys, TCardDirection::Forward, now, 10).New,
              (std::vector{0, 1, 2, 3}));
    const auto review =
        record.Review(Key(1), TCardDirection::Forward, TGrade::Good, now, 0, "d", Fsrs);
    EXPECT_FALSE(review.Before) << "reviewed as a new card";
    EXPECT_TRUE(TFsrs::IsValid(review.After.Memory));
}

// A file that is not a database is renamed to .old with its bytes untouched, and the notice names
// the path. A new record then starts at the path and takes reviews.
TEST_F(TRecordFixture, AFileThatIsNoDatabaseIsKeptAsideAndANewOneStarted)
{
    const std::string bytes = "Not a database, but somebody's notes.\n";
    Folder.Write("Progress.db", bytes);
    TProgressRecord record(FileName);
    EXPECT_NE(record.GetNotice().find(FileName), std::string::npos) << record.GetNotice();
    EXPECT_EQ(TTempFolder::Read(FileName + ".old"), bytes);
    record.Review(Key(1), TCardDirection::Forward, TGrade::Good, LocalTime(10, 12), 0, "d", Fsrs);
    EXPECT_TRUE(record.CardStates(std::vector{Key(1)}, TCardDirection::Forward)[0]);
}

// A user_version of 2 is newer than the record takes. Because .old is already used, the database
// is moved intact to .old-2 and the notice says so.
TEST_F(TRecordFixture, ADatabaseOfANewerVersionIsKeptAside)
{
    {
        TSqliteDatabase newer(FileName);
        newer.Execute("CREATE TABLE future (x); PRAGMA user_version = 2");
    }
    Folder.Write("Progress.db.old", "taken");
    TProgressRecord record(FileName);
    EXPECT_NE(record.GetNotice().find("newer"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(FileName + ".old-2"));
    TSqliteDatabase kept(FileName + ".old-2");
    EXPECT_EQ(kept.QueryInteger("PRAGMA user_version"), 2);
}

// With write permission removed from the folder, opening the record raises. A process that may
// write anyway skips the test.
TEST_F(TRecordFixture, AFolderThatCannotBeWrittenRaises)
{
    std::filesystem::permissions(Folder.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    if (access(Folder.Path().c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with the right to write anywhere";
    EXPECT_THROW(TProgressRecord record(FileName), EProgressError);
}

// Two records on one file write in turn at the same time value. All 40 reviews land with distinct
// ids, and there are 40 card rows: twenty keys in two directions.
TEST_F(TRecordFixture, TwoCopiesRecordingAtOnceLoseNothing)
{
    TProgressRecord first(FileName);
    TProgressRecord second(FileName);
    const std::int64_t now = LocalTime(10, 12);
    for (int i = 0; i < 20; ++i)
    {
        first.Review(Key(i), TCardDirection::Forward, TGrade::Good, now, 0, "a", Fsrs);
        second.Review(Key(i), TCardDirection::Reversed, TGrade::Hard, now, 0, "b", Fsrs);
    }
    TSqliteDatabase check(FileName);
    EXPECT_EQ(check.QueryInteger("SELECT COUNT(*) FROM review"), 40);
    EXPECT_EQ(check.QueryInteger("SELECT COUNT(DISTINCT id) FROM review"), 40);
    EXPECT_EQ(check.QueryInteger("SELECT COUNT(*) FROM card"), 40);
}
} // namespace
