/*
 * Runs exams over the open deck and keeps the cards that were retried. Start picks either the
 * whole deck or what is due and new. Run drops the previous exam, builds a new one with a recorder
 * watching it, and subscribes this session before the front end. When the deck is edited,
 * CardsChanged remaps the retried positions and the running exam, and shows the current card again
 * when needed. ExamEnded stores the result and the retried cards before the front end hears that
 * the exam ended.
 */
#include "App_ExamSession.h"

#include "App_Cards.h"
#include "App_DeckSession.h"
#include "App_ExamFrontEnd.h"
#include "Tovi_desktop.h"

namespace
{
const char* const RulesSection = "FileHandler.ExamRules";
const char* const ProgressSection = "FileHandler.Progress";
} // namespace

TExamSession::TExamSession(TDeckSession& deck, TExamFrontEnd& frontEnd)
    : FDeck(deck), FFrontEnd(frontEnd)
{
}

TExamSession::~TExamSession() = default;

std::vector<TSetting> TExamSession::RulesSettings(TExamRules& rules)
{
    // Each entry binds a settings key to a field of the given rules, so the rules must outlive any
    // use of the returned list.
    return {{RulesSection, "Shuffle", &rules.Shuffle},
            {RulesSection, "Reverse", &rules.Reverse},
            {RulesSection, "AutoHint", &rules.AutoHint},
            {RulesSection, "AutoAnswer", &rules.AutoAnswer},
            {RulesSection, "LimitTime", &rules.LimitTime},
            {RulesSection, "TimeLimit", &rules.TimeLimit},
            {RulesSection, "ChargeRetry", &rules.ChargeRetry},
            {RulesSection, "RetryInterval", &rules.RetryInterval}};
}

std::vector<TSetting> TExamSession::ProgressSettings(TProgressOptions& options)
{
    return {{ProgressSection, "Record", &options.Record},
            {ProgressSection, "DueOnly", &options.DueOnly},
            {ProgressSection, "GradeEachCard", &options.GradeEach},
            {ProgressSection, "NewCards", &options.NewCards},
            {ProgressSection, "TargetRecall", &options.TargetRecall, 70, 99},
            {ProgressSection, "SyncFolder", &options.SyncFolder}};
}

void TExamSession::SetOptions(const TProgressOptions& options)
{
    FOptions = options;
    // Recording and the sync folder take effect on the deck at once; only the exam options wait
    // for the next exam.
    FDeck.Progress().SetRecording(options.Record);
    FDeck.SetSync(options.SyncFolder, options.TargetRecall);
}

bool TExamSession::IsDueOnly() const
{
    return FOptions.DueOnly && FDeck.Progress().IsKept();
}

void TExamSession::DeckOpened()
{
    // Retried cards are deck positions, and in another deck those positions mean other cards.
    FRetriedCards.clear();
}

void TExamSession::DeckClosing()
{
    // The exam is dropped before its recorder, as Run does.
    FExam.reset();
    FRecorder.reset();
    FRetriedCards.clear();
}

void TExamSession::CardsChanged(const std::vector<int>& moved, int edited)
{
    std::vector<int> retried;
    // For example, retried {4, 9} with moved[4] = 3 and moved[9] = -1 becomes {3}.
    for (const int position : FRetriedCards)
        if (const int now = moved[static_cast<std::size_t>(position)]; now >= 0)
            retried.push_back(now);
    FRetriedCards = std::move(retried);
    if (!FExam)
        return;
    // moved has one entry for each card before the edit, so a size that differs from the deck's
    // count now means cards were added or removed.
    const bool countChanged = static_cast<int>(moved.size()) != FDeck.GetDeck()->Cards().Count();
    const bool running = IsRunning();
    // The shown card is taken before the exam follows the move. It is null when no exam is running
    // or the exam is past its last card.
    const TExamCard* shown =
        running && FExam->GetCardIndex() < FExam->GetCardCount() ? &FExam->GetCard() : nullptr;
    FExam->CardsMoved(moved);
    FDeck.Progress().FollowKeys(*FRecorder);
    if (!running || !shown || shown->DeckIndex < 0)
        return; // the exam showed the next card itself
    // The card is shown again when the count changed, since "Card x of y" may change, or when this
    // very card was edited.
    if (countChanged || shown->DeckIndex == edited)
        ShowCardAgain();
}

void TExamSession::ShowCardAgain()
{
    const TExamCard& card = FExam->GetCard();
    // The steps are replayed to the front end in the exam's order. Only the front end hears them,
    // not the exam's other subscribers.
    FFrontEnd.CardChanged(*FExam);
    FFrontEnd.QuestionShown(*FExam);
    if (card.Outcome.HintShown)
        FFrontEnd.HintShown(*FExam);
    if (card.Outcome.AnswerShown)
        FFrontEnd.AnswerShown(*FExam);
}

void TExamSession::Start()
{
    if (!IsDueOnly())
    {
        Run(nullptr);
        return;
    }
    const TDueCards cards = FDeck.Progress().DueCards(Direction(), FOptions.NewCards);
    std::vector<int> selection = cards.Due;
    // Due cards come first, then new ones.
    selection.insert(selection.end(), cards.New.begin(), cards.New.end());
    if (selection.empty())
    {
        const TNewCardsToday today = FDeck.Progress().NewCardsToday(Direction(), FOptions.NewCards);
        FFrontEnd.ShowNothingDue(today);
        OfferMoreNewCards(today);
    }
    else
        Run(&selection);
}

void TExamSession::OfferMoreNewCards(const TNewCardsToday& today)
{
    // More new cards are offered only once today's allowance is used up.
    if (today.Left > 0)
        return;
    const std::vector<int> more = FDeck.Progress().MoreNewCards(Direction()).New;
    if (more.empty() || !Desktop().Confirm(MoreNewCardsText(static_cast<int>(more.size()))))
        return;
    Run(&more);
}

void TExamSession::GradeCard(TExamGrade grade)
{
    // An exam must exist.
    FExam->GradeCard(grade);
}

TGradeLabels TExamSession::Labels() const
{
    return FRecorder->Labels(FExam->GetCard().DeckIndex);
}

void TExamSession::RepeatRetriedCards()
{
    // A copy, because ExamEnded replaces FRetriedCards while the new exam is built from this
    // selection.
    const std::vector<int> selection = FRetriedCards;
    Run(&selection);
}

void TExamSession::Run(const std::vector<int>* selection)
{
    FDeck.Progress().DropCount();
    // The previous exam is dropped before its recorder.
    FExam.reset();
    FRecorder.reset();
    std::unique_ptr<TExam> exam = Build(selection);
    FRecorder = FDeck.Progress().Watch(*exam, Direction(), FOptions.TargetRecall);
    // Captured at the start, so a later change of options leaves the running exam as it began.
    FGradeEach = FOptions.GradeEach;
    // The session subscribes before the front end, so ExamEnded here stores the result before the
    // front end tells it.
    exam->Subscribe(*this);
    FFrontEnd.Listen(*exam);
    // The exam is stored before Start, so callbacks made during Start already see it through
    // IsRunning and GetExam.
    FExam = std::move(exam);
    try
    {
        FExam->Start();
    }
    catch (...)
    {
        // A failed start drops the exam but keeps its recorder, then rethrows the error.
        FExam.reset();
        throw;
    }
}

std::unique_ptr<TExam> TExamSession::Build(const std::vector<int>* selection)
{
    const TNimbaCards& cards = FDeck.GetDeck()->Cards();
    if (selection)
        return std::make_unique<TExam>(cards, FRules, *selection);
    return std::make_unique<TExam>(cards, FRules);
}

void TExamSession::Stop()
{
    // An exam must exist; after Stop it is dropped, and GetExam returns null.
    FExam->Stop();
    FExam.reset();
}

bool TExamSession::IsRunning() const
{
    return FExam && FExam->IsStarted() && !FExam->IsEnded();
}

// Before the front end hears of the end, so that it can tell the result.
void TExamSession::ExamEnded(const TExam&)
{
    // The result comes from the recorder that watched this exam.
    FResult = FRecorder->Result();
    FRetriedCards = FResult.RetriedCards;
}
