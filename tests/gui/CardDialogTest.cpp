/*
 * Tests the card dialog with no real windows: a test desktop catches each dialog the code would
 * run and each file chooser it would open. Each test sets the dialog's fields, runs Execute
 * through the fixture, and works the shown controls, found by object name, inside the catch. It
 * then reads the fields back once the dialog has closed. A file chooser's answer comes from
 * Desktop.OnFileDialog, and each request is kept in Desktop.FileDialogs for the checks.
 */
#include "App_CardDialog.h"
#include "TestDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace
{
class CardDialog : public ::testing::Test
{
protected:
    TTestDesktop Desktop;
    // Members are built in order, so Dialog is made after Scope has taken Desktop, and it is
    // destroyed before them.
    TScopedTestDesktop Scope{Desktop};
    TAppCardDialog Dialog;

    template <typename T = QLineEdit> T* Control(const char* name)
    {
        // A missing control fails the test with its name and returns null.
        T* control = Dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Runs Execute; answer works the shown dialog, then OK or Cancel closes it.
    bool Execute(const std::function<void()>& answer, bool ok = true)
    {
        // The catch returns whether accept or reject closed the dialog. Processing events first
        // lets work that the answer queued reach the dialog before it closes.
        Desktop.OnDialog = [answer, ok](QDialog& dialog)
        {
            dialog.show();
            answer();
            QApplication::processEvents();
            ok ? dialog.accept() : dialog.reject();
            dialog.hide();
            return dialog.result() == QDialog::Accepted;
        };
        return Dialog.Execute();
    }
};

TEST_F(CardDialog, ShowsTheCardAndReturnsItAsEditedWithItsId)
{
    Dialog.Fields.QuestionText = "Capital of France";
    Dialog.Fields.AnswerText = "Paris";
    Dialog.Fields.Id = "fr-1";
    EXPECT_TRUE(Execute(
        [this]
        {
            EXPECT_EQ(Dialog.windowTitle(), "Edit Card");
            EXPECT_EQ(Control("AnswerText")->text(), "Paris");
            EXPECT_TRUE(Control("Id")->isReadOnly());
            EXPECT_EQ(Dialog.focusWidget(), Control("QuestionText"));
            EXPECT_FALSE(Control<QLabel>("TwinsNote")->isVisible());
            // The padding is trimmed on OK: "  Paris, on the Seine " comes back as "Paris, on the
            // Seine".
            Control("AnswerText")->setText("  Paris, on the Seine ");
            Control("Note")->setText("a note");
        }));
    EXPECT_EQ(Dialog.Fields.AnswerText, "Paris, on the Seine");
    EXPECT_EQ(Dialog.Fields.Note, "a note");
    EXPECT_EQ(Dialog.Fields.Id, "fr-1");

    // A cancelled run leaves every field as it was, even one edited in the dialog.
    const TCardFields kept = Dialog.Fields;
    EXPECT_FALSE(Execute([this] { Control("Hint")->setText("dropped"); }, false));
    EXPECT_EQ(Dialog.Fields, kept);
}

TEST_F(CardDialog, APastedLineBreakBecomesASpaceAndTheDialogSaysSo)
{
    Dialog.Adding = true;
    Dialog.Fields = {};
    EXPECT_TRUE(Execute(
        [this]
        {
            EXPECT_EQ(Dialog.windowTitle(), "Add Card");
            EXPECT_FALSE(Control<QLabel>("LineBreakNote")->isVisible());
            // CR LF counts as one break, and so does a lone LF, so each turns into a single space.
            Control("QuestionText")->insert("first line\r\nsecond\nthird");
            EXPECT_EQ(Control("QuestionText")->text(), "first line second third");
            EXPECT_TRUE(Control<QLabel>("LineBreakNote")->isVisible());
            EXPECT_EQ(Control<QLabel>("LineBreakNote")->text(),
                      "A line break in the text became a space.");
        }));
    EXPECT_EQ(Dialog.Fields.QuestionText, "first line second third");
}

TEST_F(CardDialog, TwinsAreTold)
{
    Dialog.Twins = 2;
    Execute(
        [this]
        {
            EXPECT_TRUE(Control<QLabel>("TwinsNote")->isVisible());
            EXPECT_EQ(Control<QLabel>("TwinsNote")->text(),
                      "2 cards share this question and one record.");
        });
}

TEST_F(CardDialog, AFilePickedInTheDeckFolderIsNamedRelativeToIt)
{
    Dialog.DeckFolder = "/decks/birds";
    Dialog.Fields = {};
    Dialog.Fields.QuestionFile = "pictures/robin.png";
    const char* answers[] = {"/decks/birds/sounds/robin.ogg", "/elsewhere/robin.ogg"};
    // The second pick, outside the deck folder, overwrites the first and stays absolute.
    for (const char* chosen : answers)
    {
        Desktop.OnFileDialog = [chosen](TFileDialogRequest& request)
        {
            request.FileName = chosen;
            return true;
        };
        Execute([this] { Control<QPushButton>("AnswerBrowse")->click(); });
    }
    ASSERT_EQ(Desktop.FileDialogs.size(), 2u);
    EXPECT_TRUE(Desktop.FileDialogs[0].MustExist);
    EXPECT_EQ(Dialog.Fields.AnswerFile, "/elsewhere/robin.ogg");

    Execute([this] { Control<QPushButton>("QuestionBrowse")->click(); });
    // The kept request holds the name the chooser started at: "pictures/robin.png" joined to the
    // deck folder.
    EXPECT_EQ(Desktop.FileDialogs.back().FileName, "/decks/birds/pictures/robin.png");
    Execute(
        [this]
        {
            // Set while the dialog is shown, so only this click gets the file inside the folder,
            // which is stored as "sounds/robin.ogg".
            Desktop.OnFileDialog = [](TFileDialogRequest& request)
            {
                request.FileName = "/decks/birds/sounds/robin.ogg";
                return true;
            };
            Control<QPushButton>("AnswerBrowse")->click();
        });
    EXPECT_EQ(Dialog.Fields.AnswerFile, "sounds/robin.ogg");
}
} // namespace
