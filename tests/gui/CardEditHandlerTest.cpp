#include "App_CardDialog.h"
#include "App_CardEditHandler.h"
#include "App_CardKeys.h"
#include "App_Cards.h"
#include "App_CardsWindow.h"
#include "App_Data.h"
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_ProgressRecord.h"
#include "FullFolder.h"
#include "TempFolder.h"
#include "TestMainView.h"
#include "Tovi_exceptions.h"
#include "Tovi_sqlite.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace
{
// LF line ends, a comment and an unknown key: what an edit must leave as it is.
const std::string Capitals = "[About]\nTitle=Capitals\n\n"
                             "; checked 2025\n"
                             "[Card]\nQuestion.Text=France\nAnswer.Text=Paris\nColour=blue\n\n"
                             "[Card]\nQuestion.Text=Norway\nAnswer.Text=Oslo\n";

class CardEditHandler : public ::testing::Test, protected TTestMainView
{
protected:
    std::int64_t Now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    TFileHandler Files{&View, Folder.File("History.ini"), [this] { return Now; }};
    TCardEditHandler Handler{Files};
    std::string DeckFile = Folder.Write("Capitals.txt", Capitals);
    std::filesystem::path StartFolder = std::filesystem::current_path();

    CardEditHandler()
    {
        TExamRules rules = Files.GetExamRules();
        rules.Shuffle = false;
        Files.SetExamRules(rules);
        Files.OpenFile(DeckFile);
    }
    ~CardEditHandler() override { std::filesystem::current_path(StartFolder); }

    // Answers each card dialog in turn: sets its question and answer and presses OK, or
    // cancels once the answers are used up.
    void AnswerCardDialogs(std::vector<std::pair<std::string, std::string>> answers)
    {
        Desktop.OnDialog = [answers, next = std::size_t(0)](QDialog& dialog) mutable
        {
            if (next == answers.size())
                return false;
            const auto& [question, answer] = answers[next++];
            dialog.findChild<QLineEdit*>("QuestionText")->setText(QString::fromStdString(question));
            dialog.findChild<QLineEdit*>("AnswerText")->setText(QString::fromStdString(answer));
            dialog.done(QDialog::Accepted);
            return true;
        };
    }

    std::string Deck() const { return TTempFolder::Read(DeckFile); }
    TCardKey EditCutShort();
    std::int64_t Rows(const char* sql) const
    {
        TSqliteDatabase database(Folder.File("Progress.db"));
        return database.QueryInteger(sql);
    }
};

TEST_F(CardEditHandler, EditsTheShownCardWhichTheExamShowsAtOnceAndKeepsItsProgress)
{
    Files.StartExam();
    Files.Proceed(); // the answer
    Files.Proceed(); // France left, graded: a record under its old key
    Files.StopExam();
    Files.StartExam();
    ASSERT_TRUE(Handler.CanEditCard());
    AnswerCardDialogs({{"Republic of France", "Paris"}});
    Handler.EditCard();

    EXPECT_EQ(Deck(), "[About]\nTitle=Capitals\n\n; checked 2025\n"
                      "[Card]\nQuestion.Text=Republic of France\nAnswer.Text=Paris\nColour=blue\n\n"
                      "[Card]\nQuestion.Text=Norway\nAnswer.Text=Oslo\n");
    EXPECT_NE(Area->toPlainText().toStdString().find("Q. Republic of France"), std::string::npos)
        << Area->toPlainText().toStdString();
    EXPECT_TRUE(Files.IsExamRunning()) << "the exam goes on";

    const TProgressRecord& record = *Files.GetProgress().GetRecord();
    const TCardKey edited = (*Files.GetProgress().Keys())[0];
    EXPECT_TRUE(record.State(edited, TCardDirection::Forward))
        << "the progress followed the new question";
    EXPECT_EQ(record.Aliases().size(), 1U);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 1) << "the review is kept";
}

// A record made before the index of reviews by key came: the edit does not wait minutes for
// the index on a record of years; the progress follows once it is made in the background.
TEST_F(CardEditHandler, ARecordWithoutTheReviewIndexCarriesTheEditOverOnceItIsMade)
{
    Files.StartExam();
    Files.Proceed();
    Files.Proceed(); // France graded under its old key
    Files.StopExam();
    TSqliteDatabase(Folder.File("Progress.db")).Execute("DROP INDEX review_key");
    Files.StartExam();
    AnswerCardDialogs({{"Republic of France", "Paris"}});
    Handler.EditCard();

    const TProgressRecord& record = *Files.GetProgress().GetRecord();
    const TCardKey edited = (*Files.GetProgress().Keys())[0];
    EXPECT_FALSE(record.State(edited, TCardDirection::Forward)) << "the edit did not wait";
    EXPECT_TRUE(Files.IsExamRunning());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return record.State(edited, TCardDirection::Forward).has_value(); }, 20000))
        << "the progress followed";
    EXPECT_TRUE(record.HasReviewIndex());
    EXPECT_EQ(record.Reviews(std::vector{edited}).size(), 1U) << "the review moved along";
}

// France graded, then an edit to Gaul cut short after the deck was renamed into place: the
// alias is kept, not carried over. Returns Gaul's key.
TCardKey CardEditHandler::EditCutShort()
{
    Files.StartExam();
    Files.Proceed();
    Files.Proceed();
    Files.StopExam();
    const std::string edited = "[About]\nTitle=Capitals\n[Card]\nQuestion.Text=Gaul\n"
                               "[Card]\nQuestion.Text=Norway\nAnswer.Text=Oslo\n";
    const TCardKey old = (*Files.GetProgress().Keys())[0];
    Files.Close();
    Folder.Write("Capitals.txt", edited);
    TNimbaEntries entries;
    entries.SetText(edited);
    TNimbaDeck deck;
    deck.LoadFromEntries(entries);
    deck.SetFileName(DeckFile);
    const TCardKey now = DeckCardKeys(deck)[0];
    TProgressRecord(Folder.File("Progress.db"))
        .AddAliases(std::vector{TCardAlias{old, now}}, DeckFile, Now);
    return now;
}

// Opening does not wait for the deck's keys to carry the progress over: it follows, and so do
// the counts shown.
TEST_F(CardEditHandler, OpeningADeckWhoseEditWasCutShortCarriesItsProgressOnceTheKeysAreMade)
{
    const TCardKey gaul = EditCutShort();
    Files.OpenFile(DeckFile);
    const TProgressRecord& record = *Files.GetProgress().GetRecord();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return record.State(gaul, TCardDirection::Forward).has_value(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_NE(View.GetMessages().find("0 cards due today, 1 new."), std::string::npos)
        << View.GetMessages();
}

// Another copy of the program holds the record's write lock, so the index waits for it: the
// deck can still be left and the program closed at once, and the record stays as it was.
TEST_F(CardEditHandler, LeavingADeckStopsTheIndexWaitingForTheLock)
{
    const std::string progress = Folder.File("Progress.db");
    TSqliteDatabase(progress).Execute("DROP INDEX review_key");
    const TCardKey now = EditCutShort();
    TSqliteDatabase other(progress);
    other.Execute("BEGIN IMMEDIATE");

    Files.OpenFile(DeckFile);
    const auto start = std::chrono::steady_clock::now();
    Files.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "the lock is waited for up to half a minute";
    other.Execute("ROLLBACK");
    QCoreApplication::processEvents();
    TProgressRecord record(progress);
    EXPECT_FALSE(record.HasReviewIndex());
    EXPECT_FALSE(record.State(now, TCardDirection::Forward));
    EXPECT_TRUE(Desktop.Messages.empty());
}

TEST_F(CardEditHandler, AddsDeletesAndUndoesEachChangeByteForByte)
{
    AnswerCardDialogs({{"Poland", "Warsaw"}});
    Handler.AddCard();
    const std::string added = Deck();
    EXPECT_EQ(added.substr(0, Capitals.size()), Capitals);
    EXPECT_NE(added.find("Question.Text=Poland"), std::string::npos);
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 3);

    Handler.DeleteCards({0});
    EXPECT_EQ(Desktop.Confirmations.size(), 1U) << "asked first";
    EXPECT_EQ(Deck().find("France"), std::string::npos);
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 2);

    Handler.Undo();
    EXPECT_EQ(Deck(), added);
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 3);
    Handler.Undo();
    EXPECT_EQ(Deck(), Capitals);
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 2);
    EXPECT_FALSE(Handler.CanUndo());
}

TEST_F(CardEditHandler, DeletingTheShownCardAsksAndTheExamGoesOnWithTheNextCard)
{
    Files.StartExam();
    Files.Proceed(); // France's answer shows: deleting it is no review
    ASSERT_TRUE(Handler.CanDeleteCard());
    Desktop.ConfirmAnswers = {false};
    EXPECT_THROW(Handler.DeleteCard(), EAbort);
    EXPECT_EQ(Deck(), Capitals);

    Handler.DeleteCard();
    ASSERT_EQ(Desktop.Confirmations.size(), 2U);
    EXPECT_EQ(Desktop.Confirmations[1], "The program deletes the card \"France\". Its reviews "
                                        "stay in the record.");
    EXPECT_EQ(Deck(), "[About]\nTitle=Capitals\n\n; checked 2025\n"
                      "[Card]\nQuestion.Text=Norway\nAnswer.Text=Oslo\n");
    ASSERT_TRUE(Files.IsExamRunning());
    EXPECT_EQ(StatusText(), "Card 1 of 1");
    EXPECT_EQ(Files.GetExam()->GetCard().GetQuestion().Text.ToString(), "Norway");
    EXPECT_FALSE(Files.CanGoBack());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 0) << "no key asked for a review";

    Files.Proceed();
    Files.Proceed();
    Files.Proceed();
    EXPECT_FALSE(Files.IsExamRunning());
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 1);
}

// Cards added join the next exam; cards deleted leave the running one, their reviews kept,
// and Go Back takes back the review of the card it returns to, not of one deleted since.
TEST_F(CardEditHandler, AddingAndDeletingDuringAnExamKeepItGoing)
{
    const TCardKey france = (*Files.GetProgress().Keys())[0];
    Files.StartExam();
    AnswerCardDialogs({{"Poland", "Warsaw"}, {"Spain", "Madrid"}});
    Handler.AddCard(); // after France
    Handler.AddCard(); // after France, before Poland
    EXPECT_EQ(StatusText(), "Card 1 of 2") << "added cards wait for the next exam";
    for (int i = 0; i < 4; ++i)
        Files.Proceed();      // France and Norway left, both graded
    Handler.DeleteCards({0}); // France, left before Norway
    EXPECT_EQ(Files.GetExam()->GetCardCount(), 1) << "past Norway, the last card";
    ASSERT_TRUE(Files.CanGoBack());
    Files.GoBack();
    EXPECT_EQ(Files.GetExam()->GetCard().GetQuestion().Text.ToString(), "Norway");
    EXPECT_EQ(StatusText(), "Card 1 of 1");
    EXPECT_FALSE(Files.CanGoBack()) << "France left the exam's history";
    const TProgressRecord& record = *Files.GetProgress().GetRecord();
    EXPECT_TRUE(record.State(france, TCardDirection::Forward)) << "the deleted card's review stays";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM review"), 1) << "Norway's review was taken back";

    Files.StopExam();
    Files.StartExam();
    EXPECT_EQ(StatusText(), "Card 1 of 3");
    EXPECT_EQ(Files.GetExam()->GetCard().GetQuestion().Text.ToString(), "Spain");
}

// The review of a card edited ahead of the exam goes under the key the edit gave it.
TEST_F(CardEditHandler, ACardEditedDuringTheExamIsRecordedUnderItsNewKey)
{
    const TCardKey before = (*Files.GetProgress().Keys())[1];
    Files.StartExam();
    AnswerCardDialogs({{"Kingdom of Norway", "Oslo"}});
    Handler.EditCardAt(1);
    for (int i = 0; i < 4; ++i)
        Files.Proceed();
    const TCardKey after = (*Files.GetProgress().Keys())[1];
    ASSERT_NE(before, after);
    const TProgressRecord& record = *Files.GetProgress().GetRecord();
    EXPECT_FALSE(record.State(before, TCardDirection::Forward));
    const std::optional<TCardState> state = record.State(after, TCardDirection::Forward);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Reps, 1);
}

TEST_F(CardEditHandler, NeverWritesOverAChangeMadeByAnotherProgram)
{
    const std::string outside = Capitals + "\n[Card]\nQuestion.Text=Spain\nAnswer.Text=Madrid\n";
    Folder.Write("Capitals.txt", outside);
    Desktop.ConfirmAnswers = {false};
    AnswerCardDialogs({{"Republic of France", "Paris"}});
    EXPECT_THROW(Handler.EditCardAt(0), EAbort);
    EXPECT_EQ(Deck(), outside);
    ASSERT_EQ(Desktop.Confirmations.size(), 1U);
    EXPECT_NE(Desktop.Confirmations[0].find("changed by another program"), std::string::npos);

    Desktop.ConfirmAnswers = {true};
    EXPECT_THROW(Handler.EditCardAt(0), EAbort);
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 3) << "reopened at the user's word";
}

// Undo puts back the bytes from before the change: over what another program wrote since,
// reopened or not, it would lose that.
TEST_F(CardEditHandler, UndoIsNotOfferedOnceAnotherProgramChangedTheDeck)
{
    AnswerCardDialogs({{"Poland", "Warsaw"}});
    Handler.AddCard();
    ASSERT_TRUE(Handler.CanUndo());
    const std::string outside = Deck() + "\n[Card]\nQuestion.Text=Spain\nAnswer.Text=Madrid\n";
    Folder.Write("Capitals.txt", outside);
    Files.Reopen();
    EXPECT_FALSE(Handler.CanUndo());
    EXPECT_EQ(Deck(), outside);
}

// A deck file nobody may write: its permissions for a user, a read-only mount for root.
TEST_F(CardEditHandler, RefusesAReadOnlyDeckKeepingItAndTheEditToRetry)
{
    const TFullFolder folder("16k");
    const bool root = ::geteuid() == 0;
    if (root && !folder.Available())
        GTEST_SKIP() << "no read-only place to test in";
    const std::string file = folder.Write("Capitals.txt", Capitals);
    Files.OpenFile(file);
    if (root)
        ASSERT_TRUE(folder.SetReadOnly(true));
    else
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);

    AnswerCardDialogs({{"Republic of France", "Paris"}});
    EXPECT_THROW(Handler.EditCardAt(0), EAbort) << "cancelled at the second showing";
    ASSERT_EQ(Desktop.Messages.size(), 1U);
    EXPECT_NE(Desktop.Messages[0].find(file), std::string::npos) << Desktop.Messages[0];
    EXPECT_EQ(GetAppCardDialog()->Fields.QuestionText, "Republic of France") << "kept to retry";
    EXPECT_EQ(TTempFolder::Read(file), Capitals);
    EXPECT_EQ(Files.GetDeck()->Cards().Items(0)->Question.Text.ToString(), "France");
}

TEST_F(CardEditHandler, AWindows1252DeckBecomesUtf8OnlyWhenTheUserAgrees)
{
    const std::string cafe =
        "[About]\nTitle=Caf\xe9s\n[Card]\nQuestion.Text=Caf\xe9\nAnswer.Text=Kaffee\n";
    Folder.Write("Capitals.txt", cafe);
    Files.Reopen();
    AnswerCardDialogs({{"Caf\xc3\xa9 cr\xc3\xa8me", "Kaffee"}});
    Handler.EditCardAt(0);
    EXPECT_EQ(Deck(), "[About]\nTitle=Caf\xe9s\n[Card]\nQuestion.Text=Caf\xe9 cr\xe8me\n"
                      "Answer.Text=Kaffee\n")
        << "what Windows-1252 holds stays Windows-1252";

    const std::string before = Deck();
    Desktop.ConfirmAnswers = {false};
    AnswerCardDialogs({{"\xe6\x97\xa5\xe6\x9c\xac", "Japan"}});
    EXPECT_THROW(Handler.EditCardAt(0), EAbort) << "declined: back to the dialog, then cancelled";
    EXPECT_EQ(Deck(), before);
    EXPECT_EQ(GetAppCardDialog()->Fields.QuestionText, "\xe6\x97\xa5\xe6\x9c\xac");

    Desktop.ConfirmAnswers = {true};
    AnswerCardDialogs({{"\xe6\x97\xa5\xe6\x9c\xac", "Japan"}});
    Handler.EditCardAt(0);
    EXPECT_EQ(Deck(),
              "[About]\nTitle=Caf\xc3\xa9s\n[Card]\nQuestion.Text=\xe6\x97\xa5\xe6\x9c\xac\n"
              "Answer.Text=Japan\n");
    EXPECT_EQ(Files.GetDeck()->Cards().Items(0)->Question.Text.ToString(),
              "\xe6\x97\xa5\xe6\x9c\xac");
}

TEST_F(CardEditHandler, CardsWindowShowsTheRecordAndDeletesThroughTheCommands)
{
    Files.StartExam();
    Files.Proceed();
    Files.Proceed(); // France reviewed
    Files.StopExam();
    Desktop.OnDialog = [](QDialog& dialog)
    {
        auto* window = dynamic_cast<TAppCardsWindow*>(&dialog);
        if (!window)
            return false;
        TCardTableModel& model = window->Model();
        EXPECT_EQ(model.CardCount(), 2);
        const auto reviews = [&model](int position) {
            return model.data(model.index(model.Row(position), TCardTableModel::ReviewsColumn))
                .toString();
        };
        EXPECT_EQ(reviews(0), "1");
        EXPECT_NE(reviews(1), "1");
        window->OnDelete({1});
        EXPECT_EQ(window->Model().CardCount(), 1) << "the window follows the deck";
        return false;
    };
    Handler.EditCard(); // no exam: the Cards window to pick from
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 1);
    EXPECT_EQ(Deck().find("Norway"), std::string::npos);
}

// Reopening at the user's word replaces the deck's cards under the open Cards window, which
// then shows the new ones and never the old, freed ones.
TEST_F(CardEditHandler, CardsWindowShowsTheDeckReopenedFromIt)
{
    const std::string outside = Capitals + "\n[Card]\nQuestion.Text=Spain\nAnswer.Text=Madrid\n";
    Desktop.OnDialog = [&](QDialog& dialog)
    {
        auto* window = dynamic_cast<TAppCardsWindow*>(&dialog);
        if (!window)
            return false;
        Folder.Write("Capitals.txt", outside);
        Desktop.ConfirmAnswers = {true};
        window->OnEdit(0);
        TCardTableModel& model = window->Model();
        EXPECT_EQ(model.CardCount(), 3);
        EXPECT_EQ(model.data(model.index(model.Row(2), 0)).toString(), "Spain");
        return false;
    };
    Handler.EditCard();
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 3);
}

// Gives New Deck's dialog the title, or the card dialog the question and answer, and presses
// OK.
void FillAndAccept(QDialog& dialog, const char* title, const char* question, const char* answer)
{
    if (auto* edit = dialog.findChild<QLineEdit*>("TitleEdit"))
        edit->setText(title);
    else
    {
        dialog.findChild<QLineEdit*>("QuestionText")->setText(question);
        dialog.findChild<QLineEdit*>("AnswerText")->setText(answer);
    }
    dialog.done(QDialog::Accepted);
}

TEST_F(CardEditHandler, NewDeckIsWrittenOpenedAndOffersItsFirstCard)
{
    const std::string file = Folder.File("Birds.txt");
    Desktop.OnFileDialog = [&file](TFileDialogRequest& request)
    {
        request.FileName = file;
        return true;
    };
    Desktop.OnDialog = [](QDialog& dialog)
    {
        FillAndAccept(dialog, "Birds", "Robin", "Red breast");
        return true;
    };
    Handler.NewDeck();
    EXPECT_EQ(Files.GetFileName(), file);
    EXPECT_EQ(Files.GetDeck()->Cards().Count(), 1);
    EXPECT_EQ(TTempFolder::Read(file), "[About]\r\nTitle=Birds\r\n\r\n[Card]\r\nQuestion.Text="
                                       "Robin\r\nAnswer.Text=Red breast\r\n");
}

// What a failed write of the deck's folder is: a folder nobody may write, or a full disk.
enum class TRefusal
{
    ReadOnly,
    Full
};

struct TRefusedCommand
{
    const char* Name;
    const char* Action;
    const char* File;  // the file it writes
    bool ExamRunning;  // the command acts on the card the exam shows
    bool AfterAChange; // the command is Undo: a card is added before the folder refuses
};

class CardWriteRefused : public ::testing::TestWithParam<std::tuple<TRefusedCommand, TRefusal>>
{
protected:
    TTempFolder Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    TFullFolder DeckFolder{"256k"};

    // The card dialog and New Deck's dialog answered once with OK, then cancelled.
    void AnswerDialogsOnce()
    {
        Desktop.OnDialog = [answered = false](QDialog& dialog) mutable
        {
            if (std::exchange(answered, true))
                return false;
            FillAndAccept(dialog, "Birds", "Poland", "Warsaw");
            return true;
        };
    }
};

// The failure is said once, naming the file and the reason; the deck, in its file and in the
// window, stays as it was; and Exit right after it ends the program.
TEST_P(CardWriteRefused, IsSaidOnceKeepsTheDeckAndLetsTheProgramEnd)
{
    const auto& [command, refusal] = GetParam();
    if (!DeckFolder.Available())
        GTEST_SKIP() << "a file system of the test's own needs root";
    const std::string deck = DeckFolder.Write("Capitals.txt", Capitals);
    Desktop.OnFileDialog = [this](TFileDialogRequest& request)
    {
        request.FileName = DeckFolder.File("Birds.txt");
        return true;
    };
    TAppMainForm form(Folder.File("Settings.ini"), Folder.File("History.ini"));
    QCoreApplication::sendPostedEvents(&form);
    form.show();
    TFileHandler& files = *form.GetFileHandler();
    files.OpenFile(deck);
    if (command.AfterAChange)
    {
        AnswerDialogsOnce();
        form.UpdateAllActions();
        form.Action("EditAddCardAction")->trigger();
        ASSERT_EQ(files.GetDeck()->Cards().Count(), 3);
    }
    if (command.ExamRunning)
        files.StartExam();
    const std::string before = TTempFolder::Read(deck);
    const int cards = files.GetDeck()->Cards().Count();
    if (refusal == TRefusal::Full)
        DeckFolder.Fill();
    else
        ASSERT_TRUE(DeckFolder.SetReadOnly(true));
    ASSERT_TRUE(Desktop.Errors.empty() && Desktop.Messages.empty());

    AnswerDialogsOnce();
    form.UpdateAllActions();
    ASSERT_TRUE(form.Action(command.Action)->isEnabled());
    form.Action(command.Action)->trigger();

    std::vector<std::string> said = Desktop.Errors;
    said.insert(said.end(), Desktop.Messages.begin(), Desktop.Messages.end());
    ASSERT_EQ(said.size(), 1U);
    EXPECT_NE(said[0].find(DeckFolder.File(command.File)), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(refusal == TRefusal::Full ? "No space left on device"
                                                     : "Read-only file system"),
              std::string::npos)
        << said[0];
    EXPECT_EQ(TTempFolder::Read(deck), before);
    EXPECT_EQ(files.GetFileName(), deck);
    EXPECT_EQ(files.GetDeck()->Cards().Count(), cards);
    EXPECT_EQ(files.GetDeck()->Cards().Items(0)->Question.Text.ToString(), "France");

    EXPECT_TRUE(form.close());
    EXPECT_FALSE(files.IsOpen());
    EXPECT_EQ(said.size(), Desktop.Errors.size() + Desktop.Messages.size()) << "nothing more said";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CardWriteRefused,
    ::testing::Combine(
        ::testing::Values(
            TRefusedCommand{"Edit", "EditCardAction", "Capitals.txt", true, false},
            TRefusedCommand{"Add", "EditAddCardAction", "Capitals.txt", false, false},
            TRefusedCommand{"Delete", "EditDeleteCardAction", "Capitals.txt", true, false},
            TRefusedCommand{"Undo", "EditUndoAction", "Capitals.txt", false, true},
            TRefusedCommand{"NewDeck", "FileNewDeckAction", "Birds.txt", false, false}),
        ::testing::Values(TRefusal::ReadOnly, TRefusal::Full)),
    [](const auto& info)
    {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) == TRefusal::Full ? "OnAFullDisk" : "InAReadOnlyFolder");
    });
} // namespace
