#pragma once

#include "App_AnswerChoices.h"
#include "App_AskOptions.h"
#include "App_ExamSubscriber.h"

#include <memory>

class TDeckSession;
class TExam;
class TExamSession;
class TMainView;

// Asks each card of an exam as the ask options say: by showing its answer (the exam as it
// always was), by a typed answer checked against it, or by a choice among four. A checked
// or chosen answer proposes the card's grade, which the next Proceed records (Again retries
// the card later, as Retry does). A card whose answer is only a file is asked by showing it,
// and so is every card of an exam whose deck has fewer than four different answers.
class TExamAsker : public TExamSubscriber
{
public:
    TExamAsker(TMainView& view, TDeckSession& deck, TExamSession& exams);
    ~TExamAsker() override;

    // Checks the typed answer while the card awaits it, or leaves an answered card with its
    // grade; false when the card is asked by showing its answer, for the exam to go on.
    bool Proceed(TExam& exam);
    void Choose(TExam& exam, int index);
    bool CanChoose() const { return FState == TState::Choosing; }
    // The grade the learner's answer earned; None while there is none.
    TExamGrade GetProposedGrade() const { return FGrade; }

private:
    enum class TState
    {
        Showing,
        Typing,
        Choosing,
        Answered
    };

    void ExamStarted(const TExam& exam) override;
    void ExamEnded(const TExam& exam) override;
    void CardChanged(const TExam& exam) override;
    void QuestionShown(const TExam& exam) override;
    void AnswerShown(const TExam& exam) override;

    void MakeChoices(const TExam& exam);
    bool AskChoice(const QString& answer, int deckIndex);
    void Check(TExam& exam);
    // Shows the answer and what the learner's answer earned.
    void Answer(TExam& exam, TExamGrade grade);
    void Reset();

    TMainView& FView;
    TDeckSession& FDeck;
    TExamSession& FExams;
    TAskMode FMode = TAskMode::Show;
    TState FState = TState::Showing;
    TExamGrade FGrade = TExamGrade::None;
    std::unique_ptr<TAnswerChoices> FChoices;
    TAnswerChoices::TDraw FDraw;
    std::uint64_t FSeed = 0;
    bool FTellFallback = false;
};
