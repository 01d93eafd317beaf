/*
 * Runs a TExam over three test cards with a manual clock and checks how each card is graded as it
 * is left. TGradedExam subscribes to the exam, writes every card left and every Go Back return to
 * a log, and keeps each left card's duration. Run turns command words into exam calls, clock steps
 * and grades. The table test starts from rules with RetryInterval 1, lets each case change them,
 * and compares the log of a command sequence. Separate tests cover a refused negative retry,
 * durations measured on the clock, and an exam built from a selection of deck indices.
 */
#include "ExamCards.h"
#include "ManualExamClock.h"

#include "App_Exams.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Q2 has no hint, and Q3 alone has a note.
const std::vector<TTestCard> ThreeCards = {
    {"Q1", "A1", "h1", ""}, {"Q2", "A2", "", ""}, {"Q3", "A3", "h3", "n3"}};

// An exam whose cards, as they are left or returned to, are written to a log: "Q1=3" a card
// left graded Good (0 when leaving was no review), "Q1=1r" a retry, "Q1=3t" with the time up,
// "<Q1" Go Back returning to the card.
struct TGradedExam : TExamSubscriber
{
    TManualExamClock Clock;
    // Declared before Exam, which is built over *Deck.
    std::unique_ptr<TNimbaCards> Deck;
    TExam Exam;
    std::string Log;
    // One entry per card left, in the manual clock's units.
    std::vector<int> Durations;

    TGradedExam(const std::vector<TTestCard>& cards, const TExamRules& rules)
        : Deck(MakeDeckCards(cards)), Exam(*Deck, rules)
    {
        // Subscribed before any command runs, so every card left is logged.
        Exam.Subscribe(*this);
    }

    void CardLeft(const TExam& exam, const TExamCard& card) override
    {
        EXPECT_EQ(&exam, &Exam);
        const TExamCardOutcome& outcome = card.Outcome;
        // The grade is logged as its number: Again shows as 1, Hard after the user's hint as 2,
        // Good as 3 and Easy as 4.
        Add(card.GetQuestion().Text.ToString() + "=" +
            std::to_string(static_cast<int>(outcome.Grade)) + (outcome.Retried ? "r" : "") +
            (outcome.TimeUp ? "t" : ""));
        Durations.push_back(outcome.Duration());
    }

    void CardReturned(const TExam&, const TExamCard& card) override
    {
        Add("<" + card.GetQuestion().Text.ToString());
    }

    // Runs the commands separated by blanks; "Wait" lets 5 s pass, "Think" 700 ms; "G1" to
    // "G4" grade the card, and a grade refused is logged as "!".
    std::string Run(const std::string& commands)
    {
        std::istringstream words(commands);
        for (std::string command; words >> command;)
        {
            // Any word not matched below, "Wait" among them, advances the clock by 5000.
            if (command == "Start")
                Exam.Start();
            else if (command == "Stop")
                Exam.Stop();
            else if (command == "Proceed")
                Exam.Proceed();
            else if (command == "Retry")
                Exam.RetryCard();
            else if (command == "Hint")
                Exam.ShowHint();
            else if (command == "Back")
                Exam.MoveToPreviousCard();
            else if (command == "Next")
                Exam.MoveToNextCard();
            else if (command.starts_with("G"))
                Grade(command[1] - '0');
            else if (command == "Think")
                Clock.Advance(700);
            else
                Clock.Advance(5000);
        }
        return Log;
    }

private:
    void Grade(int grade)
    {
        // Grades only when the exam allows it, so a refused grade is logged as "!" and the exam is
        // not called.
        if (Exam.CanGradeCard())
            Exam.GradeCard(static_cast<TExamGrade>(grade));
        else
            Add("!");
    }

    void Add(const std::string& entry) { Log += (Log.empty() ? "" : " ") + entry; }
};

struct TGradeCase
{
    const char* Name;
    // Change edits the rules after the shared RetryInterval of 1 is set.
    void (*Change)(TExamRules&);
    const char* Commands;
    const char* Log;
};

class ExamGrades : public ::testing::TestWithParam<TGradeCase>
{
};

TEST_P(ExamGrades, FollowHowEachCardWasLeft)
{
    TExamRules rules;
    // A retried card comes back one card later, e.g. Q1 retried returns after Q2.
    rules.RetryInterval = 1;
    GetParam().Change(rules);
    TGradedExam exam(ThreeCards, rules);
    EXPECT_EQ(exam.Run(GetParam().Commands), GetParam().Log);
}

// Proceed shows the answer, and a second Proceed or a grade leaves the card as the next question
// is shown, so "Start Proceed G4 Proceed G3" logs Q1=4 then Q2=3. In the TimeUp cases the comma
// operator sets LimitTime (and ChargeRetry) and TimeLimit in one statement, and Wait lets the
// limit of 20 run out.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ExamGrades,
    ::testing::Values(
        TGradeCase{"ProceedPastTheAnswerIsGood", [](TExamRules&) {},
                   "Start Proceed Proceed Proceed Proceed", "Q1=3 Q2=3"},
        TGradeCase{"TheUsersHintMakesHard", [](TExamRules&) {},
                   "Start Hint Proceed Proceed Proceed Proceed", "Q1=2 Q2=3"},
        TGradeCase{"TheRulesHintDoesNotCount", [](TExamRules& r) { r.AutoHint = true; },
                   "Start Proceed Proceed", "Q1=3"},
        TGradeCase{"AutoAnswerIsGood", [](TExamRules& r) { r.AutoAnswer = true; },
                   "Start Proceed Proceed Proceed Proceed", "Q1=3 Q2=3 Q3=3"},
        TGradeCase{"ARetryIsAgainAndTheCardComesBackForAnotherReview", [](TExamRules&) {},
                   "Start Proceed Retry Proceed Proceed Proceed Proceed", "Q1=1r Q2=3 Q1=3"},
        TGradeCase{"ARetryBeforeTheAnswerIsAgainToo", [](TExamRules&) {}, "Start Hint Retry",
                   "Q1=1r"},
        TGradeCase{"GoForwardIsNoReviewEvenPastTheAnswer", [](TExamRules&) {},
                   "Start Proceed Next Next", "Q1=0 Q2=0"},
        TGradeCase{"StopIsNoReview", [](TExamRules&) {}, "Start Proceed Stop", ""},
        TGradeCase{"BackReturnsToTheCardLeftLast", [](TExamRules&) {},
                   "Start Proceed Proceed Back Proceed Proceed", "Q1=3 <Q1 Q1=3"},
        TGradeCase{"BackUndoesRetriesOneByOne", [](TExamRules&) {},
                   "Start Retry Proceed Proceed Back Back", "Q1=1r Q2=3 <Q2 <Q1"},
        TGradeCase{"BackToACardShowsItAfresh", [](TExamRules&) {},
                   "Start Hint Proceed Proceed Back Proceed Proceed", "Q1=2 <Q1 Q1=3"},
        TGradeCase{"TimeUpWithChargeIsAgain",
                   [](TExamRules& r) { r.LimitTime = r.ChargeRetry = true, r.TimeLimit = 20; },
                   "Start Wait Proceed Proceed Proceed Proceed", "Q1=1rt Q2=3"},
        TGradeCase{"TimeUpWithoutChargeMovesOnKnown",
                   [](TExamRules& r) { r.LimitTime = true, r.TimeLimit = 20; },
                   "Start Wait Proceed Proceed", "Q1=3t"},
        TGradeCase{"EachGradeChosenAfterTheAnswer", [](TExamRules&) {},
                   "Start Proceed G4 Proceed G3 Proceed G2", "Q1=4 Q2=3 Q3=2"},
        TGradeCase{"AgainChosenRetriesTheCard", [](TExamRules&) {},
                   "Start Proceed G1 Proceed G3 Proceed G2", "Q1=1r Q2=3 Q1=2"},
        TGradeCase{"AGradeAfterTheHintIsTheOneChosen", [](TExamRules&) {}, "Start Hint Proceed G4",
                   "Q1=4"},
        TGradeCase{"NoGradeBeforeTheAnswerOrAfterTheEnd", [](TExamRules&) {},
                   "G3 Start G3 Hint G3 Proceed G3 Proceed G3 Proceed G3 G3 Proceed G3",
                   "! ! ! Q1=3 Q2=3 Q3=3 ! !"},
        TGradeCase{"BackUndoesAnEasy", [](TExamRules&) {}, "Start Proceed G4 Back Proceed G2",
                   "Q1=4 <Q1 Q1=2"},
        TGradeCase{"RetryWithANegativeIntervalLeavesNoCard",
                   [](TExamRules& r) { r.RetryInterval = -1; }, "Start Proceed Next", "Q1=0"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ExamGrades, RetryRefusedWithANegativeIntervalReportsNothing)
{
    TExamRules rules;
    rules.RetryInterval = -1;
    TGradedExam exam(ThreeCards, rules);
    exam.Run("Start Proceed");
    // The refused retry throws, and nothing is reported to the subscriber.
    EXPECT_THROW(exam.Exam.RetryCard(), EExamError);
    EXPECT_EQ(exam.Log, "");
}

TEST(ExamGrades, DurationRunsFromTheQuestionToTheAnswer)
{
    TGradedExam exam(ThreeCards, TExamRules());
    // The Think before Start is not counted: Q1 takes 700 from question to answer, and Q2 takes
    // 1400 from two Thinks. Q3 is left by Next before its answer, so it logs 0 with no grade.
    exam.Run("Think Start Think Proceed Think Proceed Think Think Proceed Proceed Next");
    EXPECT_EQ(exam.Log, "Q1=3 Q2=3 Q3=0");
    EXPECT_EQ(exam.Durations, (std::vector<int>{700, 1400, 0}));
}

TEST(ExamGrades, ASelectionHoldsOnlyThoseCardsInThatOrder)
{
    const auto deck = MakeDeckCards(ThreeCards);
    // Indices {2, 0} select Q3 and then Q1 from the deck.
    TExam exam(*deck, TExamRules(), {2, 0});
    exam.Start();
    EXPECT_EQ(exam.GetCardCount(), 2);
    EXPECT_EQ(exam.GetCard().GetQuestion().Text.ToString(), "Q3");
    // DeckIndex keeps the card's position in the deck, not its position in the selection.
    EXPECT_EQ(exam.GetCard().DeckIndex, 2);
}
} // namespace
