#pragma once

#include "App_DeckProgress.h"
#include "App_Exams.h"
#include "App_Handlers.h"
#include "App_PreparedExamCards.h"
#include "Tovi_desktop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFileHistory;
class TMainView;
class TNimbaDeck;
class TNimbaEntries;

// Owns the open deck and the running exam, and presents the exam in the main window.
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
    virtual bool CanOpen();
    virtual void Reopen();
    virtual bool CanReopen();
    virtual void Close();
    virtual bool CanClose();
    virtual void DropFiles(const std::vector<std::string>& fileNames);
    virtual bool CanDropFiles();
    virtual void ShowHistory();
    virtual bool CanShowHistory();
    virtual void CopyDataDeck();
    virtual bool CanCopyDataDeck();
    virtual void CopyDataInformation();
    virtual bool CanCopyDataInformation();
    virtual void CopyDataCards();
    virtual bool CanCopyDataCards();
    virtual void CopyDataCurrentCard();
    virtual bool CanCopyDataCurrentCard();
    virtual void CopyMessages();
    virtual bool CanCopyMessages();
    virtual void ShowInformation();
    virtual bool CanShowInformation();
    virtual void StartExam();
    virtual bool CanStartExam();
    virtual void StopExam();
    virtual bool CanStopExam();
    virtual void Proceed();
    virtual bool CanProceed();
    virtual void Retry();
    virtual bool CanRetry();
    virtual void Hint();
    virtual bool CanHint();
    virtual void GoBack();
    virtual bool CanGoBack();
    virtual void GoForward();
    virtual bool CanGoForward();
    virtual void SetExamRules(const TExamRules& rules);
    virtual bool CanSetExamRules();
    virtual void EditExamRules();
    virtual bool CanEditExamRules();
    virtual bool IsOpen();
    virtual bool IsExamRunning();
    // An exam over the cards retried in the exam just ended.
    virtual void RepeatRetriedCards();
    virtual bool CanRepeatRetriedCards();
    virtual void SetProgressOptions(const TProgressOptions& options);
    virtual bool CanSetProgressOptions();
    // "Due Cards Only" may be switched: no exam runs and the record is kept.
    virtual bool CanSetDueOnly();

    const std::string& GetFileName() const { return FFileName; }
    const TExamRules& GetExamRules() const { return FExamRules; }
    const TProgressOptions& GetProgressOptions() const { return FProgressOptions; }
    const TDeckProgress& GetProgress() const { return *FProgress; }
    TFileHistory& GetFileHistory() const { return *FFileHistory; }
    const TNimbaDeck* GetDeck() const { return FDeck.get(); }
    const TExam* GetExam() const { return FExam.get(); }
    const TFileDialogRequest& GetOpenDialog() const { return FOpenDialog; }

    void SetFileName(const std::string& fileName);
    void OpenPageFile(const std::string& fileName);

private:
    // Puts the deck text of whatever the function writes into a fresh section list on the
    // clipboard.
    void CopyData(const std::function<void(TNimbaEntries&)>& write);
    // Starts an exam over the deck's cards, or over those at the positions given.
    void RunExam(const std::vector<int>* selection);
    void ShowNothingDue();
    void ShowExamResult();
    void ShowCounts();
    void BindExamEvents(TExam& exam);
    void ExamStart();
    void ExamEnd();
    void ExamCardChange();
    void ExamQuestion();
    void ExamHint();
    void ExamAnswer();
    void ExamTimeUp();

    std::string FFileName;
    std::unique_ptr<TFileHistory> FFileHistory;
    std::unique_ptr<TNimbaDeck> FDeck;
    TPreparedExamCards FPreparedCards; // of FDeck, so after it: it goes first
    std::unique_ptr<TExam> FExam;
    TExamRules FExamRules = TExamRules::Defaults();
    TProgressOptions FProgressOptions;
    std::unique_ptr<TDeckProgress> FProgress;
    std::unique_ptr<TProgressRecorder> FRecorder;
    std::vector<int> FRetriedCards; // deck positions retried in the exam just ended
    TMainView* FView;
    TFileDialogRequest FOpenDialog;
};
