// Grading each card in the main window: keys 1 to 4 and the grade buttons once the answer
// shows, what each says, what reaches the record, and the day's new cards.
#include "App_ReviewQueue.h"
#include "App_StatusBar.h"
#include "FullFolder.h"
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Three cards in the deck format: [Card] sections with CRLF line ends, and only the first card has
// a hint.
const char* const ThreeCards =
    "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\nHint=Seine\r\n"
    "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n"
    "[Card]\r\nQuestion.Text=Poland\r\nAnswer.Text=Warsaw\r\n";

// The object names of the grade buttons, in grade order: keys 1 to 4 and recorded grades 1 to 4
// map to Again, Hard, Good and Easy.
const char* const GradeButtons[] = {"AgainButton", "HardButton", "GoodButton", "EasyButton"};

class GradeEachCardTest : public MainWindowFixture
{
protected:
    // The folder is a parameter so that the full-disk fixture can pass its own kind of folder.
    // With two new cards a day, an exam over the three new cards holds two, hence "Card 1 of 2".
    explicit GradeEachCardTest(
        std::shared_ptr<TTempFolder> folder = std::make_shared<TTempFolder>())
        : MainWindowFixture(1, std::move(folder))
    {
        SetOptions(true, 2);
        Handler.OpenFile(Folder.Write("Deck.txt", ThreeCards));
        ShowActive();
        Settle();
    }

    void SetOptions(bool gradeEach, int newCards)
    {
        TProgressOptions options = Handler.GetProgressOptions();
        options.GradeEach = gradeEach;
        // Every test here runs exams on due cards only, so the new-card limit decides how many
        // cards an exam holds.
        options.DueOnly = true;
        options.NewCards = newCards;
        Handler.SetProgressOptions(options);
    }

    // Delivers only the form's posted events, synchronously. The status and buttons update between
    // keys, but no event loop runs, so timers such as the review queue's retries do not fire here.
    void Settle() { QCoreApplication::sendPostedEvents(&Form); }

    // Keys as the user types them, where the focus is.
    void Type(const std::string& keys)
    {
        for (const char key : keys)
        {
            // Only digits and space are typed. The Qt key codes for digits equal their character
            // codes, so the cast gives Qt::Key_1 to Qt::Key_4.
            const auto code = key == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(key);
            QTest::keyClick(QApplication::focusWidget(), code);
            Settle();
        }
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        Settle();
    }

    QAbstractButton* Button(const char* name) { return Form.findChild<QAbstractButton*>(name); }
    std::string Status() { return Form.GetStatusBar()->Text().toStdString(); }

    // The tests expect either none of the four buttons shown (question, or option off) or all four
    // (answer shown).
    int VisibleGradeButtons()
    {
        int visible = 0;
        for (const char* name : GradeButtons)
            visible += Button(name)->isVisible() ? 1 : 0;
        return visible;
    }
};

TEST_F(GradeEachCardTest, KeysGradeOnlyOnceTheAnswerShowsAndEachGradeIsSaid)
{
    // F2 starts the exam. Digits typed before the answer shows must change no message and write no
    // review.
    Press(Qt::Key_F2);
    EXPECT_EQ(Status(), "Card 1 of 2");
    EXPECT_EQ(VisibleGradeButtons(), 0);
    const std::string question = Messages();
    Type("1234");
    EXPECT_EQ(Messages(), question) << "no grade before the answer";
    EXPECT_EQ(QueryRecord("SELECT COUNT(*) FROM review"), 0);

    Type(" ");
    EXPECT_EQ(VisibleGradeButtons(), 4);
    EXPECT_EQ(Button("AgainButton")->text().toStdString(),
              "A&gain\nagain in this exam, then 1 day");
    const std::string good = Button("GoodButton")->text().toStdString();
    EXPECT_TRUE(good.starts_with("G&ood\n") && good.ends_with(" days")) << good;

    Type("4");
    EXPECT_TRUE(Status().starts_with("Easy, next in ")) << Status();
    EXPECT_TRUE(Status().ends_with(" days. Card 2 of 2")) << Status();
    EXPECT_EQ(VisibleGradeButtons(), 0);
    EXPECT_EQ(QueryRecord("SELECT grade FROM review"), 4);

    // Proceed after the answer stays Good.
    Type(" ");
    // Alt+P proceeds after the answer without a grade key, and this records Good (3).
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QueryRecord("SELECT grade FROM review ORDER BY id DESC LIMIT 1"), 3);
    EXPECT_TRUE(Status().starts_with("Good, next in ")) << Status();
    EXPECT_TRUE(Status().ends_with("Proceed to end the exam")) << Status();
}

// The first Easy on a new card adds one row to card and one to review. Going back with Alt+Left
// must remove both, so the card counts as new again.
TEST_F(GradeEachCardTest, AgainRetriesTheCardAndGoBackUndoesAnEasyExactly)
{
    Press(Qt::Key_F2);
    Type(" 4");
    ASSERT_EQ(QueryRecord("SELECT COUNT(*) FROM card"), 1);
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(QueryRecord("SELECT COUNT(*) FROM review"), 0);
    EXPECT_EQ(QueryRecord("SELECT COUNT(*) FROM card"), 0) << "the new card is new again";
    EXPECT_EQ(Status(), "Card 1 of 2");

    Type(" 1");
    // Again keeps the card in the exam, so the position stays at card 1 of 2.
    EXPECT_EQ(Status(), "Again, again in this exam. Card 1 of 2");
    EXPECT_EQ(QueryRecord("SELECT grade FROM review"), 1);
    Type(" 2");
    EXPECT_TRUE(Status().starts_with("Hard, next in ")) << Status();
    // The retried card with the user's hint: Proceed gives Hard and says why.
    Press(Qt::Key_N, Qt::AltModifier);
    // The two spaces show the answer and then proceed. Because the hint was asked for, the grade
    // becomes Hard, so the record holds two Hard rows: the typed one and this one.
    Type("  ");
    EXPECT_EQ(Status(), "Hard: you asked for the hint. Proceed to end the exam");
    EXPECT_EQ(QueryRecord("SELECT COUNT(*) FROM review WHERE grade = 2"), 2);
}

TEST_F(GradeEachCardTest, TheDaysNewCardsAreUsedUpAndMoreAreOffered)
{
    Press(Qt::Key_F2);
    // Grades both of the day's new cards Good; the last space reaches the end, which reports 0 of
    // 2 left. A digit typed after the end must write nothing.
    Type(" 3 3 ");
    EXPECT_NE(Messages().find("New cards today: 0 of 2 left."), std::string::npos) << Messages();
    Type("4");
    EXPECT_EQ(QueryRecord("SELECT COUNT(*) FROM review"), 2) << "no grade after the end";

    // The offer of more new cards is declined, so F2 starts no exam and the offer's text is
    // recorded once. The next F2 starts an exam on the one remaining card, which brings the card
    // table to 3.
    Desktop.ConfirmAnswers = {false};
    Press(Qt::Key_F2);
    EXPECT_FALSE(Handler.IsExamRunning());
    EXPECT_NE(Messages().find("Today's 2 new cards are used up; 1 come tomorrow."),
              std::string::npos)
        << Messages();
    ASSERT_EQ(Desktop.Confirmations.size(), 1u);
    EXPECT_EQ(Desktop.Confirmations[0], "More new cards today learns the next 1.");

    Press(Qt::Key_F2);
    EXPECT_TRUE(Handler.IsExamRunning());
    EXPECT_EQ(Status(), "Card 1 of 1");
    Type(" 3");
    EXPECT_EQ(QueryRecord("SELECT COUNT(*) FROM card"), 3);
}

TEST_F(GradeEachCardTest, WithTheOptionOffTheDrillIsAsBefore)
{
    // With grading off, digits after the answer neither grade nor show buttons. The next space
    // moves on and records Good (3).
    SetOptions(false, 2);
    Press(Qt::Key_F2);
    Type(" 4");
    EXPECT_EQ(VisibleGradeButtons(), 0);
    EXPECT_EQ(Status(), "Card 1 of 2");
    Type(" ");
    EXPECT_EQ(Status(), "Card 2 of 2");
    EXPECT_EQ(QueryRecord("SELECT grade FROM review"), 3);
}

// Settings, history and record on a small disk of their own, that a test fills while the
// learner grades.
class GradeOnAFullDiskTest : public GradeEachCardTest
{
protected:
    GradeOnAFullDiskTest() : GradeEachCardTest(std::make_shared<TFullFolder>("1m")) {}

    // The cast holds only because this fixture's constructor always passes a TFullFolder.
    const TFullFolder& Disk() const { return static_cast<const TFullFolder&>(Folder); }

    // Counts failure messages about recording reviews; several writes fail, yet the test expects
    // exactly one such message.
    long Failures() const
    {
        return std::count_if(
            Desktop.Messages.begin(), Desktop.Messages.end(),
            [](const std::string& message)
            { return message.find("could not record the review") != std::string::npos; });
    }

    // Lets the queue's retries run for a while, or until the record holds that many reviews.
    bool WaitForReviews(std::int64_t reviews)
    {
        // qWaitFor runs the event loop, so the queue's retry timers fire here, unlike in Settle.
        // It gives up after eight retry intervals.
        return QTest::qWaitFor([&]
                               { return QueryRecord("SELECT COUNT(*) FROM review") == reviews; },
                               8 * TReviewQueue::RetryInterval);
    }
};

TEST_F(GradeOnAFullDiskTest, AFailedWriteIsSaidOnceAndEveryGradeIsWrittenLater)
{
    if (!Disk().Available())
        GTEST_SKIP() << "mounting a small file system needs root";
    SetOptions(true, 3);
    Press(Qt::Key_F2);
    ASSERT_EQ(Status(), "Card 1 of 3");
    Type(" 3");
    // The first review is written before the disk fills, so only the three later grades wait in
    // the queue.
    ASSERT_TRUE(WaitForReviews(1));
    Disk().Fill();
    Type(" 1");
    EXPECT_EQ(Status(), "Again, again in this exam. Card 2 of 3");
    Type(" 4");
    EXPECT_TRUE(Status().starts_with("Easy, next in ")) << Status();
    Type(" 2");
    EXPECT_TRUE(Status().starts_with("Hard, next in ")) << Status();
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_FALSE(Handler.IsExamRunning());
    // What waits counts as graded: the cards are not offered again as new.
    EXPECT_NE(Messages().find("New cards today: 0 of 3 left."), std::string::npos) << Messages();
    Press(Qt::Key_F2);
    EXPECT_FALSE(Handler.IsExamRunning());
    EXPECT_NE(Messages().find("Today's 3 new cards are used up; 0 come tomorrow."),
              std::string::npos)
        << Messages();
    // This wait is expected to time out, because the count stays at 1 while the disk is full.
    EXPECT_FALSE(WaitForReviews(4)) << "written while the disk is full";
    EXPECT_EQ(Failures(), 1) << ::testing::PrintToString(Desktop.Messages);

    Disk().Free();
    ASSERT_TRUE(WaitForReviews(4));
    // The grades joined in id order must read 3, 1, 4, 2 — Good, Again, Easy, Hard as typed — so
    // the queue writes them in grading order once there is room.
    EXPECT_EQ(QueryRecord("SELECT group_concat(grade, '') FROM (SELECT grade FROM review "
                          "ORDER BY id)"),
              3142);
    EXPECT_EQ(Failures(), 1);
    // The failure reaches the learner as one message and never as an error.
    EXPECT_EQ(Desktop.Errors, std::vector<std::string>());
}
} // namespace
