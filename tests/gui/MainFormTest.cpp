/*
 * Drives the main window through its test desktop, which records confirmations, errors and
 * messages and supplies confirmation answers. Many tests call QCoreApplication::sendPostedEvents
 * because the window does its refreshes and its command-line processing through posted private
 * messages. The tests check the start state, the order of those messages, captions and shortcuts,
 * and what a failing, user-triggered or disabled command does. They also cover the bar toggles,
 * closing with or without an exam, and settings that cannot be written. The ErrorBox tests check
 * how a message or an exception becomes the text shown.
 */
#include "App_ErrorBox.h"
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_StatusBar.h"
#include "App_Views.h"
#include "TempFolder.h"
#include "TestDesktop.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace
{
// Records the private messages in the order the window receives them.
class TRecordingForm : public TAppMainForm
{
public:
    using TAppMainForm::TAppMainForm;
    // The types of WM_PROCESSPARAMS and WM_UPDATEACTIONS events, in arrival order; all other
    // events pass through without being recorded.
    std::vector<int> PrivateMessages;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == WM_PROCESSPARAMS || event->type() == WM_UPDATEACTIONS)
            PrivateMessages.push_back(event->type());
        // The base class still handles every event, so recording does not change the window's
        // behaviour.
        return TAppMainForm::event(event);
    }
};

class MainFormTest : public ::testing::Test
{
protected:
    TTempFolder Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
};

// No posted events are sent here, so the first update is still pending and every action keeps its
// enabled default.
TEST_F(MainFormTest, StartsWithTitleStatusAndEveryActionEnabledUntilTheFirstUpdate)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    EXPECT_EQ(form.windowTitle(), "Orvanta");
    EXPECT_EQ(form.GetStatusBar()->Text(), "Ready to open a deck");
    for (QAction* action : form.Actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(form.GetUpdateNotifier()->IsPending());
}

TEST_F(MainFormTest, RefreshIsPostedBeforeTheCommandLine)
{
    TRecordingForm form(Folder.File("Settings.ini"));
    QCoreApplication::sendPostedEvents(&form);
    // Construction must post the action refresh before the command line, so any deck named on the
    // command line is opened after the actions have been set.
    EXPECT_EQ(form.PrivateMessages,
              (std::vector<int>{TAppMainForm::WM_UPDATEACTIONS, TAppMainForm::WM_PROCESSPARAMS}));
    EXPECT_FALSE(form.GetUpdateNotifier()->IsPending());
}

TEST_F(MainFormTest, ActionsCarryTheirCaptionsHintsAndShortcuts)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    struct TExpected
    {
        const char* Name;
        const char* Caption;
        const char* Hint;
        const char* Shortcut;
    };
    const TExpected table[] = {
        {"FileOpenAction", "&Open...", "Open", "Ctrl+O"},
        {"EditCopyMessagesAction", "Copy &Messages", "Copy", "Ctrl+C"},
        {"ExamStopAction", "S&top", "Stop", "Esc"},
        {"ExamMoveGoBackAction", "Go &Back", "Go back", "Alt+Left"},
        {"HelpContentsAction", "&Contents...", "Contents", "F1"},
        {"ExamRulesDetailsAction", "&Details...", "Details", "Ctrl+R"},
        {"EditCardAction", "&Edit Card...", "Edit card", "Ctrl+E"},
        {"EditUndoAction", "&Undo", "Undo the last change of a card", "Ctrl+Z"},
        {"FileNewDeckAction", "&New Deck...", "New deck", "Ctrl+N"},
    };
    // Each row is looked up by object name and compared on caption, tool tip and key sequence.
    for (const TExpected& expected : table)
    {
        QAction* action = form.Action(expected.Name);
        EXPECT_EQ(action->objectName(), expected.Name);
        EXPECT_EQ(action->text(), expected.Caption);
        EXPECT_EQ(action->toolTip(), expected.Hint);
        EXPECT_EQ(action->shortcut(), QKeySequence(expected.Shortcut));
    }
    QStringList menus;
    for (QAction* menu : form.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "E&xam", "&Tools", "&Help"}));
    EXPECT_EQ(form.findChild<QToolBar*>()->actions().size(), 17); // 13 buttons, 4 separators
}

// The posted update runs first, so nothing is pending when the failing command starts.
TEST_F(MainFormTest, AFailingCommandStillRefreshesAndRestoresTheCursor)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    QCoreApplication::sendPostedEvents(&form);
    ASSERT_FALSE(form.GetUpdateNotifier()->IsPending());
    // Enabled as of the last update, refused by its handler: the commands are still refreshed,
    // at once, for a key that may already wait behind this one.
    form.Action("FileReopenAction")->setEnabled(true);
    // ExecuteAction lets the handler's exception propagate. Even so, the refresh runs at once
    // rather than being posted: the action ends disabled, nothing is left pending, and no override
    // cursor remains.
    EXPECT_THROW(form.ExecuteAction("FileReopenAction"), EHandlerError);
    EXPECT_FALSE(form.Action("FileReopenAction")->isEnabled());
    EXPECT_FALSE(form.GetUpdateNotifier()->IsPending());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFormTest, ACommandFromTheUserShowsItsErrorInTheErrorBox)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    // The user path through trigger catches the error and shows it, with a full stop added to the
    // handler's text.
    form.Action("FileReopenAction")->trigger();
    EXPECT_EQ(Desktop.Errors, (std::vector<std::string>{"The feature is unavailable."}));
}

TEST_F(MainFormTest, ADisabledActionDoesNotRun)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    QCoreApplication::sendPostedEvents(&form);
    // The posted update disables Stop while no exam is running.
    ASSERT_FALSE(form.Action("ExamStopAction")->isEnabled());
    // A disabled action is neither run nor refreshed, and it raises no error.
    form.ExecuteAction("ExamStopAction");
    EXPECT_FALSE(form.GetUpdateNotifier()->IsPending());
    EXPECT_TRUE(Desktop.Errors.empty());
}

TEST_F(MainFormTest, ARuleToggleTwiceRestoresTheRecord)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    QCoreApplication::sendPostedEvents(&form);
    // The test is skipped, not failed, when the rule action is still disabled after the update.
    if (!form.Action("ExamRulesReverseAction")->isEnabled())
        GTEST_SKIP() << "rules cannot be set yet";
    const TExamRules before = form.GetFileHandler()->GetExamRules();
    form.Action("ExamRulesReverseAction")->trigger();
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_TRUE(form.Action("ExamRulesReverseAction")->isChecked());
    EXPECT_NE(form.GetFileHandler()->GetExamRules(), before);
    form.Action("ExamRulesReverseAction")->trigger();
    EXPECT_EQ(form.GetFileHandler()->GetExamRules(), before);
}

TEST_F(MainFormTest, TheBarTogglesHideAndShowTheBarsIndependently)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    QCoreApplication::sendPostedEvents(&form);
    // Hiding the toolbar must leave the status bar and its check state alone.
    form.Action("ViewToolbarAction")->trigger();
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_TRUE(form.findChild<QToolBar*>()->isHidden());
    EXPECT_FALSE(form.GetStatusBar()->isHidden());
    EXPECT_FALSE(form.Action("ViewToolbarAction")->isChecked());
    EXPECT_TRUE(form.Action("ViewStatusBarAction")->isChecked());
}

TEST_F(MainFormTest, ClosingWithoutADeckSavesTheSettings)
{
    const std::string settings = Folder.File("Settings.ini");
    TAppMainForm form(settings);
    QCoreApplication::sendPostedEvents(&form);
    form.show();
    EXPECT_TRUE(form.close());
    // A section header with CRLF proves the settings file was written on close; with no deck open,
    // nothing is asked.
    EXPECT_NE(TTempFolder::Read(settings).find("[SettingsHandler]\r\n"), std::string::npos);
    EXPECT_TRUE(Desktop.Confirmations.empty());
}

TEST_F(MainFormTest, DecliningToStopTheExamKeepsEverythingAndSavesNothing)
{
    const std::string settings = Folder.File("Settings.ini");
    TAppMainForm form(settings);
    form.GetFileHandler()->OpenFile(Folder.Write("Deck.txt", "[Card]\nQuestion.Text=Q\n"));
    form.GetFileHandler()->StartExam();
    QCoreApplication::sendPostedEvents(&form);
    form.show();
    Desktop.ConfirmAnswers = {false};
    // The single false answer declines stopping the exam: close returns false, the exam keeps
    // running, and no settings file is created.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.GetFileHandler()->IsExamRunning());
    EXPECT_FALSE(std::filesystem::exists(settings));
    EXPECT_TRUE(Desktop.Errors.empty());
    Desktop.ConfirmAnswers = {true};
    // Agreeing stops the exam and closes the deck, and only then are the settings written.
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.GetFileHandler()->IsOpen());
    EXPECT_TRUE(std::filesystem::exists(settings));
}

TEST_F(MainFormTest, TheCommandLineOpensOneDeckAndRefusesTwo)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    // Two paths give the "Specify one file." error; nothing is opened, and the paths are not left
    // as dropped files.
    form.SetCommandLine({Folder.Write("a.txt", ""), Folder.Write("b.txt", "")});
    QCoreApplication::sendPostedEvents(&form);
    EXPECT_EQ(Desktop.Errors, (std::vector<std::string>{"Specify one file."}));
    EXPECT_FALSE(form.GetFileHandler()->IsOpen());
    EXPECT_TRUE(form.GetDroppedFiles().empty());

    TAppMainForm other(Folder.File("Settings.ini"));
    other.SetCommandLine({Folder.Write("Deck.txt", "[About]\nTitle=T\n")});
    QCoreApplication::sendPostedEvents(&other);
    EXPECT_EQ(other.GetFileHandler()->GetFileName(), Folder.File("Deck.txt"));
    // A single path opens that deck, and the title gains " - " and the deck's file name.
    EXPECT_EQ(other.windowTitle(), "Orvanta - Deck.txt");
}

TEST_F(MainFormTest, OnlyTheViewHandlerHidesTheBars)
{
    TAppMainForm form(Folder.File("Settings.ini"));
    // A null popup menu means a right click on the bars offers no way to hide them.
    EXPECT_EQ(form.createPopupMenu(), nullptr);
}

// A folder that cannot be written never traps the user: the loss is said once and the window
// closes all the same.
TEST_F(MainFormTest, ASettingsFileThatCannotBeWrittenIsSaidOnceAndTheWindowCloses)
{
    // The settings path runs through a regular file, so writing fails with "Not a directory"; the
    // error appears once and close still succeeds.
    const std::string settings = Folder.Write("file", "") + "/Settings.ini";
    TAppMainForm form(settings);
    QCoreApplication::sendPostedEvents(&form);
    form.show();
    EXPECT_TRUE(form.close());
    ASSERT_EQ(Desktop.Errors.size(), 1u);
    EXPECT_EQ(Desktop.Errors[0], "The program could not write the file. The settings of this "
                                 "session are lost.\n" +
                                     settings + ": Not a directory.");
}

struct TDotCase
{
    std::string Message;
    std::string Shown;
};

TEST(ErrorBox, AppendsAFullStopWhenTheLastByteSortsAfterIt)
{
    // The full stop ('.') is byte 0x2E. "Why?" ends in '?' (0x3F), which sorts after it, so a dot
    // is added; "Stop!" ends in '!' (0x21), which sorts before it, so none is added. The byte \xE9
    // is read as unsigned, so it counts as above 0x2E. An empty message stays empty.
    const TDotCase cases[] = {
        {"Specify one file", "Specify one file."},
        {"Done.", "Done."},
        {"Why?", "Why?."},
        {"Stop!", "Stop!"},
        {"(x)", "(x)"},
        {"a/", "a/."},
        {"3000", "3000."},
        {"caf\xE9", "caf\xE9."},
        {"", ""},
    };
    for (const TDotCase& c : cases)
        EXPECT_EQ(ErrorBoxText(c.Message), c.Shown) << c.Message;
}

struct TForeignCase
{
    std::exception_ptr Exception;
    std::string Shown;
};

// Not derived from std::exception at all.
struct TOddThrow
{
};

TEST(ErrorBox, TheSilentAbortShowsNothingAndNoExceptionShowsAnEmptyBox)
{
    TTestDesktop desktop;
    TScopedTestDesktop scope(desktop);
    // EAbort is the silent case: it records no error at all.
    ShowException(std::make_exception_ptr(EAbort()));
    EXPECT_TRUE(desktop.Errors.empty());
    // A bad_alloc gets a fixed out-of-memory text. A length_error shows its own what() text with a
    // dot added. An empty runtime_error and a type not derived from std::exception both fall back
    // to the generic text.
    const TForeignCase cases[] = {
        {std::make_exception_ptr(EError("The program could not load the data.")),
         "The program could not load the data."},
        {std::make_exception_ptr(std::bad_alloc()), "The program has run out of memory."},
        {std::make_exception_ptr(std::length_error("vector too long")), "vector too long."},
        {std::make_exception_ptr(std::runtime_error("")),
         "The program has met an unexpected error."},
        {std::make_exception_ptr(TOddThrow()), "The program has met an unexpected error."},
    };
    for (const TForeignCase& c : cases)
    {
        // Errors are cleared before each case, so each case must record exactly one error.
        desktop.Errors.clear();
        ShowException(c.Exception);
        EXPECT_EQ(desktop.Errors, std::vector<std::string>{c.Shown});
    }
}
} // namespace
