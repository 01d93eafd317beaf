/*
 * Keeps the learner's reviews and take-backs in a deque, in the order given, and writes them to a
 * shared record from the front. A failed write stays at the front, along with everything behind
 * it, and a single-shot timer calls WriteWaiting again. Each ticket maps to the TRecordedReview
 * returned once it is written, and a later take-back passes that to Undo. Failed stays silent on a
 * lock, says any other failure once, and may set a damaged file aside; Restarted then drops
 * whatever referred to the old file.
 */
#include "App_ReviewQueue.h"

#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

TReviewQueue::TReviewQueue(std::shared_ptr<TProgressRecord> record)
    : FRecord(std::move(record)), FRetry(std::make_unique<QTimer>())
{
    // A short lock wait, so that a write made from the window fails fast and is retried from the
    // timer instead.
    FRecord->SetLockWait(LockWait);
    FRetry->setSingleShot(true);
    FRetry->setInterval(RetryInterval);
    // The timer is owned by the queue and is destroyed with it, so the callback never outlives
    // this.
    QObject::connect(FRetry.get(), &QTimer::timeout, [this] { WriteWaiting(); });
}

TReviewQueue::~TReviewQueue()
{
    if (FWaiting.empty())
        return;
    // The last try waits longer for the lock, because nothing will retry after the queue is gone.
    FRecord->SetLockWait(FinalLockWait);
    // Both callbacks are cleared, so the final writes call neither; what cannot be written is
    // reported on standard error instead.
    OnNotice = nullptr;
    OnRestart = nullptr;
    if (!WriteWaiting())
        std::fprintf(stderr, "orvanta: %zu reviews could not be written to %s and are lost.\n",
                     FWaiting.size(), FRecord->GetFileName().c_str());
}

TReviewQueue::TTicket TReviewQueue::Add(TPendingReview review)
{
    // Tickets start at 1 and only increase, so a ticket is never reused.
    const TTicket ticket = FNextTicket++;
    FWaiting.push_back({ticket, false, std::move(review)});
    // The review is written at once only if every write ahead of it succeeds; otherwise it waits
    // its turn.
    WriteWaiting();
    return ticket;
}

void TReviewQueue::TakeBack(TTicket ticket)
{
    // Only a waiting review write matches, never a waiting take-back with the same ticket.
    const auto waiting = std::find_if(FWaiting.begin(), FWaiting.end(),
                                      [ticket](const TWrite& write)
                                      { return write.Ticket == ticket && !write.TakeBack; });
    if (waiting != FWaiting.end())
    {
        // A dropped review never reaches the record, and Recorded keeps returning none for its
        // ticket.
        FWaiting.erase(waiting);
        return;
    }
    // An unknown ticket, or one already taken back or cleared by a restart, needs nothing more.
    if (FRecorded.count(ticket) == 0)
        return;
    // The take-back goes to the back of the queue, so it runs after every write given before it.
    FWaiting.push_back({ticket, true, {}});
    WriteWaiting();
}

std::optional<TRecordedReview> TReviewQueue::Recorded(TTicket ticket) const
{
    const auto found = FRecorded.find(ticket);
    if (found == FRecorded.end())
        return std::nullopt;
    return found->second;
}

std::vector<TPendingReview> TReviewQueue::WaitingReviews(TCardDirection direction) const
{
    std::vector<TPendingReview> reviews;
    for (const TWrite& write : FWaiting)
    {
        if (!write.TakeBack && write.Review.Direction == direction)
            reviews.push_back(write.Review);
    }
    return reviews;
}

bool TReviewQueue::WriteWaiting()
{
    while (!FWaiting.empty())
    {
        try
        {
            // Checked before the write, which would otherwise go into the damaged file.
            if (FRecord->SetAsideWhenDamaged(false))
            {
                Restarted();
                continue;
            }
            Write(FWaiting.front());
        }
        catch (const EProgressError& error)
        {
            Failed(error);
            // An active timer is not restarted, so at most one retry is pending.
            if (!FRetry->isActive())
                FRetry->start();
            return false;
        }
        // The write leaves the queue only after it succeeds, which keeps the order of the writes.
        FWaiting.pop_front();
        // After a success, the next failure is said again.
        FFailureSaid = false;
    }
    return true;
}

void TReviewQueue::Write(const TWrite& write)
{
    if (write.TakeBack)
    {
        // Undo runs before the entry is erased, so an Undo that throws leaves the ticket in place
        // for the retry. The entry exists because only tickets found in FRecorded are queued as
        // take-backs, and Restarted removes those when it clears the map.
        FRecord->Undo(FRecorded.at(write.Ticket));
        FRecorded.erase(write.Ticket);
        return;
    }
    const TPendingReview& review = write.Review;
    // Kept so that a later TakeBack can pass exactly this review to Undo.
    FRecorded[write.Ticket] =
        FRecord->Review(review.Key, review.Direction, review.Grade, review.Time, review.Duration,
                        review.Deck, review.Fsrs);
}

// A lock held by another copy only makes the write wait; anything else is said once, and a
// file damaged under the program is set aside so that the writes can go on in a new one.
void TReviewQueue::Failed(const EProgressError& error)
{
    // A lock held elsewhere is not reported; the retry timer keeps trying.
    if (error.Code == SQLITE_BUSY)
        return;
    bool restarted = false;
    try
    {
        // When setting the file aside also fails, that failure is said in place of the original
        // error, and still only once.
        restarted = FRecord->SetAsideWhenDamaged(true);
    }
    catch (const EProgressError& setAside)
    {
        if (!FFailureSaid && OnNotice)
            OnNotice(setAside.Message());
        FFailureSaid = true;
        return;
    }
    if (restarted)
    {
        Restarted();
        return;
    }
    if (!FFailureSaid && OnNotice)
        OnNotice(error.Message());
    FFailureSaid = true;
}

// A review taken back in the old file has nothing to take back in the new one.
void TReviewQueue::Restarted()
{
    // Every ticket written to the old file is forgotten, so Recorded returns none for it and
    // TakeBack ignores it.
    FRecorded.clear();
    std::erase_if(FWaiting, [](const TWrite& write) { return write.TakeBack; });
    if (OnRestart)
        OnRestart();
    if (OnNotice)
        OnNotice(FRecord->GetNotice());
}
