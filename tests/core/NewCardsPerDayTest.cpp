/*
 * Tests the daily limit on new cards in TDeckProgress, using a six-card deck written to a
 * temporary folder and a clock that the fixture controls through Now. Each test records reviews
 * through the progress record. It then checks which new card indexes DueCards and MoreNewCards
 * offer, and what NewCardsToday counts as introduced, left and coming tomorrow. The fixture loads
 * the deck and hands it to the progress before any test runs, because Review finds cards through
 * the progress's key list. The expectations put the day boundary at 04:00 local time and give each
 * direction its own count.
 */
#include "App_Cards.h"
#include "App_DeckProgress.h"
#include "TempFolder.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Milliseconds in a day (24 × 60 × 60 × 1000), in the same unit as the epoch times that LocalTime
// returns.
constexpr std::int64_t Day = 86400000;

// Builds a local wall-clock time on the given day of one fixed month, in milliseconds since the
// epoch. It uses local time so that the 04:00 boundary checked below falls where the test expects
// it.
std::int64_t LocalTime(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Six cards, two new ones a day in each direction.
class NewCardsPerDay : public ::testing::Test
{
protected:
    // The limit passed to every query; at two a day, six cards take three days to introduce.
    static constexpr int PerDay = 2;
    // Declared before DeckFile and Progress because their initializers use it, and members are
    // built in declaration order.
    TTempFolder Folder;
    // The lambda builds an About section titled Six, then six cards with questions Q1 to Q6 and
    // answer A, all with CRLF breaks.
    std::string DeckFile = Folder.Write("Six.txt",
                                        []
                                        {
                                            std::string text = "[About]\r\nTitle=Six\r\n";
                                            for (int card = 1; card <= 6; ++card)
                                                text += "[Card]\r\nQuestion.Text=Q" +
                                                        std::to_string(card) +
                                                        "\r\nAnswer.Text=A\r\n";
                                            return text;
                                        }());
    TNimbaDeck Deck;
    // Noon keeps the starting time well clear of the 04:00 boundary; tests move the clock by
    // assigning Now.
    std::int64_t Now = LocalTime(10, 12);
    // The progress asks this lambda for the time at each query, so a later assignment to Now takes
    // effect without rebuilding the progress.
    TDeckProgress Progress{Folder.File("Progress.db"), [this] { return Now; }};

    NewCardsPerDay()
    {
        Deck.LoadFromFile(DeckFile);
        Progress.SetDeck(&Deck);
    }

    // Records a Good review of the card at the given index with fixed remaining arguments and a
    // default-constructed TFsrs. Tests keep the returned record when they need to undo it.
    TRecordedReview Review(int card, std::int64_t when,
                           TCardDirection direction = TCardDirection::Forward)
    {
        return Progress.GetRecord()->Review((*Progress.Keys())[static_cast<std::size_t>(card)],
                                            direction, TGrade::Good, when, 1000, DeckFile, TFsrs());
    }
    // Only the new-card part of the due list, as card indexes in deck order.
    std::vector<int> NewCards(TCardDirection direction = TCardDirection::Forward)
    {
        return Progress.DueCards(direction, PerDay).New;
    }
};

TEST_F(NewCardsPerDay, ALaterExamTheSameDayBringsNoMoreAndTomorrowBringsTheNext)
{
    // Nothing has been reviewed yet, so the first two cards in deck order fill the limit of two.
    EXPECT_EQ(NewCards(), (std::vector<int>{0, 1}));
    Review(0, Now);
    EXPECT_EQ(NewCards(), (std::vector<int>{1})) << "one of the day's two is taken";
    // A minute later on the same day, so the second review still counts against today.
    Review(1, Now + 60000);
    EXPECT_TRUE(NewCards().empty()) << "a second exam brought new cards";
    const TNewCardsToday today = Progress.NewCardsToday(TCardDirection::Forward, PerDay);
    EXPECT_EQ(today.Introduced, 2);
    EXPECT_EQ(today.Left, 0);
    EXPECT_EQ(today.Tomorrow, 2);
    EXPECT_EQ(NewCardsLine(today), "New cards today: 0 of 2 left.");
    EXPECT_EQ(NothingDueText(Progress.NextDue(TCardDirection::Forward), Now, today),
              "No card is due now. The next one is due in 2 days. Today's 2 new cards are used "
              "up; 2 come tomorrow.");
    // Forward reviews leave the Reversed count at zero.
    EXPECT_EQ(NewCards(TCardDirection::Reversed), (std::vector<int>{0, 1}))
        << "each direction has its own";

    // 03:59 on the next day still belongs to the previous study day.
    Now = LocalTime(11, 3, 59);
    EXPECT_TRUE(NewCards().empty()) << "before 04:00 it is still the day before";
    Now = LocalTime(11, 4);
    EXPECT_EQ(NewCards(), (std::vector<int>{2, 3}));
}

TEST_F(NewCardsPerDay, OnlyACardsFirstReviewCountsAndGoBackGivesItBack)
{
    // Card 5 is first reviewed a day earlier, so its review today is not a first review and is not
    // counted.
    Review(5, Now - Day);
    Review(5, Now); // learnt yesterday: not one of today's
    const TRecordedReview first = Review(0, Now);
    EXPECT_EQ(Progress.NewCardsToday(TCardDirection::Forward, PerDay).Introduced, 1);
    EXPECT_EQ(NewCards(), (std::vector<int>{1}));
    // Undoing card 0's first review drops the count back to zero and makes card 0 new again.
    Progress.GetRecord()->Undo(first);
    EXPECT_EQ(Progress.NewCardsToday(TCardDirection::Forward, PerDay).Introduced, 0);
    EXPECT_EQ(NewCards(), (std::vector<int>{0, 1}));
}

TEST_F(NewCardsPerDay, AnotherCopysReviewCountsAtOnce)
{
    EXPECT_EQ(Progress.NewCardsToday(TCardDirection::Forward, PerDay).Introduced, 0);
    // A second record object on the same file stands for another running copy; Progress sees its
    // review without reloading.
    TProgressRecord other(Progress.GetRecordFileName());
    other.Review((*Progress.Keys())[2], TCardDirection::Forward, TGrade::Good, Now, 1000, DeckFile,
                 TFsrs());
    EXPECT_EQ(Progress.NewCardsToday(TCardDirection::Forward, PerDay).Introduced, 1);
    EXPECT_EQ(NewCards(), (std::vector<int>{0}));
}

TEST_F(NewCardsPerDay, MoreNewCardsGoesBeyondTheLimit)
{
    Review(0, Now);
    Review(1, Now);
    EXPECT_TRUE(NewCards().empty());
    // Ignores the used-up daily limit and offers the next three unseen cards, with nothing due.
    const TDueCards more = Progress.MoreNewCards(TCardDirection::Forward, 3);
    EXPECT_TRUE(more.Due.empty());
    EXPECT_EQ(more.New, (std::vector<int>{2, 3, 4}));
    // Without a count it offers every unseen card, which is four of six after two reviews.
    EXPECT_EQ(Progress.MoreNewCards(TCardDirection::Forward).New.size(), 4u)
        << "no more than the deck has";
    EXPECT_EQ(MoreNewCardsText(10), "More new cards today learns the next 10.");
}

TEST_F(NewCardsPerDay, WithoutARecordTheLimitIsAllThereIs)
{
    // With recording off, Left reports the full limit, yet DueCards offers no new cards.
    Progress.SetRecording(false);
    const TNewCardsToday today = Progress.NewCardsToday(TCardDirection::Forward, PerDay);
    EXPECT_EQ(today.Left, PerDay);
    EXPECT_TRUE(Progress.DueCards(TCardDirection::Forward, PerDay).New.empty());
}
} // namespace
