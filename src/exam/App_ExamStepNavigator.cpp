/*
 * Records in one set which of a card's question, hint and answer have been shown, and fires the
 * matching event after each step is recorded. Each Show method first checks its Can query and
 * throws EExamError through RequireExam when it is false.
 */
#include "App_ExamStepNavigator.h"
#include "App_ExamError.h"

void TExamStepNavigator::DoQuestion()
{
    Fire(OnQuestion, this);
}

void TExamStepNavigator::DoHint()
{
    Fire(OnHint, this);
}

void TExamStepNavigator::DoAnswer()
{
    Fire(OnAnswer, this);
}

void TExamStepNavigator::MoveToNextStep()
{
    RequireExam(CanMoveToNextStep(), "The program cannot move to the next step.");
    // Once the question shows, the next step is the answer; once the answer shows,
    // CanMoveToNextStep is false and the call is refused.
    if (IsQuestionShown())
        ShowAnswer();
    else
        ShowQuestion();
}

bool TExamStepNavigator::CanMoveToNextStep() const
{
    return !IsAnswerShown();
}

void TExamStepNavigator::ShowQuestion()
{
    RequireExam(CanShowQuestion(), "The program cannot show the question.");
    FSteps.Include(TExamStep::Question);
    DoQuestion();
}

bool TExamStepNavigator::CanShowQuestion() const
{
    return !IsQuestionShown();
}

bool TExamStepNavigator::IsQuestionShown() const
{
    return FSteps.Contains(TExamStep::Question);
}

void TExamStepNavigator::ShowHint()
{
    RequireExam(CanShowHint(), "The program cannot show the hint.");
    FSteps.Include(TExamStep::Hint);
    DoHint();
}

bool TExamStepNavigator::CanShowHint() const
{
    // The hint fits only between question and answer, and only once.
    return IsQuestionShown() && !IsHintShown() && !IsAnswerShown();
}

bool TExamStepNavigator::IsHintShown() const
{
    return FSteps.Contains(TExamStep::Hint);
}

void TExamStepNavigator::ShowAnswer()
{
    RequireExam(CanShowAnswer(), "The program cannot show the answer.");
    FSteps.Include(TExamStep::Answer);
    DoAnswer();
}

bool TExamStepNavigator::CanShowAnswer() const
{
    return IsQuestionShown() && !IsAnswerShown();
}

bool TExamStepNavigator::IsAnswerShown() const
{
    return FSteps.Contains(TExamStep::Answer);
}

void TExamStepNavigator::Reset()
{
    FSteps.Clear();
}
