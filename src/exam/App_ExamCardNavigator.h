#pragma once

#include "App_ExamCards.h"
#include "Tovi_sets.h"

#include <vector>

enum class TExamCardNavigatorState
{
    Started,
    Ended
};
using TExamCardNavigatorStates = TEnumSet<TExamCardNavigatorState>;

// The order in which the cards are presented, the current position (Count after the last
// card), the cards left so far, and whether the run has started and ended. Each backward
// step undoes the most recent forward step or retry. Order and history hold the cards'
// numbers in the exam's cards, which make a card when it is first asked for.
class TExamCardNavigator : public TObject
{
public:
    // Copies the present order of the cards, which must outlive the navigator.
    explicit TExamCardNavigator(const TExamCards& cards);

    TNotifyEvent OnStart;
    TNotifyEvent OnEnd;
    TNotifyEvent OnCardChange;

protected:
    virtual void DoStart();
    virtual void DoEnd();
    virtual void DoCardChange();

public:
    virtual void Start();
    virtual bool CanStart() const;
    virtual bool IsStarted() const;
    virtual void End();
    virtual bool CanEnd() const;
    virtual bool IsEnded() const;
    // Puts the current card back min(interval, cards after it) places later.
    virtual void RetryCard(int interval);
    virtual bool CanRetryCard() const;
    virtual void MoveToPreviousCard();
    virtual bool CanMoveToPreviousCard() const;
    virtual void MoveToNextCard();
    virtual bool CanMoveToNextCard() const;
    // Takes the cards whose deck card went out of the order and the history, as if they had
    // never been there; when the current card goes, the next one becomes current.
    void RemoveGoneCards();

    // Raises EExamError when no card is current.
    TExamCard& GetCard() const;
    int GetCardIndex() const { return FCardIndex; }
    int GetCardCount() const { return static_cast<int>(FOrder.size()); }
    TExamCardNavigatorStates GetState() const { return FState; }
    const TExamCards& Cards() const { return FCards; }
    const std::vector<int>& Order() const { return FOrder; }
    const std::vector<int>& History() const { return FHistory; }
    // The card most recently left; raises EListError when none was.
    TExamCard& LastLeftCard() const;

private:
    bool IsRunning() const;
    bool IsGone(int number) const { return FCards.IsGone(number); }

    const TExamCards& FCards;
    std::vector<int> FOrder;
    std::vector<int> FHistory;
    int FCardIndex = 0;
    TExamCardNavigatorStates FState;
};
