/*
 * Checks how the file handler keeps a learner's record in Progress.db beside the deck. It covers
 * reviews committed as each card is left, due-only exams, repeating retried cards, the record
 * switched off, and a record that is damaged or cannot be opened. The fixture hands the handler a
 * clock that returns Now, so a test moves time by adding to Now. It also turns shuffling off and
 * sets the retry interval to 1, so the card order is fixed. Run feeds handler commands by name,
 * and Rows opens the database afresh to count what has been written.
 */
#include "App_Cards.h"
#include "App_FileHandler.h"
#include "TempFolder.h"
#include "TestMainView.h"
#include "Tovi_inifiles.h"
#include "Tovi_sqlite.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{
// Three cards in CRLF lines, only the first with a hint.
const char* const ThreeCards = "[About]\r\nTitle=Capitals\r\n"
                               "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\n"
                               "Hint=Seine\r\n"
                               "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n"
                               "[Card]\r\nQuestion.Text=Poland\r\nAnswer.Text=Warsaw\r\n";

// One day in milliseconds, the unit of the clock's values: 24 × 60 × 60 × 1000 = 86,400,000.
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

// A file handler over a deck of three capitals, whose clock the test moves; the learner's
// record is Progress.db in the test's folder.
class FileHandlerProgress : public ::testing::Test, protected TTestMainView
{
protected:
    // Declared before Handler, so it is set before the clock that reads it can be called.
    std::int64_t Now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    TFileHandler Handler{&View, Folder.File("History.ini"), [this] { return Now; }};
    std::string DeckFile = Folder.Write("Capitals.txt", ThreeCards);
    // Taken before any test runs, so the destructor can put back the working folder, which opening
    // a deck moves.
    std::filesystem::path StartFolder = std::filesystem::current_path();

    FileHandlerProgress()
    {
        TExamRules rules = Handler.GetExamRules();
        rules.Shuffle = false;
        rules.RetryInterval = 1;
        Handler.SetExamRules(rules);
    }
    ~FileHandlerProgress() override { std::filesystem::current_path(StartFolder); }

    // Switches on due-only exams with at most newCards unseen cards added, keeping the other
    // options.
    void SetDueOnly(int newCards)
    {
        TProgressOptions options = Handler.GetProgressOptions();
        options.DueOnly = true;
        options.NewCards = newCards;
        Handler.SetProgressOptions(options);
    }

    // Runs the commands separated by blanks.
    void Run(const std::string& commands)
    {
        std::istringstream words(commands);
        // An unknown word fails the test and, as FAIL does, returns from Run, so the later words
        // are not run.
        for (std::string command; words >> command;)
        {
            if (command == "start")
                Handler.StartExam();
            else if (command == "proceed")
                Handler.Proceed();
            else if (command == "hint")
                Handler.Hint();
            else if (command == "retry")
                Handler.Retry();
            else if (command == "back")
                Handler.GoBack();
            else if (command == "forward")
                Handler.GoForward();
            else if (command == "stop")
                Handler.StopExam();
            else
                FAIL() << "unknown command " << command;
        }
    }

    // Uses a fresh connection for each query, so it sees only what the handler has committed.
    std::int64_t Rows(const char* sql) const
    {
        TSqliteDatabase database(Folder.File("Progress.db"));
        return database.QueryInteger(sql);
    }
    std::string Question() const
    {
        // Valid only while an exam exists, since GetExam is dereferenced directly.
        return Handler.GetExam()->GetCard().GetQuestion().Text.ToString();
    }
};

TEST_F(FileHandlerProgress, EachReviewIsCommittedWhenItsCardIsLeftAndGoBackTakesItBack)
{
    Handler.OpenFile(DeckFile);
    // Start shows France and the first proceed shows its answer. The second proceed moves to
    // Norway and commits France's review while the exam still runs.
    Run("start proceed proceed");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 1) << "committed during the exam";
    // Norway is answered and left, then going back withdraws its review. The count returns to one,
    // and only one card has a row.
    Run("proceed proceed back");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM card"), 1);
    Run("retry stop");
    // Retrying Norway and stopping commit it again: two reviews, one of them graded 1 and not
    // reversed.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 2);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review WHERE grade = 1 AND reversed = 0"), 1);
    EXPECT_EQ(View.GetMessages().substr(0, 10), "Stopped.\r\n");
}

TEST_F(FileHandlerProgress, DueCardsOnlyTakesWhatIsDueThenNewCards)
{
    Handler.OpenFile(DeckFile);
    // On day one France is retried, so a day later it is due.
    Run("start retry stop");
    Now += Day;
    SetDueOnly(1);
    Handler.ShowInformation();
    EXPECT_NE(View.GetMessages().find("1 cards due today, 2 new."), std::string::npos);
    Run("start");
    // Two cards: the due France, then one new card as the limit allows, which in deck order is
    // Norway.
    EXPECT_EQ(Handler.GetExam()->GetCardCount(), 2);
    EXPECT_EQ(Status->Text().toStdString(), "Card 1 of 2");
    EXPECT_EQ(Question(), "France");
    Run("proceed proceed");
    EXPECT_EQ(Question(), "Norway");
}

TEST_F(FileHandlerProgress, WithNothingDueStartSaysWhenTheNextCardIs)
{
    Handler.OpenFile(DeckFile);
    // Seven proceeds go through all three cards and past the end: answer and next for each card,
    // then the end screen, then the end itself.
    Run("start proceed proceed proceed proceed proceed proceed proceed");
    EXPECT_FALSE(Handler.IsExamRunning());
    SetDueOnly(0);
    Run("start");
    // With every card reviewed and no new ones allowed, start refuses and says when the next card
    // is due.
    EXPECT_FALSE(Handler.IsExamRunning());
    EXPECT_EQ(View.GetMessages(), "No card is due now. The next one is due in 2 days.\r\n");
}

TEST_F(FileHandlerProgress, RepeatRetriedCardsRunsTheRetriedOnesAgain)
{
    Handler.OpenFile(DeckFile);
    EXPECT_FALSE(Handler.CanRepeatRetriedCards());
    // France is retried and the rest of the drill is run through before stopping, which leaves a
    // retried card to repeat.
    Run("start retry proceed proceed proceed proceed forward stop");
    ASSERT_TRUE(Handler.CanRepeatRetriedCards());
    Handler.RepeatRetriedCards();
    // The repeat holds only the retried card.
    EXPECT_EQ(Handler.GetExam()->GetCardCount(), 1);
    EXPECT_EQ(Question(), "France");
}

TEST_F(FileHandlerProgress, WithTheRecordOffNothingIsWritten)
{
    TProgressOptions options = Handler.GetProgressOptions();
    options.Record = false;
    Handler.SetProgressOptions(options);
    // Due-only needs the record, so it is unavailable while recording is off.
    EXPECT_FALSE(Handler.CanSetDueOnly());
    Handler.OpenFile(DeckFile);
    Run("start proceed proceed stop");
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Progress.db")));
    // The summary still counts the answered card although nothing is stored.
    EXPECT_NE(View.GetMessages().find("1 cards answered"), std::string::npos);
}

TEST_F(FileHandlerProgress, ABadRecordIsSaidOnceAndTheDrillGoesOn)
{
    Folder.Write("Progress.db", "not a database");
    Handler.OpenFile(DeckFile);
    // The deck is opened twice, yet the damage is reported only once. The message names the file,
    // the old contents are kept aside as Progress.db.old, and a new record takes its place.
    Handler.OpenFile(DeckFile);
    ASSERT_EQ(Desktop.Messages.size(), 1u);
    EXPECT_NE(Desktop.Messages[0].find(Folder.File("Progress.db")), std::string::npos);
    EXPECT_EQ(TTempFolder::Read(Folder.File("Progress.db.old")), "not a database");
    Run("start proceed proceed stop");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 1);
}

TEST_F(FileHandlerProgress, ARecordThatCannotBeKeptIsSaidOnceAndExamsRun)
{
    // A folder sitting where the record should be cannot be opened as a database.
    std::filesystem::create_directory(Folder.File("Progress.db"));
    Handler.OpenFile(DeckFile);
    Handler.OpenFile(DeckFile);
    ASSERT_EQ(Desktop.Messages.size(), 1u);
    // Whole sentences, then the file and the reason on a line of their own.
    EXPECT_EQ(Desktop.Messages[0], "The program could not open the progress record. The progress "
                                   "is not being kept; exams run as usual.\n" +
                                       Folder.File("Progress.db") +
                                       ": Unable to open database file.");
    // Without a record, due-only is unavailable, but exams start and proceed normally.
    EXPECT_FALSE(Handler.CanSetDueOnly());
    Run("start proceed proceed");
    EXPECT_EQ(Question(), "Norway");
}

TEST_F(FileHandlerProgress, SettingsKeepTheOptionsAndRefuseAnImpossibleRecall)
{
    TMemIniFile settings(Folder.File("Settings.ini"));
    settings.SetText("[FileHandler.Progress]\r\nRecord=0\r\nDueOnly=1\r\nNewCards=5\r\n"
                     "TargetRecall=120\r\n");
    Handler.LoadSettings(settings);
    // A target recall of 120 is refused and the expected value keeps 90, while the other three
    // keys are taken.
    EXPECT_EQ(Handler.GetProgressOptions(), (TProgressOptions{false, true, 5, 90}));
}
} // namespace
