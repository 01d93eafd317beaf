#pragma once

#include "Tovi_events.h"
#include "Tovi_sets.h"

enum class TExamStep
{
    Question,
    Hint,
    Answer
};
using TExamSteps = TEnumSet<TExamStep>;

// The steps shown for the current card: the question, optionally the hint, then the answer.
// Each step is recorded before its event fires.
class TExamStepNavigator : public TObject
{
public:
    TNotifyEvent OnQuestion;
    TNotifyEvent OnHint;
    TNotifyEvent OnAnswer;

protected:
    virtual void DoQuestion();
    virtual void DoHint();
    virtual void DoAnswer();

public:
    // The question when it has not been shown, otherwise the answer; never the hint.
    virtual void MoveToNextStep();
    virtual bool CanMoveToNextStep() const;
    virtual void ShowQuestion();
    virtual bool CanShowQuestion() const;
    virtual bool IsQuestionShown() const;
    virtual void ShowHint();
    virtual bool CanShowHint() const;
    virtual bool IsHintShown() const;
    virtual void ShowAnswer();
    virtual bool CanShowAnswer() const;
    virtual bool IsAnswerShown() const;
    // Forgets every step; fires nothing.
    virtual void Reset();

    TExamSteps GetSteps() const { return FSteps; }

private:
    TExamSteps FSteps;
};
