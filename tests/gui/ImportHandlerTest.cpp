// File > Import and File > Export: the approval dialog, the save dialog, and what is written.
#include "App_FileHandler.h"
#include "App_ImportDialog.h"
#include "App_ImportHandler.h"
#include "App_MainForm.h"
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
    ImportHandlerTest()
        : FHandler([this](const std::string& deck) { Opened.push_back(deck); },
                   [this] { return OpenDeck; })
    {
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
    TScopedTestDesktop FScope{FDesktop};
    TImportHandler FHandler;
    std::deque<std::string> FileAnswers;
    std::vector<std::string> Opened;
    std::string OpenDeck;
};

TEST_F(ImportHandlerTest, ShowsTheCardsAndRolesThenWritesWhereTheUserSaysAndOpensTheDeck)
{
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
    FHandler.Import();
    ASSERT_EQ(FDesktop.FileDialogs.size(), 2u);
    EXPECT_EQ(FDesktop.FileDialogs[1].FileName, FTemp.File("Words.txt"));
    EXPECT_EQ(Opened, std::vector<std::string>{deck});
    EXPECT_EQ(TTempFolder::Read(deck),
              "[About]\r\nTitle=Words\r\n\r\n[Card]\r\nQuestion.Text=one\r\nAnswer.Text=un\r\n"
              "Note=first word\r\n\r\n[Card]\r\nQuestion.Text=two\r\nAnswer.Text=deux\r\n"
              "Note=x\r\n\r\n");
}

TEST_F(ImportHandlerTest, WritesNothingWhenTheUserDeclinesOrTheSourceIsBad)
{
    const std::string source = FTemp.Write("Words.csv", "one,un\n");
    FDesktop.OnDialog = [](QDialog&) { return false; };
    FileAnswers = {source, FTemp.File("Words.txt")};
    EXPECT_THROW(FHandler.Import(), EAbort);

    FDesktop.OnDialog = [](QDialog&) { return true; };
    FTemp.Write("Words.txt", "keep");
    FDesktop.ConfirmAnswers = {false};
    FileAnswers = {source, FTemp.File("Words.txt")};
    EXPECT_THROW(FHandler.Import(), EAbort);
    EXPECT_EQ(FDesktop.Confirmations.size(), 1u);
    EXPECT_EQ(TTempFolder::Read(FTemp.File("Words.txt")), "keep");

    FileAnswers = {source, source};
    EXPECT_THROW(FHandler.Import(), EError);
    EXPECT_EQ(TTempFolder::Read(source), "one,un\n");

    FileAnswers = {FTemp.Write("Bad.csv", "\"open\n")};
    EXPECT_THROW(FHandler.Import(), EError);
    EXPECT_TRUE(Opened.empty());
    EXPECT_FALSE(std::filesystem::exists(FTemp.File("Bad.txt")));
}

TEST_F(ImportHandlerTest, ExportsTheOpenDeckAsCsvOrTsv)
{
    EXPECT_FALSE(FHandler.CanExport());
    OpenDeck = FTemp.Write("Deck.txt", "[Card]\r\nQuestion.Text=q\r\nAnswer.Text=a,b\r\nId=7\r\n");
    ASSERT_TRUE(FHandler.CanExport());
    FileAnswers = {FTemp.File("Out")};
    FDesktop.OnFileDialog = [this](TFileDialogRequest& request)
    {
        EXPECT_EQ(request.FileName, FTemp.File("Deck.csv"));
        request.FileName = FTemp.File("Out");
        request.FilterIndex = 2;
        return true;
    };
    FHandler.Export();
    EXPECT_EQ(
        TTempFolder::Read(FTemp.File("Out.tsv")),
        "Question\tAnswer\tHint\tNote\tQuestion.File\tAnswer.File\tId\r\nq\ta,b\t\t\t\t\t7\r\n");
}

TEST(ImportActions, StandInTheFileMenuAndExportNeedsAnOpenDeck)
{
    TTempFolder folder;
    TTestDesktop desktop;
    TScopedTestDesktop scope(desktop);
    TAppMainForm form(folder.File("Settings.ini"), folder.File("History.ini"));
    form.UpdateAllActions();
    QAction* import = form.Action("FileImportAction");
    QAction* exportAction = form.Action("FileExportAction");
    EXPECT_TRUE(import->isEnabled());
    EXPECT_FALSE(exportAction->isEnabled());
    const QList<QAction*> file = form.menuBar()->actions().first()->menu()->actions();
    EXPECT_TRUE(file.contains(import));
    EXPECT_TRUE(file.contains(exportAction));
    form.GetFileHandler()->OpenFile(folder.Write("Deck.txt", "[Card]\r\nQuestion.Text=q\r\n"));
    form.UpdateAllActions();
    EXPECT_TRUE(exportAction->isEnabled());
}
} // namespace
