/*
 * Speaks the shown side of each card through a speaker that is made on first use. Exam events
 * drive it: a start decides whether to read aloud, and each question or answer shown records which
 * side is up, so Repeat reads that same side again.
 */
#include "App_CardReader.h"

#include "App_CardSpeaker.h"
#include "App_Cards.h"
#include "App_DeckSession.h"
#include "App_ExamSession.h"
#include "App_MediaView.h"
#include "App_Views.h"
#include "Tovi_programfiles.h"

TCardReader::TCardReader(TMainView& view, TDeckSession& deck, TExamSession& exams)
    : FView(view), FDeck(deck), FExams(exams)
{
}

TCardReader::~TCardReader() = default;

void TCardReader::ExamStarted(const TExam&)
{
    // Decided once per exam, so turning the option on or starting a screen reader mid-exam only
    // counts from the next start.
    FAloud = FExams.GetAsk().ReadAloud && !TCardSpeaker::IsScreenReaderRunning();
    FAnswerShown = false;
}

void TCardReader::QuestionShown(const TExam& exam)
{
    FAnswerShown = false;
    if (FAloud)
        Read(exam);
}

void TCardReader::AnswerShown(const TExam& exam)
{
    FAnswerShown = true;
    if (FAloud)
        Read(exam);
}

void TCardReader::Repeat(const TExam& exam)
{
    if (CanRepeat(exam))
        Read(exam);
}

bool TCardReader::CanRepeat(const TExam& exam) const
{
    return exam.IsStarted() && !exam.IsEnded() && exam.GetCardIndex() < exam.GetCardCount();
}

void TCardReader::Read(const TExam& exam)
{
    const TExamCard& card = exam.GetCard();
    const TNimbaPage& page = FAnswerShown ? card.GetAnswer() : card.GetQuestion();
    // When the side's file is a sound, nothing is spoken for it.
    if (page.HasFile() && TMediaView::IsSoundFile(PathToQt(page.File.ToString())))
        return;
    const TNimbaAbout& about = FDeck.GetDeck()->About();
    // A reversed card asks its answer side: each side keeps its own language.
    const bool questionSide = FAnswerShown == card.Reversed;
    // For example, an unreversed card with its question up gives false == false, and a reversed
    // card with its answer up gives true == true; both take the question language.
    const std::string& language = questionSide ? about.QuestionLanguage : about.AnswerLanguage;
    Speaker().Speak(TextToQt(page.Text), TextToQt(language));
}

TCardSpeaker& TCardReader::Speaker()
{
    if (!FSpeaker)
    {
        FSpeaker = std::make_unique<TCardSpeaker>();
        // The lambda captures this. That holds because the reader owns the speaker, which cannot
        // outlive it.
        FSpeaker->OnNotice = [this](const QString& sentence)
        { FView.AddMessage(TextFromQt(sentence)); };
    }
    return *FSpeaker;
}
