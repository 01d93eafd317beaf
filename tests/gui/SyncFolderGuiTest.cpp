/*
 * Two program instances, each with its own history file and settings, share one sync folder and
 * must see each other's reviews, forgotten decks and reachability problems without losing
 * progress. TMachine builds a bare main view and a file handler whose clock reads the fixture's
 * Now by reference, so a test moves time for both machines by changing one number. The fixture
 * creates the deck file, the sync folder and both machines, and puts the test desktop in place so
 * that every message is recorded and no dialog blocks. The last two tests instead drive a full
 * main form, through its window-activation event and through its Options dialog.
 */
#include "App_DeckSession.h"
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_MediaView.h"
#include "App_StatusBar.h"
#include "App_Views.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_inifiles.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
// Three cards in deck order; with shuffling off, card index 0 is the France card.
const char* const ThreeCards = "[About]\r\nTitle=Capitals\r\n"
                               "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\n"
                               "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n"
                               "[Card]\r\nQuestion.Text=Poland\r\nAnswer.Text=Warsaw\r\n";

// One copy of the program with a program folder (its settings and record) of its own.
struct TMachine
{
    // The clock lambda keeps a reference to the caller's counter, so it must outlive the handler.
    // In the fixture, Now is declared before Desk and Laptop and is destroyed after them.
    TMachine(const std::string& folder, const std::int64_t& now)
        : Handler(&View, folder + "/History.ini", [&now] { return now; })
    {
        std::filesystem::create_directories(folder);
        // Shuffling is turned off so that the exam asks the cards in file order and the first card
        // reviewed is index 0.
        TExamRules rules = Handler.GetExamRules();
        rules.Shuffle = false;
        Handler.SetExamRules(rules);
    }

    // Due-only exams and the shared folder are set through the handler's options, as the Options
    // dialog would set them.
    void SyncThrough(const std::string& folder)
    {
        TProgressOptions options = Handler.GetProgressOptions();
        options.DueOnly = true;
        options.SyncFolder = folder;
        Handler.SetProgressOptions(options);
    }
    std::vector<int> Due()
    {
        // Cards of the forward direction that are due at the machine's current clock, with at most
        // 20 asked for.
        return Handler.DeckSession().Progress().DueCards(TCardDirection::Forward, 20).Due;
    }
    TProgressCounts Counts() const { return Handler.GetProgress().Counts(TCardDirection::Forward); }

    QWidget Window;
    QPlainTextEdit* Area = new QPlainTextEdit(&Window);
    TSimpleStatusBar* Status = new TSimpleStatusBar(&Window);
    TMediaView* Media = new TMediaView(&Window);
    // View is declared before Handler, so it is built first and can be handed to Handler; Handler
    // is also destroyed first, before the widgets it uses.
    TMainView View{&Window, Area, Media, Status};
    TFileHandler Handler;
};

class SyncFolderGui : public ::testing::Test
{
protected:
    TTempFolder Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    // Held fixed; the tests move it forward explicitly to make cards due again or to order later
    // events.
    std::int64_t Now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    std::string DeckFile = Folder.Write("Capitals.txt", ThreeCards);
    std::string Sync = Folder.File("Sync");
    // Recorded before the machines are built, so the destructor can return to it whatever a
    // machine does to the working directory.
    std::filesystem::path StartFolder = std::filesystem::current_path();
    TMachine Desk{Folder.File("Desk"), Now};
    TMachine Laptop{Folder.File("Laptop"), Now};

    SyncFolderGui() { std::filesystem::create_directories(Sync); }
    ~SyncFolderGui() override { std::filesystem::current_path(StartFolder); }

    // The exam's first card answered and graded Good on the desk, or every card with all.
    void ReviewOnTheDesk(bool all = false)
    {
        Desk.Handler.StartExam();
        // Each card takes two Proceed calls, one to show the answer and one to grade it: 2 covers
        // the first card and 6 covers all three. The loop also stops if the exam ends early.
        for (int i = 0; i < (all ? 6 : 2) && Desk.Handler.IsExamRunning(); ++i)
            Desk.Handler.Proceed();
        // Stopping an exam that is still running ends the session on the desk.
        if (Desk.Handler.IsExamRunning())
            Desk.Handler.StopExam();
    }
};

TEST_F(SyncFolderGui, AReviewOnOneMachineMakesTheCardNotDueOnTheOther)
{
    for (TMachine* machine : {&Desk, &Laptop})
    {
        machine->SyncThrough(Sync);
        machine->Handler.OpenFile(DeckFile);
    }
    // Learned on the desk, then due again on both once days have passed.
    ReviewOnTheDesk();
    // The laptop reads the desk's log now, so both machines hold the first review before the clock
    // moves on.
    Laptop.Handler.DeckSession().Merge();
    // Thirty days in milliseconds; both clocks read Now, so card 0 becomes due on both without any
    // further call.
    Now += 30LL * 24 * 60 * 60 * 1000;
    ASSERT_EQ(Desk.Due(), std::vector<int>{0});
    ASSERT_EQ(Laptop.Due(), std::vector<int>{0});
    const TProgressCounts before = Laptop.Counts();

    ReviewOnTheDesk();
    EXPECT_TRUE(Desk.Due().empty());
    // Merge returns how many entries were taken in; more than zero means the second desk review
    // reached the laptop.
    EXPECT_GT(Laptop.Handler.DeckSession().Merge(), 0);
    EXPECT_TRUE(Laptop.Due().empty()) << "reviewed elsewhere, not due here";
    EXPECT_EQ(Laptop.Counts().Due, before.Due - 1);
    EXPECT_EQ(Laptop.Counts().Due, Desk.Counts().Due);
    EXPECT_EQ(Laptop.Counts().New, Desk.Counts().New);
    // Only the desk's machine entry is expected, because the laptop has only read from the folder.
    EXPECT_EQ(Laptop.Handler.DeckSession().SyncMachines().size(), 1u)
        << "the desk's log; the laptop has written nothing yet";
    // The streamed front() is evaluated only when the expectation fails, that is when Messages is
    // not empty.
    EXPECT_TRUE(Desktop.Messages.empty()) << Desktop.Messages.front();
}

// The folder gone (an unplugged drive): said once, however often the record is written, and
// the reviews stay in the record to be written out once it is back.
TEST_F(SyncFolderGui, AMissingFolderIsSaidOnceAndTheReviewsAreKept)
{
    // The fixture created the folder; removing it makes every write to it fail.
    std::filesystem::remove(Sync);
    Desk.SyncThrough(Sync);
    Desk.Handler.OpenFile(DeckFile);
    ReviewOnTheDesk(true);
    // Reviewing all three cards writes the record several times, yet only one message is expected,
    // and it names the folder.
    ASSERT_EQ(Desktop.Messages.size(), 1u);
    EXPECT_NE(Desktop.Messages[0].find(Sync), std::string::npos) << Desktop.Messages[0];
    EXPECT_EQ(Desk.Counts().New, 0);

    std::filesystem::create_directories(Sync);
    // Publish is called by hand once the folder is back, to write out the reviews held since the
    // failure.
    Desk.Handler.DeckSession().Publish();
    Laptop.SyncThrough(Sync);
    Laptop.Handler.OpenFile(DeckFile);
    EXPECT_EQ(Laptop.Counts().New, 0) << "the laptop has every review the desk kept";
}

// Forget This Deck goes through the folder: the other machine forgets the deck too.
TEST_F(SyncFolderGui, ForgettingTheDeckIsForgottenOnTheOtherMachine)
{
    for (TMachine* machine : {&Desk, &Laptop})
    {
        machine->SyncThrough(Sync);
        machine->Handler.OpenFile(DeckFile);
    }
    ReviewOnTheDesk(true);
    Laptop.Handler.DeckSession().Merge();
    ASSERT_EQ(Laptop.Counts().New, 0);
    // Later than the reviews: with the clock held still they take the next milliseconds.
    Now += 60 * 1000;
    // Every key in the desk's record is forgotten; 3 is the number of cards forgotten.
    EXPECT_EQ(Desk.Handler.DeckSession().Forget(*Desk.Handler.GetProgress().Keys()), 3);
    Laptop.Handler.DeckSession().Merge();
    EXPECT_EQ(Laptop.Counts().New, 3);
    EXPECT_EQ(Desk.Counts().New, 3);
}

// A sync tool bringing the desk's log: the laptop takes it in without being asked.
TEST_F(SyncFolderGui, AChangedFolderIsMergedOnItsOwn)
{
    for (TMachine* machine : {&Desk, &Laptop})
    {
        machine->SyncThrough(Sync);
        machine->Handler.OpenFile(DeckFile);
    }
    ReviewOnTheDesk();
    ASSERT_EQ(Laptop.Counts().New, 3);
    // Ten seconds, polled in 50 ms event-loop slices, for the laptop to notice the new log; no
    // Merge is called here.
    QDeadlineTimer deadline(10000);
    while (Laptop.Counts().New != 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Laptop.Counts().New, 2);
    // The refreshed counts line must appear in the laptop's message area.
    EXPECT_NE(Laptop.View.GetMessages().find(ProgressCountsLine(Laptop.Counts())),
              std::string::npos)
        << "the counts are shown again";
}

// Coming back to the window from the other machine's: its reviews are there.
TEST_F(SyncFolderGui, ActivatingTheMainWindowMerges)
{
    // A full main form stands for the laptop, so the window-activation handling is exercised.
    TAppMainForm form(Folder.File("Laptop/Settings.ini"));
    TFileHandler& laptop = *form.GetFileHandler();
    TProgressOptions options = laptop.GetProgressOptions();
    options.SyncFolder = Sync;
    laptop.SetProgressOptions(options);
    laptop.OpenFile(DeckFile);
    Desk.SyncThrough(Sync);
    Desk.Handler.OpenFile(DeckFile);
    ReviewOnTheDesk();
    ASSERT_EQ(laptop.GetProgress().Counts(TCardDirection::Forward).New, 3);
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the event synchronously, so the merge has already happened when the next
    // line checks.
    QCoreApplication::sendEvent(&form, &activate);
    EXPECT_EQ(laptop.GetProgress().Counts(TCardDirection::Forward).New, 2);
}

TEST(SyncFolderOptions, TheOptionsSetAndClearTheSyncFolderInTheSettings)
{
    TTempFolder temp;
    TTestDesktop desktop;
    TScopedTestDesktop scoped(desktop);
    const std::string settings = temp.File("Settings.ini");
    const std::string sync = temp.File("Sync");
    std::filesystem::create_directories(sync);
    TAppMainForm form(settings);
    form.GetFileHandler()->OpenFile(temp.Write("Capitals.txt", ThreeCards));
    // Any folder dialog is answered with the sync folder and OK.
    desktop.OnFileDialog = [&](TFileDialogRequest& request)
    {
        request.FileName = sync;
        return true;
    };
    std::string machines;
    desktop.OnDialog = [&](QDialog& dialog)
    {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        {
            // Mnemonic ampersands are removed before comparing, so the test matches the checkbox
            // by its visible text.
            if (box->text().remove('&') == "Keep my progress in step through this folder")
                box->click();
        }
        for (QLabel* label : dialog.findChildren<QLabel*>())
        {
            if (label->text().startsWith("Machines seen:"))
                machines = label->text().toStdString();
        }
        return true;
    };
    // Each call opens Options once, which toggles the checkbox, then saves the settings and reads
    // the stored key back; "(none)" shows that the key is missing.
    const auto syncFolderSaved = [&]
    {
        form.Action("ToolsOptionsAction")->trigger();
        form.ExecuteSettingsSave();
        return TMemIniFile(settings).ReadString("FileHandler.Progress", "SyncFolder", "(none)");
    };
    // The first toggle turns syncing on and asks for the folder in the same step.
    EXPECT_EQ(syncFolderSaved(), sync) << "checked, and the folder picked at once";
    EXPECT_EQ(machines, "Machines seen: none yet.") << "no folder when the dialog opened";
    TFileHandler& file = *form.GetFileHandler();
    // One card answered and graded, so this machine writes to the folder before the dialog is
    // opened again.
    file.StartExam();
    file.Proceed();
    file.Proceed();
    file.StopExam();
    EXPECT_EQ(syncFolderSaved(), "") << "unchecked";
    // One newline in the label: the header line and a single machine entry, which is this one.
    EXPECT_EQ(std::count(machines.begin(), machines.end(), '\n'), 1) << machines;
    EXPECT_NE(machines.find(", last wrote "), std::string::npos) << "this machine wrote";
    // Unchecking does not ask for a folder, so only the first toggle opened the file dialog.
    EXPECT_EQ(desktop.FileDialogs.size(), 1u);
    EXPECT_TRUE(desktop.Errors.empty());
}
} // namespace
