// How a card is asked, through the main window: a typed answer checked against the card, or a
// choice among four; each grade reaches the record and each result is told once.
#include "App_Announcer.h"
#include "App_AnswerChoices.h"
#include "App_AskPanel.h"
#include "App_Cards.h"
#include "App_StatusBar.h"
#include "MainWindowFixture.h"
#include "SpeechDispatcher.h"
#include "Tovi_inifiles.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AskModesTest : public MainWindowFixture
{
protected:
    std::vector<std::string> Told;

    AskModesTest() : MainWindowFixture(20) // a retried card goes to the end
    {
        TAnnouncer* announcer = Form.GetStatusBar()->findChild<TAnnouncer*>();
        announcer->OnAnnounce = [this, announcer](TObject*)
        {
            Told.push_back(QAccessible::queryAccessibleInterface(announcer->GetNotice())
                               ->text(QAccessible::Name)
                               .toStdString());
        };
        ShowActive();
    }

    void Start(const char* deck, TAskMode mode, TAnswerOptions answer = {true, false, true},
               bool readAloud = false)
    {
        Handler.SetAskOptions({mode, answer, readAloud});
        Handler.OpenFile(Folder.Write("Deck.txt", deck));
        Form.UpdateAllActions();
        Form.ExecuteAction("ExamStartAction");
        Settle();
    }

    void Settle()
    {
        QCoreApplication::sendPostedEvents(&Form);
        QCoreApplication::processEvents();
    }

    // What a screen reader was told since the last call, each announcement once.
    std::vector<std::string> Heard()
    {
        Settle();
        return std::exchange(Told, {});
    }

    QLineEdit* Line() const { return Form.GetAskPanel()->GetAnswerLine(); }
    std::string Question() const
    {
        return Handler.GetExam()->GetCard().GetQuestion().Text.ToString();
    }

    // Each character as a key with its text, as a keyboard layout of that script sends it.
    void Type(const QString& text)
    {
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(character), Qt::NoModifier);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        Settle();
    }

    // The grades of the record's reviews in their order, as one number: 3 Good, 2 Hard, 1 Again.
    std::int64_t RecordedGrades() const
    {
        return QueryRecord(
            "SELECT group_concat(grade, '') FROM (SELECT grade FROM review ORDER BY id)");
    }
};

const char* const TypedDeck =
    "[Card]\r\nQuestion.Text=Italy\r\nAnswer.Text=Rome\r\n"
    "[Card]\r\nQuestion.Text=coffee with cream\r\nAnswer.Text=café crème\r\n"
    "[Card]\r\nQuestion.Text=fir tree\r\nAnswer.Text=ёлка\r\n"
    "[Card]\r\nQuestion.Text=hello\r\nAnswer.Text=Привет\r\n"
    "[Card]\r\nQuestion.Text=bread\r\nAnswer.Text=ぱん\r\n"
    "[Card]\r\nQuestion.Text=rice\r\nAnswer.Text=ごはん\r\n"
    "[Card]\r\nQuestion.Text=Spain\r\nAnswer.Text=Madrid\r\n"
    "[Card]\r\nQuestion.Text=bell\r\nAnswer.File=bell.wav\r\n";

TEST_F(AskModesTest, TypedAnswersAreCheckedMarkedToldOnceAndGraded)
{
    const struct TCase
    {
        QString Typed;
        int Grade;
        std::string Told;
    } cases[] = {
        {"Rome", 3, "Right."},
        {"cafe  creme", 2, "Almost: you typed 'cafe creme', the answer is 'café crème'."},
        // ё is a letter of its own, not е with marks.
        {"елка", 1, "Wrong: the answer is 'ёлка'."},
        {"привет", 2, "Almost: you typed 'привет', the answer is 'Привет'."},
        {"はん", 1, "Wrong: the answer is 'ぱん'."},
        {"ごはん", 3, "Right."},
        {"", 1, "Wrong: the answer is 'Madrid'."},
    };
    const std::vector<std::string> questions = {
        "Italy", "coffee with cream", "fir tree", "hello", "bread", "rice", "Spain"};
    Start(TypedDeck, TAskMode::Type, {true, true, true});
    std::int64_t grades = 0;
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const TCase& check = cases[index];
        SCOPED_TRACE(check.Told);
        ASSERT_EQ(Question(), questions[index]);
        ASSERT_TRUE(Line()->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), Line());
        Heard();
        Type(check.Typed);
        Press(Qt::Key_Return);
        const std::vector<std::string> told = Heard();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(check.Told), std::string::npos) << told[0];
        EXPECT_EQ(told[0].rfind(check.Told), told[0].find(check.Told)) << "said once";
        // The typing against the answer, marked in the text itself.
        if (check.Grade == 1 && !check.Typed.isEmpty())
        {
            EXPECT_NE(Messages().find("[-"), std::string::npos);
        }
        EXPECT_TRUE(Line()->isReadOnly());
        grades = grades * 10 + check.Grade;
        Press(Qt::Key_Return);
        EXPECT_EQ(RecordedGrades(), grades);
    }
    // An answer that is only a file is asked by showing it, as always.
    EXPECT_EQ(Question(), "bell");
    EXPECT_FALSE(Line()->isVisible());
    Press(Qt::Key_Space);
    Press(Qt::Key_Space);
    grades = grades * 10 + 3;
    EXPECT_EQ(RecordedGrades(), grades);
    // Again retried the wrong ones later in this exam, as Retry does.
    EXPECT_EQ(Question(), "fir tree");
    EXPECT_TRUE(Line()->isVisible());
}

// A deck in the Windows code page is checked against the answer as the window shows it.
TEST_F(AskModesTest, AnAnswerInWindows1252IsReadAsShown)
{
    Start("[Card]\r\nQuestion.Text=coffee\r\nAnswer.Text=caf\xe9\r\n", TAskMode::Type, {});
    Type(QString::fromUtf8("caf\u00e9"));
    Press(Qt::Key_Return);
    EXPECT_NE(Messages().find("Right."), std::string::npos) << Messages();
}

const char* const Capitals = "[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\n"
                             "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n"
                             "[Card]\r\nQuestion.Text=Poland\r\nAnswer.Text=Warsaw\r\n"
                             "[Card]\r\nQuestion.Text=Italy\r\nAnswer.Text=Rome & Vatican\r\n"
                             "[Card]\r\nQuestion.Text=Spain\r\nAnswer.Text=Madrid\r\n";

TEST_F(AskModesTest, FourChoicesByTheirKeysAndAltLetters)
{
    Start(Capitals, TAskMode::Choose);
    const auto rightIndex = [&]
    {
        const std::string answer = Handler.GetExam()->GetCard().GetAnswer().Text.ToString();
        for (int index = 0; index < TAskPanel::ChoiceCount; ++index)
        {
            QPushButton* button = Form.GetAskPanel()->GetChoiceButton(index);
            EXPECT_TRUE(button->isVisible());
            if (button->accessibleName().toStdString() == std::to_string(index + 1) + ": " + answer)
                return index;
        }
        ADD_FAILURE() << "no button holds " << answer;
        return 0;
    };
    // The choices are in the messages with their numbers, and so told.
    EXPECT_NE(Messages().find("1. "), std::string::npos);
    EXPECT_NE(Messages().find("4. "), std::string::npos);
    Heard();
    Press(Qt::Key(Qt::Key_1 + rightIndex()));
    std::vector<std::string> told = Heard();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Right."), std::string::npos) << told[0];
    EXPECT_FALSE(Form.GetAskPanel()->GetChoiceButton(0)->isEnabled());
    Press(Qt::Key_Space);

    ASSERT_EQ(Question(), "Norway");
    Heard();
    const int wrong = (rightIndex() + 1) % TAskPanel::ChoiceCount;
    Press(Qt::Key(Qt::Key_A + (TAskPanel::ChoiceLetters[std::size_t(wrong)] - 'A')),
          Qt::AltModifier);
    told = Heard();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Wrong: the answer is 'Oslo'."), std::string::npos) << told[0];
    Press(Qt::Key_Space);
    EXPECT_EQ(RecordedGrades(), 31);
    // An ampersand in an answer is shown, not taken as an Alt letter.
    ASSERT_EQ(Question(), "Poland");
    Press(Qt::Key(Qt::Key_1 + rightIndex()));
    Press(Qt::Key_Space);
    ASSERT_EQ(Question(), "Italy");
    EXPECT_TRUE(
        Form.GetAskPanel()->GetChoiceButton(rightIndex())->text().endsWith("Rome && Vatican"));
}

TEST_F(AskModesTest, FewerThanFourAnswersAreAskedByShowingAndSaySo)
{
    Start("[Card]\r\nQuestion.Text=France\r\nAnswer.Text=Paris\r\n"
          "[Card]\r\nQuestion.Text=Paris\r\nAnswer.Text=paris\r\n"
          "[Card]\r\nQuestion.Text=Norway\r\nAnswer.Text=Oslo\r\n"
          "[Card]\r\nQuestion.Text=Poland\r\nAnswer.Text=Warsaw\r\n",
          TAskMode::Choose);
    EXPECT_NE(Messages().find(TAnswerChoices::FallbackMessage.toStdString()), std::string::npos);
    EXPECT_FALSE(Form.GetAskPanel()->isVisible());
    EXPECT_FALSE(Form.Action("ExamChoice1Action")->isEnabled());
    Press(Qt::Key_Space);
    EXPECT_NE(Messages().find("A. Paris"), std::string::npos);
    Press(Qt::Key_Space);
    EXPECT_EQ(RecordedGrades(), 3);
}

TEST_F(AskModesTest, TheWayOfAskingIsKeptInTheSettings)
{
    Handler.SetAskOptions({TAskMode::Type, {false, true, false}, true});
    TMemIniFile settings(Folder.File("Kept.ini"));
    Handler.SaveSettings(settings);
    EXPECT_EQ(settings.ReadString("FileHandler.AskOptions", "Ask", ""), "Type");
    Handler.SetAskOptions({});
    Handler.LoadSettings(settings);
    EXPECT_TRUE(Handler.GetAskOptions() ==
                (TAskOptions{TAskMode::Type, {false, true, false}, true}));
}
// Each side in its own language, as the deck's About names them; a reversed card keeps them.
TEST_F(AskModesTest, CardsAreReadAloudInTheirSidesLanguagesAndAgainWithF3)
{
    if (!TPrivateSpeechDispatcher::IsInstalled())
        GTEST_SKIP() << "speech-dispatcher is not installed";
    TPrivateSpeechDispatcher speech;
    std::string error;
    ASSERT_TRUE(speech.Start(error)) << error;
    const char* const deck = "[About]\r\nQuestionLanguage=de\r\nAnswerLanguage=fr\r\n"
                             "[Card]\r\nQuestion.Text=Guten Morgen\r\nAnswer.Text=Bonjour\r\n"
                             "[Card]\r\nQuestion.Text=Glocke\r\nQuestion.File=bell.wav\r\n"
                             "Answer.Text=cloche\r\n";
    Start(deck, TAskMode::Show, {}, true);
    WaitForSpeech(
        [&]
        {
            return speech.Logged("DATA:|Guten Morgen") ||
                   Messages().find("Speech is not available") != std::string::npos;
        });
    if (Messages().find("Speech is not available") != std::string::npos)
        GTEST_SKIP() << "Qt's speech-dispatcher plugin is not installed";
    EXPECT_TRUE(speech.Logged("SET SELF LANGUAGE de-Latn-DE")) << speech.Log();
    Press(Qt::Key_Space);
    EXPECT_TRUE(WaitForSpeech([&] { return speech.Logged("DATA:|Bonjour"); }));
    EXPECT_TRUE(speech.Logged("SET SELF LANGUAGE fr-Latn-FR")) << speech.Log();
    Press(Qt::Key_F3);
    EXPECT_TRUE(WaitForSpeech(
        [&]
        {
            const std::string log = speech.Log();
            return log.find("DATA:|Bonjour") != log.rfind("DATA:|Bonjour");
        }));
    // The question's sound plays in its place; the answer is read.
    Press(Qt::Key_Space);
    EXPECT_EQ(Question(), "Glocke");
    Press(Qt::Key_Space);
    EXPECT_TRUE(WaitForSpeech([&] { return speech.Logged("DATA:|cloche"); }));
    EXPECT_FALSE(speech.Logged("DATA:|Glocke"));
    Press(Qt::Key_Escape);

    TExamRules rules = Handler.GetExamRules();
    rules.Reverse = true;
    Handler.SetExamRules(rules);
    Press(Qt::Key_F2);
    EXPECT_EQ(Question(), "Bonjour");
    // The answer interrupts a question still being said: it is shown once the question was.
    const auto questionSaid = [&]
    {
        const std::string log = speech.Log();
        return log.find("DATA:|Bonjour", log.rfind("DATA:|cloche")) != std::string::npos;
    };
    WaitForSpeech(questionSaid);
    Press(Qt::Key_Space);
    // Since the last card: the question in French, then the answer in German.
    EXPECT_TRUE(WaitForSpeech(
        [&]
        {
            const std::string log = speech.Log();
            const std::size_t question = log.find("DATA:|Bonjour", log.rfind("DATA:|cloche"));
            const std::size_t german = log.find("SET SELF LANGUAGE de-Latn-DE", question);
            return question != std::string::npos && german != std::string::npos &&
                   log.find("DATA:|Guten Morgen", german) != std::string::npos;
        }))
        << speech.Log();
}
} // namespace
