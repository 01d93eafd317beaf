// What a screen reader is told, through Qt's accessibility events, as the view's texts change.
#include "App_Announcer.h"
#include "TestMainView.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class AnnouncerTest : public ::testing::Test, protected TTestMainView
{
protected:
    // What each announcement showed, read as a screen reader reads it.
    std::vector<std::string> Shown;
    // A notification outside the status bar, seen, or not hidden, would be spoken otherwise.
    std::vector<std::string> Misplaced;

    AnnouncerTest()
    {
        TAnnouncer* announcer = Status->findChild<TAnnouncer*>();
        announcer->OnAnnounce = [this, announcer](TObject*) { Record(announcer->GetNotice()); };
        Window.show();
        Activate(Window);
        Area->setFocus();
        Heard();
    }

    void Record(QWidget* notice)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(notice);
        const std::string name = face->text(QAccessible::Name).toStdString();
        Shown.push_back(name);
        if (face->role() != QAccessible::Notification || !face->parent() ||
            face->parent()->role() != QAccessible::StatusBar || !face->state().invisible)
            Misplaced.push_back(name);
    }

    static void Activate(QWidget& window)
    {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // What was told since the last call, once the commands in between have run.
    std::vector<std::string> Heard()
    {
        QCoreApplication::processEvents();
        return std::exchange(Shown, {});
    }
};

// As the file handler writes a drill: each step is told once, only its new lines, with the
// status line when it was set, and the focus stays where it was.
TEST_F(AnnouncerTest, EachStepOfADrillIsToldOnceWithItsNewLinesOnly)
{
    using TLines = std::vector<std::string>;
    const struct
    {
        const char* Step;
        std::function<void()> Write;
        TLines Told;
    } steps[] = {
        {"start",
         [&]
         {
             View.ClearMessages();
             View.SetStatus("Started");
             View.ClearMessages();
             View.SetStatus("Card 1 of 2");
             View.AddMessage("Q. France");
         },
         {"Q. France\nCard 1 of 2"}},
        {"hint",
         [&]
         {
             View.AddBlankLine();
             View.AddMessage("Hint: Seine");
         },
         {"Hint: Seine"}},
        {"answer",
         [&]
         {
             View.AddBlankLine();
             View.AddMessage("A. Paris");
             View.AddBlankLine();
             View.AddMessage("Note: Since 987");
         },
         {"A. Paris\nNote: Since 987"}},
        {"time up", [&] { View.AddMessage("Time is up!"); }, {"Time is up!"}},
        {"nothing new", [] {}, {}},
        {"retried card, read as before",
         [&]
         {
             View.ClearMessages();
             View.SetStatus("Card 1 of 2");
             View.AddMessage("Q. France");
         },
         {"Q. France\nCard 1 of 2"}},
        {"end with results",
         [&]
         {
             View.ClearMessages();
             View.AddMessage("Done.");
             View.AddMessage("Right: 1 of 2");
             View.SetStatus("Ready to start an exam");
         },
         {"Done.\nRight: 1 of 2\nReady to start an exam"}},
        {"text replaced whole",
         [&] { View.SetMessages("Capitals\r\n\r\n(No description)\r\n"); },
         {"Capitals\n(No description)"}},
        {"cleared", [&] { View.ClearMessages(); }, {}},
    };
    for (const auto& step : steps)
    {
        step.Write();
        EXPECT_EQ(Heard(), step.Told) << step.Step;
    }
    EXPECT_EQ(Misplaced, TLines{});
    EXPECT_EQ(QApplication::focusWidget(), Area);
    EXPECT_EQ(Area->toPlainText(), "");
}

// A screen reader would cut the text off to present the window as it becomes active.
TEST_F(AnnouncerTest, WhatIsWrittenWhileAnotherWindowIsActiveIsToldOnceThisOneIs)
{
    QWidget other;
    other.show();
    Activate(other);
    View.AddMessage("Time is up!");
    View.SetStatus("Card 2 of 2");
    EXPECT_TRUE(Heard().empty());
    Activate(Window);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Time is up!\nCard 2 of 2"});
    EXPECT_TRUE(Heard().empty());
}

// Qt's own line field reports an empty run of text attributes at each character, and a screen
// reader reading the status line by runs lost its last character.
TEST(StatusLine, ReadsAsOneRunOfText)
{
    TSimpleStatusBar bar;
    bar.SetText("Card 1 of 3");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar.findChild<QLineEdit*>());
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "Card 1 of 3");
    for (int offset : {0, 5, 10})
    {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->attributes(offset, &start, &end), "");
        EXPECT_EQ(start, 0) << offset;
        EXPECT_EQ(end, 11) << offset;
    }
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_EQ(face->text(QAccessible::Value), "Card 1 of 3");
}
} // namespace
