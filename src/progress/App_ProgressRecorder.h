#pragma once

#include "App_CardKeys.h"
#include "App_Exams.h"
#include "App_Fsrs.h"
#include "App_ProgressRecord.h"
#include "App_ReviewQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Unix time in milliseconds.
using TWallClock = std::function<std::int64_t()>;

// What one exam came to: the reviews still standing once it ended, a card counted by how it
// was first graded.
struct TExamResult
{
    int Answered = 0;
    int KnownAtOnce = 0;
    int Retried = 0;
    int WithHint = 0;
    std::int64_t Time = 0;         // milliseconds from the start to the end
    std::vector<int> RetriedCards; // deck positions, in the order first retried
    std::vector<std::int64_t> Due; // when each card answered and recorded falls due next
};

// Watches one exam: each card it leaves graded is one review, handed to the record's queue
// at once; Go Back takes back the review made when that card was left. Without a queue (the
// learner's record switched off or not to be had) it only counts. It never raises into the
// exam: the queue says what fails.
class TProgressRecorder : public TExamSubscriber
{
public:
    TProgressRecorder(std::shared_ptr<TReviewQueue> queue, TPendingKeys keys,
                      std::string deckFileName, bool reversed, TFsrs fsrs, TWallClock clock);

    // Subscribes to the exam, which must not outlive the recorder.
    void Watch(TExam& exam);
    TExamResult Result() const;
    bool HasReviews() const;

private:
    // One card left, in the order the exam keeps them for Go Back.
    struct TLeft
    {
        int DeckIndex;
        TExamGrade Grade;
        std::optional<TReviewQueue::TTicket> Review;
    };

    void CardLeft(const TExam& exam, const TExamCard& card) override;
    void CardReturned(const TExam& exam, const TExamCard& card) override;

    std::shared_ptr<TReviewQueue> FQueue;
    TPendingKeys FKeys; // waited for when the first card is left, not when the exam starts
    std::string FDeckFileName;
    bool FReversed;
    TFsrs FFsrs;
    TWallClock FClock;
    std::int64_t FStartedAt;
    std::vector<TLeft> FLeft;
};

// The lines that tell the learner how the exam went, when anything was reviewed: answered,
// known, retried, hinted; the time taken; when the next reviews fall, counted from now.
std::vector<std::string> ExamResultLines(const TExamResult& result, std::int64_t now);

// "12 cards due today, 30 new."
std::string ProgressCountsLine(const TProgressCounts& counts);

// When the next card falls due, counted from now: "tomorrow", "in 3 days".
std::string DueText(std::int64_t due, std::int64_t now);
