#pragma once

#include "App_ExamCards.h"
#include "Tovi_sets.h"

enum class TExamCardNavigatorState
{
    Started,
    Ended
};
using TExamCardNavigatorStates = TEnumSet<TExamCardNavigatorState>;

// The order in which the cards are presented, the current position (Count after the last
// card), the cards left so far, and whether the run has started and ended. Each backward
// step undoes the most recent forward step or retry.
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
    int GetCardCount() const { return FOrder.Count(); }
    TExamCardNavigatorStates GetState() const { return FState; }
    const TTypedObjectList<TExamCard>& Order() const { return FOrder; }
    const TTypedObjectList<TExamCard>& History() const { return FHistory; }

private:
    bool IsRunning() const;

    TTypedObjectList<TExamCard> FOrder{false};
    TTypedObjectList<TExamCard> FHistory{false};
    int FCardIndex = 0;
    TExamCardNavigatorStates FState;
};
