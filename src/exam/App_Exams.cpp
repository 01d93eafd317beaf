/*
 * Runs one exam by wiring a card list, a card navigator, a step navigator and, when time is
 * limited, a timekeeper together. Their events reach private handlers, which keep the current
 * card's outcome up to date and pass each event on as this exam's own On* callback and then to
 * every subscriber. A card change stops the timer, resets the steps and, while a card is current,
 * calls Proceed, so the new card's question shows at once. Proceed, the grading methods, the retry
 * and the moves all end in a card navigator call that triggers that change. Times come from a
 * replaceable clock and are measured from Build.
 */
#include "App_Exams.h"
#include "App_ExamError.h"

#include <chrono>
#include <utility>

namespace
{
TExamClock& ExamClock()
{
    // The default clock is the steady clock in milliseconds; SetExamClock swaps in another and
    // returns the previous one.
    static TExamClock clock = []
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    return clock;
}
} // namespace

TExamClock SetExamClock(TExamClock clock)
{
    return std::exchange(ExamClock(), std::move(clock));
}

TExam::TExam(const TNimbaCards& deckCards, const TExamRules& rules) : FRules(rules)
{
    Build(std::make_unique<TExamCards>(deckCards, rules.Reverse));
}

TExam::TExam(const TNimbaCards& deckCards, const TExamRules& rules,
             const std::vector<int>& selection)
    : FRules(rules)
{
    Build(std::make_unique<TExamCards>(deckCards, selection, rules.Reverse));
}

void TExam::Build(std::unique_ptr<TExamCards> cards)
{
    // Every outcome time is a Now() value, measured from this moment.
    FBuiltAt = ExamClock()();
    FCards = std::move(cards);
    // Shuffling exchanges which deck card each number stands for, before the navigator copies the
    // numbers.
    if (FRules.Shuffle)
        FCards->Shuffle();

    // The navigator holds a reference to the card list; FCards is declared before FCardNavigator,
    // so it is destroyed after it.
    FCardNavigator = std::make_unique<TExamCardNavigator>(*FCards);
    FCardNavigator->OnStart = [this](TObject*) { CardNavigatorStart(); };
    FCardNavigator->OnEnd = [this](TObject*) { CardNavigatorEnd(); };
    FCardNavigator->OnCardChange = [this](TObject*) { CardNavigatorCardChange(); };

    FStepNavigator = std::make_unique<TExamStepNavigator>();
    FStepNavigator->OnQuestion = [this](TObject*) { StepNavigatorQuestion(); };
    FStepNavigator->OnHint = [this](TObject*) { StepNavigatorHint(); };
    FStepNavigator->OnAnswer = [this](TObject*) { StepNavigatorAnswer(); };

    // Without LimitTime there is no timekeeper, which is why every use checks FTimekeeper first.
    if (FRules.LimitTime)
    {
        FTimekeeper = std::make_unique<TExamTimekeeper>();
        FTimekeeper->SetTimeLimit(FRules.TimeLimit);
        FTimekeeper->OnTimeUp = [this](TObject*) { TimekeeperTimeUp(); };
    }
}

TExam::~TExam() = default;

void TExam::DoStart()
{
    Fire(OnStart, this);
    Notify(&TExamSubscriber::ExamStarted);
}

void TExam::DoEnd()
{
    Fire(OnEnd, this);
    Notify(&TExamSubscriber::ExamEnded);
}

void TExam::DoCardChange()
{
    Fire(OnCardChange, this);
    Notify(&TExamSubscriber::CardChanged);
}

void TExam::DoQuestion()
{
    Fire(OnQuestion, this);
    Notify(&TExamSubscriber::QuestionShown);
}

void TExam::DoHint()
{
    Fire(OnHint, this);
    Notify(&TExamSubscriber::HintShown);
}

void TExam::DoAnswer()
{
    Fire(OnAnswer, this);
    Notify(&TExamSubscriber::AnswerShown);
}

void TExam::DoTimeUp()
{
    Fire(OnTimeUp, this);
    Notify(&TExamSubscriber::TimeUp);
}

void TExam::Notify(void (TExamSubscriber::*event)(const TExam&))
{
    // A copy: a subscriber may leave while it is told.
    const std::vector<TExamSubscriber*> subscribers = FSubscribers;
    for (TExamSubscriber* subscriber : subscribers)
        (subscriber->*event)(*this);
}

void TExam::NotifyCard(void (TExamSubscriber::*event)(const TExam&, const TExamCard&),
                       const TExamCard& card)
{
    // A copy: a subscriber may leave while it is told.
    const std::vector<TExamSubscriber*> subscribers = FSubscribers;
    for (TExamSubscriber* subscriber : subscribers)
        (subscriber->*event)(*this, card);
}

void TExam::Subscribe(TExamSubscriber& subscriber)
{
    FSubscribers.push_back(&subscriber);
}

void TExam::Unsubscribe(TExamSubscriber& subscriber)
{
    // std::erase removes every entry of this subscriber, so one subscribed twice is told twice and
    // unsubscribed at once.
    std::erase(FSubscribers, &subscriber);
}

void TExam::Start()
{
    RequireExam(CanStart(), "The program cannot start the exam.");
    // The navigator's start fires OnStart and then its card change, which calls Proceed through
    // CardNavigatorCardChange and shows the first question.
    FCardNavigator->Start();
}

bool TExam::CanStart() const
{
    return FCardNavigator->CanStart();
}

bool TExam::IsStarted() const
{
    return FCardNavigator->IsStarted();
}

bool TExam::IsEnded() const
{
    return FCardNavigator->IsEnded();
}

void TExam::Stop()
{
    RequireExam(CanStop(), "The program cannot stop the exam.");
    FCardNavigator->End();
}

bool TExam::CanStop() const
{
    return FCardNavigator->CanEnd();
}

void TExam::Proceed()
{
    RequireExam(CanProceed(), "The program cannot move to the next step.");
    // Past the last card the next advance ends the exam; with no cards at all, this is the first
    // Proceed after Start.
    if (GetCardIndex() == GetCardCount())
        FCardNavigator->End();
    else if (FStepNavigator->CanMoveToNextStep())
        ShowNextSteps();
    else if (FTimekeeper && FRules.ChargeRetry && FTimekeeper->IsTimeUp())
        RetryCard();
    else
        // Past the answer: the user knew the card, with the hint's help or without.
        LeaveCardAs(GetCard().Outcome.HintShown ? TExamGrade::Hard : TExamGrade::Good);
}

bool TExam::CanProceed() const
{
    return IsStarted() && !IsEnded();
}

void TExam::RetryCard()
{
    RequireExam(CanRetryCard(), "The program cannot retry the card.");
    // A retry the card navigator refuses leaves no card.
    if (FCardNavigator->CanRetryCard() && FRules.RetryInterval >= 0)
        LeaveCard(TExamGrade::Again, true);
    // The navigator's retry fires a card change, which shows the question of the card now current;
    // with a retry interval of 0, that is the same card again.
    FCardNavigator->RetryCard(FRules.RetryInterval);
}

void TExam::GradeCard(TExamGrade grade)
{
    // None is no grade a user can give, so it is refused.
    RequireExam(CanGradeCard() && grade != TExamGrade::None, "The program cannot grade the card.");
    LeaveCardAs(grade);
}

bool TExam::CanGradeCard() const
{
    return HasCurrentCard() && GetCard().Outcome.AnswerShown && CanMoveToNextCard();
}

bool TExam::CanRetryCard() const
{
    return GetCardIndex() < GetCardCount();
}

void TExam::ShowHint()
{
    RequireExam(CanShowHint(), "The program cannot show the hint.");
    // Marked before the step so the hint event already sees it; the rules' hint in ShowNextSteps
    // bypasses this method and stays unmarked.
    FCardNavigator->GetCard().Outcome.HintShown = true;
    FStepNavigator->ShowHint();
}

bool TExam::CanShowHint() const
{
    return HasCurrentCard() && FStepNavigator->CanShowHint() && GetCard().HasHint();
}

void TExam::ShowAnswer()
{
    RequireExam(CanShowAnswer(), "The program cannot show the answer.");
    FStepNavigator->ShowAnswer();
}

bool TExam::CanShowAnswer() const
{
    return HasCurrentCard() && FStepNavigator->CanShowAnswer();
}

void TExam::MoveToPreviousCard()
{
    RequireExam(CanMoveToPreviousCard(), "The program cannot move to the previous card.");
    // Reported before the move, while the card returned to is still the latest one left.
    NotifyCard(&TExamSubscriber::CardReturned, FCardNavigator->LastLeftCard());
    FCardNavigator->MoveToPreviousCard();
}

bool TExam::CanMoveToPreviousCard() const
{
    return FCardNavigator->CanMoveToPreviousCard();
}

void TExam::MoveToNextCard()
{
    RequireExam(CanMoveToNextCard(), "The program cannot move to the next card.");
    // Reported before the move, while GetCard is still the card being left.
    LeaveCard(TExamGrade::None, false);
    FCardNavigator->MoveToNextCard();
}

bool TExam::CanMoveToNextCard() const
{
    return FCardNavigator->CanMoveToNextCard();
}

void TExam::LeaveCardAs(TExamGrade grade)
{
    RequireExam(CanLeaveCardAs(grade), "The program cannot move to the next card.");
    // Again retries instead of moving on, under RetryCard's own checks.
    if (grade == TExamGrade::Again)
    {
        RetryCard();
        return;
    }
    LeaveCard(grade, false);
    FCardNavigator->MoveToNextCard();
}

bool TExam::CanLeaveCardAs(TExamGrade grade) const
{
    if (grade == TExamGrade::Again)
        return CanRetryCard();
    return grade != TExamGrade::None && CanMoveToNextCard();
}

void TExam::CardsMoved(const std::vector<int>& moved)
{
    // Renumbering first marks the gone numbers, which RemoveGoneCards then reads through the card
    // list.
    FCards->Renumber(moved);
    FCardNavigator->RemoveGoneCards();
}

const TExamCard& TExam::GetCard() const
{
    return FCardNavigator->GetCard();
}

int TExam::GetCardIndex() const
{
    return FCardNavigator->GetCardIndex();
}

int TExam::GetCardCount() const
{
    return FCardNavigator->GetCardCount();
}

void TExam::CardNavigatorStart()
{
    DoStart();
}

void TExam::CardNavigatorEnd()
{
    // The timer stops before the end is announced, so no time-up follows it.
    StopTimekeeper();
    DoEnd();
}

// The card navigator announces the change while the steps still belong to the card left.
void TExam::CardNavigatorCardChange()
{
    StopTimekeeper();
    DoCardChange();
    // Steps are reset after the announcement and before Proceed, whose MoveToNextStep then shows
    // the new card's question.
    FStepNavigator->Reset();
    if (GetCardIndex() < GetCardCount())
        Proceed();
}

// Every showing of a card starts afresh, also when it comes back after a retry or Go Back.
void TExam::StepNavigatorQuestion()
{
    TExamCardOutcome& outcome = FCardNavigator->GetCard().Outcome;
    outcome = TExamCardOutcome();
    outcome.QuestionShownAt = Now();
    DoQuestion();
    // The timekeeper starts after the question is announced; with a limit of 0, the time-up fires
    // inside this Start, right after the question.
    if (FTimekeeper)
        FTimekeeper->Start();
}

void TExam::StepNavigatorHint()
{
    DoHint();
}

void TExam::StepNavigatorAnswer()
{
    // Stopped first: once the answer shows, the time can no longer run out.
    StopTimekeeper();
    TExamCardOutcome& outcome = FCardNavigator->GetCard().Outcome;
    outcome.AnswerShown = true;
    outcome.AnswerShownAt = Now();
    DoAnswer();
}

void TExam::TimekeeperTimeUp()
{
    // Only flags the outcome; the retry charge is decided later by Proceed from the timekeeper's
    // IsTimeUp.
    FCardNavigator->GetCard().Outcome.TimeUp = true;
    DoTimeUp();
}

// Only a current card of a running exam has steps to show; asking about a stopped exam
// answers false rather than failing.
bool TExam::HasCurrentCard() const
{
    return IsStarted() && !IsEnded() && GetCardIndex() < GetCardCount();
}

void TExam::ShowNextSteps()
{
    // On a fresh card this shows the question; the automatic hint and answer follow only when the
    // rules ask for them and the step navigator still allows them.
    FStepNavigator->MoveToNextStep();
    // The rules' hint is not the user's: it does not make the card hard.
    if (FRules.AutoHint && CanShowHint())
        FStepNavigator->ShowHint();
    if (FRules.AutoAnswer && CanShowAnswer())
        ShowAnswer();
}

void TExam::StopTimekeeper()
{
    if (FTimekeeper)
        FTimekeeper->Stop();
}

std::int32_t TExam::Now() const
{
    return static_cast<std::int32_t>(ExamClock()() - FBuiltAt);
}

void TExam::LeaveCard(TExamGrade grade, bool retried)
{
    TExamCard& card = FCardNavigator->GetCard();
    // Grade and retry flag are set before subscribers hear of the card, so CardLeft sees the
    // outcome complete.
    card.Outcome.Grade = grade;
    card.Outcome.Retried = retried;
    NotifyCard(&TExamSubscriber::CardLeft, card);
}
