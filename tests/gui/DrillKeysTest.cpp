// One key goes on through a drill: Space and Enter where the user's focus is after F2.
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_Views.h"
#include "TempFolder.h"
#include "TestDesktop.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const TwoCards = "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\nHint=Seine\r\n"
                             "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n";

class DrillKeysTest : public ::testing::Test
{
protected:
    TTempFolder Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    TAppMainForm Form{Folder.File("Settings.ini"), Folder.File("History.ini")};

    DrillKeysTest()
    {
        TExamRules rules = Form.GetFileHandler()->GetExamRules();
        rules.Shuffle = false;
        Form.GetFileHandler()->SetExamRules(rules);
        Form.GetFileHandler()->OpenFile(Folder.Write("Deck.txt", TwoCards));
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
        QCoreApplication::sendPostedEvents(&Form);
    }

    QWidget* Child(const char* name) { return Form.findChild<QWidget*>(name); }
    std::string Messages() { return Form.GetMainView()->GetMessages(); }

    // F2 as the user presses it, through the window's shortcut.
    void PressStart()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCoreApplication::sendPostedEvents(&Form);
    }

    void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(widget, key, modifiers);
        QCoreApplication::sendPostedEvents(&Form);
    }
};

TEST_F(DrillKeysTest, StartLeavesTheFocusInTheMessageArea)
{
    Child("HintButton")->setFocus();
    PressStart();
    ASSERT_TRUE(Form.GetFileHandler()->IsExamRunning());
    EXPECT_EQ(QApplication::focusWidget(), Child("MessageArea"));
}

struct TKeyCase
{
    const char* Name;
    const char* Widget;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Expected; // what the area then holds after the question
};

class DrillKeyCases : public DrillKeysTest, public testing::WithParamInterface<TKeyCase>
{
};

TEST_P(DrillKeyCases, GoOnOrPressTheFocusedButton)
{
    const TKeyCase& c = GetParam();
    PressStart();
    const std::string question = "Q. France\r\n";
    ASSERT_EQ(Messages(), question);
    Child(c.Widget)->setFocus();
    Press(Child(c.Widget), c.Key, c.Modifiers);
    EXPECT_EQ(Messages(), c.Expected);
}

const std::string Answered = "Q. France\r\n\r\nA. Paris\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DrillKeyCases,
    testing::Values(
        TKeyCase{"SpaceInTheArea", "MessageArea", Qt::Key_Space, {}, Answered.c_str()},
        TKeyCase{"EnterInTheArea", "MessageArea", Qt::Key_Return, {}, Answered.c_str()},
        TKeyCase{"KeypadEnterInTheArea", "MessageArea", Qt::Key_Enter, Qt::KeypadModifier,
                 Answered.c_str()},
        TKeyCase{"SpaceOnProceed", "ProceedButton", Qt::Key_Space, {}, Answered.c_str()},
        TKeyCase{"EnterOnProceed", "ProceedButton", Qt::Key_Return, {}, Answered.c_str()},
        TKeyCase{
            "SpaceOnHint", "HintButton", Qt::Key_Space, {}, "Q. France\r\n\r\nHint: Seine\r\n"},
        TKeyCase{"SpaceOnRetry", "RetryButton", Qt::Key_Space, {}, "Q. Norway\r\n"},
        // Chords are not the key that goes on.
        TKeyCase{"CtrlSpaceInTheArea", "MessageArea", Qt::Key_Space, Qt::ControlModifier,
                 "Q. France\r\n"},
        TKeyCase{"ShiftEnterInTheArea", "MessageArea", Qt::Key_Return, Qt::ShiftModifier,
                 "Q. France\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrillKeysTest, SpaceDrillsTheWholeDeckAndEndsTheExam)
{
    PressStart();
    for (int press = 0; press < 5; ++press)
        Press(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(Form.GetFileHandler()->IsExamRunning());
    const std::string ended = Messages();
    EXPECT_TRUE(ended.starts_with("Done.\r\n\r\n2 cards answered")) << ended;
    // With nothing to go on to, the key does nothing and shows no error.
    Press(Child("MessageArea"), Qt::Key_Space);
    EXPECT_EQ(Messages(), ended);
    EXPECT_TRUE(Desktop.Errors.empty());
}

TEST_F(DrillKeysTest, AHeldKeyGoesOnOnce)
{
    PressStart();
    QTest::sendKeyEvent(QTest::KeyAction::Press, Child("MessageArea"), Qt::Key_Space, ' ',
                        Qt::NoModifier);
    QCoreApplication::sendPostedEvents(&Form);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(Child("MessageArea"), &repeat);
    QCoreApplication::sendPostedEvents(&Form);
    EXPECT_EQ(Messages(), Answered);
}

// With a screen reader on, the accessibility bridge holds a plain key's press until the reader
// answers and then posts a copy without a timestamp, while an Alt letter typed after it acts at
// once: Space acts when it is offered as a shortcut, in the order typed, and its press, handed
// on late, does not act again.
TEST_F(DrillKeysTest, ASpaceHeldForTheScreenReaderActsInTurnAndOnce)
{
    PressStart();
    QWidget* area = Child("MessageArea");
    QKeyEvent offered(QEvent::ShortcutOverride, Qt::Key_Space, Qt::NoModifier, " ");
    offered.setTimestamp(1000);
    QApplication::sendEvent(area, &offered);
    EXPECT_EQ(Messages(), Answered);
    Press(area, Qt::Key_P, Qt::AltModifier);
    const std::string next = "Q. Norway\r\n";
    EXPECT_EQ(Messages(), next);
    QKeyEvent handedOn(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(area, &handedOn);
    QCoreApplication::sendPostedEvents(&Form);
    EXPECT_EQ(Messages(), next);
    // The next Space is the user's own again.
    Press(area, Qt::Key_Space);
    EXPECT_EQ(Messages(), next + "\r\nA. Oslo\r\n");
}

// The keypad's Enter and a key pressed with the screen reader's own modifier may be the screen
// reader's commands: they wait for their press, which the screen reader may keep for itself.
TEST_F(DrillKeysTest, AScreenReadersKeysWaitForTheirPress)
{
    PressStart();
    QWidget* area = Child("MessageArea");
    const auto offer = [area](Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent offered(QEvent::ShortcutOverride, key, modifiers);
        offered.setTimestamp(1000);
        QApplication::sendEvent(area, &offered);
    };
    offer(Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyPress(area, Qt::Key_Insert);
    offer(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(Messages(), "Q. France\r\n");
    QTest::keyRelease(area, Qt::Key_Insert);
    // The screen reader kept the Space; it hands on the keypad's Enter.
    QKeyEvent handedOn(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(area, &handedOn);
    EXPECT_EQ(Messages(), Answered);
}
} // namespace

// When the screen reader answers the accessibility bridge too late, the bridge posts the reader's
// command to the window after all, without a timestamp: the command is not the drill's.
TEST_F(DrillKeysTest, AScreenReadersCommandHandedOnLateDoesNotAct)
{
    PressStart();
    QWidget* area = Child("MessageArea");
    // The keyboard reported Insert and the keypad's Enter; the bridge kept the Enter from the
    // window (here: it went to a widget of its own).
    QWidget elsewhere;
    QTest::keyPress(area, Qt::Key_Insert);
    QTest::keyPress(&elsewhere, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyRelease(area, Qt::Key_Insert);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    {
        QKeyEvent late(type, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::sendEvent(area, &late);
    }
    EXPECT_EQ(Messages(), "Q. France\r\n");
    // The user's own keypad Enter, held by the bridge for the reader and handed on, acts.
    QKeyEvent handedOn(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(area, &handedOn);
    EXPECT_EQ(Messages(), Answered);
}
