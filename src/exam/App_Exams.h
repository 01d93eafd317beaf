#pragma once

#include "App_ExamCardNavigator.h"
#include "App_ExamCards.h"
#include "App_ExamError.h"
#include "App_ExamStepNavigator.h"
#include "App_ExamSubscriber.h"
#include "App_ExamTimekeeper.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The eight exam rules, one value record copied whole. A record nobody has set holds false
// and 0 everywhere; Defaults() gives the rules a new file handler starts with.
struct TExamRules
{
    bool Shuffle = false;
    bool Reverse = false;
    bool AutoHint = false;
    bool AutoAnswer = false;
    bool LimitTime = false;
    int TimeLimit = 0;
    bool ChargeRetry = false;
    int RetryInterval = 0;

    static TExamRules Defaults() { return {true, false, false, false, false, 3000, true, 4}; }
    bool operator==(const TExamRules&) const = default;
};

// Milliseconds on a steady clock: when questions and answers were shown.
using TExamClock = std::function<std::int64_t()>;

// Sets the clock of every exam and returns what was set before.
TExamClock SetExamClock(TExamClock clock);

// One run of an exam over a deck's cards under fixed rules. The deck's cards must outlive
// the exam. Every card change shows the new card's question at once.
class TExam : public TObject
{
public:
    TExam(const TNimbaCards& deckCards, const TExamRules& rules);
    // Over the deck cards at these positions only, in this order before any shuffle.
    TExam(const TNimbaCards& deckCards, const TExamRules& rules, const std::vector<int>& selection);
    ~TExam() override;
    TExam(const TExam&) = delete;
    TExam& operator=(const TExam&) = delete;

    TNotifyEvent OnStart;
    TNotifyEvent OnEnd;
    TNotifyEvent OnCardChange;
    TNotifyEvent OnQuestion;
    TNotifyEvent OnHint;
    TNotifyEvent OnAnswer;
    TNotifyEvent OnTimeUp;

protected:
    virtual void DoStart();
    virtual void DoEnd();
    virtual void DoCardChange();
    virtual void DoQuestion();
    virtual void DoHint();
    virtual void DoAnswer();
    virtual void DoTimeUp();

public:
    virtual void Start();
    virtual bool CanStart() const;
    virtual bool IsStarted() const;
    virtual bool IsEnded() const;
    virtual void Stop();
    virtual bool CanStop() const;
    // The one-button advance: the next step, or the next card (a retry when the time ran out
    // and that costs a retry), or the end after the last card.
    virtual void Proceed();
    virtual bool CanProceed() const;
    virtual void RetryCard();
    virtual bool CanRetryCard() const;
    virtual void ShowHint();
    virtual bool CanShowHint() const;
    virtual void ShowAnswer();
    virtual bool CanShowAnswer() const;
    virtual void MoveToPreviousCard();
    virtual bool CanMoveToPreviousCard() const;
    virtual void MoveToNextCard();
    virtual bool CanMoveToNextCard() const;

    // Leaves the current card with a grade of the caller's, as a check of the learner's
    // answer found it: Again retries the card as RetryCard does, any other grade goes on.
    void LeaveCardAs(TExamGrade grade);
    bool CanLeaveCardAs(TExamGrade grade) const;
    // Leaves the card whose answer shows with the grade the user chose: Again retries it as
    // RetryCard does, the others move on as Proceed does.
    void GradeCard(TExamGrade grade);
    bool CanGradeCard() const;

    // The deck's cards were added, removed or edited (moved[position before] is each card's
    // position now, -1 when it went): a card gone leaves the exam, and when it was the current
    // one, unreviewed, the next card shows. A card added joins the next exam.
    void CardsMoved(const std::vector<int>& moved);

    // Raises EExamError when no card is current.
    const TExamCard& GetCard() const;
    int GetCardIndex() const;
    int GetCardCount() const;

    // The subscriber must outlive the exam or unsubscribe first.
    void Subscribe(TExamSubscriber& subscriber);
    void Unsubscribe(TExamSubscriber& subscriber);

private:
    void Notify(void (TExamSubscriber::*event)(const TExam&));
    void NotifyCard(void (TExamSubscriber::*event)(const TExam&, const TExamCard&),
                    const TExamCard& card);
    void CardNavigatorStart();
    void CardNavigatorEnd();
    void CardNavigatorCardChange();
    void StepNavigatorQuestion();
    void StepNavigatorHint();
    void StepNavigatorAnswer();
    void TimekeeperTimeUp();

    void Build(std::unique_ptr<TExamCards> cards);
    bool HasCurrentCard() const;
    void ShowNextSteps();
    void StopTimekeeper();
    std::int32_t Now() const;
    // Grades the current card as left this way and reports it.
    void LeaveCard(TExamGrade grade, bool retried);

    std::int64_t FBuiltAt = 0;
    std::unique_ptr<TExamCards> FCards;
    std::unique_ptr<TExamCardNavigator> FCardNavigator;
    std::unique_ptr<TExamStepNavigator> FStepNavigator;
    std::unique_ptr<TExamTimekeeper> FTimekeeper; // only when the time is limited
    TExamRules FRules;
    std::vector<TExamSubscriber*> FSubscribers;
};
