// File > Import and File > Export: the approval dialog, the save dialog, and what is written.
#include "App_FileHandler.h"
#include "App_ImportDialog.h"
#include "App_ImportHandler.h"
#include "App_Importer.h"
#include "App_MainForm.h"
#include "FocusChain.h"
#include "TempFolder.h"
#include "TestDesktop.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class ImportHandlerTest : public ::testing::Test
{
protected:
    // The handler gets two callbacks: one records each deck it opens in Opened, and the other
    // answers which deck is open by returning OpenDeck, which starts empty.
    ImportHandlerTest()
        : FHandler([this](const std::string& deck) { Opened.push_back(deck); },
                   [this] { return OpenDeck; })
    {
        // Each file dialog takes the next queued answer in order; once the queue is empty, the
        // dialog counts as cancelled.
        FDesktop.OnFileDialog = [this](TFileDialogRequest& request)
        {
            if (FileAnswers.empty())
                return false;
            request.FileName = FileAnswers.front();
            FileAnswers.pop_front();
            return true;
        };
    }

    TTempFolder FTemp;
    TTestDesktop FDesktop;
    // FScope is declared between FDesktop and FHandler, so the desktop is routed before the
    // handler is built and is still routed while it is destroyed.
    TScopedTestDesktop FScope{FDesktop};
    TImportHandler FHandler;
    std::deque<std::string> FileAnswers;
    std::vector<std::string> Opened;
    std::string OpenDeck;
};

TEST_F(ImportHandlerTest, ShowsTheCardsAndRolesThenWritesWhereTheUserSaysAndOpensTheDeck)
{
    // The first row's quoted third field holds a line break, and the preview must show it as
    // "first word".
    const std::string source = FTemp.Write("Words.csv", "one,un,\"first\nword\"\ntwo,deux,x\n");
    const std::string deck = FTemp.File("Chosen.txt");
    FileAnswers = {source, deck};
    FDesktop.OnDialog = [](QDialog& dialog)
    {
        auto& importDialog = dynamic_cast<TImportDialog&>(dialog);
        auto* preview = dialog.findChild<QTableWidget*>("Preview");
        EXPECT_EQ(preview->rowCount(), 2);
        EXPECT_EQ(preview->item(0, 4)->text(), "first word"); // the third column is a hint
        EXPECT_NE(dialog.findChild<QLabel*>("Summary")->text().indexOf("removed): 1"), -1);
        // The third column becomes the note instead.
        QComboBox* role = importDialog.RoleBox(2);
        role->setCurrentIndex(role->findText("Note"));
        EXPECT_EQ(preview->item(0, 4)->text(), "");
        EXPECT_EQ(preview->item(0, 5)->text(), "first word");
        return true;
    };
    OpenDeck = FTemp.File("decks/Open.txt");
    FHandler.Import();
    // Two file dialogs are expected: the first for the source, and the second for the deck, where
    // the user gives Chosen.txt in place of the proposed name.
    ASSERT_EQ(FDesktop.FileDialogs.size(), 2u);
    // The source is looked for beside the deck open.
    EXPECT_EQ(FDesktop.FileDialogs[0].FileName, FTemp.File("decks/"));
    // The proposed deck takes the source's name with .txt, beside the source rather than beside
    // the open deck.
    EXPECT_EQ(FDesktop.FileDialogs[1].FileName, FTemp.File("Words.txt"));
    EXPECT_EQ(Opened, std::vector<std::string>{deck});
    // The note role chosen in the dialog is what gets written: each card gets a Note key and no
    // hint. The file uses CRLF, and a blank line ends each section.
    EXPECT_EQ(TTempFolder::Read(deck),
              "[About]\r\nTitle=Words\r\n\r\n[Card]\r\nQuestion.Text=one\r\nAnswer.Text=un\r\n"
              "Note=first word\r\n\r\n[Card]\r\nQuestion.Text=two\r\nAnswer.Text=deux\r\n"
              "Note=x\r\n\r\n");
}

// Four failure paths, each checked against what must stay untouched: a declined approval, a
// declined replace, a target equal to the source, and a source that cannot be parsed.
TEST_F(ImportHandlerTest, WritesNothingWhenTheUserDeclinesOrTheSourceIsBad)
{
    const std::string source = FTemp.Write("Words.csv", "one,un\n");
    FDesktop.OnDialog = [](QDialog&) { return false; };
    FileAnswers = {source, FTemp.File("Words.txt")};
    EXPECT_THROW(FHandler.Import(), EAbort);

    FDesktop.OnDialog = [](QDialog&) { return true; };
    FTemp.Write("Words.txt", "keep");
    // Words.txt already exists, so the save asks to replace it; the single false answer keeps the
    // old content.
    FDesktop.ConfirmAnswers = {false};
    FileAnswers = {source, FTemp.File("Words.txt")};
    EXPECT_THROW(FHandler.Import(), EAbort);
    EXPECT_EQ(FDesktop.Confirmations.size(), 1u);
    EXPECT_EQ(TTempFolder::Read(FTemp.File("Words.txt")), "keep");

    // Naming the source as the target is an error, not an abort, and the source bytes stay as they
    // were.
    FileAnswers = {source, source};
    EXPECT_THROW(FHandler.Import(), EError);
    EXPECT_EQ(TTempFolder::Read(source), "one,un\n");

    // Only one answer is queued: the unterminated quote fails before any approval or save dialog,
    // so nothing is opened and no Bad.txt appears.
    FileAnswers = {FTemp.Write("Bad.csv", "\"open\n")};
    EXPECT_THROW(FHandler.Import(), EError);
    EXPECT_TRUE(Opened.empty());
    EXPECT_FALSE(std::filesystem::exists(FTemp.File("Bad.txt")));
}

TEST_F(ImportHandlerTest, ExportsTheOpenDeckAsCsvOrTsvUnderANewNameAndSaysSo)
{
    // With OpenDeck empty there is nothing to export.
    EXPECT_FALSE(FHandler.CanExport());
    OpenDeck = FTemp.Write("Deck.txt", "[Card]\r\nQuestion.Text=q\r\nAnswer.Text=a,b\r\nId=7\r\n");
    // The source the deck came from and an earlier export are never proposed.
    FTemp.Write("Deck.csv", "q,\"a,b\"\n");
    // Both Deck.csv and "Deck export.csv" exist, so the first free proposal is "Deck export
    // 2.csv".
    FTemp.Write("Deck export.csv", "earlier");
    ASSERT_TRUE(FHandler.CanExport());
    FDesktop.OnFileDialog = [this](TFileDialogRequest& request)
    {
        EXPECT_EQ(request.FileName, FTemp.File("Deck export 2.csv"));
        request.FileName = FTemp.File("Out");
        // The user types a name with no extension and picks the second filter; the export must add
        // .tsv, giving Out.tsv.
        request.FilterIndex = 2;
        return true;
    };
    FHandler.Export();
    // In the tab-separated form, the value "a,b" is written without quotes. Every column in the
    // header gets a field, so empty Hint, Note and file fields appear as empty tabs before the Id
    // of 7.
    EXPECT_EQ(TTempFolder::Read(FTemp.File("Out.tsv")),
              "#separator:tab\r\n#html:false\r\n#deck:Deck.txt\r\n#description:\r\n"
              "#columns:Question\tAnswer\tHint\tNote\tQuestion.File\tAnswer.File\tId\r\n"
              "q\ta,b\t\t\t\t\t7\r\n");
    EXPECT_EQ(FDesktop.Messages,
              std::vector<std::string>{"Exported 1 card to " + FTemp.File("Out.tsv") + "."});

    // Replacing a file is asked, and declining keeps it.
    FDesktop.ConfirmAnswers = {false};
    EXPECT_THROW(FHandler.Export(), EAbort);
    EXPECT_EQ(FDesktop.Confirmations.size(), 1u);
    EXPECT_EQ(FDesktop.Messages.size(), 1u);
}

TEST_F(ImportHandlerTest, TheApprovalListsWhatIsLeftOutAndTheIdsMadeAndTabGoesRoundIt)
{
    const std::string source = FTemp.Write(
        "cards.txt", "#separator:tab\n#html:true\n<img src=\"a.png\"><img src=\"b.png\">\tx\n"
                     "q<img src=\"c.png\"><img src=\"d.png\">\ty\nbank\tz\nbank\tw\n");
    // The table is read directly and handed to the dialog, without the handler or any file dialog.
    TImportTable table = TImporter::Read(source);
    TImportDialog dialog(table, source, FTemp.File("cards deck.txt"));
    const QString summary = dialog.findChild<QLabel*>("Summary")->text();
    EXPECT_NE(summary.indexOf("\n2 cards: a second picture is left out (rows 1, 2)."), -1)
        << summary.toStdString();
    EXPECT_NE(summary.indexOf("as another card has the same question: 2"), -1)
        << summary.toStdString();
    // The dialog must be shown and active before focus and Tab moves can be checked.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.RoleBox(0)->setFocus();
    ExpectWholeTabCycle(dialog);
    // ORVANTA_SHOTS names a folder for a picture to look at.
    if (const QString folder = qEnvironmentVariable("ORVANTA_SHOTS"); !folder.isEmpty())
        dialog.grab().save(folder + "/import-losses.png");
}

TEST(ImportActions, StandInTheFileMenuAndExportNeedsAnOpenDeck)
{
    TTempFolder folder;
    TTestDesktop desktop;
    TScopedTestDesktop scope(desktop);
    TAppMainForm form(folder.File("Settings.ini"), folder.File("History.ini"));
    // UpdateAllActions sets the enabled states; before it, the checks would not reflect the deck
    // state.
    form.UpdateAllActions();
    QAction* import = form.Action("FileImportAction");
    QAction* exportAction = form.Action("FileExportAction");
    EXPECT_TRUE(import->isEnabled());
    EXPECT_FALSE(exportAction->isEnabled());
    // The first menu-bar entry is taken as the File menu, and both actions must be in it.
    const QList<QAction*> file = form.menuBar()->actions().first()->menu()->actions();
    EXPECT_TRUE(file.contains(import));
    EXPECT_TRUE(file.contains(exportAction));
    form.GetFileHandler()->OpenFile(folder.Write("Deck.txt", "[Card]\r\nQuestion.Text=q\r\n"));
    // Opening a deck does not by itself refresh the actions, so the update is run again before
    // export is checked.
    form.UpdateAllActions();
    EXPECT_TRUE(exportAction->isEnabled());
}

// A folder that cannot be written: each failed write is said once, naming the file, and the
// window still closes.
TEST(ImportActions, AFailedExportOrImportIsSaidOnceAndTheWindowStillCloses)
{
    TTempFolder folder;
    TTestDesktop desktop;
    TScopedTestDesktop scope(desktop);
    TAppMainForm form(folder.File("Settings.ini"), folder.File("History.ini"));
    form.GetFileHandler()->OpenFile(folder.Write("Deck.txt", "[Card]\r\nQuestion.Text=q\r\n"));
    form.UpdateAllActions();
    // The answers are consumed in order: the export target in a missing folder, then the import
    // source, then the import's deck in a missing folder.
    std::deque<std::string> answers = {folder.File("missing/Deck.csv"),
                                       folder.Write("Words.csv", "one,un\n"),
                                       folder.File("missing/Words.txt")};
    desktop.OnFileDialog = [&answers](TFileDialogRequest& request)
    {
        request.FileName = answers.front();
        answers.pop_front();
        return true;
    };
    desktop.OnDialog = [](QDialog&) { return true; };
    form.Action("FileExportAction")->trigger();
    form.Action("FileImportAction")->trigger();
    EXPECT_EQ(
        desktop.Errors,
        (std::vector<std::string>{
            "The program could not write the file \"" + folder.File("missing/Deck.csv") + "\".",
            "The program could not write the deck \"" + folder.File("missing/Words.txt") + "\"."}));
    // A failed write shows an error only; no success message follows it.
    EXPECT_TRUE(desktop.Messages.empty());
    form.show();
    EXPECT_TRUE(form.close());
    // Closing the window must not add a third error.
    EXPECT_EQ(desktop.Errors.size(), 2u);
}
} // namespace
