// The external editor, the deck template and the Options dialog.
#include "App_MainForm.h"
#include "App_ToolsDialog.h"
#include "App_ToolsHandler.h"
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_inifiles.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A small template deck; tests compare copies against it byte for byte.
const char* const TemplateText = "[About]\r\nTitle=Template\r\n\r\n[Card]\r\nQuestion.Text=Q\r\n";

class Tools : public ::testing::Test
{
protected:
    // Members are built in declaration order, so FScopedDesktop installs the test desktop before
    // FHandler exists, and FHandler is given a template written into the temporary folder.
    Tools() : FScopedDesktop(FDesktop), FHandler(FTemp.Write("Default.txt", TemplateText)) {}

    void SetEditor(const std::string& editorFile) { FHandler.SetOptions({editorFile}); }

    // The save dialog answers with the path, or is cancelled when the path is empty.
    void AnswerSaveDialog(const std::string& path)
    {
        // The path is captured by value because the lambda is called after this function has
        // returned.
        FDesktop.OnFileDialog = [path](TFileDialogRequest& request)
        {
            request.FileName = path;
            return !path.empty();
        };
    }

    static QLineEdit* EditorFileEdit(QDialog& dialog)
    {
        return dialog.findChild<QLineEdit*>("EditorFileEdit");
    }

    TTempFolder FTemp;
    TTestDesktop FDesktop;
    TScopedTestDesktop FScopedDesktop;
    TToolsHandler FHandler;
};
} // namespace

TEST_F(Tools, EditorGetsTheDeckPathAsItsOneArgument)
{
    struct TCase
    {
        std::string Editor;
        std::string Deck;
    };
    // The second case has spaces in both paths; each must reach the program as a single argument,
    // not split.
    const TCase cases[] = {
        {"gedit", "/home/user/decks/verbs.txt"},
        {"/opt/My Editor/bin/edit", "/home/user/My Decks/irregular verbs.txt"},
    };
    for (const TCase& c : cases)
    {
        // Cleared for each case, so each case checks exactly one start.
        FDesktop.StartedPrograms.clear();
        SetEditor(c.Editor);
        FHandler.OpenWithEditor(c.Deck);
        EXPECT_EQ(FDesktop.StartedPrograms,
                  (std::vector<std::vector<std::string>>{{c.Editor, c.Deck}}));
    }
    // With an editor set, the desktop's document opener is never used.
    EXPECT_TRUE(FDesktop.OpenedDocuments.empty());
}

TEST_F(Tools, WithoutAnEditorTheDesktopOpensTheDeck)
{
    FHandler.OpenWithEditor("/home/user/My Decks/verbs.txt");
    EXPECT_EQ(FDesktop.OpenedDocuments, std::vector<std::string>{"/home/user/My Decks/verbs.txt"});
    EXPECT_TRUE(FDesktop.StartedPrograms.empty());
}

TEST_F(Tools, AnEditorThatCannotStartIsReported)
{
    // Both ways of opening, the desktop opener and a named editor, report this same text when they
    // fail.
    const char* const message = "The program could not open the deck with an editor.";
    FDesktop.OpenDocumentResult = false;
    EXPECT_EQ(ErrorMessageOf<EHandlerError>([&] { FHandler.OpenWithEditor("/decks/a.txt"); }),
              message);
    SetEditor("no-such-editor");
    FDesktop.StartProgramResult = false;
    EXPECT_EQ(ErrorMessageOf<EHandlerError>([&] { FHandler.OpenWithEditor("/decks/a.txt"); }),
              message);
}

TEST_F(Tools, CreateTemplateCopiesTheTemplateWhereTheUserSays)
{
    const std::string target = FTemp.File("New deck.txt");
    AnswerSaveDialog(target);
    FHandler.CreateTemplate();
    EXPECT_EQ(TTempFolder::Read(target), TemplateText);
    ASSERT_EQ(FDesktop.FileDialogs.size(), 1u);
    const TFileDialogRequest& asked = FDesktop.FileDialogs[0];
    EXPECT_EQ(asked.Title, "Create Template");
    EXPECT_EQ(asked.FileName, "Untitled.txt");
    EXPECT_EQ(asked.Filter, "Text (*.txt)|*.txt|All (*.*)|*.*");
    EXPECT_EQ(asked.FilterIndex, 1);
    EXPECT_TRUE(asked.OverwritePrompt);
}

TEST_F(Tools, CreateTemplateReplacesAnExistingFile)
{
    // The existing file is longer than the template, so an exact match shows that no old tail
    // remains after the copy.
    const std::string target = FTemp.Write("deck.txt", "an older and much longer deck text\r\n");
    AnswerSaveDialog(target);
    FHandler.CreateTemplate();
    EXPECT_EQ(TTempFolder::Read(target), TemplateText);
    // The dialog proposes the same name again next time.
    FHandler.CreateTemplate();
    // The proposed name is not remembered from the previous save.
    EXPECT_EQ(FDesktop.FileDialogs.at(1).FileName, "Untitled.txt");
}

TEST_F(Tools, AMissingTemplateCreatesNothingAndKeepsAnExistingFile)
{
    // The template path points into a folder that does not exist.
    TToolsHandler handler(FTemp.File("Templates/Default.txt"));
    const std::string fresh = FTemp.File("fresh.txt");
    const std::string existing = FTemp.Write("existing.txt", "keep me");
    for (const std::string& target : {fresh, existing})
    {
        AnswerSaveDialog(target);
        EXPECT_EQ(FirstLine(ErrorMessageOf<EHandlerError>([&] { handler.CreateTemplate(); })),
                  "The program could not create a template file.");
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(TTempFolder::Read(existing), "keep me");
    // Two entries: the fixture's Default.txt and existing.txt; no fresh.txt and no Templates
    // folder were created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FTemp.Path()), {}), 2)
        << "only the template and the existing file";
}

TEST_F(Tools, AnUnwritableTargetIsReported)
{
    AnswerSaveDialog(FTemp.File("no such folder/deck.txt"));
    EXPECT_EQ(ErrorMessageOf<EHandlerError>([&] { FHandler.CreateTemplate(); }),
              "The program could not create a template file.\n" +
                  FTemp.File("no such folder/deck.txt") + ": No such file or directory");
}

TEST_F(Tools, CancellingTheSaveDialogEndsSilently)
{
    AnswerSaveDialog("");
    // A cancelled dialog throws EAbort and writes nothing, so the folder still holds only
    // Default.txt.
    EXPECT_THROW(FHandler.CreateTemplate(), EAbort);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FTemp.Path()), {}), 1);
}

TEST_F(Tools, TheEditorIsKeptInTheSettings)
{
    const std::string fileName = FTemp.File("Settings.ini");
    // The empty editor checks that clearing is saved too; the reader starts with another value so
    // that a value that was not read would show.
    for (const std::string editor : {"/opt/My Editor/edit", ""})
    {
        SetEditor(editor);
        TMemIniFile written(fileName);
        FHandler.SaveSettings(written);
        // UpdateFile writes the ini to disk, where the reader's own TMemIniFile then opens it.
        written.UpdateFile();

        TToolsHandler reader;
        reader.SetOptions({"an editor from before"});
        TMemIniFile read(fileName);
        reader.LoadSettings(read);
        EXPECT_EQ(reader.GetOptions().EditorFile, editor);
        EXPECT_EQ(read.ReadString("ToolsHandler.Options", "EditorFile", "(missing)"), editor);
    }
}

TEST_F(Tools, MissingSettingsKeepTheEditor)
{
    SetEditor("vim");
    TMemIniFile empty(FTemp.File("Settings.ini"));
    // An empty file has no key at all, so the editor is kept. An explicit empty value, by
    // contrast, clears it, as the previous test shows.
    FHandler.LoadSettings(empty);
    EXPECT_EQ(FHandler.GetOptions().EditorFile, "vim");
}

TEST_F(Tools, OptionsDialogShowsAndStoresTheEditorOnOk)
{
    SetEditor("gedit");
    // Typed with blanks around it, and then cleared again.
    for (const std::string typed : {" /opt/My Editor/edit ", ""})
    {
        const std::string before = FHandler.GetOptions().EditorFile;
        std::string shown;
        FDesktop.OnDialog = [&](QDialog& dialog)
        {
            shown = EditorFileEdit(dialog)->text().toStdString();
            EditorFileEdit(dialog)->setText(QString::fromStdString(typed));
            return true;
        };
        FHandler.EditOptions();
        EXPECT_EQ(shown, before);
        EXPECT_EQ(FHandler.GetOptions().EditorFile, typed) << "kept as typed";
    }
    // Repeated calls return one and the same dialog object.
    EXPECT_EQ(GetAppToolsDialog(), GetAppToolsDialog());
}

TEST_F(Tools, BrowsingFillsTheTextBoxAndCancelKeepsTheEditor)
{
    SetEditor("gedit");
    std::string afterBrowse;
    std::string afterCancelledBrowse;
    FDesktop.OnDialog = [&](QDialog& dialog)
    {
        auto* browse = dialog.findChild<QPushButton*>("BrowseButton");
        FDesktop.OnFileDialog = [](TFileDialogRequest& request)
        {
            request.FileName = "/usr/bin/vi";
            return true;
        };
        browse->click();
        afterBrowse = EditorFileEdit(dialog)->text().toStdString();
        // With no handler, the test desktop answers Cancel, and the text box must keep what the
        // first browse put there.
        FDesktop.OnFileDialog = nullptr;
        browse->click();
        afterCancelledBrowse = EditorFileEdit(dialog)->text().toStdString();
        return false;
    };
    // The outer dialog answers Cancel, so EditOptions throws EAbort and the stored editor stays
    // unchanged.
    EXPECT_THROW(FHandler.EditOptions(), EAbort);
    EXPECT_EQ(afterBrowse, "/usr/bin/vi");
    EXPECT_EQ(afterCancelledBrowse, "/usr/bin/vi");
    EXPECT_EQ(FHandler.GetOptions().EditorFile, "gedit");
    ASSERT_EQ(FDesktop.FileDialogs.size(), 2u);
    EXPECT_EQ(FDesktop.FileDialogs[0].Title, "Editor File");
    EXPECT_EQ(FDesktop.FileDialogs[0].FileName, "gedit") << "starts from the text box";
    EXPECT_TRUE(FDesktop.FileDialogs[0].MustExist);
}

TEST(ToolsInMainWindow, EditorChosenInOptionsSurvivesARestart)
{
    TTempFolder temp;
    TTestDesktop desktop;
    TScopedTestDesktop scoped(desktop);
    const std::string settings = temp.File("Settings.ini");
    {
        TAppMainForm form(settings);
        form.UpdateAllActions();
        EXPECT_FALSE(form.Action("ToolsOpenWithEditorAction")->isEnabled()) << "no deck is open";
        EXPECT_TRUE(form.Action("ToolsCreateTemplateAction")->isEnabled());
        desktop.OnDialog = [](QDialog& dialog)
        {
            dialog.findChild<QLineEdit*>("EditorFileEdit")->setText("kate");
            return true;
        };
        form.Action("ToolsOptionsAction")->trigger();
        form.ExecuteSettingsSave();
    }
    TAppMainForm form(settings);
    // Settings are loaded explicitly; the check relies on this call, not on the constructor.
    form.ExecuteSettingsLoad();
    EXPECT_EQ(form.GetToolsHandler()->GetOptions().EditorFile, "kate");
    EXPECT_TRUE(desktop.Errors.empty());
}
