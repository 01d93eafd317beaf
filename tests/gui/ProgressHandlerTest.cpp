// The Progress window's handler over a real deck and a real record: the same figures as the
// exam's due list, the review export, forgetting a deck, the window's size in the settings.
#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_OptimizeDialog.h"
#include "App_ProgressDialog.h"
#include "App_ProgressHandler.h"
#include "App_ProgressRecord.h"
#include "App_ProgressTableView.h"
#include "App_ReviewExport.h"

#include "ErrorMessage.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "TestMainView.h"
#include "Tovi_exceptions.h"
#include "Tovi_inifiles.h"
#include <QPushButton>

#include <QAction>
#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// The question of the third card holds commas and quotes, in its text and its file's name.
const char* const ThreeCards = "[About]\r\n"
                               "Title=Capitals\r\n"
                               "[Card]\r\n"
                               "Question.Text=France\r\n"
                               "Answer.Text=Paris\r\n"
                               "[Card]\r\n"
                               "Question.Text=Norway\r\n"
                               "Answer.Text=Oslo\r\n"
                               "[Card]\r\n"
                               "Question.Text=Poland, \"the\" land\r\n"
                               "Question.File=maps/a,b \"c\".png\r\n"
                               "Answer.Text=Warsaw\r\n";

// Returns the milliseconds since the epoch of noon on the given day of one fixed month, in local
// time; the reviews in Drill are ordered by these values, so day 1 comes before day 5, which comes
// before day 9, and the fixture's clock stands at day 10.
std::int64_t Noon(int day)
{
    return QDateTime(QDate(2026, 6, day), QTime(12, 0)).toMSecsSinceEpoch();
}

// Members are initialized in declaration order: Files needs Now and the View and Folder of
// TTestMainView, and Handler needs Files; DeckFile is written last but is used only in the
// constructor body, so the deck file exists before OpenFile runs.
class ProgressHandlerTest : public ::testing::Test, protected TTestMainView
{
protected:
    std::int64_t Now = Noon(10);
    // The clock lambda captures this and reads Now on every call, so a test that changes Now moves
    // the handler's idea of the present with it.
    TFileHandler Files{&View, Folder.File("History.ini"), [this] { return Now; }};
    TProgressHandler Handler{&Files};
    std::string DeckFile = Folder.Write("Capitals.txt", ThreeCards);

    ProgressHandlerTest() { Files.OpenFile(DeckFile); }

    // Dereferences the record without a check, so every test assumes the opened deck has a
    // progress record.
    TProgressRecord& Record() { return *Files.GetProgress().GetRecord(); }
    // Keys come in the deck's card order, so index 0 is France, 1 is Norway and 2 is the Poland
    // card.
    std::vector<TCardKey> Keys() { return DeckCardKeys(*Files.GetDeck()); }

    // Card 0 known forward since the 1st and reviewed again on the 5th; card 2 failed
    // reversed on the 9th.
    void Drill()
    {
        // One scheduler serves all three reviews, and the durations of 3000, 2000 and 9000
        // milliseconds reappear unchanged in the export test.
        const TFsrs fsrs;
        const std::vector<TCardKey> keys = Keys();
        // Card 0 gets a forward state while card 1 never gets one, so two forward cards stay new:
        // cards 1 and 2.
        Record().Review(keys[0], TCardDirection::Forward, TGrade::Good, Noon(1), 3000, DeckFile,
                        fsrs);
        Record().Review(keys[0], TCardDirection::Forward, TGrade::Good, Noon(5), 2000, DeckFile,
                        fsrs);
        // The only Again grade makes card 2 the single retried card and the single row of the
        // hardest-cards table.
        Record().Review(keys[2], TCardDirection::Reversed, TGrade::Again, Noon(9), 9000, DeckFile,
                        fsrs);
    }

    // Shows the window and hands it to the test.
    void Show(const std::function<void(TAppProgressDialog&)>& work)
    {
        // The hook receives the dialog the handler shows, runs the checks inside it, and returns
        // false to the test desktop.
        Desktop.OnDialog = [work](QDialog& dialog)
        {
            // The cast assumes the only dialog shown is the progress window; any other dialog
            // would be misread.
            auto& progress = static_cast<TAppProgressDialog&>(dialog);
            // The checks wait until the counts are filled, so they do not read the window's texts
            // too early.
            progress.WaitForFigures();
            work(progress);
            return false;
        };
        Handler.ShowProgress();
    }
};
} // namespace

TEST_F(ProgressHandlerTest, TheWindowCountsWhatTheExamsDueListCounts)
{
    Drill();
    // Each pass sets the exam direction and takes the expected figures from the file handler's own
    // progress counts for that direction, so the window is compared with the exam's source rather
    // than with fixed numbers.
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        TExamRules rules = Files.GetExamRules();
        rules.Reverse = reversed;
        Files.SetExamRules(rules);
        // The counts are taken after SetExamRules and before Show, so they are for the same
        // direction the window shows.
        const TProgressCounts due = Files.GetProgress().Counts(DirectionOf(reversed));
        Show(
            [&due](TAppProgressDialog& dialog)
            {
                const QStringList counts = dialog.GetCountTexts();
                EXPECT_EQ(dialog.windowTitle(), "Progress - Capitals.txt");
                // An empty status means the record was read; compare the missing-record test,
                // where the status carries the error.
                EXPECT_EQ(dialog.GetStatusText(), "");
                EXPECT_EQ(counts[0], "Cards in the deck: 3");
                EXPECT_EQ(counts[1], QString("New (no record): %1").arg(due.New));
                EXPECT_EQ(counts[4], QString("Due today: %1").arg(due.Due));
            });
    }
    // This runs with the rules left reversed by the loop's last pass, where card 2's Again review
    // makes one retried card.
    Show([](TAppProgressDialog& dialog)
         { EXPECT_EQ(dialog.GetCountTexts()[6], "Retried at least once: 1"); });
}

TEST_F(ProgressHandlerTest, OptimizeRunsBesideTheWindowAndSaysWhyItKeepsTheParameters)
{
    Drill();
    Show(
        [](TAppProgressDialog& dialog)
        {
            // ASSERT ends the lambda early if the button is disabled, so a disabled button is not
            // clicked.
            ASSERT_TRUE(dialog.GetOptimizeButton()->isEnabled());
            EXPECT_EQ(dialog.GetOptimizeButton()->text(), "&Optimize...");
            dialog.GetOptimizeButton()->click();
            TAppOptimizeDialog* optimize = dialog.GetOptimizeDialog();
            // The optimizer window is not modal, so the progress window stays usable, as checked
            // after the result.
            EXPECT_FALSE(optimize->isModal());
            optimize->WaitForResult();
            EXPECT_EQ(optimize->GetResultText(),
                      "With 0 reviews to learn from (at least 8 are needed), the default "
                      "parameters are kept. The parameters in use are kept.");
            EXPECT_TRUE(dialog.isEnabled());
            optimize->close();
        });
    // Because the optimizer kept the parameters, the record's weights are still the scheduler's
    // defaults.
    EXPECT_EQ(Record().Weights(), TFsrs::DefaultWeights);
}

TEST_F(ProgressHandlerTest, HardestCardsNameThePageAskedAndCopyTheCard)
{
    Drill();
    TExamRules rules = Files.GetExamRules();
    // In reversed direction the answer side is asked, so the hardest table names the card by its
    // answer, Warsaw.
    rules.Reverse = true; // the answer is asked
    Files.SetExamRules(rules);
    Show(
        [this](TAppProgressDialog& dialog)
        {
            // Table 3 is the hardest-cards table, and its only row is card 2, the one failed card.
            QAbstractItemModel* hardest = dialog.GetTable(3)->model();
            ASSERT_EQ(hardest->rowCount(), 1);
            EXPECT_EQ(hardest->index(0, 0).data().toString(), "Warsaw");
            // The activated signal is emitted directly on a cell of column 1, which still copies
            // the whole card rather than one cell.
            emit dialog.GetTable(3)->activated(hardest->index(0, 1));
            ASSERT_EQ(Desktop.ClipboardTexts.size(), 1u);
            // The clipboard gets the card's own lines, commas and quotes unchanged, followed by
            // one empty line.
            EXPECT_EQ(Desktop.ClipboardTexts[0], "[Card]\r\nQuestion.Text=Poland, \"the\" land\r\n"
                                                 "Question.File=maps/a,b \"c\".png\r\n"
                                                 "Answer.Text=Warsaw\r\n\r\n");
        });
}

TEST_F(ProgressHandlerTest, ExportWritesBothDirectionsAfterAskingForTheFile)
{
    Drill();
    // The comma and quotes in the chosen name check that the path reaches the writer as it was
    // given.
    const std::string target = Folder.File("out, \"mine\".csv");
    // Returning true with a file name set stands for the user picking that file.
    Desktop.OnFileDialog = [&target](TFileDialogRequest& request)
    {
        request.FileName = target;
        return true;
    };
    Handler.ExportReviews();
    ASSERT_EQ(Desktop.FileDialogs.size(), 1u);
    // The suggested name is built from the deck's name and does not come from the chosen target.
    EXPECT_EQ(Desktop.FileDialogs[0].FileName, "Capitals reviews.csv");
    EXPECT_TRUE(Desktop.FileDialogs[0].OverwritePrompt);
    // Cards are numbered in the order of their first reviews.
    const std::string expected =
        "card_id,review_time,review_rating,review_state,review_duration\r\n1," +
        std::to_string(Noon(1)) + ",3,0,3000\r\n1," + std::to_string(Noon(5)) + ",3,2,2000\r\n2," +
        std::to_string(Noon(9)) + ",1,0,9000\r\n";
    // Card 0 becomes card_id 1 and card 2 becomes card_id 2; Good is written as 3 and Again as 1,
    // and the times are the Noon values in milliseconds.
    EXPECT_EQ(TTempFolder::Read(target), expected);
    // Cancelled: nothing asked of the record, nothing written.
    Desktop.OnFileDialog = nullptr;
    // A null hook means the file dialog is cancelled, which raises EAbort before anything is
    // written.
    EXPECT_THROW(Handler.ExportReviews(), EAbort);
    // A folder that is not there: the error says which file.
    Desktop.OnFileDialog = [this](TFileDialogRequest& request)
    {
        request.FileName = Folder.File("missing/reviews.csv");
        return true;
    };
    // Writing into a folder that does not exist fails, and the error names the full path that was
    // asked for.
    EXPECT_EQ(ErrorMessageOf<EHandlerError>([this] { Handler.ExportReviews(); }),
              "The program could not write the file " + Folder.File("missing/reviews.csv") + ".");
}

TEST_F(ProgressHandlerTest, ForgettingRemovesTheCardsStatesAndKeepsTheirReviews)
{
    Drill();
    // Two forward cards are new: card 1 has no record at all, and card 2 was reviewed only
    // reversed.
    EXPECT_EQ(Files.GetProgress().Counts(TCardDirection::Forward).New, 2);
    // The first confirmation is answered no, so the first ForgetDeck aborts and card 0's state
    // survives; the second call is asked the same question again.
    Desktop.ConfirmAnswers = {false};
    EXPECT_THROW(Handler.ForgetDeck(), EAbort);
    EXPECT_TRUE(Record().CardStates(Keys(), TCardDirection::Forward)[0].has_value());
    Handler.ForgetDeck();
    EXPECT_EQ(Desktop.Confirmations,
              (std::vector<std::string>(2, "The program forgets the progress of every card of "
                                           "this deck.")));
    ASSERT_EQ(Desktop.Messages.size(), 1u);
    EXPECT_NE(Desktop.Messages[0].find("reviews stay"), std::string::npos);
    EXPECT_FALSE(Record().CardStates(Keys(), TCardDirection::Forward)[0].has_value());
    EXPECT_FALSE(Record().CardStates(Keys(), TCardDirection::Reversed)[2].has_value());
    // Forgetting removes only states: both forward reviews of card 0 are still in the record.
    EXPECT_EQ(Record().Reviews(Keys(), TCardDirection::Forward).size(), 2u);
    // The counts are taken again after forgetting, and all three forward cards are now new.
    EXPECT_EQ(Files.GetProgress().Counts(TCardDirection::Forward).New, 3)
        << "the counts forget too";
}

TEST_F(ProgressHandlerTest, AMissingRecordIsSaidInTheWindow)
{
    // The record file is deleted after the fixture opened the deck, so the window must meet a
    // record that is gone.
    std::filesystem::remove(Record().GetFileName());
    Show(
        [this](TAppProgressDialog& dialog)
        {
            EXPECT_EQ(dialog.GetStatusText().toStdString(),
                      "The program could not read the progress record.\n" + Record().GetFileName() +
                          ": The file is missing.");
            // With the record unreadable, the counts stay empty instead of showing figures.
            EXPECT_EQ(dialog.GetCountTexts()[0], "");
        });
}

TEST_F(ProgressHandlerTest, TheWindowsSizeIsKeptInTheSettings)
{
    TMemIniFile settings(Folder.File("Settings.ini"));
    // This is the section and these are the keys that LoadSettings reads for the window size.
    settings.WriteInteger("ProgressHandler.Window", "Width", 700);
    settings.WriteInteger("ProgressHandler.Window", "Height", 500);
    Handler.LoadSettings(settings);
    Show(
        [](TAppProgressDialog& dialog)
        {
            EXPECT_EQ(dialog.size(), QSize(700, 500));
            // The resize happens inside the hook, so SaveSettings sees the size the window had
            // when it closed.
            dialog.resize(820, 610);
        });
    // The size is saved to a different file, so the values read back cannot come from the loaded
    // settings.
    TMemIniFile saved(Folder.File("Saved.ini"));
    Handler.SaveSettings(saved);
    EXPECT_EQ(saved.ReadInteger("ProgressHandler.Window", "Width", 0), 820);
    EXPECT_EQ(saved.ReadInteger("ProgressHandler.Window", "Height", 0), 610);
}

TEST(ProgressActionTest, EnabledWhileADeckIsOpenAndTheRecordKept)
{
    TTempFolder folder;
    TTestDesktop desktop;
    TScopedTestDesktop scope(desktop);
    TAppMainForm form(folder.File("Settings.ini"), folder.File("History.ini"));
    QAction* action = form.Action("ExamProgressAction");
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+G"));
    EXPECT_EQ(action->text(), "Pro&gress...");
    // With no deck open, the action is disabled.
    form.UpdateAllActions();
    EXPECT_FALSE(action->isEnabled());
    form.GetFileHandler()->OpenFile(folder.Write("Deck.txt", ThreeCards));
    form.UpdateAllActions();
    EXPECT_TRUE(action->isEnabled());
    TProgressOptions options = form.GetFileHandler()->GetProgressOptions();
    // Turning off the record disables the action even though a deck is still open.
    options.Record = false;
    form.GetFileHandler()->SetProgressOptions(options);
    form.UpdateAllActions();
    EXPECT_FALSE(action->isEnabled());
}
