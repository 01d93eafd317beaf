/*
 * Exercises the file handler against a test main view: opening and closing decks with their
 * caption, messages and status line, and the history of opened files. It also covers dropped files
 * and shortcuts, names whose bytes are not UTF-8, the course of an exam, locked rules, settings
 * read and written, the open dialog, files attached to cards and deck encodings. The fixture's
 * clock always returns noon of one day and shuffling is off, so every expected text can be written
 * out in full. Deck writes a deck into the test's folder and returns its path, and SetRule changes
 * one rule through a full read and write of the rules.
 */
#include "App_Cards.h"
#include "App_FileHandler.h"
#include "App_FileHistory.h"
#include "TempFolder.h"
#include "TestMainView.h"
#include "Tovi_files.h"
#include "Tovi_inifiles.h"
#include "Tovi_programfiles.h"
#include "Tovi_shelllinks.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Three capitals; only France has a hint and a note, so later texts show where those appear.
const char* const ThreeCards = "[About]\r\n"
                               "Title=Capitals\r\n"
                               "Description=Name the capital.\r\n"
                               "[Card]\r\n"
                               "Question.Text=France\r\n"
                               "Answer.Text=Paris\r\n"
                               "Hint=Seine\r\n"
                               "Note=Since the 10th century\r\n"
                               "[Card]\r\n"
                               "Question.Text=Norway\r\n"
                               "Answer.Text=Oslo\r\n"
                               "[Card]\r\n"
                               "Question.Text=Poland\r\n"
                               "Answer.Text=Warsaw\r\n";

class FileHandlerTest : public ::testing::Test, protected TTestMainView
{
protected:
    // Reviews all happen at noon of one day.
    TFileHandler Handler{&View, Folder.File("History.ini"), [] {
                             return QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
                         }};
    // Saved so that tests which move the working folder can refer back to where they started.
    std::filesystem::path StartFolder = std::filesystem::current_path();

    FileHandlerTest()
    {
        TExamRules rules = Handler.GetExamRules();
        rules.Shuffle = false; // a known order
        Handler.SetExamRules(rules);
    }

    std::string Deck(const std::string& name = "Capitals.txt", const char* text = ThreeCards)
    {
        return Folder.Write(name, text);
    }
    std::string Caption() const { return Window.windowTitle().toStdString(); }
    // A member pointer picks the rule. SetExamRules takes whole rules, so the other rules are read
    // first and written back unchanged.
    template <typename T> void SetRule(T TExamRules::*flag, T value)
    {
        TExamRules rules = Handler.GetExamRules();
        rules.*flag = value;
        Handler.SetExamRules(rules);
    }
};

TEST_F(FileHandlerTest, OpeningShowsTheDeckAndClosingForgetsIt)
{
    EXPECT_FALSE(Handler.IsOpen());
    EXPECT_FALSE(Handler.CanReopen());
    EXPECT_FALSE(Handler.CanCopyMessages());
    // Opening sets the caption to the program and file name, lists the title, description and
    // counts, and makes the deck's folder current.
    Handler.OpenFile(Deck());
    EXPECT_TRUE(Handler.IsOpen());
    EXPECT_EQ(Caption(), "Orvanta - Capitals.txt");
    EXPECT_EQ(View.GetMessages(),
              "Capitals\r\n\r\nName the capital.\r\n\r\n0 cards due today, 3 new.\r\n");
    EXPECT_EQ(StatusText(), "3 cards");
    EXPECT_EQ(std::filesystem::current_path(), Folder.Path());
    Handler.Close();
    EXPECT_FALSE(Handler.IsOpen());
    EXPECT_EQ(Caption(), "Orvanta");
    EXPECT_EQ(View.GetMessages(), "");
    EXPECT_EQ(StatusText(), "No deck");
    EXPECT_FALSE(Handler.CanCopyMessages());
    // Without an exam running, closing asks nothing.
    EXPECT_TRUE(Desktop.Confirmations.empty());
}

TEST_F(FileHandlerTest, ADeckWithoutAboutOrCardsSaysSo)
{
    // A deck of only a comment line gives placeholders for the title and description, and has no
    // cards to start an exam with.
    Handler.OpenFile(Deck("Empty.txt", "; nothing here\r\n"));
    EXPECT_EQ(View.GetMessages(),
              "(No title)\r\n\r\n(No description)\r\n\r\n0 cards due today, 0 new.\r\n");
    EXPECT_EQ(StatusText(), "0 cards");
    EXPECT_FALSE(Handler.CanStartExam());
}

TEST_F(FileHandlerTest, AFailedOpenLeavesNoDeck)
{
    Handler.OpenFile(Deck());
    // Opening a missing file after a good one throws and leaves no deck at all, not even the
    // previous one.
    EXPECT_THROW(Handler.OpenFile(Folder.File("missing.txt")), EError);
    EXPECT_FALSE(Handler.IsOpen());
    EXPECT_EQ(Caption(), "Orvanta");
    EXPECT_EQ(View.GetMessages(), "");
    EXPECT_EQ(StatusText(), "No deck");
    TFileHistory history(Folder.File("History.ini"));
    history.Load();
    // The history still holds only the deck that did open.
    EXPECT_EQ(history.GetCount(), 1);
}

TEST_F(FileHandlerTest, OpeningTheSamePathTwiceKeepsOneHistoryEntry)
{
    const std::string other = Deck("Other.txt");
    Handler.OpenFile(Deck());
    Handler.OpenFile(other);
    Handler.Reopen();
    // Opened again by a path built anew, the deck is merged into one history entry and listed
    // first as the most recent.
    Handler.OpenFile(Folder.File("Capitals.txt"));
    TFileHistory history(Folder.File("History.ini"));
    history.Load();
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetItem(0), Folder.File("Capitals.txt"));
    EXPECT_EQ(history.GetItem(1), other);
}

TEST_F(FileHandlerTest, DropsTakeExactlyOneFileAndFollowShortcuts)
{
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
    // type.
    EXPECT_THROW(
        {
            try
            {
                Handler.DropFiles({Deck(), Deck("Other.txt")});
            }
            catch (const EHandlerError& error)
            {
                EXPECT_STREQ(error.what(), "Specify one file.");
                throw;
            }
        },
        EHandlerError);
    // An empty drop is refused the same way.
    EXPECT_THROW(Handler.DropFiles({}), EHandlerError);
    EXPECT_FALSE(Handler.IsOpen());

    const std::string deck = Deck();
    TShellLink link;
    link.SetPath(deck);
    link.SaveToFile(Folder.File("Capitals.lnk"));
    // A shortcut is followed to its target, which is what gets opened and what the history
    // records; the shortcut's own name appears nowhere in the history.
    Handler.DropFiles({Folder.File("Capitals.lnk")});
    EXPECT_EQ(Handler.GetFileName(), deck);
    const std::string history = TTempFolder::Read(Folder.File("History.ini"));
    EXPECT_NE(history.find("Item0=" + deck + "\r\n"), std::string::npos) << history;
    EXPECT_EQ(history.find(".lnk"), std::string::npos);
}

TEST_F(FileHandlerTest, NamesKeepTheirBytesFromEveryRouteIntoTheHistory)
{
    // Made under a Latin-1 locale: not valid UTF-8.
    const std::string deck = Deck("bad\xff\xfename.txt");
    // Through Qt and back, as a file dialog or the tools options hand it over.
    ASSERT_EQ(PathFromQt(PathToQt(deck)), deck);
    // The name is dropped, stored in the history and read back with its bytes unchanged, so the
    // deck opens again from its history entry.
    Handler.DropFiles({deck});
    EXPECT_EQ(Handler.GetFileName(), deck);
    EXPECT_NE(TTempFolder::Read(Folder.File("History.ini")).find("Item0=" + deck + "\r\n"),
              std::string::npos);
    Handler.Close();
    TFileHistory history(Folder.File("History.ini"));
    Handler.OpenFile(history.GetItem(0));
    EXPECT_TRUE(Handler.IsOpen());
}

TEST_F(FileHandlerTest, APathWithALineBreakOpensButStaysOutOfTheHistory)
{
    Handler.OpenFile(Deck());
    for (const char* name : {"line\nbreak.txt", "carriage\rreturn.txt"})
    {
        // These names open, but afterwards the history still holds only Capitals.txt.
        Handler.DropFiles({Deck(name)});
        EXPECT_EQ(Handler.GetFileName(), Folder.File(name));
    }
    TFileHistory history(Folder.File("History.ini"));
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetItem(0), Folder.File("Capitals.txt"));
}

TEST_F(FileHandlerTest, ADroppedFileThatDoesNotExistIsReported)
{
    // A missing dropped file throws a file error rather than a handler error, and no deck is left
    // open.
    EXPECT_THROW(Handler.DropFiles({Folder.File("missing.txt")}), EFileError);
    EXPECT_FALSE(Handler.IsOpen());
}

TEST_F(FileHandlerTest, ClosingDuringAnExamAsksFirst)
{
    Handler.OpenFile(Deck());
    Handler.StartExam();
    const std::string shown = View.GetMessages();
    // Answers to confirmations are taken in order. A refusal throws EAbort and leaves the exam and
    // messages as they were.
    Desktop.ConfirmAnswers = {false};
    EXPECT_THROW(Handler.Close(), EAbort);
    EXPECT_TRUE(Handler.IsExamRunning());
    EXPECT_EQ(View.GetMessages(), shown);
    EXPECT_EQ(Desktop.Confirmations,
              (std::vector<std::string>{"The program stops the current exam."}));
    // Agreeing stops the exam and closes the deck.
    Desktop.ConfirmAnswers = {true};
    Handler.Close();
    EXPECT_FALSE(Handler.IsOpen());
    EXPECT_FALSE(Handler.IsExamRunning());
    EXPECT_EQ(StatusText(), "No deck");
}

TEST_F(FileHandlerTest, OpeningAnotherDeckDuringAnExamDeclinedChangesNothing)
{
    Handler.OpenFile(Deck());
    Handler.StartExam();
    Desktop.ConfirmAnswers = {false};
    // Declining to stop the exam leaves the first deck open and its exam running.
    EXPECT_THROW(Handler.OpenFile(Deck("Other.txt")), EAbort);
    EXPECT_EQ(Caption(), "Orvanta - Capitals.txt");
    EXPECT_TRUE(Handler.IsExamRunning());
}

TEST_F(FileHandlerTest, CopyDataPutsDeckTextOnTheClipboard)
{
    // Written with LF lines, a lower-case card section, and the card before About.
    Handler.OpenFile(
        Deck("Small.txt", "[card]\nQuestion.Text=Q\nAnswer.Text=A\n[About]\nTitle=T\n"));
    Handler.CopyDataDeck();
    Handler.CopyDataInformation();
    Handler.CopyDataCards();
    Handler.CopyMessages();
    // One text per call, in call order. The deck is rewritten with CRLF lines, About first,
    // section names capitalised and a blank line after each section; the messages copy is the
    // information shown.
    EXPECT_EQ(
        Desktop.ClipboardTexts,
        (std::vector<std::string>{
            "[About]\r\nTitle=T\r\n\r\n[Card]\r\nQuestion.Text=Q\r\nAnswer.Text=A\r\n\r\n",
            "[About]\r\nTitle=T\r\n\r\n", "[Card]\r\nQuestion.Text=Q\r\nAnswer.Text=A\r\n\r\n",
            "T\r\n\r\n(No description)\r\n\r\n0 cards due today, 1 new.\r\n"}));
}

TEST_F(FileHandlerTest, TheCurrentCardOfAReversedExamIsCopiedAsTheDeckHasIt)
{
    Handler.OpenFile(Deck());
    EXPECT_FALSE(Handler.CanCopyDataCurrentCard());
    SetRule(&TExamRules::Reverse, true);
    Handler.StartExam();
    // In a reversed exam the answer is asked as the question.
    EXPECT_EQ(View.GetMessages(), "Q. Paris\r\n");
    Handler.CopyDataCurrentCard();
    // The copy is the card as the deck holds it, with every field, not as the reversed exam asks
    // it.
    EXPECT_EQ(Desktop.ClipboardTexts.back(),
              "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\n"
              "Hint=Seine\r\nNote=Since the 10th century\r\n\r\n");
}

// One drill step: the command, the whole message area expected after it, and the expected status
// line.
struct TDrillStep
{
    const char* Command;
    const char* Messages;
    const char* Status;
};

// Takes the same names as the progress tests' Run; an unknown name fails and returns.
void RunCommand(TFileHandler& handler, const std::string& command)
{
    if (command == "start")
        handler.StartExam();
    else if (command == "proceed")
        handler.Proceed();
    else if (command == "hint")
        handler.Hint();
    else if (command == "retry")
        handler.Retry();
    else if (command == "back")
        handler.GoBack();
    else if (command == "forward")
        handler.GoForward();
    else if (command == "stop")
        handler.StopExam();
    else
        FAIL() << "unknown command " << command;
}

// Without grading each card, every text is as it always was.
TEST_F(FileHandlerTest, AFullDrillShowsEveryText)
{
    TProgressOptions options = Handler.GetProgressOptions();
    options.GradeEach = false;
    Handler.SetProgressOptions(options);
    // A retry interval of 1 brings a retried card back after one other card.
    SetRule(&TExamRules::RetryInterval, 1);
    Handler.OpenFile(Deck());
    // Trace: France is hinted, answered and retried, so Norway comes next, still counted as card
    // 1. After Norway, France returns as card 2, and back and forward move between cards. The
    // summary counts two answered cards.
    const TDrillStep steps[] = {
        {"start", "Q. France\r\n", "Card 1 of 3"},
        {"hint", "Q. France\r\n\r\nHint: Seine\r\n", "Card 1 of 3"},
        {"proceed",
         "Q. France\r\n\r\nHint: Seine\r\n\r\nA. Paris\r\n\r\nNote: Since the 10th century\r\n",
         "Card 1 of 3"},
        {"retry", "Q. Norway\r\n", "Card 1 of 3"},
        {"proceed", "Q. Norway\r\n\r\nA. Oslo\r\n", "Card 1 of 3"},
        {"proceed", "Q. France\r\n", "Card 2 of 3"},
        {"back", "Q. Norway\r\n", "Card 1 of 3"},
        {"forward", "Q. France\r\n", "Card 2 of 3"},
        {"forward", "Q. Poland\r\n", "Card 3 of 3"},
        {"proceed", "Q. Poland\r\n\r\nA. Warsaw\r\n", "Card 3 of 3"},
        {"proceed", "No more cards.\r\n", "Proceed to end the exam"},
        {"proceed",
         "Done.\r\n\r\n2 cards answered: 1 Again, 0 Hard, 1 Good, 0 Easy.\r\n"
         "Time taken: 0:00.\r\nNext: 1 cards tomorrow, 2 within a week.\r\n"
         "0 cards due today, 1 new.\r\n",
         "Ready to start an exam"},
    };
    for (const TDrillStep& step : steps)
    {
        RunCommand(Handler, step.Command);
        EXPECT_EQ(View.GetMessages(), step.Messages) << step.Command;
        EXPECT_EQ(StatusText(), step.Status) << step.Command;
    }
    // After the summary the exam is over, and both starting again and showing information are
    // available.
    EXPECT_FALSE(Handler.IsExamRunning());
    EXPECT_TRUE(Handler.CanStartExam());
    EXPECT_TRUE(Handler.CanShowInformation());
}

TEST_F(FileHandlerTest, StoppingSaysStoppedOrDoneWhenPastTheLastCard)
{
    Handler.OpenFile(Deck());
    Handler.StartExam();
    // Stopped at once, nothing was answered, so the counts still show three new cards, and the
    // exam is released.
    Handler.StopExam();
    EXPECT_EQ(View.GetMessages(), "Stopped.\r\n\r\n0 cards due today, 3 new.\r\n");
    EXPECT_EQ(StatusText(), "Ready to start an exam");
    EXPECT_EQ(Handler.GetExam(), nullptr);

    Handler.StartExam();
    // Three forwards pass every card without answering and reach the end screen; stopping there
    // says Done instead of Stopped.
    for (int i = 0; i < 3; ++i)
        Handler.GoForward();
    EXPECT_EQ(View.GetMessages(), "No more cards.\r\n");
    Handler.StopExam();
    EXPECT_EQ(View.GetMessages(), "Done.\r\n\r\n0 cards due today, 3 new.\r\n");
}

TEST_F(FileHandlerTest, AutoAnswerShowsAnswerAndNoteAtOnce)
{
    SetRule(&TExamRules::AutoAnswer, true);
    Handler.OpenFile(Deck());
    Handler.StartExam();
    // AutoHint is off, so the hint stays hidden even though the answer shows at once.
    EXPECT_EQ(View.GetMessages(),
              "Q. France\r\n\r\nA. Paris\r\n\r\nNote: Since the 10th century\r\n");
}

TEST_F(FileHandlerTest, TimeUpIsAddedBelowWhatTheAreaShows)
{
    SetRule(&TExamRules::LimitTime, true);
    SetRule(&TExamRules::TimeLimit, 0); // fires within the question
    Handler.OpenFile(Deck());
    Handler.StartExam();
    // The notice is appended below the question, and the status line keeps its card count.
    EXPECT_EQ(View.GetMessages(), "Q. France\r\n\r\nTime is up!\r\n");
    EXPECT_EQ(StatusText(), "Card 1 of 3");
}

TEST_F(FileHandlerTest, RulesAreLockedDuringAnExamAndApplyToTheNextOnly)
{
    Handler.OpenFile(Deck());
    Handler.StartExam();
    EXPECT_FALSE(Handler.CanSetExamRules());
    EXPECT_FALSE(Handler.CanEditExamRules());
    EXPECT_FALSE(Handler.CanShowInformation());
    TExamRules reversed = Handler.GetExamRules();
    reversed.Reverse = true;
    // Changing the rules mid-exam throws; the same rules set after stopping take effect at the
    // next start.
    EXPECT_THROW(Handler.SetExamRules(reversed), EHandlerError);
    Handler.StopExam();
    Handler.SetExamRules(reversed);
    Handler.StartExam();
    EXPECT_EQ(View.GetMessages(), "Q. Paris\r\n");
}

TEST_F(FileHandlerTest, TheDetailsDialogCancelledKeepsTheRules)
{
    const TExamRules before = Handler.GetExamRules();
    // A dialog that closes without OK.
    Desktop.OnDialog = [](QDialog&) { return false; };
    EXPECT_THROW(Handler.EditExamRules(), EAbort);
    EXPECT_EQ(Handler.GetExamRules(), before);
}

TEST_F(FileHandlerTest, SettingsAreReadWithTheCurrentValuesAsDefaults)
{
    TMemIniFile settings(Folder.File("Settings.ini"));
    // Reverse is set, RetryInterval is not a number, and every other exam rule is absent.
    settings.SetText("[FileHandler.ExamRules]\r\nReverse=1\r\nRetryInterval=word\r\n"
                     "[FileHandler.OpenDialog]\r\nFilterIndex=2\r\n");
    Handler.LoadSettings(settings);
    TExamRules expected = TExamRules::Defaults();
    expected.Shuffle = false; // as the fixture set it
    expected.Reverse = true;
    // Missing keys keep the current values rather than the defaults, and the unreadable retry
    // interval keeps its current value.
    EXPECT_EQ(Handler.GetExamRules(), expected);
    EXPECT_EQ(Handler.GetExamRules().TimeLimit, 3000);
    EXPECT_EQ(Handler.GetOpenDialog().FilterIndex, 2);

    TMemIniFile saved(Folder.File("Saved.ini"));
    // Every section is written, including those absent from the input, with each key in a fixed
    // order and a blank line after each section.
    Handler.SaveSettings(saved);
    EXPECT_EQ(saved.GetText(),
              "[FileHandler.ExamRules]\r\nShuffle=0\r\nReverse=1\r\nAutoHint=0\r\n"
              "AutoAnswer=0\r\nLimitTime=0\r\nTimeLimit=3000\r\nChargeRetry=1\r\n"
              "RetryInterval=4\r\n\r\n[FileHandler.OpenDialog]\r\nFilterIndex=2\r\n"
              "\r\n[FileHandler.Progress]\r\nRecord=1\r\nDueOnly=0\r\nGradeEachCard=1\r\n"
              "NewCards=20\r\n"
              "TargetRecall=90\r\nSyncFolder=\r\n\r\n"
              "[FileHandler.AskOptions]\r\nAsk=Show\r\nReadAloud=0\r\nIgnoreCase=1\r\n"
              "IgnoreAccents=0\r\nIgnorePunctuation=1\r\n\r\n");
}

TEST_F(FileHandlerTest, TheOpenDialogIsAskedAndCancelOpensNothing)
{
    // A cancelled open dialog throws EAbort after one request showing the title, the filter and
    // the must-exist flag.
    Desktop.OnFileDialog = [](TFileDialogRequest&) { return false; };
    EXPECT_THROW(Handler.Open(), EAbort);
    ASSERT_EQ(Desktop.FileDialogs.size(), 1u);
    EXPECT_EQ(Desktop.FileDialogs[0].Title, "Open");
    EXPECT_EQ(Desktop.FileDialogs[0].Filter, "Text (*.txt)|*.txt|All (*.*)|*.*");
    EXPECT_TRUE(Desktop.FileDialogs[0].MustExist);
    const std::string deck = Deck();
    // A dialog that picks the deck causes it to be opened.
    Desktop.OnFileDialog = [&](TFileDialogRequest& request)
    {
        request.FileName = deck;
        return true;
    };
    Handler.Open();
    EXPECT_EQ(Handler.GetFileName(), deck);
}

TEST_F(FileHandlerTest, TheOpenDialogStartsInTheFolderOfTheDeckOpenedLast)
{
    std::filesystem::create_directories(Folder.Path() / "pictures");
    const std::string deck = Deck();
    Handler.OpenFile(deck);
    // An earlier dialog or picture elsewhere does not move where the next open starts.
    std::filesystem::current_path(Folder.Path() / "pictures");
    Desktop.OnFileDialog = [](TFileDialogRequest&) { return false; };
    EXPECT_THROW(Handler.Open(), EAbort);
    ASSERT_EQ(Desktop.FileDialogs.size(), 1u);
    // The dialog starts at the deck's folder with a trailing separator: a deck at /t/Capitals.txt
    // gives /t/, as appending an empty element does.
    EXPECT_EQ(Desktop.FileDialogs[0].FileName,
              (std::filesystem::path(deck).parent_path() / "").string());
}

TEST_F(FileHandlerTest, AttachedFilesOpenFromTheDeckFolderButCodeDoesNot)
{
    std::filesystem::create_directories(Folder.Path() / "media");
    Folder.Write("media/flag.png", "png");
    const std::string tool = Folder.Write("media/tool", "#!/bin/sh\n");
    // The tool is made executable for its owner; it is still not opened.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    Folder.Write("media/run.desktop", "[Desktop Entry]\n");
    Handler.OpenFile(Deck("Files.txt",
                          "[Card]\nQuestion.File=media/flag.png\nAnswer.File=media/tool\n"
                          "[Card]\nQuestion.File=media/run.desktop\n"
                          "Answer.File=media/../media/flag.png\n"));
    std::filesystem::current_path(StartFolder); // the deck's folder counts, not the current one
    Handler.StartExam();
    // The first question is only a file, so its text is empty and its file opens.
    EXPECT_EQ(View.GetMessages(), "Q. \r\n");
    Handler.Proceed();
    Handler.Proceed();
    Handler.Proceed();
    // Trace: start opens flag.png. The first proceed reaches the executable tool and the second
    // the .desktop entry, and neither is opened. The third reaches flag.png again through
    // media/.., which opens under its plain path.
    EXPECT_EQ(Desktop.OpenedDocuments, (std::vector<std::string>{Folder.File("media/flag.png"),
                                                                 Folder.File("media/flag.png")}));
}

TEST_F(FileHandlerTest, ClosingReleasesAnEndedExam)
{
    Handler.OpenFile(Deck());
    Handler.StartExam();
    Handler.StopExam();
    Handler.StartExam();
    for (int i = 0; i < 3; ++i)
        Handler.GoForward();
    Handler.Proceed();
    // An exam that ran to its end is still held until the deck is closed.
    ASSERT_NE(Handler.GetExam(), nullptr);
    Handler.Close();
    EXPECT_EQ(Handler.GetExam(), nullptr);
}
} // namespace

namespace
{
// A deck from Windows: the window shows its characters, the clipboard gets the same ones, and
// a value too long to lay out shows its head while the copies carry it whole.
TEST_F(FileHandlerTest, Windows1252AndLongValuesShowAndCopyWhole)
{
    // 300,000 characters, three times the 100,000 that the message area shows.
    const std::string longValue(300000, 'x');
    const std::string about =
        "[About]\r\nTitle=Caf\xE9 au lait\x92s price?\r\nDescription=" + longValue + "\r\n";
    const std::string card = "[Card]\r\nQuestion.Text=Q\r\n";
    Handler.OpenFile(Folder.Write("Windows.txt", about + card));
    // The expected title as UTF-8, matched against what the area shows and what the clipboard
    // gets.
    const QString title = QString::fromUtf8("Caf\xC3\xA9 au lait\xE2\x80\x99s price?");
    const QStringList lines = Area->toPlainText().split('\n');
    EXPECT_EQ(lines[0], title);
    // The area shows the first 100,000 characters, then a marker and the full length.
    EXPECT_EQ(lines[2], QString(100000, 'x') + QChar(0x2026) + " (300000 characters in all)");
    Handler.CopyMessages();
    EXPECT_EQ(TextToQt(Desktop.ClipboardTexts.back()).split("\r\n")[0], title);
    // The clipboard copy of the messages carries the value whole.
    EXPECT_NE(Desktop.ClipboardTexts.back().find(longValue), std::string::npos);
    Handler.CopyDataDeck();
    // The deck copy gives back the file's own bytes, with a blank line after each section.
    EXPECT_EQ(Desktop.ClipboardTexts.back(), about + "\r\n" + card + "\r\n");
}

TEST_F(FileHandlerTest, InformationNamesTheEncodingOfAMarkedDeck)
{
    // A deck starting with an encoding mark gets an Encoding line in its information; the same
    // deck without the mark gets none.
    Handler.OpenFile(Deck("Marked.txt", "\xEF\xBB\xBF[About]\r\nTitle=T\r\n"));
    const std::string counts = "\r\n0 cards due today, 0 new.\r\n";
    EXPECT_EQ(View.GetMessages(), "T\r\n\r\n(No description)\r\n\r\nEncoding: UTF-8\r\n" + counts);
    Handler.OpenFile(Deck("Plain.txt", "[About]\r\nTitle=T\r\n"));
    EXPECT_EQ(View.GetMessages(), "T\r\n\r\n(No description)\r\n" + counts);
}
} // namespace
