#pragma once

#include "App_CardKeys.h"
#include "App_ProgressRecord.h"
#include "App_ProgressRecorder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TExam;
class TNimbaDeck;

// How the learner's record is kept; the file handler keeps them beside the exam rules.
struct TProgressOptions
{
    bool Record = true;    // keep the record at all
    bool DueOnly = false;  // exams of what is due
    int NewCards = 20;     // cards without a record an exam of what is due takes on
    int TargetRecall = 90; // percent, 70 to 99

    bool operator==(const TProgressOptions&) const = default;
};

// The learner's record of the open deck as the file handler uses it. The record opens with
// the first deck while it is kept; what went wrong with it is said once, through OnNotice,
// and the exams go on without it.
class TDeckProgress
{
public:
    TDeckProgress(std::string recordFileName, TWallClock clock);
    ~TDeckProgress();
    TDeckProgress(const TDeckProgress&) = delete;
    TDeckProgress& operator=(const TDeckProgress&) = delete;

    std::function<void(const std::string& message)> OnNotice;

    // The open deck, or none; the deck must outlive the exams watched over it.
    void SetDeck(const TNimbaDeck* deck, const std::string& fileName);
    // With the record switched off, nothing is read or written from the next exam on.
    void SetRecording(bool recording);
    // A deck is open and its record can be read and written.
    bool IsKept() const;
    // The record is switched on and has not failed.
    bool CanKeep() const { return FRecording && !FOpenFailed; }

    TProgressCounts Counts(bool reversed) const;
    TDueCards DueCards(bool reversed, int newCards) const;
    // When the first of the deck's recorded cards falls due; none without any.
    std::optional<std::int64_t> NextDue(bool reversed) const;
    // Records the exam's reviews while the record is kept, and counts its result either way.
    std::unique_ptr<TProgressRecorder> Watch(TExam& exam, bool reversed, int targetRecall);
    std::int64_t Now() const { return FClock(); }
    TProgressRecord* GetRecord() const { return FRecord.get(); }

private:
    void OpenRecord();
    void Notice(const std::string& message);

    std::string FRecordFileName;
    TWallClock FClock;
    bool FRecording = true;
    bool FOpenFailed = false;
    // Shared with the recorder of a running exam, which keeps it to the end of that exam.
    std::shared_ptr<TProgressRecord> FRecord;
    std::shared_ptr<const std::vector<TCardKey>> FKeys;
    std::string FDeckFileName;
};
