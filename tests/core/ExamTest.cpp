/*
 * Drives a TExam over small test decks and checks three things case by case: the exact order of
 * events it fires, which commands it refuses and with what message, and what its Can* queries
 * report. TRecordedExam owns a manual clock, the deck and the exam. It hooks every event so that
 * it appends a short token to Log. Run clears Log before each command, so each step sees only its
 * own events. The event suite replays a list of steps on one recording. The refusal suite builds a
 * fresh recording for each refused action, so refusals never affect each other.
 */
#include "ExamCards.h"
#include "ManualExamClock.h"

#include "App_Exams.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Q1 and Q3 carry hints and Q2 has none; the AutoHint cases and the hint refusals rely on this.
const std::vector<TTestCard> ThreeCards = {
    {"Q1", "A1", "h1", ""}, {"Q2", "A2", "", ""}, {"Q3", "A3", "h3", "n3"}};

// Every case starts from default rules with RetryInterval set to 4, and change adjusts the rest.
// In the Back case, the card retried at position 0 then shows up again at position 2, the last of
// three.
TExamRules Rules(void (*change)(TExamRules&))
{
    TExamRules rules;
    rules.RetryInterval = 4;
    change(rules);
    return rules;
}

// An exam whose events are written to a log as the owner would read them: "S" start,
// "E" end, "C<position>", "Q:<question>", "H:<hint>", "A:<answer>", "T" time up.
struct TRecordedExam
{
    // Declared first, so it is built before Deck and Exam and destroyed after them. Deck must come
    // before Exam because Exam is constructed from *Deck and members initialize in declaration
    // order.
    TManualExamClock Clock;
    std::unique_ptr<TNimbaCards> Deck;
    TExam Exam;
    // Space-separated tokens for the events since the last Run, such as "S C0 Q:Q1".
    std::string Log;

    TRecordedExam(const std::vector<TTestCard>& cards, const TExamRules& rules)
        : Deck(MakeDeckCards(cards)), Exam(*Deck, rules)
    {
        // Each handler captures this, so the recording must stay where it was built. The Q and A
        // tokens read the card when the event fires, after any Reverse swap, so Q:A1 appears under
        // Reverse.
        Exam.OnStart = [this](TObject* sender) { Record(sender, "S"); };
        Exam.OnEnd = [this](TObject* sender) { Record(sender, "E"); };
        // The position is read inside the handler, so the token shows the index being moved to,
        // for example C3 once it is past the last of three cards.
        Exam.OnCardChange = [this](TObject* sender)
        { Record(sender, "C" + std::to_string(Exam.GetCardIndex())); };
        Exam.OnQuestion = [this](TObject* sender)
        { Record(sender, "Q:" + Exam.GetCard().GetQuestion().Text.ToString()); };
        Exam.OnHint = [this](TObject* sender) { Record(sender, "H:" + Exam.GetCard().GetHint()); };
        Exam.OnAnswer = [this](TObject* sender)
        { Record(sender, "A:" + Exam.GetCard().GetAnswer().Text.ToString()); };
        Exam.OnTimeUp = [this](TObject* sender) { Record(sender, "T"); };
    }

    // Runs one user command, or lets the time run on ("Wait" past any limit, "Idle" for less
    // than the limits the cases use); returns what it logged.
    std::string Run(const std::string& action)
    {
        // Cleared first so that the returned string, and the empty-log check for refusals, cover
        // only this command's events.
        Log.clear();
        if (action == "Start")
            Exam.Start();
        else if (action == "Stop")
            Exam.Stop();
        else if (action == "Proceed")
            Exam.Proceed();
        else if (action == "Retry")
            Exam.RetryCard();
        else if (action == "Hint")
            Exam.ShowHint();
        else if (action == "Answer")
            Exam.ShowAnswer();
        else if (action == "Back")
            Exam.MoveToPreviousCard();
        else if (action == "Next")
            Exam.MoveToNextCard();
        else
            Clock.Advance(action == "Wait" ? 5000 : 100);
        return Log;
    }

private:
    void Record(TObject* sender, const std::string& event)
    {
        // Every event must name the exam as its sender; a mismatch fails the test, but the token
        // is still logged.
        EXPECT_EQ(sender, &Exam);
        Log += (Log.empty() ? "" : " ") + event;
    }
};

// One command and the exact event string it must produce; an empty string means nothing may fire.
struct TStep
{
    const char* Action;
    const char* Events;
};

struct TEventCase
{
    const char* Name;
    TExamRules Rules;
    std::vector<TTestCard> Cards;
    std::vector<TStep> Steps;
};

class ExamEvents : public ::testing::TestWithParam<TEventCase>
{
};

// All steps share one recording, so each step starts from the state the earlier ones left. The
// action is printed on failure to show which step broke.
TEST_P(ExamEvents, FireInOrder)
{
    TRecordedExam recorded(GetParam().Cards, GetParam().Rules);
    for (const TStep& step : GetParam().Steps)
        EXPECT_EQ(recorded.Run(step.Action), step.Events) << step.Action;
}

// After the last answer, Proceed first moves to position 3, one past the last card, with no
// question; only the next Proceed ends the exam, as the empty deck shows at position 0. With
// LimitTime and an unset TimeLimit (the case names call it 0), or -1, time is up as soon as the
// question shows. With ChargeRetry, the Proceed after the answer keeps the position and brings the
// next card there; without it, the exam moves on. An answered or stopped card logs nothing on
// Idle.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExamEvents,
    ::testing::Values(
        TEventCase{"NoRules",
                   Rules([](TExamRules&) {}),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1"},
                    {"Proceed", "A:A1"},
                    {"Proceed", "C1 Q:Q2"},
                    {"Proceed", "A:A2"},
                    {"Proceed", "C2 Q:Q3"},
                    {"Hint", "H:h3"},
                    {"Proceed", "A:A3"},
                    {"Proceed", "C3"},
                    {"Proceed", "E"}}},
        TEventCase{"AutoHintOnlyForCardsWithHints",
                   Rules([](TExamRules& r) { r.AutoHint = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 H:h1"},
                    {"Proceed", "A:A1"},
                    {"Proceed", "C1 Q:Q2"},
                    {"Proceed", "A:A2"},
                    {"Proceed", "C2 Q:Q3 H:h3"}}},
        TEventCase{"AutoAnswer",
                   Rules([](TExamRules& r) { r.AutoAnswer = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 A:A1"},
                    {"Proceed", "C1 Q:Q2 A:A2"},
                    {"Proceed", "C2 Q:Q3 A:A3"},
                    {"Proceed", "C3"},
                    {"Proceed", "E"}}},
        TEventCase{"AutoHintAndAutoAnswer",
                   Rules([](TExamRules& r) { r.AutoHint = r.AutoAnswer = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 H:h1 A:A1"},
                    {"Proceed", "C1 Q:Q2 A:A2"},
                    {"Proceed", "C2 Q:Q3 H:h3 A:A3"}}},
        TEventCase{"BackStartsTheCardAgainFromItsQuestion",
                   Rules([](TExamRules&) {}),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1"},
                    {"Proceed", "A:A1"},
                    {"Next", "C1 Q:Q2"},
                    {"Back", "C0 Q:Q1"},
                    {"Retry", "C0 Q:Q2"},
                    {"Next", "C1 Q:Q3"},
                    {"Next", "C2 Q:Q1"},
                    {"Back", "C1 Q:Q3"}}},
        TEventCase{"TimeLimit0ChargesARetryPastTheAnswer",
                   Rules([](TExamRules& r) { r.LimitTime = r.ChargeRetry = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 T"},
                    {"Proceed", "A:A1"},
                    {"Proceed", "C0 Q:Q2 T"},
                    {"Back", "C0 Q:Q1 T"},
                    {"Next", "C1 Q:Q2 T"}}},
        TEventCase{"TimeLimit0WithoutChargeMovesOn",
                   Rules([](TExamRules& r) { r.LimitTime = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 T"}, {"Proceed", "A:A1"}, {"Proceed", "C1 Q:Q2 T"}}},
        TEventCase{"TimeLimit0RetriesTheLastCardInPlace",
                   Rules([](TExamRules& r) { r.LimitTime = r.ChargeRetry = true; }),
                   {{"Q1", "A1", "", ""}},
                   {{"Start", "S C0 Q:Q1 T"},
                    {"Proceed", "A:A1"},
                    {"Proceed", "C0 Q:Q1 T"},
                    {"Proceed", "A:A1"},
                    {"Proceed", "C0 Q:Q1 T"},
                    {"Next", "C1"},
                    {"Proceed", "E"}}},
        TEventCase{"TimeLimit0WithAutoAnswer",
                   Rules([](TExamRules& r) { r.LimitTime = r.ChargeRetry = r.AutoAnswer = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 T A:A1"}, {"Proceed", "C0 Q:Q2 T A:A2"}, {"Stop", "E"}}},
        TEventCase{"NegativeTimeLimitCountsAsZero",
                   Rules([](TExamRules& r) { r.LimitTime = true, r.TimeLimit = -1; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1 T"}}},
        TEventCase{
            "TimeRunningOutThroughTheEventLoopChargesARetry",
            Rules([](TExamRules& r) { r.LimitTime = r.ChargeRetry = true, r.TimeLimit = 20; }),
            ThreeCards,
            {{"Start", "S C0 Q:Q1"},
             {"Wait", "T"},
             {"Proceed", "A:A1"},
             {"Proceed", "C0 Q:Q2"},
             {"Proceed", "A:A2"},
             {"Idle", ""},
             {"Proceed", "C1 Q:Q3"}}},
        TEventCase{
            "TimeRunningOutWithoutChargeMovesOn",
            Rules([](TExamRules& r) { r.LimitTime = true, r.TimeLimit = 20; }),
            ThreeCards,
            {{"Start", "S C0 Q:Q1"}, {"Wait", "T"}, {"Proceed", "A:A1"}, {"Proceed", "C1 Q:Q2"}}},
        TEventCase{"ReverseSwapsThePagesButNotTheHint",
                   Rules([](TExamRules& r) { r.Reverse = r.AutoHint = true; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:A1 H:h1"}, {"Proceed", "A:Q1"}}},
        TEventCase{"ShuffleOfTwoCardsSwapsThem",
                   Rules([](TExamRules& r) { r.Shuffle = true; }),
                   {{"Q1", "A1", "", ""}, {"Q2", "A2", "", ""}},
                   {{"Start", "S C0 Q:Q2"}, {"Next", "C1 Q:Q1"}}},
        TEventCase{
            "EmptyDeck", Rules([](TExamRules&) {}), {}, {{"Start", "S C0"}, {"Proceed", "E"}}},
        TEventCase{"StopOnACard",
                   Rules([](TExamRules& r) { r.LimitTime = true, r.TimeLimit = 20; }),
                   ThreeCards,
                   {{"Start", "S C0 Q:Q1"}, {"Stop", "E"}, {"Idle", ""}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Setup commands bring a fresh exam into the state under test. Each refusal pairs an action with
// the exact EExamError message it must raise.
struct TRefusedCase
{
    const char* Name;
    TExamRules Rules;
    std::vector<const char*> Setup;
    std::vector<std::pair<const char*, const char*>> Refusals; // action, message
};

class ExamRefusals : public ::testing::TestWithParam<TRefusedCase>
{
};

// Each refused action must throw EExamError with its message, fire no event, and leave the
// position and the started and ended flags as they were.
TEST_P(ExamRefusals, ChangeNothingAndFireNothing)
{
    for (const auto& [action, message] : GetParam().Refusals)
    {
        SCOPED_TRACE(action);
        // A new recording for each refusal, so that one refused call cannot leave state behind for
        // the next.
        TRecordedExam recorded(ThreeCards, GetParam().Rules);
        for (const char* setup : GetParam().Setup)
            recorded.Run(setup);
        const int index = recorded.Exam.GetCardIndex();
        const bool started = recorded.Exam.IsStarted();
        const bool ended = recorded.Exam.IsEnded();
        try
        {
            recorded.Run(action);
            // Reached only if the action returned normally.
            ADD_FAILURE() << "not refused";
        }
        catch (const EExamError& error)
        {
            EXPECT_EQ(error.Message(), message);
        }
        EXPECT_EQ(recorded.Log, "");
        EXPECT_EQ(recorded.Exam.GetCardIndex(), index);
        EXPECT_EQ(recorded.Exam.IsStarted(), started);
        EXPECT_EQ(recorded.Exam.IsEnded(), ended);
    }
}

const char* const CannotStop = "The program cannot stop the exam.";
const char* const CannotStart = "The program cannot start the exam.";
const char* const CannotProceed = "The program cannot move to the next step.";
const char* const CannotHint = "The program cannot show the hint.";
const char* const CannotAnswer = "The program cannot show the answer.";
const char* const CannotGoBack = "The program cannot move to the previous card.";
const char* const CannotGoOn = "The program cannot move to the next card.";
const char* const CannotRetry = "The program cannot retry the card.";
// In these cases, Retry refusals before the start, after a stop and with a negative retry interval
// carry this text. CannotRetry's text appears only past the last card and after the end.
const char* const NavigatorCannotRetry = "The pogram cannot retry the card.";

// AfterTheLastCard leaves the exam at position 3 of three cards, and Finished ends it with one
// more Proceed. In NegativeRetryInterval, time is already up at Start, as in the TimeLimit0 cases.
// So after the answer, the Proceed that would charge a retry is refused, and so is Retry itself.
INSTANTIATE_TEST_SUITE_P(
    States, ExamRefusals,
    ::testing::Values(TRefusedCase{"BeforeStart",
                                   Rules([](TExamRules&) {}),
                                   {},
                                   {{"Stop", CannotStop},
                                    {"Proceed", CannotProceed},
                                    {"Retry", NavigatorCannotRetry},
                                    {"Hint", CannotHint},
                                    {"Answer", CannotAnswer},
                                    {"Back", CannotGoBack},
                                    {"Next", CannotGoOn}}},
                      TRefusedCase{"OnACardWithoutHint",
                                   Rules([](TExamRules&) {}),
                                   {"Start", "Next"},
                                   {{"Start", CannotStart}, {"Hint", CannotHint}}},
                      TRefusedCase{"AnswerShown",
                                   Rules([](TExamRules&) {}),
                                   {"Start", "Proceed"},
                                   {{"Hint", CannotHint}, {"Answer", CannotAnswer}}},
                      TRefusedCase{"AfterTheLastCard",
                                   Rules([](TExamRules&) {}),
                                   {"Start", "Next", "Next", "Next"},
                                   {{"Retry", CannotRetry},
                                    {"Hint", CannotHint},
                                    {"Answer", CannotAnswer},
                                    {"Next", CannotGoOn}}},
                      TRefusedCase{"Finished",
                                   Rules([](TExamRules&) {}),
                                   {"Start", "Next", "Next", "Next", "Proceed"},
                                   {{"Start", CannotStart},
                                    {"Stop", CannotStop},
                                    {"Proceed", CannotProceed},
                                    {"Retry", CannotRetry},
                                    {"Hint", CannotHint},
                                    {"Answer", CannotAnswer},
                                    {"Back", CannotGoBack},
                                    {"Next", CannotGoOn}}},
                      TRefusedCase{"StoppedOnACard",
                                   Rules([](TExamRules&) {}),
                                   {"Start", "Stop"},
                                   {{"Start", CannotStart},
                                    {"Stop", CannotStop},
                                    {"Proceed", CannotProceed},
                                    {"Retry", NavigatorCannotRetry},
                                    {"Hint", CannotHint},
                                    {"Answer", CannotAnswer},
                                    {"Next", CannotGoOn}}},
                      TRefusedCase{
                          "NegativeRetryInterval",
                          Rules([](TExamRules& r)
                                { r.LimitTime = r.ChargeRetry = true, r.RetryInterval = -1; }),
                          {"Start", "Proceed"},
                          {{"Proceed", NavigatorCannotRetry}, {"Retry", NavigatorCannotRetry}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A snapshot of all eight Can* queries, compared as a whole with the defaulted ==; a
// value-initialized TQueries{} is all false.
struct TQueries
{
    bool CanStart, CanStop, CanProceed, CanRetryCard, CanShowHint, CanShowAnswer,
        CanMoveToPreviousCard, CanMoveToNextCard;
    bool operator==(const TQueries&) const = default;
};

// The calls must follow the member order of TQueries, because the braces fill the members in turn.
TQueries Ask(const TExam& exam)
{
    return {exam.CanStart(),
            exam.CanStop(),
            exam.CanProceed(),
            exam.CanRetryCard(),
            exam.CanShowHint(),
            exam.CanShowAnswer(),
            exam.CanMoveToPreviousCard(),
            exam.CanMoveToNextCard()};
}

TEST(Exam, QueriesAfterStopOnACardAnswerWithoutFailing)
{
    TRecordedExam recorded(ThreeCards, Rules([](TExamRules&) {}));
    recorded.Run("Start");
    recorded.Run("Next");
    // On Q2, which has no hint, everything except Start and ShowHint is allowed; Back to Q1 then
    // makes the hint available.
    EXPECT_TRUE(Ask(recorded.Exam) == (TQueries{false, true, true, true, false, true, true, true}));
    recorded.Run("Back");
    EXPECT_TRUE(recorded.Exam.CanShowHint());
    EXPECT_EQ(recorded.Run("Stop"), "E");
    // Stopping on a card leaves the position below the count, unlike running to the end.
    EXPECT_LT(recorded.Exam.GetCardIndex(), recorded.Exam.GetCardCount());
    // Only retrying keeps looking at the position alone; the card navigator then refuses it.
    EXPECT_TRUE(Ask(recorded.Exam) ==
                (TQueries{false, false, false, true, false, false, false, false}));
}

TEST(Exam, QueriesAfterTheEndAreAllFalse)
{
    // With AutoAnswer, each Proceed moves on one position, so three of them reach position 3 and
    // the fourth ends the exam.
    TRecordedExam recorded(ThreeCards, Rules([](TExamRules& r) { r.AutoAnswer = true; }));
    recorded.Run("Start");
    for (int i = 0; i < 3; ++i)
        recorded.Run("Proceed");
    EXPECT_EQ(recorded.Run("Proceed"), "E");
    EXPECT_EQ(recorded.Exam.GetCardIndex(), recorded.Exam.GetCardCount());
    EXPECT_TRUE(recorded.Exam.IsEnded());
    EXPECT_TRUE(Ask(recorded.Exam) == TQueries{});
    // There is no card at the end position, so GetCard throws instead of returning one.
    EXPECT_THROW(recorded.Exam.GetCard(), EExamError);
}

TEST(Exam, CurrentCardLeadsBackToTheDeckCard)
{
    TRecordedExam recorded(ThreeCards, Rules([](TExamRules& r) { r.Reverse = true; }));
    recorded.Run("Start");
    const TExamCard& card = recorded.Exam.GetCard();
    // The exam card refers to the deck's own first item and leaves its pages as stored; only
    // GetQuestion swaps them under Reverse.
    EXPECT_EQ(&card.Card, recorded.Deck->Items(0));
    EXPECT_EQ(card.Card.Question.Text, "Q1");
    EXPECT_EQ(card.GetQuestion().Text, "A1");
}
} // namespace
