/*
 * Checks the main view's message area, window caption and status line through the members that
 * TTestMainView supplies, then checks that TUpdateNotifier folds repeated requests into one
 * update. Messages are read back with GetMessages, which joins lines with "\r\n", while the text
 * widget itself shows "\n". The recorder registers lambdas on OnNotify and OnUpdate, so each test
 * sees the order in which the notifier calls them.
 */
#include "TestMainView.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// gtest builds a new fixture for each test, so every test starts with a fresh view and empty
// messages.
class MainViewTest : public ::testing::Test, protected TTestMainView
{
};

TEST_F(MainViewTest, BlankLineOnAnEmptyAreaIsOneLineBreak)
{
    View.AddBlankLine();
    // An empty area gains exactly one line break, and no extra break is added before it.
    EXPECT_EQ(View.GetMessages(), "\r\n");
}

TEST_F(MainViewTest, MessagesAreAppendedEachWithALineBreak)
{
    View.AddMessage("Started");
    View.AddMessage("Done.");
    EXPECT_EQ(View.GetMessages(), "Started\r\nDone.\r\n");
    // The label shows plain lines, the ampersand as typed.
    View.AddMessage("Q. Fish & chips");
    // The widget's plain text keeps a trailing "\n" for each message, matching the "\r\n" that
    // GetMessages returns.
    EXPECT_EQ(Area->toPlainText(), "Started\nDone.\nQ. Fish & chips\n");
}

TEST_F(MainViewTest, ClearAndReplaceTheWholeText)
{
    View.AddMessage("one");
    View.ClearMessages();
    EXPECT_EQ(View.GetMessages(), "");
    View.SetMessages("a\r\nb");
    EXPECT_EQ(View.GetMessages(), "a\r\nb");
}

TEST_F(MainViewTest, CaptionAndStatus)
{
    View.SetCaption("Orvanta - x[*]y.txt");
    // In a Qt window title, "[*]" is the placeholder for the modified mark, so the view doubles it
    // to have it shown literally.
    EXPECT_EQ(Window.windowTitle(), "Orvanta - x[*][*]y.txt"); // shown as typed
    View.SetCaption("Orvanta - Verbs.txt");
    View.SetStatus("Card 1 of 3");
    EXPECT_EQ(Window.windowTitle(), "Orvanta - Verbs.txt");
    EXPECT_EQ(Status->Text(), "Card 1 of 3");
}

TEST_F(MainViewTest, AMissingPageFileIsNamedInTheMessagesAndTheDrillGoesOn)
{
    View.AddMessage("Q. ");
    // ShowPageFile still returns true for a file that does not exist. Its base name alone is
    // appended as a new message line, and nothing is handed to the desktop.
    EXPECT_TRUE(View.ShowPageFile(Folder.File("maps/country7.png")));
    EXPECT_EQ(View.GetMessages(), "Q. \r\ncountry7.png: The program could not find this file.\r\n");
    EXPECT_TRUE(Desktop.OpenedDocuments.empty());
}

// The lambdas capture this, so a copy of the recorder would go on writing to the original's
// Events.
struct TNotifierRecorder
{
    TUpdateNotifier Notifier;
    std::vector<std::string> Events;

    TNotifierRecorder()
    {
        Notifier.OnNotify = [this](TObject* sender)
        {
            EXPECT_EQ(sender, &Notifier);
            Events.push_back("notify");
        };
        Notifier.OnUpdate = [this](TObject*) { Events.push_back("update"); };
    }
};

TEST(UpdateNotifier, FoldsRequestsIntoOneUpdate)
{
    TNotifierRecorder recorder;
    recorder.Notifier.Notify();
    recorder.Notifier.Notify();
    recorder.Notifier.Notify();
    recorder.Notifier.Update();
    // Three requests give one "notify": OnNotify fires only for the first request while one is
    // pending, and Update delivers them all as one "update".
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"notify", "update"}));
    // A request after the delivery posts anew.
    recorder.Notifier.Notify();
    EXPECT_EQ(recorder.Events.back(), "notify");
    // Update cleared the pending mark, so the next Notify fires OnNotify again and stays pending.
    EXPECT_TRUE(recorder.Notifier.IsPending());
}

TEST(UpdateNotifier, UpdateWhileIdleFiresNothingButForceUpdateFires)
{
    TNotifierRecorder recorder;
    // With nothing pending, Update calls no handler; ForceUpdate calls OnUpdate anyway.
    recorder.Notifier.Update();
    EXPECT_TRUE(recorder.Events.empty());
    recorder.Notifier.ForceUpdate();
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"update"}));
}

TEST(UpdateNotifier, NotifyWithoutHandlerStillMarksPending)
{
    TUpdateNotifier notifier;
    int updates = 0;
    notifier.OnUpdate = [&](TObject*) { ++updates; };
    // OnNotify is unset here, and the request is still recorded for Update to deliver once.
    notifier.Notify();
    EXPECT_TRUE(notifier.IsPending());
    notifier.Update();
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(notifier.IsPending());
}
} // namespace
