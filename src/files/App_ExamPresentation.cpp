/*
 * Writes the open deck's information and each exam's messages to the main view. As the exam front
 * end, it subscribes itself, the asker and the reader to each new exam. When the learner grades
 * each card, the grade labels are captured from the record as the answer shows. CardLeft turns the
 * given grade into the spoken text, and SetStatusAfterGrade puts it before the next status, so
 * both are said once. The record's counts arrive later through a callback, which writes nothing if
 * an exam is running by then.
 */
#include "App_ExamPresentation.h"

#include "App_Cards.h"
#include "App_DeckSession.h"
#include "App_ExamSession.h"
#include "App_Views.h"
#include "Tovi_desktop.h"
#include "Tovi_safeopen.h"

#include <cstdio>
#include <utility>

namespace
{
// A text longer than the 64-character buffer is cut short by snprintf. b defaults to 0 for formats
// with a single number, which then ignore it.
std::string FormatCount(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
} // namespace

TExamPresentation::TExamPresentation(TMainView& view, TDeckSession& deck, TExamSession& exams)
    : FView(view), FDeck(deck), FExams(exams), FAsker(view, deck, exams), FReader(view, deck, exams)
{
}

void TExamPresentation::Listen(TExam& exam)
{
    exam.Subscribe(*this);
    exam.Subscribe(FAsker);
    exam.Subscribe(FReader);
}

void TExamPresentation::ShowInformation()
{
    // A deck must be open, because the pointer is dereferenced without a check.
    const TNimbaDeck& deck = *FDeck.GetDeck();
    const TNimbaAbout& about = deck.About();
    FView.ClearMessages();
    FView.AddMessage(about.HasTitle() ? about.Title : "(No title)");
    FView.AddBlankLine();
    FView.AddMessage(about.HasDescription() ? about.Description : "(No description)");
    // A marked file was turned into the deck's text: say what it was read as.
    if (deck.GetEncoding() != TTextEncoding::Bytes)
    {
        FView.AddBlankLine();
        FView.AddMessage("Encoding: ", EncodingName(deck.GetEncoding()));
    }
    // The counts are shown only when the record is kept.
    if (FDeck.Progress().IsKept())
    {
        FView.AddBlankLine();
        ShowCounts();
    }
    // For example, a deck of 120 cards gives the status "120 cards".
    FView.SetStatus(FormatCount("%d cards", deck.Cards().Count()));
}

void TExamPresentation::ShowNothingDue(const TNewCardsToday& today)
{
    TDeckProgress& progress = FDeck.Progress();
    FView.ClearMessages();
    // The message is built from the next due time in the exam's direction, from now, and from what
    // today's new cards came to.
    FView.AddMessage(NothingDueText(progress.NextDue(FExams.Direction()), progress.Now(), today));
}

// Only exams of what is due are held to the day's new cards; the line is made once the due
// table is read for the counts, so that opening a deck never waits for it.
void TExamPresentation::ShowNewCardsLeft()
{
    if (FExams.IsDueOnly())
        FView.AddMessage(NewCardsLine(
            FDeck.Progress().NewCardsToday(FExams.Direction(), FExams.GetOptions().NewCards)));
}

std::string TExamPresentation::GradeLabel(int grade) const
{
    // Empty when no labels were captured for this card or when the card cannot be graded now.
    return FLabels && FExams.CanGradeCard() ? FLabels->Label(grade) : std::string();
}

void TExamPresentation::OpenPageFile(const std::string& fileName)
{
    const std::string path = FDeck.PagePath(fileName);
    // Showing the file in the window is preferred; the desktop is used only when the window cannot
    // show it.
    if (FView.ShowPageFile(path))
        return;
    // The deck may come from anywhere: never hand code to the desktop to run.
    if (IsSafeToOpen(path))
        Desktop().OpenDocument(path);
}

void TExamPresentation::ExamStarted(const TExam&)
{
    FView.ClearMessages();
    FView.SetStatus("Started");
}

void TExamPresentation::ExamEnded(const TExam& exam)
{
    FView.ClearMessages();
    // The index reaches the count only after the last card, which gives "Done."; an earlier end
    // gives "Stopped.".
    FView.AddMessage(exam.GetCardIndex() == exam.GetCardCount() ? "Done." : "Stopped.");
    ShowExamResult();
    // The labels are dropped so they do not outlive the exam. A grade still waiting to be said
    // goes with the status that follows.
    FLabels.reset();
    SetStatusAfterGrade("Ready to start an exam");
}

void TExamPresentation::ShowExamResult()
{
    const bool reviewed = FExams.HasReviews();
    const bool kept = FDeck.Progress().IsKept();
    // The blank line is added only when something follows it.
    if (reviewed || kept)
        FView.AddBlankLine();
    if (reviewed)
    {
        for (const std::string& line : ExamResultLines(FExams.GetResult(), FDeck.Progress().Now()))
            FView.AddMessage(line);
    }
    if (kept)
        ShowCounts();
}

// A large deck's counts follow when counted: the rest of the text does not wait for them.
void TExamPresentation::ShowCounts()
{
    FDeck.Progress().CountLater(FExams.Direction(),
                                [this](const TProgressCounts& counts)
                                {
                                    // The counts may come after an exam has started; they are
                                    // dropped then, so they do not land among the exam's messages.
                                    if (FExams.IsRunning())
                                        return;
                                    ShowNewCardsLeft();
                                    FView.AddMessage(ProgressCountsLine(counts));
                                });
}

void TExamPresentation::CardChanged(const TExam& exam)
{
    FView.ClearMessages();
    const int index = exam.GetCardIndex();
    const int count = exam.GetCardCount();
    // The index equals the count once the exam has gone past its last card.
    if (index == count)
    {
        FView.AddMessage("No more cards.");
        SetStatusAfterGrade("Proceed to end the exam");
    }
    else
        SetStatusAfterGrade(FormatCount("Card %d of %d", index + 1, count));
}

// One status, so that a screen reader says the grade and the next card together, once.
void TExamPresentation::SetStatusAfterGrade(const std::string& status)
{
    // exchange empties the saved grade, so it is said only once. For example, with "Good" saved
    // and the status "Card 3 of 10", the status becomes "Good. Card 3 of 10".
    const std::string said = std::exchange(FGradeSaid, std::string());
    FView.SetStatus(said.empty() ? status : said + ". " + status);
}

void TExamPresentation::CardLeft(const TExam&, const TExamCard& card)
{
    const auto grade = static_cast<int>(card.Outcome.Grade);
    // Only a grade above 0 is said. A Hard grade given after the hint was shown is said
    // differently.
    if (FLabels && grade > 0)
        FGradeSaid =
            FLabels->Said(grade, card.Outcome.Grade == TExamGrade::Hard && card.Outcome.HintShown);
    // The labels are dropped as each card is left, so the next card captures its own when its
    // answer shows.
    FLabels.reset();
}

void TExamPresentation::QuestionShown(const TExam& exam)
{
    const TNimbaPage& question = exam.GetCard().GetQuestion();
    FView.AddMessage("Q. ", question.Text);
    if (question.HasFile())
        OpenPageFile(question.File.ToString());
}

void TExamPresentation::HintShown(const TExam& exam)
{
    FView.AddBlankLine();
    FView.AddMessage("Hint: " + exam.GetCard().GetHint());
}

void TExamPresentation::AnswerShown(const TExam& exam)
{
    const TExamCard& card = exam.GetCard();
    const TNimbaPage& answer = card.GetAnswer();
    FView.AddBlankLine();
    FView.AddMessage("A. ", answer.Text);
    if (answer.HasFile())
        OpenPageFile(answer.File.ToString());
    if (card.HasNote())
    {
        FView.AddBlankLine();
        FView.AddMessage("Note: " + card.GetNote());
    }
    if (FExams.GradesEachCard())
        FLabels = FExams.Labels();
}

void TExamPresentation::TimeUp(const TExam&)
{
    FView.AddBlankLine();
    FView.AddMessage("Time is up!");
}
