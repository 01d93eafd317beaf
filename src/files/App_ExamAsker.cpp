#include "App_ExamAsker.h"

#include "App_Cards.h"
#include "App_DeckSession.h"
#include "App_ExamSession.h"
#include "App_Views.h"

#include <QRandomGenerator>

namespace
{
QString PageText(const TNimbaPage& page)
{
    const std::string_view text = page.Text;
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

TExamAsker::TExamAsker(TMainView& view, TDeckSession& deck, TExamSession& exams)
    : FView(view), FDeck(deck), FExams(exams)
{
}

TExamAsker::~TExamAsker() = default;

void TExamAsker::ExamStarted(const TExam& exam)
{
    Reset();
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
        answers.push_back(PageText(reversed ? card.Question : card.Answer));
    }
    FChoices = std::make_unique<TAnswerChoices>(std::move(answers), FExams.GetAsk().Answer);
    FSeed = QRandomGenerator::global()->generate64() ^ std::uint64_t(exam.GetCardCount());
    if (FChoices->CanChoose())
        return;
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
        FView.AddMessage(TAnswerChoices::FallbackMessage.toStdString());
        FTellFallback = false;
    }
    const TExamCard& card = exam.GetCard();
    const QString answer = PageText(card.GetAnswer());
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
    FDraw = FChoices->Draw(answer, FSeed + std::uint64_t(deckIndex));
    if (FDraw.Choices.empty())
        return false;
    std::vector<std::string> texts;
    FView.AddBlankLine();
    for (std::size_t index = 0; index < FDraw.Choices.size(); ++index)
    {
        texts.push_back(FDraw.Choices[index].toStdString());
        FView.AddMessage(std::to_string(index + 1) + ". ", texts.back());
    }
    FView.AskChoice(texts);
    return true;
}

// The rules may show the answer before the learner gives one: the exam then grades as always.
void TExamAsker::AnswerShown(const TExam&)
{
    if (FState == TState::Typing || FState == TState::Choosing)
    {
        FState = TState::Showing;
        FView.EndAsking();
    }
}

bool TExamAsker::Proceed(TExam& exam)
{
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
    const TAnswerResult result = check.Check(QString::fromStdString(FView.GetTypedAnswer()),
                                             PageText(exam.GetCard().GetAnswer()));
    Answer(exam, result.Grade);
    if (result.Grade != TExamGrade::Good && !result.Empty)
        FView.AddMessage("Your answer, marked: ", result.DiffPlain().toStdString());
    FView.AddMessage(result.Sentence().toStdString());
}

void TExamAsker::Choose(TExam& exam, int index)
{
    if (!CanChoose() || index < 0 || index >= int(FDraw.Choices.size()))
        return;
    const bool right = index == FDraw.Right;
    Answer(exam, right ? TExamGrade::Good : TExamGrade::Again);
    FView.AddMessage("You chose " + std::to_string(index + 1) + ".");
    TAnswerResult result;
    result.Grade = right ? TExamGrade::Good : TExamGrade::Again;
    result.WholeAnswer = FDraw.Choices[std::size_t(FDraw.Right)];
    FView.AddMessage(result.Sentence().toStdString());
}

void TExamAsker::Answer(TExam& exam, TExamGrade grade)
{
    FState = TState::Answered;
    FGrade = grade;
    FView.EndAsking();
    if (exam.CanShowAnswer())
        exam.ShowAnswer();
}
