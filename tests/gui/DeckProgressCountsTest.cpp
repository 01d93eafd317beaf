#include "App_Cards.h"
#include "App_DeckProgress.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const ThreeCards = "[About]\r\nTitle=Capitals\r\n"
                               "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\n"
                               "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n"
                               "[Card]\r\nQuestion.Text=Poland\r\nAnswer.Text=Warsaw\r\n";

// A deck counted as a large one is: on a thread of its own, the counts handed over through
// the event loop.
class DeckProgressCounts : public ::testing::Test
{
protected:
    TTempFolder Folder;
    std::string DeckFile = Folder.Write("Capitals.txt", ThreeCards);
    TNimbaDeck Deck;
    std::int64_t Now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    TDeckProgress Progress{Folder.File("Progress.db"), [this] { return Now; }};
    std::vector<TProgressCounts> Made;

    DeckProgressCounts()
    {
        Deck.LoadFromFile(DeckFile);
        Progress.CountAtOnceBelow = 0;
        Progress.SetDeck(&Deck);
    }

    void CountLater()
    {
        Progress.CountLater(TCardDirection::Forward,
                            [this](const TProgressCounts& counts) { Made.push_back(counts); });
    }
    // Runs the event loop until a count is handed over or a while has passed.
    void WaitForEvents(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        const std::size_t before = Made.size();
        while (Made.size() == before && timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(DeckProgressCounts, TheCountsFollowAndAgreeWithThoseMadeAtOnce)
{
    const TCardKey france = CardKey("Capitals", *Deck.Cards().Items(0));
    Progress.GetRecord()->Review(france, TCardDirection::Forward, TGrade::Again,
                                 Now - 3 * 86400000LL, 1000, DeckFile, TFsrs());
    CountLater();
    EXPECT_TRUE(Made.empty()) << "handed over at once";
    WaitForEvents(10000);
    ASSERT_EQ(Made.size(), 1u);
    const TProgressCounts atOnce = Progress.Counts(TCardDirection::Forward);
    EXPECT_EQ(atOnce.Due, 1);
    EXPECT_EQ(atOnce.New, 2);
    EXPECT_EQ(Made[0].Due, atOnce.Due);
    EXPECT_EQ(Made[0].New, atOnce.New);
}

TEST_F(DeckProgressCounts, ACountIsDroppedWhenTheDeckChangesOrAnotherIsAskedFor)
{
    CountLater();
    Progress.SetDeck(nullptr);
    WaitForEvents(300);
    EXPECT_TRUE(Made.empty()) << "counted a deck that was closed";
    Progress.SetDeck(&Deck);
    CountLater();
    Progress.DropCount();
    WaitForEvents(300);
    EXPECT_TRUE(Made.empty()) << "counted after the count was dropped";
    // The table the dropped count read is kept and would count at once: the deck is set anew.
    Progress.SetDeck(&Deck);
    CountLater();
    CountLater();
    Progress.Settle();
    EXPECT_EQ(Made.size(), 1u) << "settled at once, the first count dropped";
    WaitForEvents(300);
    EXPECT_EQ(Made.size(), 1u) << "handed over twice";
}

// The table counted in the background is kept for the exams of what is due: it must follow
// each review made here, twins included, a review taken back, and whatever another copy of
// the program writes meanwhile.
TEST_F(DeckProgressCounts, TheDueTableFollowsReviewsHereAndInAnotherCopy)
{
    const std::string twins =
        Folder.Write("Twins.txt", std::string(ThreeCards) + "[Card]\r\nQuestion.Text=France\r\n"
                                                            "Answer.Text=Paris!\r\n");
    TNimbaDeck deck;
    deck.LoadFromFile(twins);
    Progress.SetDeck(&deck);
    CountLater();
    WaitForEvents(10000);
    ASSERT_EQ(Made.size(), 1u);
    EXPECT_EQ(Made[0].New, 4);

    const auto key = [&deck](int index) { return CardKey("Capitals", *deck.Cards().Items(index)); };
    const std::int64_t threeDaysAgo = Now - 3 * 86400000LL;
    const TRecordedReview france = Progress.GetRecord()->Review(
        key(0), TCardDirection::Forward, TGrade::Again, threeDaysAgo, 1000, twins, TFsrs());
    TDueCards cards = Progress.DueCards(TCardDirection::Forward, 10);
    EXPECT_EQ(cards.Due, (std::vector{0, 3})) << "both twins, in deck order";
    EXPECT_EQ(cards.New, (std::vector{1, 2}));

    TProgressRecord(Folder.File("Progress.db"))
        .Review(key(1), TCardDirection::Forward, TGrade::Again, threeDaysAgo, 1000, twins, TFsrs());
    cards = Progress.DueCards(TCardDirection::Forward, 10);
    EXPECT_EQ(cards.Due, (std::vector{0, 1, 3})) << "another copy's review";
    EXPECT_EQ(cards.New, (std::vector{2}));

    Progress.GetRecord()->Undo(france);
    cards = Progress.DueCards(TCardDirection::Forward, 10);
    EXPECT_EQ(cards.Due, (std::vector{1}));
    EXPECT_EQ(cards.New, (std::vector{0, 2, 3}));
    EXPECT_EQ(Progress.Counts(TCardDirection::Forward).Due, 1);
    EXPECT_EQ(Progress.Counts(TCardDirection::Forward).New, 3);
    EXPECT_EQ(Progress.Counts(TCardDirection::Reversed).New, 4)
        << "the other direction has its own table";
    Progress.SetDeck(nullptr);
}
} // namespace
