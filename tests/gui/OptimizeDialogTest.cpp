// Optimize over a record large enough that a fit takes a while: Cancel stops it and says so,
// the program ending stops it, the Progress window closing leaves it to end on its own, and a
// record that cannot be written is said once, with the parameters in use kept. A fit not
// adopted leaves the program free to end at once.
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_OptimizeDialog.h"
#include "App_ProgressDialog.h"
#include "App_RecordParameters.h"
#include "FullFolder.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_sqlite.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace
{
// Ten reviews of each card, now and then a lapse, at intervals that grow.
void WriteReviews(const std::string& fileName, int cards)
{
    const TProgressRecord record(fileName);
    TSqliteDatabase database(fileName);
    TSqliteTransaction transaction(database);
    TSqliteStatement review(database.Handle(),
                            "INSERT INTO review (id, key, reversed, grade, elapsed_days, "
                            "duration, stability, difficulty, due, deck) "
                            "VALUES (?, ?, 0, ?, ?, 0, 1, 5, 0, x'')");
    TSqliteStatement card(database.Handle(),
                          "INSERT INTO card (key, reversed, stability, difficulty, last_review, "
                          "due, reps, lapses) VALUES (?, 0, 1, 5, 0, 0, 10, 0)");
    std::mt19937 random(1);
    std::int64_t id = 0;
    for (int c = 0; c < cards; ++c)
    {
        TCardKey key{};
        std::memcpy(key.data(), &c, sizeof c);
        for (int n = 0; n < 10; ++n)
        {
            const auto grade = static_cast<std::int64_t>(random() % 5 == 0 ? 1 : 3);
            const auto elapsed = static_cast<std::int64_t>(n == 0 ? 0 : random() % (3 * n));
            review.Bind(1, ++id).Bind(2, key).Bind(3, grade).Bind(4, elapsed).Step();
            review.Reset();
        }
        card.Bind(1, key).Step();
        card.Reset();
    }
    transaction.Commit();
}

class OptimizeDialogTest : public ::testing::Test
{
protected:
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    TTempFolder Folder;
    std::string FileName = Folder.File("Progress.db");

    // Starts a fit of a record of 20,000 cards and returns once it is under way.
    void StartFitting(TAppOptimizeDialog& dialog)
    {
        WriteReviews(FileName, 20000);
        dialog.Start(FileName);
        WaitUntilFitting(dialog);
    }

    static void WaitUntilFitting(const TAppOptimizeDialog& dialog)
    {
        const QProgressBar* bar = dialog.findChild<QProgressBar*>();
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() > 0; }, 120000));
        ASSERT_TRUE(dialog.IsRunning());
    }

    std::optional<TFittedParameters> Kept() const { return TRecordParameters(FileName).Read(); }

    // Opens a deck in the main window over the record, fits from its Progress window, with
    // the record locked by another copy meanwhile or not, and then leaves the program by File >
    // Exit or by closing the window, which must ask and say nothing more; returns what the fit
    // said.
    QString FitAndLeave(bool byExit, bool locked)
    {
        TAppMainForm form(Folder.File("Settings.ini"), Folder.File("History.ini"));
        form.GetFileHandler()->OpenFile(Folder.Write("Deck.txt", "[Card]\nQuestion.Text=Q\n"));
        QCoreApplication::sendPostedEvents(&form);
        form.show();
        QString said;
        Desktop.OnDialog = [this, &said, locked](QDialog& dialog)
        {
            auto& progress = static_cast<TAppProgressDialog&>(dialog);
            progress.WaitForFigures();
            std::optional<TSqliteDatabase> other;
            if (locked)
                other.emplace(FileName), other->Execute("BEGIN IMMEDIATE");
            progress.GetOptimizeButton()->click();
            progress.GetOptimizeDialog()->WaitForResult();
            said = progress.GetOptimizeDialog()->GetResultText();
            return false;
        };
        form.Action("ExamProgressAction")->trigger();
        const auto confirmations = Desktop.Confirmations;
        const auto errors = Desktop.Errors;
        const auto messages = Desktop.Messages;
        if (byExit)
            form.Action("FileExitAction")->trigger();
        else
            EXPECT_TRUE(form.close());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(Desktop.Confirmations, confirmations);
        EXPECT_EQ(Desktop.Errors, errors);
        EXPECT_EQ(Desktop.Messages, messages);
        return said;
    }
};
} // namespace

TEST_F(OptimizeDialogTest, CancelStopsTheFitAndSaysSo)
{
    TAppOptimizeDialog dialog;
    StartFitting(dialog);
    dialog.GetButtons()->button(QDialogButtonBox::Cancel)->click();
    dialog.WaitForResult();
    EXPECT_EQ(dialog.GetResultText(), "The fit was cancelled; the parameters in use are kept.");
    EXPECT_FALSE(Kept());
}

TEST_F(OptimizeDialogTest, TheProgramEndingStopsTheFit)
{
    auto dialog = std::make_unique<TAppOptimizeDialog>();
    StartFitting(*dialog);
    dialog.reset();
    EXPECT_FALSE(Kept());
}

// The fit goes on beside the main window; the figures of the closed window are not read again.
TEST_F(OptimizeDialogTest, TheProgressWindowClosingLeavesTheFitToEnd)
{
    TAppProgressDialog progress;
    int computed = 0;
    progress.Request.Compute = [&computed](TCardDirection)
    {
        ++computed;
        return TProgressStatistics(TProgressInput{});
    };
    progress.Request.RecordFileName = FileName;
    WriteReviews(FileName, 20000);
    Desktop.OnDialog = [&progress](QDialog&)
    {
        progress.show();
        progress.GetOptimizeButton()->click();
        WaitUntilFitting(*progress.GetOptimizeDialog());
        progress.hide();
        return false;
    };
    progress.Execute();
    TAppOptimizeDialog& optimize = *progress.GetOptimizeDialog();
    EXPECT_TRUE(optimize.isVisible());
    optimize.WaitForResult();
    EXPECT_TRUE(Kept()) << optimize.GetResultText().toStdString();
    EXPECT_EQ(computed, 1);
    EXPECT_FALSE(progress.IsLoading());
}

TEST_F(OptimizeDialogTest, ARecordThatCannotBeWrittenIsSaidOnce)
{
    const TFullFolder folder("16m");
    if (!folder.Available())
        GTEST_SKIP() << "mounting a small file system needs root";
    FileName = folder.File("Progress.db");
    WriteReviews(FileName, 600);
    ASSERT_TRUE(folder.SetReadOnly(true));
    TAppOptimizeDialog dialog;
    dialog.Start(FileName);
    dialog.WaitForResult();
    const std::string text = dialog.GetResultText().toStdString();
    EXPECT_EQ(text.rfind("The program could not", 0), 0u) << text;
    EXPECT_EQ(text.find("The program could not", 1), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + FileName + ": "), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(" The parameters in use are kept.")) << text;
    ASSERT_TRUE(folder.SetReadOnly(false));
    EXPECT_FALSE(Kept());
}

// The same fit again is no better than the one it adopted: it is kept, and the program ends.
TEST_F(OptimizeDialogTest, AFitNoBetterLeavesTheProgramFreeToEnd)
{
    WriteReviews(FileName, 600);
    {
        TAppOptimizeDialog first;
        first.Start(FileName);
        first.WaitForResult();
    }
    const std::optional<TFittedParameters> adopted = Kept();
    ASSERT_TRUE(adopted);
    for (const bool byExit : {true, false})
    {
        SCOPED_TRACE(byExit ? "File > Exit" : "the window closed");
        const QString said = FitAndLeave(byExit, false);
        EXPECT_TRUE(said.endsWith("no better than those in use, which are kept."))
            << said.toStdString();
        ASSERT_TRUE(Kept());
        EXPECT_EQ(Kept()->Weights, adopted->Weights);
        EXPECT_EQ(Kept()->Fitted, adopted->Fitted);
    }
}

// A record another copy of the program writes to while the fit ends: the fit is lost, the
// program ends, and the record keeps no parameters.
TEST_F(OptimizeDialogTest, ALockedRecordLeavesTheProgramFreeToEnd)
{
    WriteReviews(FileName, 600);
    for (const bool byExit : {true, false})
    {
        SCOPED_TRACE(byExit ? "File > Exit" : "the window closed");
        const QString said = FitAndLeave(byExit, true);
        EXPECT_NE(said.indexOf("Another copy of the program is writing to it"), -1)
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(" The parameters in use are kept.")) << said.toStdString();
        EXPECT_FALSE(Kept());
    }
}
