/*
 * Decides, per card of an exam, whether the learner sees the answer, types it or picks it from a
 * numbered list, and turns a typed or picked answer into a proposed grade. ExamStarted fixes the
 * mode once per exam from the session's ask options and, for choosing, builds the choices from the
 * whole deck, falling back to showing when they cannot be drawn. QuestionShown moves the state
 * from Showing to Typing or Choosing and asks the view. Check and Choose go through Answer to
 * reach Answered with a grade, and Proceed leaves an answered card with that grade. Each card
 * change and each exam end resets the state.
 */
#include "App_ExamAsker.h"

#include "App_Cards.h"
#include "App_DeckSession.h"
#include "App_ExamSession.h"
#include "App_Views.h"
#include "Tovi_programfiles.h"

#include <QRandomGenerator>

TExamAsker::TExamAsker(TMainView& view, TDeckSession& deck, TExamSession& exams)
    : FView(view), FDeck(deck), FExams(exams)
{
}

TExamAsker::~TExamAsker() = default;

void TExamAsker::ExamStarted(const TExam& exam)
{
    // Reset comes first, so each exam begins in Showing with no grade even when the last one ended
    // in the middle of a card.
    Reset();
    // The mode is read only here, so a change of ask options takes effect from the next exam.
    FMode = FExams.GetAsk().Mode;
    FChoices.reset();
    FTellFallback = false;
    if (FMode == TAskMode::Choose)
        MakeChoices(exam);
}

// The other answers come from the whole deck in the exam's direction, not only its cards.
void TExamAsker::MakeChoices(const TExam& exam)
{
    const TNimbaCards& cards = FDeck.GetDeck()->Cards();
    const bool reversed = FExams.GetRules().Reverse;
    std::vector<QString> answers;
    answers.reserve(std::size_t(cards.Count()));
    for (int index = 0; index < cards.Count(); ++index)
    {
        const TNimbaCard& card = *cards.Items(index);
        // In a reversed exam the learner answers with the card's question, so the choices are
        // drawn from the questions.
        answers.push_back(TextToQt((reversed ? card.Question : card.Answer).Text));
    }
    FChoices = std::make_unique<TAnswerChoices>(std::move(answers), FExams.GetAsk().Answer);
    // A new random value for each exam; AskChoice adds each card's deck index to it, so each card
    // of the exam draws with its own seed.
    FSeed = QRandomGenerator::global()->generate64() ^ std::uint64_t(exam.GetCardCount());
    if (FChoices->CanChoose())
        return;
    // When the deck's answers cannot make a choice, the whole exam is asked by showing, and the
    // notice waits until the first question.
    FChoices.reset();
    FMode = TAskMode::Show;
    FTellFallback = true;
}

void TExamAsker::ExamEnded(const TExam&)
{
    Reset();
}

void TExamAsker::CardChanged(const TExam&)
{
    Reset();
}

void TExamAsker::Reset()
{
    FState = TState::Showing;
    FGrade = TExamGrade::None;
    FDraw = {};
    FView.StopAsking();
}

void TExamAsker::QuestionShown(const TExam& exam)
{
    // Told with the first card, after the messages of the start are cleared.
    if (FTellFallback)
    {
        FView.AddMessage(TextFromQt(TAnswerChoices::FallbackMessage));
        // The notice is given only once for each exam.
        FTellFallback = false;
    }
    const TExamCard& card = exam.GetCard();
    const QString answer = TextToQt(card.GetAnswer().Text);
    // A card whose answer cannot be typed stays in Showing, so Proceed returns false for it.
    if (FMode == TAskMode::Show || !TAnswerCheck::CanType(answer))
        return;
    if (FMode == TAskMode::Choose)
    {
        if (AskChoice(answer, card.DeckIndex))
            FState = TState::Choosing;
        return;
    }
    FState = TState::Typing;
    FView.AskTyping();
}

bool TExamAsker::AskChoice(const QString& answer, int deckIndex)
{
    // For example, with FSeed 1000 and deck index 7, the draw uses the seed 1007.
    FDraw = FChoices->Draw(answer, FSeed + std::uint64_t(deckIndex));
    if (FDraw.Choices.empty())
        return false;
    std::vector<std::string> texts;
    FView.AddBlankLine();
    for (std::size_t index = 0; index < FDraw.Choices.size(); ++index)
    {
        texts.push_back(TextFromQt(FDraw.Choices[index]));
        // The list is numbered from 1, so choice 0 is shown as "1. ".
        FView.AddMessage(std::to_string(index + 1) + ". ", texts.back());
    }
    FView.AskChoice(texts);
    return true;
}

// The rules may show the answer before the learner gives one: the exam then grades as always.
void TExamAsker::AnswerShown(const TExam&)
{
    // Only a card that is still waiting for an answer stops asking; an answered card keeps its
    // proposed grade.
    if (FState == TState::Typing || FState == TState::Choosing)
    {
        FState = TState::Showing;
        FView.EndAsking();
    }
}

bool TExamAsker::Proceed(TExam& exam)
{
    // A typed card needs two Proceeds: the first checks the answer and reaches Answered, and the
    // second leaves the card with the grade.
    if (FState == TState::Typing)
        Check(exam);
    else if (FState == TState::Answered)
        exam.LeaveCardAs(FGrade);
    else
        return false;
    return true;
}

void TExamAsker::Check(TExam& exam)
{
    const TAnswerCheck check(FExams.GetAsk().Answer);
    const TAnswerResult result =
        check.Check(TextToQt(FView.GetTypedAnswer()), TextToQt(exam.GetCard().GetAnswer().Text));
    Answer(exam, result.Grade);
    // The marked diff is shown only for a wrong answer when something was typed.
    if (result.Grade != TExamGrade::Good && !result.Empty)
        FView.AddMessage("Your answer, marked: ", TextFromQt(result.DiffPlain()));
    FView.AddMessage(TextFromQt(result.Sentence()));
}

void TExamAsker::Choose(TExam& exam, int index)
{
    // A pick that comes while no choice is asked, or that lies outside the drawn list, is ignored.
    if (!CanChoose() || index < 0 || index >= int(FDraw.Choices.size()))
        return;
    const bool right = index == FDraw.Right;
    Answer(exam, right ? TExamGrade::Good : TExamGrade::Again);
    FView.AddMessage("You chose " + std::to_string(index + 1) + ".");
    // This result exists only to phrase the sentence, with the right choice as the whole answer.
    TAnswerResult result;
    result.Grade = right ? TExamGrade::Good : TExamGrade::Again;
    result.WholeAnswer = FDraw.Choices[std::size_t(FDraw.Right)];
    FView.AddMessage(TextFromQt(result.Sentence()));
}

void TExamAsker::Answer(TExam& exam, TExamGrade grade)
{
    // Answered is set before the answer is shown, so AnswerShown finds no asking state and keeps
    // the grade.
    FState = TState::Answered;
    FGrade = grade;
    FView.EndAsking();
    if (exam.CanShowAnswer())
        exam.ShowAnswer();
}
