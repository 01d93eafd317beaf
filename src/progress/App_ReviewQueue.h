#pragma once

#include "App_CardDirection.h"
#include "App_Fsrs.h"
#include "App_ProgressRecord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

// A review as the learner gave it, to be written when the record can take it.
struct TPendingReview
{
    TCardKey Key{};
    TCardDirection Direction = TCardDirection::Forward;
    TGrade Grade = TGrade::Good;
    std::int64_t Time = 0;     // when it was graded
    std::int64_t Duration = 0; // milliseconds from question to answer
    std::string Deck;
    TFsrs Fsrs = TFsrs();
};

// The way into the record for the reviews of an exam, in the order they were given. The record
// is asked to wait only a moment for another copy's write lock; a review that finds it locked,
// the disk full or the file failing waits here in memory and is written, in order, from the
// event loop once the record can take it, so that the window never waits on the record. A
// failure is said once until a write succeeds again; a file damaged under the program is set
// aside and said, and the reviews go into a new record. Taking back a review that still waits
// only drops it.
class TReviewQueue
{
public:
    // Milliseconds a write waits for another copy's lock before it is tried again later.
    static constexpr int LockWait = 20;
    // Milliseconds between tries while something waits.
    static constexpr int RetryInterval = 250;
    // Milliseconds the last try, when the queue goes, waits for the lock.
    static constexpr int FinalLockWait = 3000;

    explicit TReviewQueue(std::shared_ptr<TProgressRecord> record);
    // Writes what still waits, waiting a while for a lock; what cannot be written is said on
    // standard error.
    ~TReviewQueue();
    TReviewQueue(const TReviewQueue&) = delete;
    TReviewQueue& operator=(const TReviewQueue&) = delete;

    // A message for the learner: a failure to write, or a record set aside.
    std::function<void(const std::string& message)> OnNotice;
    // The record was set aside and a new one started: what was read of it is stale.
    std::function<void()> OnRestart;

    using TTicket = std::int64_t;
    // Writes the review now when nothing waits before it and the record can take it, else
    // keeps it for later. The ticket names it for Recorded and TakeBack.
    TTicket Add(TPendingReview review);
    // The review is not to be kept: dropped while it waits, else taken back in the record.
    void TakeBack(TTicket ticket);
    // The review as written; none while it waits.
    std::optional<TRecordedReview> Recorded(TTicket ticket) const;
    // How many writes wait.
    std::size_t Waiting() const { return FWaiting.size(); }
    // The reviews in that direction that wait to be written, in the order given.
    std::vector<TPendingReview> WaitingReviews(TCardDirection direction) const;
    // The record written to, for reading a card's state.
    const TProgressRecord& GetRecord() const { return *FRecord; }
    // Tries to write what waits, in order; true when nothing waits any more.
    bool WriteWaiting();

private:
    struct TWrite
    {
        TTicket Ticket;
        bool TakeBack;
        TPendingReview Review;
    };

    // Raises EProgressError.
    void Write(const TWrite& write);
    void Failed(const EProgressError& error);
    void Restarted();

    std::shared_ptr<TProgressRecord> FRecord;
    std::deque<TWrite> FWaiting;
    std::map<TTicket, TRecordedReview> FRecorded;
    TTicket FNextTicket = 1;
    bool FFailureSaid = false;
    std::unique_ptr<QTimer> FRetry;
};
