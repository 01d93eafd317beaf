#pragma once

#include "App_DeckSession.h"
#include "App_ExamPresentation.h"
#include "App_ExamSession.h"
#include "App_Handlers.h"
#include "Tovi_desktop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFileHistory;
class TMainView;
class TNimbaDeck;
class TNimbaEntries;

// The front of the open deck and its exams: every deck and exam command of the window comes
// here and goes on to the deck session, the exam session or their presentation; it also keeps
// the recent decks and the open dialog.
class TFileHandler : public THandler
{
public:
    // History.ini where UserFileName puts it, unless a test names another file; the learner's
    // record is then Progress.db beside it, else where UserDataFileName puts it. The clock
    // gives the time of reviews, Unix time in milliseconds.
    explicit TFileHandler(TMainView* view, const std::string& historyFileName = std::string(),
                          TWallClock clock = TWallClock());
    ~TFileHandler() override;

    void LoadSettings(TMemIniFile& settings) override;
    void SaveSettings(TMemIniFile& settings) override;

    virtual void Open();
    virtual void OpenFile(const std::string& fileName);
    virtual bool CanOpen() { return true; }
    virtual void Reopen();
    virtual bool CanReopen() { return IsOpen(); }
    virtual void Close();
    virtual bool CanClose() { return IsOpen(); }
    virtual void DropFiles(const std::vector<std::string>& fileNames);
    virtual bool CanDropFiles() { return true; }
    virtual void ShowHistory();
    virtual bool CanShowHistory() { return true; }
    virtual void CopyDataDeck();
    virtual bool CanCopyDataDeck() { return IsOpen(); }
    virtual void CopyDataInformation();
    virtual bool CanCopyDataInformation() { return IsOpen(); }
    virtual void CopyDataCards();
    virtual bool CanCopyDataCards() { return IsOpen(); }
    virtual void CopyDataCurrentCard();
    virtual bool CanCopyDataCurrentCard()
    {
        return IsExamRunning() && Exam().GetCardIndex() < Exam().GetCardCount();
    }
    virtual void CopyMessages();
    virtual bool CanCopyMessages();
    virtual void ShowInformation();
    virtual bool CanShowInformation() { return IsOpen() && !IsExamRunning(); }
    virtual void StartExam();
    virtual bool CanStartExam();
    virtual void StopExam();
    virtual bool CanStopExam() { return IsExamRunning() && Exam().CanStop(); }
    virtual void Proceed();
    virtual bool CanProceed() { return IsExamRunning() && Exam().CanProceed(); }
    virtual void Retry();
    virtual bool CanRetry() { return IsExamRunning() && Exam().CanRetryCard(); }
    virtual void Hint();
    virtual bool CanHint() { return IsExamRunning() && Exam().CanShowHint(); }
    virtual void GoBack();
    virtual bool CanGoBack() { return IsExamRunning() && Exam().CanMoveToPreviousCard(); }
    virtual void GoForward();
    virtual bool CanGoForward() { return IsExamRunning() && Exam().CanMoveToNextCard(); }
    virtual void SetExamRules(const TExamRules& rules);
    virtual bool CanSetExamRules() { return !IsExamRunning(); }
    virtual void EditExamRules();
    virtual bool CanEditExamRules() { return !IsExamRunning(); }
    virtual bool IsOpen() { return FDeck.IsOpen(); }
    virtual bool IsExamRunning() { return FExams.IsRunning(); }
    // An exam over the cards retried in the exam just ended.
    virtual void RepeatRetriedCards();
    virtual bool CanRepeatRetriedCards() { return CanStartExam() && FExams.HasRetriedCards(); }
    virtual void SetProgressOptions(const TProgressOptions& options);
    virtual bool CanSetProgressOptions() { return true; }
    // "Due Cards Only" may be switched: no exam runs and the record is kept.
    virtual bool CanSetDueOnly() { return !IsExamRunning() && FDeck.Progress().CanKeep(); }
    // One of the four choices of "Choose among four", by its index from 0.
    void Choose(int index);
    bool CanChoose() { return IsExamRunning() && FPresentation.Asker().CanChoose(); }
    // Reads the side of the card shown last aloud.
    void ReadCard();
    bool CanReadCard() { return IsExamRunning() && FPresentation.Reader().CanRepeat(Exam()); }
    void SetAskOptions(const TAskOptions& ask);
    bool CanSetAskOptions() { return !IsExamRunning(); }

    // The grade chosen, 1 Again to 4 Easy, for the card whose answer shows, while the exam
    // has the learner grade each card.
    void GradeCard(int grade);
    bool CanGradeCard() { return IsExamRunning() && FExams.CanGradeCard(); }
    // What that grade would give the card ("Good: 9 days"); empty while it cannot be given.
    std::string GradeLabel(int grade) const { return FPresentation.GradeLabel(grade); }

    const std::string& GetFileName() const { return FFileName; }
    const TExamRules& GetExamRules() const { return FExams.GetRules(); }
    const TProgressOptions& GetProgressOptions() const { return FExams.GetOptions(); }
    const TAskOptions& GetAskOptions() const { return FExams.GetAsk(); }
    const TDeckProgress& GetProgress() const { return FDeck.Progress(); }
    TFileHistory& GetFileHistory() const { return *FFileHistory; }
    const TNimbaDeck* GetDeck() const { return FDeck.GetDeck(); }
    const TExam* GetExam() const { return FExams.GetExam(); }
    const TFileDialogRequest& GetOpenDialog() const { return FOpenDialog; }

    // The sessions behind this front, for the features that change the deck.
    TDeckSession& DeckSession() { return FDeck; }
    TExamSession& ExamSession() { return FExams; }

    void SetFileName(const std::string& fileName);
    void OpenPageFile(const std::string& fileName);

private:
    // Puts the deck text of whatever the function writes into a fresh section list on the
    // clipboard.
    void CopyData(const std::function<void(TNimbaEntries&)>& write);
    TExam& Exam() const { return *FExams.GetExam(); }
    // The table's fields, filled from the sessions and handed back to them.
    struct TSettingFields;
    std::vector<TSetting> SettingsTable(TSettingFields& fields);

    std::string FFileName; // as shown in the caption and the history
    std::unique_ptr<TFileHistory> FFileHistory;
    TDeckSession FDeck;
    // Told by the exam session, which is made after it and goes before it.
    TExamPresentation FPresentation;
    TExamSession FExams;
    TMainView* FView;
    TFileDialogRequest FOpenDialog{.Title = "Open",
                                   .Filter = "Text (*.txt)|*.txt|All (*.*)|*.*",
                                   .FilterIndex = 1,
                                   .FileName = {},
                                   .MustExist = true,
                                   .OverwritePrompt = false};
};
