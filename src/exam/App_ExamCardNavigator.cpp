#include "App_ExamCardNavigator.h"
#include "App_ExamError.h"

#include <algorithm>

TExamCardNavigator::TExamCardNavigator(const TExamCards& cards)
{
    FOrder.SetCapacity(cards.Count());
    for (int i = 0; i < cards.Count(); ++i)
        FOrder.Add(cards.Items(i));
    FHistory.SetCapacity(cards.Count());
}

void TExamCardNavigator::DoStart()
{
    Fire(OnStart, this);
}

void TExamCardNavigator::DoEnd()
{
    Fire(OnEnd, this);
}

void TExamCardNavigator::DoCardChange()
{
    Fire(OnCardChange, this);
}

void TExamCardNavigator::Start()
{
    RequireExam(CanStart(), "The pogram cannot start the exam.");
    FState.Include(TExamCardNavigatorState::Started);
    DoStart();
    DoCardChange();
}

bool TExamCardNavigator::CanStart() const
{
    return !IsStarted() && !IsEnded();
}

bool TExamCardNavigator::IsStarted() const
{
    return FState.Contains(TExamCardNavigatorState::Started);
}

void TExamCardNavigator::End()
{
    RequireExam(CanEnd(), "The pogram cannot end the exam.");
    FState.Include(TExamCardNavigatorState::Ended);
    DoEnd();
}

bool TExamCardNavigator::CanEnd() const
{
    return IsRunning();
}

bool TExamCardNavigator::IsEnded() const
{
    return FState.Contains(TExamCardNavigatorState::Ended);
}

void TExamCardNavigator::RetryCard(int interval)
{
    RequireExam(CanRetryCard() && interval >= 0, "The pogram cannot retry the card.");
    FHistory.Add(&GetCard());
    const int places = std::min(interval, GetCardCount() - FCardIndex - 1);
    FOrder.Move(FCardIndex, FCardIndex + places);
    DoCardChange();
}

bool TExamCardNavigator::CanRetryCard() const
{
    return CanMoveToNextCard();
}

// A card left forward stands just before the position; a retried card stands at or after
// it, where the retry put it (everything done since has been undone already).
void TExamCardNavigator::MoveToPreviousCard()
{
    RequireExam(CanMoveToPreviousCard(), "The pogram cannot move to the previous card.");
    const TExamCard* last = FHistory.Last();
    if (FCardIndex > 0 && FOrder.Items(FCardIndex - 1) == last)
        --FCardIndex;
    else
    {
        const auto position = std::find(FOrder.begin() + FCardIndex, FOrder.end(), last);
        FOrder.Move(static_cast<int>(position - FOrder.begin()), FCardIndex);
    }
    FHistory.Delete(FHistory.Count() - 1);
    DoCardChange();
}

bool TExamCardNavigator::CanMoveToPreviousCard() const
{
    return IsRunning() && FHistory.Count() > 0;
}

void TExamCardNavigator::MoveToNextCard()
{
    RequireExam(CanMoveToNextCard(), "The pogram cannot move to the next card.");
    FHistory.Add(&GetCard());
    ++FCardIndex;
    DoCardChange();
}

bool TExamCardNavigator::CanMoveToNextCard() const
{
    return IsRunning() && FCardIndex < GetCardCount();
}

void TExamCardNavigator::RemoveGoneCards()
{
    const auto gone = [](const TExamCard& card) { return card.DeckIndex < 0; };
    const bool currentGone = FCardIndex < GetCardCount() && gone(*FOrder.Items(FCardIndex));
    FCardIndex -=
        static_cast<int>(std::count_if(FOrder.begin(), FOrder.begin() + FCardIndex,
                                       [&](const TExamCard* card) { return gone(*card); }));
    FOrder.DeleteIf(gone);
    FHistory.DeleteIf(gone);
    if (currentGone && IsRunning())
        DoCardChange();
}

TExamCard& TExamCardNavigator::GetCard() const
{
    RequireExam(IsRunning() && FCardIndex != GetCardCount(), "The pogram cannot get the card.");
    return *FOrder.Items(FCardIndex);
}

bool TExamCardNavigator::IsRunning() const
{
    return IsStarted() && !IsEnded();
}
