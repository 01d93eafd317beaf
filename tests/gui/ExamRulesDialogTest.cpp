/*
 * Drives the exam-rules dialog through a test desktop that hands the dialog to the fixture's
 * Execute instead of showing it modally; Execute shows it, runs a test's actions on its controls
 * and reports whether it closed accepted. Controls are found by object name, so the tests pin the
 * names, tab order, label buddies and Alt letters as well as the behaviour. The tests cover how
 * Rules and Ask are loaded into the controls on each Execute and written back only on OK. They
 * also check that an invalid number in either box is reported once and keeps the focus there, and
 * they check the shared instance's caption and size.
 */
#include "App_ExamRulesDialog.h"
#include "TestDesktop.h"
#include "Tovi_designsizes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The one error text that every invalid entry in either number box is expected to raise, compared
// whole against what the test desktop recorded.
const char* const NotANumber = "Specify an integer greater than or equal to zero.";

// Rules that differ from the value-initialized ones. Later tests read back the sixth and eighth
// values, 2500 and 7, as the time-limit and retry-interval texts, and the fifth value, true, keeps
// both boxes enabled.
TExamRules SomeRules()
{
    return {true, false, true, false, true, 2500, false, 7};
}

// A dialog answered by a test: the test desktop hands it to Answer instead of showing it
// modally, and Answer shows it, works its controls and says how it closed.
class ExamRulesDialog : public ::testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse, so the scope over Desktop
    // exists before Dialog is constructed and still exists while Dialog is destroyed.
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    TAppExamRulesDialog Dialog;

    // Looks a child up by object name. A missing one is reported with its name and null comes
    // back.
    template <typename T> T* Control(const char* name)
    {
        T* control = Dialog.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* TimeLimitBox() { return Control<QLineEdit>("Field17"); }
    QLineEdit* RetryIntervalBox() { return Control<QLineEdit>("Field1A"); }
    QCheckBox* LimitTimeBox() { return Control<QCheckBox>("Field15"); }

    // Runs Execute; answer works the shown dialog and the result is how it closed.
    bool Execute(const std::function<void()>& answer)
    {
        // Set anew on every call. The lambda holds its own copy of answer, so answer still exists
        // when the dialog's Execute reaches the desktop. It also checks that the desktop was
        // handed this fixture's dialog and waits for it to be active, since clicks and keys go to
        // the active window.
        Desktop.OnDialog = [this, answer](QDialog& dialog)
        {
            EXPECT_EQ(&dialog, &Dialog);
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            answer();
            // Lets the effects of the last click or key, such as accepting or closing, be
            // delivered before the result is read.
            QApplication::processEvents();
            // Counts as accepted only when the dialog hid itself and its result says so; a dialog
            // still open after OK counts as not accepted.
            const bool accepted = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
            // Hidden again so the next Execute starts from a closed dialog.
            dialog.hide();
            return accepted;
        };
        return Dialog.Execute();
    }

    void Click(const char* button)
    {
        QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
        // Flushes what the click set off, such as the dialog closing or an error being reported,
        // before the caller checks.
        QApplication::processEvents();
    }

    // On the indicator: the box reacts only to clicks on its indicator and caption.
    void Tick(QCheckBox* box)
    {
        // An x of 8 pixels lies inside the indicator at the box's left edge; a box 20 pixels high
        // is clicked at (8, 10).
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    void Type(QLineEdit* box, const QString& text)
    {
        // Takes the focus first, so the keys arrive as a user's would and leaving the box later
        // runs the dialog's check of its number.
        box->setFocus(Qt::OtherFocusReason);
        // Clearing the old text makes the typed text replace the old value instead of joining it,
        // so "0" typed over "2500" leaves "0".
        box->selectAll();
        box->del();
        QTest::keyClicks(box, text);
    }
};

TEST_F(ExamRulesDialog, FreshDialogShowsEveryBoxClearedAndZeroes)
{
    // A fresh dialog holds value-initialized rules. The controls then show every box unticked,
    // both numbers as "0", the time-limit box disabled because the limit is off, and the focus on
    // the first check box.
    EXPECT_TRUE(Dialog.Rules == TExamRules{});
    Execute(
        [this]
        {
            for (const char* name :
                 {"Field11", "Field12", "Field13", "Field14", "Field15", "Field18"})
                EXPECT_FALSE(Control<QCheckBox>(name)->isChecked()) << name;
            EXPECT_EQ(TimeLimitBox()->text(), "0");
            EXPECT_EQ(RetryIntervalBox()->text(), "0");
            EXPECT_FALSE(TimeLimitBox()->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), Control<QCheckBox>("Field11"));
            Click("Button2");
        });
}

TEST_F(ExamRulesDialog, OkReturnsTheEditedRulesAndTheNextExecuteShowsThem)
{
    // Rules are loaded into the controls on each Execute, so the first run shows SomeRules and the
    // second shows what OK stored.
    Dialog.Rules = SomeRules();
    const bool accepted = Execute(
        [this]
        {
            EXPECT_EQ(TimeLimitBox()->text(), "2500");
            EXPECT_TRUE(Control<QCheckBox>("Field13")->isChecked());
            Tick(Control<QCheckBox>("Field12"));
            Type(TimeLimitBox(), "0");
            Type(RetryIntervalBox(), "0");
            // Leaving the limit off keeps its values, which are still read.
            Tick(LimitTimeBox());
            EXPECT_FALSE(TimeLimitBox()->isEnabled());
            EXPECT_FALSE(Control<QLabel>("Field16")->isEnabled());
            EXPECT_FALSE(Control<QCheckBox>("Field18")->isEnabled());
            Click("Button1");
        });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(Desktop.Errors.empty());
    // Traced from SomeRules: ticking Field12 turns the second value true, ticking the limit off
    // turns the fifth false, and the typed zeros replace 2500 and 7.
    EXPECT_TRUE(Dialog.Rules == (TExamRules{true, true, true, false, false, 0, false, 0}));
    Execute(
        [this]
        {
            EXPECT_TRUE(Control<QCheckBox>("Field12")->isChecked());
            EXPECT_EQ(TimeLimitBox()->text(), "0");
            // Each Execute puts the focus back on the first check box, whatever held it when the
            // dialog last closed.
            EXPECT_EQ(QApplication::focusWidget(), Control<QCheckBox>("Field11"));
            Click("Button2");
        });
}

TEST_F(ExamRulesDialog, CancelAndTheCloseBoxKeepTheRules)
{
    Dialog.Rules = SomeRules();
    // Three ways of leaving without OK: pressing and releasing Cancel, closing the window, and
    // Escape. Each runs on the same edits, including a retry interval of -3 that OK would refuse.
    for (const std::function<void()>& close :
         {std::function<void()>(
              [this]
              {
                  // The focus moves on the press; the check of the box left runs before
                  // the release comes.
                  QPushButton* cancel = Control<QPushButton>("Button2");
                  QTest::mousePress(cancel, Qt::LeftButton);
                  QApplication::processEvents();
                  QTest::mouseRelease(cancel, Qt::LeftButton);
              }),
          std::function<void()>([this] { Dialog.close(); }),
          std::function<void()>([this] { QTest::keyClick(&Dialog, Qt::Key_Escape); })})
    {
        EXPECT_FALSE(Execute(
            [this, close]
            {
                Tick(Control<QCheckBox>("Field11"));
                Type(RetryIntervalBox(), "-3");
                close();
            }));
        // Neither the ticked box nor the invalid number reaches Rules, whichever way the dialog
        // closed.
        EXPECT_TRUE(Dialog.Rules == SomeRules());
    }
    // Leaving the invalid retry box by any of these routes reports no error.
    EXPECT_TRUE(Desktop.Errors.empty());
    Execute(
        [this]
        {
            // The next Execute shows the stored rules again, not the dropped edits: Field11 is
            // checked as SomeRules has it, and the retry interval reads "7".
            EXPECT_TRUE(Control<QCheckBox>("Field11")->isChecked());
            EXPECT_EQ(RetryIntervalBox()->text(), "7");
            Click("Button2");
        });
}

// One invalid entry: the texts typed into the two boxes, whether the time limit stays on, and the
// object name expected to hold the focus after OK is refused.
struct TInvalidCase
{
    const char* TimeLimit;
    const char* RetryInterval;
    bool LimitTime;
    const char* FocusedControl;
};

class ExamRulesDialogNumbers : public ExamRulesDialog,
                               public ::testing::WithParamInterface<TInvalidCase>
{
};

TEST_P(ExamRulesDialogNumbers, OkWithAnInvalidNumberKeepsTheDialogOpenOnTheBox)
{
    Dialog.Rules = SomeRules();
    const bool accepted = Execute(
        [this]
        {
            // Typed as a user would, so the retry-interval box is left by the click on OK.
            Type(TimeLimitBox(), GetParam().TimeLimit);
            Type(RetryIntervalBox(), GetParam().RetryInterval);
            // SomeRules has the limit on, so one click turns it off and disables the time-limit
            // box before OK.
            if (!GetParam().LimitTime)
                LimitTimeBox()->click();
            Click("Button1");
            EXPECT_TRUE(Dialog.isVisible());
            // There is exactly one report even when both boxes are invalid.
            EXPECT_EQ(Desktop.Errors, std::vector<std::string>{NotANumber});
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), GetParam().FocusedControl);
            // A refused OK stores nothing.
            EXPECT_TRUE(Dialog.Rules == SomeRules());

            // Valid values are set straight into the boxes. When OK is clicked again nothing
            // further is reported, so the error count stays at one.
            TimeLimitBox()->setText("10");
            RetryIntervalBox()->setText("0");
            Click("Button1");
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Desktop.Errors.size(), 1u);
    // The time limit is stored even in the case where the limit was switched off, since the values
    // are read either way.
    EXPECT_EQ(Dialog.Rules.TimeLimit, 10);
    EXPECT_EQ(Dialog.Rules.RetryInterval, 0);
}

// 2147483648 is one more than the largest 32-bit int, so it fails as a number although every
// character is a digit. When both boxes are invalid, the time-limit box takes the focus.
INSTANTIATE_TEST_SUITE_P(Cases, ExamRulesDialogNumbers,
                         ::testing::Values(TInvalidCase{"abc", "4", true, "Field17"},
                                           TInvalidCase{"", "4", true, "Field17"},
                                           TInvalidCase{"-1", "4", true, "Field17"},
                                           TInvalidCase{"2147483648", "4", true, "Field17"},
                                           TInvalidCase{"3000", "x", true, "Field1A"},
                                           TInvalidCase{"3000", "-5", true, "Field1A"},
                                           TInvalidCase{"3000", "", true, "Field1A"},
                                           TInvalidCase{"no", "no", true, "Field17"},
                                           // The disabled box cannot take the focus; the
                                           // check box that enables it does.
                                           TInvalidCase{"no", "no", false, "Field15"}));

TEST_F(ExamRulesDialog, LeavingABoxWithAnInvalidNumberReportsItAndReturnsThere)
{
    Dialog.Rules = SomeRules();
    Execute(
        [this]
        {
            // Both boxes are tried in turn, with the error list cleared before each so the count
            // refers to that box alone.
            for (QLineEdit* box : {TimeLimitBox(), RetryIntervalBox()})
            {
                SCOPED_TRACE(box->objectName().toStdString());
                Desktop.Errors.clear();
                Type(box, "1x");
                // Tab would leave the box; with "1x" in it, the check reports once and puts the
                // focus back.
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(Desktop.Errors, std::vector<std::string>{NotANumber});
                EXPECT_EQ(QApplication::focusWidget(), box);

                Type(box, "0");
                // With a valid "0" the box may be left, here backwards, and the count stays at the
                // one earlier report.
                QTest::keyClick(box, Qt::Key_Backtab);
                QApplication::processEvents();
                EXPECT_EQ(Desktop.Errors.size(), 1u);
                EXPECT_NE(QApplication::focusWidget(), box);
            }
            Click("Button2");
        });
}

TEST_F(ExamRulesDialog, AnAcceleratorDoesNotLeaveABoxWithAnInvalidNumber)
{
    Dialog.Rules = SomeRules(); // the time is limited: both boxes are enabled
    Execute(
        [this]
        {
            Type(TimeLimitBox(), "abc");
            // Alt+L is pressed in a box holding "abc": the report comes, the focus stays, and the
            // limit check box is not toggled.
            QTest::keyClick(TimeLimitBox(), Qt::Key_L, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(Desktop.Errors, std::vector<std::string>{NotANumber});
            EXPECT_EQ(QApplication::focusWidget(), TimeLimitBox());
            EXPECT_TRUE(LimitTimeBox()->isChecked());
            Type(TimeLimitBox(), "10");
            // The same letter pressed with a valid number moves the focus away without a further
            // report.
            QTest::keyClick(TimeLimitBox(), Qt::Key_L, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_EQ(Desktop.Errors.size(), 1u);
            EXPECT_NE(QApplication::focusWidget(), TimeLimitBox());
            Click("Button2");
        });
}

TEST_F(ExamRulesDialog, TabOrderAndAcceleratorsFollowTheRows)
{
    Dialog.Rules = SomeRules();
    Execute(
        [this]
        {
            QStringList order;
            // The name is taken before each Tab, so 13 presses list 13 stops starting at the first
            // check box. The labels never appear because they take no focus.
            for (int i = 0; i < 13; ++i)
            {
                order << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(order.join(' ').toStdString(),
                      "Field11 Field12 Field13 Field14 Field15 "
                      "Field17 Field18 Field1A Field1C AskShow ReadAloud Button1 Button2");
            // The labels pass their Alt letters to the boxes beside them through their buddies.
            EXPECT_EQ(Control<QLabel>("Field16")->buddy(), TimeLimitBox());
            EXPECT_EQ(Control<QLabel>("Field19")->buddy(), RetryIntervalBox());
            EXPECT_EQ(Control<QLabel>("Field1B")->buddy(), Control<QLineEdit>("Field1C"));
            // As the default button, OK is the one that Return presses.
            EXPECT_TRUE(Control<QPushButton>("Button1")->isDefault());
            Click("Button2");
        });
    EXPECT_TRUE(Desktop.Errors.empty());
}

TEST_F(ExamRulesDialog, AsksHowCardsAreAskedWithAltLettersOfTheirOwn)
{
    // Ask starts value-initialized, and the dialog shows it as ask-by-showing with reading aloud
    // off.
    EXPECT_TRUE(Dialog.Ask == TAskOptions{});
    const bool accepted = Execute(
        [this]
        {
            EXPECT_TRUE(Control<QRadioButton>("AskShow")->isChecked());
            EXPECT_FALSE(Control<QCheckBox>("ReadAloud")->isChecked());
            // The tolerance means nothing while answers are only shown.
            EXPECT_FALSE(Control<QCheckBox>("IgnoreCase")->isEnabled());
            // A button's Alt letter clicks it a moment later, as a press would.
            const auto alt = [](Qt::Key key, QAbstractButton* button)
            {
                const bool before = button->isChecked();
                QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
                // Returns true once the button's state has flipped within qWaitFor's default wait,
                // whichever way it flipped. A box that starts ticked therefore passes when it is
                // cleared.
                return QTest::qWaitFor([&] { return button->isChecked() != before; });
            };
            EXPECT_TRUE(alt(Qt::Key_O, Control<QRadioButton>("AskChoose")));
            EXPECT_TRUE(alt(Qt::Key_Y, Control<QRadioButton>("AskType")));
            // The ask choices are radio buttons, so choosing AskType clears AskChoose; asking by
            // typing also enables the case tolerance.
            EXPECT_FALSE(Control<QRadioButton>("AskChoose")->isChecked());
            EXPECT_TRUE(Control<QCheckBox>("IgnoreCase")->isEnabled());
            EXPECT_TRUE(alt(Qt::Key_I, Control<QCheckBox>("IgnoreCase")));
            EXPECT_TRUE(alt(Qt::Key_E, Control<QCheckBox>("IgnoreAccents")));
            EXPECT_TRUE(alt(Qt::Key_P, Control<QCheckBox>("IgnorePunctuation")));
            EXPECT_TRUE(alt(Qt::Key_D, Control<QCheckBox>("ReadAloud")));
            Click("Button1");
        });
    EXPECT_TRUE(accepted);
    // The three tolerances each flipped from their starting state and reading aloud turned on.
    // Rules is left as it was, so this OK stores only the ask options.
    EXPECT_TRUE(Dialog.Ask == (TAskOptions{TAskMode::Type, {false, true, false}, true}));
    EXPECT_TRUE(Dialog.Rules == TExamRules{});
    // Ask is also read into the controls on each Execute. The mode changed outside the dialog
    // shows, the accent tolerance kept from the last OK shows ticked, and Cancel stores nothing.
    Dialog.Ask.Mode = TAskMode::Show;
    Execute(
        [this]
        {
            EXPECT_TRUE(Control<QRadioButton>("AskShow")->isChecked());
            EXPECT_TRUE(Control<QCheckBox>("IgnoreAccents")->isChecked());
            Click("Button2");
        });
    EXPECT_EQ(Dialog.Ask.Mode, TAskMode::Show);
}

TEST(ExamRulesDialogShared, IsOneDialogCaptionedDetails)
{
    TAppExamRulesDialog* dialog = GetAppExamRulesDialog();
    // The accessor returns the same instance on every call.
    EXPECT_EQ(dialog, GetAppExamRulesDialog());
    EXPECT_EQ(dialog->windowTitle(), "Details");
    // The design size at least, grown with the font.
    EXPECT_EQ(dialog->minimumSize(), dialog->size());
    // expandedTo takes the larger value in each dimension, so the equality holds only when the
    // size is at least the scaled design size both ways. Against a scaled 431 by 690, a size of
    // 450 by 690 passes and 420 by 700 does not.
    EXPECT_EQ(dialog->size(), dialog->size().expandedTo(ScaledDesignSize(*dialog, {431, 690})));
    EXPECT_EQ(dialog->findChild<QGroupBox*>("Field1")->title(), "Rules");
}
} // namespace
