#include "FirstVersionRecord.h"
#include "TempFolder.h"

#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_Data.h"
#include "App_DeckFileEditor.h"
#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::int64_t Now = 1780000000000LL;
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

TCardFields Question(std::string text)
{
    TCardFields fields;
    fields.QuestionText = std::move(text);
    return fields;
}

std::vector<TCardKey> KeysOf(const std::string& text)
{
    TNimbaEntries entries;
    entries.SetText(text);
    TNimbaDeck deck;
    deck.LoadFromEntries(entries);
    deck.SetFileName("/d/deck.txt");
    return DeckCardKeys(deck);
}

struct TCardAliasTest : ::testing::Test
{
    TTempFolder Folder;
    std::string FileName = Folder.File("Progress.db");
    TFsrs Fsrs;
    const std::string Before = "[About]\nTitle=T\n[Card]\nQuestion.Text=teh cat\n"
                               "[Card]\nQuestion.Text=dog\n";
    const std::string After = TDeckFileEditor(Before).Edit(0, Question("the cat"), false).Bytes;
    std::vector<TCardKey> OldKeys = KeysOf(Before);
    std::vector<TCardKey> NewKeys = KeysOf(After);
    std::vector<TCardAlias> Aliases = MovedKeys(OldKeys, NewKeys, std::vector{TCardMove{0, 0}});

    // Reviews the first card in both directions, then once more forwards a day later.
    void ReviewFirstCard(TProgressRecord& record)
    {
        record.Review(OldKeys[0], TCardDirection::Forward, TGrade::Good, Now, 1000, "/d/deck.txt",
                      Fsrs);
        record.Review(OldKeys[0], TCardDirection::Reversed, TGrade::Again, Now, 1000, "/d/deck.txt",
                      Fsrs);
        record.Review(OldKeys[0], TCardDirection::Forward, TGrade::Good, Now + Day, 1000,
                      "/d/deck.txt", Fsrs);
    }
};

TEST_F(TCardAliasTest, MovedKeysAreTheCardsWhoseKeyChanged)
{
    ASSERT_EQ(Aliases.size(), 1u);
    EXPECT_EQ(Aliases[0], (TCardAlias{OldKeys[0], NewKeys[0]}));
    EXPECT_EQ(NewKeys[1], OldKeys[1]);
    EXPECT_TRUE(MovedKeys(OldKeys, NewKeys, std::vector{TCardMove{1, 1}}).empty());
    EXPECT_EQ(ReversedAliases(Aliases), (std::vector{TCardAlias{NewKeys[0], OldKeys[0]}}));
}

// The alias is written before the deck file is renamed into place; a crash may come before
// or after the rename, and either way the progress stays with the deck on disk.
TEST_F(TCardAliasTest, ProgressFollowsTheEditWhereverItStopped)
{
    {
        TProgressRecord record(FileName);
        ReviewFirstCard(record);
        record.AddAliases(Aliases, "/d/deck.txt", Now + 2 * Day);
    }
    {
        // The rename never happened: the deck still holds the old key.
        TProgressRecord record(FileName);
        EXPECT_EQ(record.ResolveAliases(OldKeys), 0);
        EXPECT_EQ(record.CardStates(OldKeys, TCardDirection::Forward)[0]->Reps, 2);
    }
    TProgressRecord record(FileName);
    EXPECT_EQ(record.ResolveAliases(NewKeys), 2 + 3) << "both directions and three reviews";
    const auto forwards = record.CardStates(NewKeys, TCardDirection::Forward);
    ASSERT_TRUE(forwards[0]);
    EXPECT_EQ(forwards[0]->Reps, 2);
    EXPECT_FALSE(forwards[1]);
    EXPECT_EQ(record.CardStates(NewKeys, TCardDirection::Reversed)[0]->Lapses, 1);
    EXPECT_EQ(record.Reviews(std::vector{NewKeys[0]}, TCardDirection::Forward).size(), 2u);
    EXPECT_EQ(record.ResolveAliases(NewKeys), 0) << "resolving again changes nothing";
    EXPECT_EQ(record.Aliases(), Aliases) << "the entries stay";
}

TEST_F(TCardAliasTest, UndoBringsTheProgressMadeSinceBack)
{
    TProgressRecord record(FileName);
    ReviewFirstCard(record);
    record.AddAliases(Aliases, "/d/deck.txt", Now + 2 * Day);
    record.ResolveAliases(NewKeys);
    record.Review(NewKeys[0], TCardDirection::Forward, TGrade::Good, Now + 5 * Day, 1000,
                  "/d/deck.txt", Fsrs);

    record.AddAliases(ReversedAliases(Aliases), "/d/deck.txt", Now + 6 * Day);
    record.ResolveAliases(OldKeys);
    EXPECT_EQ(record.CardStates(OldKeys, TCardDirection::Forward)[0]->Reps, 3);
    EXPECT_EQ(record.CardStates(OldKeys, TCardDirection::Reversed)[0]->Reps, 1);
    EXPECT_EQ(record.Reviews(std::vector{OldKeys[0]}, TCardDirection::Forward).size(), 3u);
    EXPECT_EQ(record.Aliases().size(), 2u);
}

TEST_F(TCardAliasTest, EditsNeverResolvedInBetweenStillFollow)
{
    TProgressRecord record(FileName);
    ReviewFirstCard(record);
    const TCardKey last = KeysOf("[About]\nTitle=T\n[Card]\nQuestion.Text=the cats\n")[0];
    record.AddAliases(Aliases, "/d/deck.txt", Now + 2 * Day);
    record.AddAliases(std::vector{TCardAlias{NewKeys[0], last}}, "/d/deck.txt", Now + 3 * Day);
    record.ResolveAliases(std::vector{last, OldKeys[1]});
    EXPECT_EQ(record.CardStates(std::vector{last}, TCardDirection::Forward)[0]->Reps, 2);
    EXPECT_EQ(record.Reviews(std::vector{last}, TCardDirection::Reversed).size(), 1u);
}

TEST_F(TCardAliasTest, ATwinKeepsItsReviewsAndTheEditedCardTakesTheState)
{
    TProgressRecord record(FileName);
    ReviewFirstCard(record);
    record.AddAliases(Aliases, "/d/deck.txt", Now + 2 * Day);
    // The deck still holds a twin with the old key.
    record.ResolveAliases(std::vector{OldKeys[0], NewKeys[0]});
    EXPECT_EQ(record.CardStates(std::vector{NewKeys[0]}, TCardDirection::Forward)[0]->Reps, 2);
    EXPECT_EQ(record.Reviews(std::vector{OldKeys[0]}, TCardDirection::Forward).size(), 2u);
    EXPECT_TRUE(record.Reviews(std::vector{NewKeys[0]}, TCardDirection::Forward).empty());
}

// Every opening of a deck with aliases carries them over again: each must find its reviews by
// key, not walk the whole review table, which in a record of years takes seconds an alias. A
// new record has the index from the start; one made before it gains it only when made apart,
// which opening it does not wait for. The day's first reviews, read at each F2, are found as
// before with the index there.
TEST_F(TCardAliasTest, CarryingOverLooksTheReviewsUpByKey)
{
    const auto plan = [](const std::string& fileName, const char* sql)
    {
        TSqliteDatabase database(fileName);
        TSqliteStatement step(database.Handle(),
                              (std::string("EXPLAIN QUERY PLAN ") + sql).c_str());
        std::string detail;
        while (step.Step())
        {
            const auto text = step.Blob(3);
            detail.append(text.begin(), text.end()).append("\n");
        }
        return detail;
    };
    const char* const move = "UPDATE review SET key = ? WHERE key = ?";
    EXPECT_TRUE(TProgressRecord(FileName).HasReviewIndex()) << "a new record";
    const std::string older = Folder.File("Older.db");
    WriteFirstVersionRecord(older);
    TProgressRecord record(older);
    EXPECT_FALSE(record.HasReviewIndex());
    EXPECT_EQ(plan(older, move), "SCAN review\n");
    ReviewFirstCard(record);
    record.AddAliases(Aliases, "/d/deck.txt", Now + 2 * Day);
    {
        TSqliteDatabase apart(older);
        TProgressRecord::MakeReviewIndex(apart, older);
    }
    EXPECT_TRUE(record.HasReviewIndex());
    EXPECT_EQ(record.ResolveAliases(NewKeys), 2 + 3);
    EXPECT_NE(plan(older, move).find("USING INDEX review_key"), std::string::npos)
        << plan(older, move);
    EXPECT_EQ(record.Reviews(std::vector{NewKeys[0]}).size(), 3u);
    EXPECT_EQ(record.FirstReviewedSince(TCardDirection::Forward, Now + Day),
              std::vector<TCardKey>{});
    EXPECT_EQ(record.FirstReviewedSince(TCardDirection::Forward, Now), std::vector{NewKeys[0]});
}

// Carrying over runs at every opening, while another copy of the program may hold the record's
// write lock: aliases carried over before must not wait for it, and one with something left to
// carry (a review the other copy made under the old key) must.
TEST_F(TCardAliasTest, OnlyWhatIsLeftToCarryTakesTheWriteLock)
{
    TProgressRecord record(FileName);
    ReviewFirstCard(record);
    record.AddAliases(Aliases, "/d/deck.txt", Now + 2 * Day);
    EXPECT_EQ(record.ResolveAliases(NewKeys), 2 + 3);
    record.SetLockWait(0);
    TSqliteDatabase other(FileName);
    other.Execute("BEGIN IMMEDIATE");
    EXPECT_EQ(record.ResolveAliases(NewKeys), 0) << "nothing left: the lock is not asked for";
    other.Execute("ROLLBACK");

    record.Review(OldKeys[0], TCardDirection::Forward, TGrade::Good, Now + 3 * Day, 1000,
                  "/d/deck.txt", Fsrs);
    other.Execute("BEGIN IMMEDIATE");
    EXPECT_THROW(record.ResolveAliases(NewKeys), EProgressError);
    other.Execute("ROLLBACK");
    EXPECT_EQ(record.ResolveAliases(NewKeys), 1 + 1) << "the newer state and the review";
    EXPECT_EQ(record.CardStates(NewKeys, TCardDirection::Forward)[0]->Reps, 3);
}

TEST_F(TCardAliasTest, AnOlderVersionsRecordGainsTheAliasTableAndKeepsItsVersion)
{
    WriteFirstVersionRecord(FileName);
    TProgressRecord record(FileName);
    EXPECT_EQ(record.GetNotice(), "");
    record.AddAliases(Aliases, "/d/deck.txt", Now);
    EXPECT_EQ(record.Aliases(), Aliases);
    TSqliteDatabase database(FileName);
    EXPECT_EQ(database.QueryInteger("PRAGMA user_version"), 1);
}
} // namespace
