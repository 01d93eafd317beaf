#pragma once

#include "App_CardReader.h"
#include "App_ExamAsker.h"
#include "App_ExamFrontEnd.h"
#include "App_GradeLabels.h"

#include <optional>
#include <string>

class TDeckSession;
class TExamSession;
class TMainView;

// Writes what the learner sees of the open deck and its exams to the main view: the deck's
// information, each exam's cards, steps and result, and the record's counts.
class TExamPresentation : public TExamFrontEnd
{
public:
    // The sessions must outlive the presentation's use; they may be made after it.
    TExamPresentation(TMainView& view, TDeckSession& deck, TExamSession& exams);

    void ShowInformation();
    // The record's counts as a line of their own, once counted.
    void ShowCounts();
    void ShowNothingDue(const TNewCardsToday& today) override;
    // Itself first, then how the card is asked and read aloud.
    void Listen(TExam& exam) override;
    TExamAsker& Asker() { return FAsker; }
    TCardReader& Reader() { return FReader; }
    // Shows a page's file in the window when it can, else hands it to the desktop when that
    // is safe.
    void OpenPageFile(const std::string& fileName);
    // What the grade would give the card whose answer shows ("Good: 9 days"); empty when the
    // learner does not grade it.
    std::string GradeLabel(int grade) const;

private:
    void ExamStarted(const TExam& exam) override;
    void ExamEnded(const TExam& exam) override;
    void CardChanged(const TExam& exam) override;
    void QuestionShown(const TExam& exam) override;
    void HintShown(const TExam& exam) override;
    void AnswerShown(const TExam& exam) override;
    void TimeUp(const TExam& exam) override;
    void CardLeft(const TExam& exam, const TExamCard& card) override;

    void ShowExamResult();
    void ShowNewCardsLeft();
    // The status, after the grade just given when there is one to say.
    void SetStatusAfterGrade(const std::string& status);

    TMainView& FView;
    TDeckSession& FDeck;
    TExamSession& FExams;
    TExamAsker FAsker;
    TCardReader FReader;
    // The grades' labels, from the card's record as it was when its answer showed.
    std::optional<TGradeLabels> FLabels;
    std::string FGradeSaid; // said with the next status
};
