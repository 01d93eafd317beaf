#pragma once

#include "App_ExamSubscriber.h"

#include <memory>

class TCardSpeaker;
class TDeckSession;
class TExamSession;
class TMainView;
class TNimbaPage;

// Reads each card aloud as its sides show, when the ask options say so, in the language the
// deck names for that side. A running screen reader is not spoken over: the card is then
// read only on request (Repeat). A side with a sound file is heard from the file instead.
class TCardReader : public TExamSubscriber
{
public:
    TCardReader(TMainView& view, TDeckSession& deck, TExamSession& exams);
    ~TCardReader() override;

    // Reads the side shown last once more.
    void Repeat(const TExam& exam);
    bool CanRepeat(const TExam& exam) const;

private:
    void ExamStarted(const TExam& exam) override;
    void QuestionShown(const TExam& exam) override;
    void AnswerShown(const TExam& exam) override;

    void Read(const TExam& exam);
    TCardSpeaker& Speaker();

    TMainView& FView;
    TDeckSession& FDeck;
    TExamSession& FExams;
    std::unique_ptr<TCardSpeaker> FSpeaker; // made when first needed
    bool FAloud = false;
    bool FAnswerShown = false;
};
