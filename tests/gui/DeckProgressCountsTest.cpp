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
        Progress.SetDeck(&Deck, DeckFile);
    }

    void CountLater()
    {
        Progress.CountLater(false,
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
    Progress.GetRecord()->Review(france, false, TGrade::Again, Now - 3 * 86400000LL, 1000, DeckFile,
                                 TFsrs());
    CountLater();
    EXPECT_TRUE(Made.empty()) << "handed over at once";
    WaitForEvents(10000);
    ASSERT_EQ(Made.size(), 1u);
    const TProgressCounts atOnce = Progress.Counts(false);
    EXPECT_EQ(atOnce.Due, 1);
    EXPECT_EQ(atOnce.New, 2);
    EXPECT_EQ(Made[0].Due, atOnce.Due);
    EXPECT_EQ(Made[0].New, atOnce.New);
}

TEST_F(DeckProgressCounts, ACountIsDroppedWhenTheDeckChangesOrAnotherIsAskedFor)
{
    CountLater();
    Progress.SetDeck(nullptr, std::string());
    WaitForEvents(300);
    EXPECT_TRUE(Made.empty()) << "counted a deck that was closed";
    Progress.SetDeck(&Deck, DeckFile);
    CountLater();
    Progress.DropCount();
    WaitForEvents(300);
    EXPECT_TRUE(Made.empty()) << "counted after the count was dropped";
    CountLater();
    CountLater();
    Progress.Settle();
    EXPECT_EQ(Made.size(), 1u) << "settled at once, the first count dropped";
    WaitForEvents(300);
    EXPECT_EQ(Made.size(), 1u) << "handed over twice";
}
} // namespace
