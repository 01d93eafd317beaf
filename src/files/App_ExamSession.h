#pragma once

#include "App_AskOptions.h"
#include "App_DeckProgress.h"
#include "App_Exams.h"
#include "App_ProgressRecorder.h"
#include "Tovi_settingstable.h"

#include <memory>
#include <vector>

class TDeckSession;
class TExamFrontEnd;

// The exams over the open deck: their rules and progress options, the running exam and its
// recorder, the exam cards made ahead and the cards retried in the exam just ended. It writes
// nothing to the window: the front end subscribes to every exam it builds.
class TExamSession : private TExamSubscriber
{
public:
    TExamSession(TDeckSession& deck, TExamFrontEnd& frontEnd);
    ~TExamSession() override;
    TExamSession(const TExamSession&) = delete;
    TExamSession& operator=(const TExamSession&) = delete;

    // Where the rules and the progress options are kept in the settings, with their ranges.
    static std::vector<TSetting> RulesSettings(TExamRules& rules);
    static std::vector<TSetting> ProgressSettings(TProgressOptions& options);

    const TExamRules& GetRules() const { return FRules; }
    // The way the rules ask the cards, as the record keeps their progress.
    TCardDirection Direction() const { return DirectionOf(FRules.Reverse); }
    void SetRules(const TExamRules& rules) { FRules = rules; }
    const TAskOptions& GetAsk() const { return FAsk; }
    // From the next exam on.
    void SetAsk(const TAskOptions& ask) { FAsk = ask; }
    const TProgressOptions& GetOptions() const { return FOptions; }
    // A running exam keeps recording as it started; the options apply from the next exam on.
    void SetOptions(const TProgressOptions& options);
    // Whether an exam takes only what is due: Due Cards Only and a record to say what is.
    bool IsDueOnly() const;

    // A deck opened: no card of it was retried yet.
    void DeckOpened();
    // Drops the ended exam and the retried cards: they refer to the deck.
    void DeckClosing();

    // The deck's cards changed (moved[position before] is each card's position now, -1 when
    // it went; edited the card there now, or -1): the exams and the retried cards follow, the
    // recorder takes the new keys, and a running exam shows its card again when that was
    // edited or the count changed. A card deleted leaves the running exam; one added joins
    // the next.
    void CardsChanged(const std::vector<int>& moved, int edited);

    // Over the whole deck, or what is due and new when Due Cards Only holds.
    void Start();
    // Over the cards retried in the exam just ended.
    void RepeatRetriedCards();
    void Stop();
    bool IsRunning() const;
    bool HasRetriedCards() const { return !FRetriedCards.empty(); }
    // Whether the running exam has the learner grade each card, as its options said at its
    // start.
    bool GradesEachCard() const { return IsRunning() && FGradeEach; }
    // The grade chosen for the card whose answer shows.
    void GradeCard(TExamGrade grade);
    bool CanGradeCard() const { return GradesEachCard() && FExam->CanGradeCard(); }
    // What each grade would give the current card, from its record before the grade.
    TGradeLabels Labels() const;

    // The present exam, running or ended; null before the first and after a drop.
    TExam* GetExam() const { return FExam.get(); }
    // How the exam just ended went.
    const TExamResult& GetResult() const { return FResult; }
    bool HasReviews() const { return FRecorder && FRecorder->HasReviews(); }

private:
    void Run(const std::vector<int>* selection);
    // The window shows the running exam's card again as it now is, in the step it has reached.
    void ShowCardAgain();
    // Once the day's new cards are used up, asks whether to learn the next few anyway.
    void OfferMoreNewCards(const TNewCardsToday& today);
    std::unique_ptr<TExam> Build(const std::vector<int>* selection);
    void ExamEnded(const TExam& exam) override;

    TDeckSession& FDeck;
    TExamFrontEnd& FFrontEnd;
    TExamRules FRules = TExamRules::Defaults();
    TProgressOptions FOptions;
    TAskOptions FAsk;
    // Before the exam, so that it goes after it: the exam tells it until the end.
    std::unique_ptr<TProgressRecorder> FRecorder;
    std::unique_ptr<TExam> FExam;
    TExamResult FResult;
    std::vector<int> FRetriedCards; // deck positions retried in the exam just ended
    bool FGradeEach = false;        // as the running exam started
};
