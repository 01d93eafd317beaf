#include "FirstVersionRecord.h"
#include "FullFolder.h"
#include "TempFolder.h"

#include "App_ProgressRecord.h"
#include "App_ReviewExport.h"
#include "Tovi_sqlite.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::int64_t LocalTime(int day, int hour)
{
    return QDateTime(QDate(2026, 4, day), QTime(hour, 0)).toMSecsSinceEpoch();
}

TCardKey Key(int n)
{
    TCardKey key{};
    key[0] = static_cast<unsigned char>(n);
    return key;
}

// A review of the card (grade 1 to 4) or, with grade 0, Forget This Deck holding it.
struct TEvent
{
    int Day;
    int Hour;
    int Grade;
};

struct TForgetCase
{
    const char* Name;
    std::vector<TEvent> Events;
    const char* History; // the fit's reviews of the card, as grade/learning day
    const char* States;  // review_state of each exported review
};

const TForgetCase ForgetCases[] = {
    {"forgotten and reviewed again the same day",
     {{10, 9, 3}, {10, 10, 1}, {10, 11, 0}, {10, 12, 3}, {10, 13, 3}},
     "3/0 3/0",
     "0 1 0 1"},
    {"forgotten and reviewed again days later",
     {{1, 9, 3}, {5, 9, 3}, {6, 9, 0}, {8, 9, 1}, {8, 10, 3}, {9, 9, 3}},
     "1/0 3/0 3/1",
     "0 2 0 1 2"},
    {"forgotten twice",
     {{1, 9, 3}, {2, 9, 0}, {3, 9, 3}, {6, 9, 1}, {7, 9, 0}, {7, 10, 4}, {9, 9, 3}},
     "4/0 3/2",
     "0 0 2 0 2"},
    {"forgotten and not reviewed since", {{1, 9, 3}, {3, 9, 3}, {4, 9, 0}}, "", "0 2"},
    // The clock was set back after the forget: the review still comes after it.
    {"reviewed at a clock behind the forget", {{10, 9, 3}, {10, 12, 0}, {10, 10, 4}}, "4/0", "0 0"},
};

void PrintTo(const TForgetCase& forgetCase, std::ostream* out)
{
    *out << forgetCase.Name;
}

std::string HistoryText(const std::vector<TFsrsHistory>& histories)
{
    std::string text;
    for (const TFsrsHistory& history : histories)
        for (const TFsrsReview& review : history)
        {
            // Appended in place: GCC 12's -Wrestrict misreads a prefix added to a temporary.
            if (!text.empty())
                text += ' ';
            text.append(std::to_string(review.Grade))
                .append("/")
                .append(std::to_string(review.Day));
        }
    return text;
}

// The review_state column of the export, after its header.
std::string States(const std::string& csv)
{
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    std::string states;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string field;
        for (int column = 0; column < 4; ++column)
            std::getline(fields, field, ',');
        states += (states.empty() ? "" : " ") + field;
    }
    return states;
}

class TForgetHistoryTest : public ::testing::TestWithParam<TForgetCase>
{
protected:
    TTempFolder Folder;
    TProgressRecord Record{Folder.File("Progress.db")};
    TFsrs Fsrs;
};

// A forgotten card is scheduled as a new one: the fit reads its reviews since the forget as a
// history of their own, the export marks the first of them new, and the memory recomputed from
// its reviews is the one its reviews since the forget gave it.
TEST_P(TForgetHistoryTest, ReviewsAfterAForgetStartTheCardsHistoryOver)
{
    const std::vector keys{Key(1)};
    for (const TEvent& event : GetParam().Events)
        if (event.Grade == 0)
            Record.Forget(keys, LocalTime(event.Day, event.Hour));
        else
            Record.Review(Key(1), TCardDirection::Forward, static_cast<TGrade>(event.Grade),
                          LocalTime(event.Day, event.Hour), 1000, "d", Fsrs);
    EXPECT_EQ(HistoryText(Record.Histories()), GetParam().History);
    EXPECT_EQ(States(TReviewExport::Text(Record.Reviews(keys))), GetParam().States);
    const auto state = Record.State(Key(1), TCardDirection::Forward);
    Record.SetParameters(std::nullopt);
    const auto recomputed = Record.State(Key(1), TCardDirection::Forward);
    ASSERT_EQ(recomputed.has_value(), state.has_value());
    if (state)
    {
        EXPECT_DOUBLE_EQ(recomputed->Memory.Stability, state->Memory.Stability);
        EXPECT_DOUBLE_EQ(recomputed->Memory.Difficulty, state->Memory.Difficulty);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TForgetHistoryTest, ::testing::ValuesIn(ForgetCases),
                         [](const auto& info)
                         {
                             std::string name;
                             for (const char* at = info.param.Name; *at != '\0'; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at)))
                                     name += *at;
                             return name;
                         });

// The reviews read from a time on still know which of them came first after a forget before
// that time, and the other direction, forgotten with it, starts over too.
TEST(ForgetHistory, ReviewsReadFromATimeKnowTheForgetBefore)
{
    TTempFolder folder;
    TProgressRecord record(folder.File("Progress.db"));
    const TFsrs fsrs;
    const std::vector keys{Key(1)};
    record.Review(Key(1), TCardDirection::Reversed, TGrade::Good, LocalTime(1, 9), 0, "d", fsrs);
    record.Forget(keys, LocalTime(2, 9));
    record.Review(Key(1), TCardDirection::Reversed, TGrade::Hard, LocalTime(3, 9), 0, "d", fsrs);
    record.Review(Key(1), TCardDirection::Reversed, TGrade::Good, LocalTime(4, 9), 0, "d", fsrs);
    const auto reviews = record.Reviews(keys, TCardDirection::Reversed, LocalTime(3, 0));
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].Forgotten, LocalTime(2, 9));
    EXPECT_EQ(States(TReviewExport::Text(reviews)), "0 2");
    EXPECT_EQ(HistoryText(record.Histories()), "2/0 3/1");
}

// An edit that gives the card a new key takes its forget along with its reviews.
TEST(ForgetHistory, AnEditedCardKeepsItsForget)
{
    TTempFolder folder;
    TProgressRecord record(folder.File("Progress.db"));
    const TFsrs fsrs;
    record.Review(Key(1), TCardDirection::Forward, TGrade::Good, LocalTime(1, 9), 0, "d", fsrs);
    record.Forget(std::vector{Key(1)}, LocalTime(2, 9));
    record.Review(Key(1), TCardDirection::Forward, TGrade::Again, LocalTime(3, 9), 0, "d", fsrs);
    record.AddAliases(std::vector{TCardAlias{Key(1), Key(2)}}, "d", LocalTime(3, 10));
    record.ResolveAliases(std::vector{Key(2)});
    EXPECT_EQ(HistoryText(record.Histories()), "1/0");
    EXPECT_EQ(States(TReviewExport::Text(record.Reviews(std::vector{Key(2)}))), "0 0");
}

// A record an older version wrote gains the table beside its own and keeps its version, so that
// version still opens it.
TEST(ForgetHistory, AnOlderRecordGainsTheForgetTableAndKeepsItsVersion)
{
    TTempFolder folder;
    const std::string fileName = folder.File("Progress.db");
    WriteFirstVersionRecord(fileName);
    {
        TProgressRecord record(fileName);
        EXPECT_EQ(record.Forget(std::vector{Key(1), Key(2), Key(1)}, LocalTime(1, 9)), 0);
    }
    TSqliteDatabase database(fileName);
    EXPECT_EQ(database.QueryInteger("PRAGMA user_version"), 1);
    EXPECT_EQ(database.QueryInteger("SELECT COUNT(*) FROM forget"), 4) << "two cards, both ways";
}
} // namespace

// A forget that the disk has no room for is refused whole, and says so once: the card keeps its
// state and no forget is kept, so that its history does not start over.
TEST(ForgetHistory, AForgetOnAFullDiskIsRefusedWhole)
{
    const TFullFolder folder("16m");
    if (!folder.Available())
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string fileName = folder.File("Progress.db");
    TProgressRecord record(fileName);
    const TFsrs fsrs;
    record.Review(Key(1), TCardDirection::Forward, TGrade::Good, LocalTime(1, 9), 0, "d", fsrs);
    folder.Fill();
    std::string said;
    try
    {
        record.Forget(std::vector{Key(1)}, LocalTime(2, 9));
    }
    catch (const EProgressError& error)
    {
        said = error.Message();
    }
    folder.Free();
    EXPECT_EQ(said.rfind("The program could not forget the progress.\n" + fileName + ": ", 0), 0u)
        << said;
    EXPECT_EQ(said.find("The program could not", 1), std::string::npos) << said;
    EXPECT_TRUE(record.State(Key(1), TCardDirection::Forward));
    TSqliteDatabase database(fileName);
    EXPECT_EQ(database.QueryInteger("SELECT COUNT(*) FROM forget"), 0);
}
