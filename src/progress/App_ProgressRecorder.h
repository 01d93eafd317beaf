#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"
#include "App_Exams.h"
#include "App_Fsrs.h"
#include "App_GradeLabels.h"
#include "App_ProgressRecord.h"
#include "App_RecordTally.h"
#include "App_ReviewQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Unix time in milliseconds.
using TWallClock = std::function<std::int64_t()>;

// What one exam came to: the reviews still standing once it ended. Cards are counted by
// record (TRecordTally), as the Progress window counts them: by how each was first graded, or
// as retried when it was ever graded Again, and by when its record falls due next.
struct TExamResult
{
    int CardsAnswered = 0;               // deck cards, twins each counted
    TRecordCounts Counts;                // by record
    std::int64_t Time = 0;               // milliseconds from the start to the end
    std::vector<int> RetriedCards;       // deck positions, in the order first retried
    std::optional<std::int64_t> NextDue; // the first of the answered cards' records to fall due
};

// Watches one exam: each card it leaves graded is one review, handed to the record's queue
// at once; Go Back takes back the review made when that card was left. Without a queue (the
// learner's record switched off or not to be had) it only counts. It never raises into the
// exam: the queue says what fails.
class TProgressRecorder : public TExamSubscriber
{
public:
    TProgressRecorder(std::shared_ptr<TReviewQueue> queue, TPendingKeys keys,
                      std::string deckFileName, TCardDirection direction, TFsrs fsrs,
                      TWallClock clock);

    // Subscribes to the exam, which must not outlive the recorder.
    void Watch(TExam& exam);
    TExamResult Result() const;
    bool HasReviews() const;
    // The deck's keys after an edit of the deck, for the cards left from now on.
    void SetKeys(TPendingKeys keys) { FKeys = std::move(keys); }
    // What each grade would give the card at that deck position now, from its record as it
    // stands; as for a new card when the record is not kept or cannot be read.
    TGradeLabels Labels(int deckIndex) const;

private:
    // One card left, in the order the exam keeps them for Go Back, with the key it had then.
    struct TLeft
    {
        const TExamCard* Card;
        TCardKey Key;
        TExamGrade Grade;
        std::optional<TReviewQueue::TTicket> Review;
    };

    void CardLeft(const TExam& exam, const TExamCard& card) override;
    void CardReturned(const TExam& exam, const TExamCard& card) override;
    // The card's record key; a made-up one, by deck position, when no keys were to be had.
    TCardKey KeyOf(int deckIndex) const;

    std::shared_ptr<TReviewQueue> FQueue;
    TPendingKeys FKeys; // waited for when the first card is left, not when the exam starts
    std::string FDeckFileName;
    TCardDirection FDirection;
    TFsrs FFsrs;
    TWallClock FClock;
    std::int64_t FStartedAt;
    std::vector<TLeft> FLeft;
};

// The lines that tell the learner how the exam went, when anything was reviewed: answered, by
// grade; the time taken; when the next reviews fall, counted from now.
std::vector<std::string> ExamResultLines(const TExamResult& result, std::int64_t now);

// The learning day a due time falls in relative to now's, as TRecordTally counts it, by the
// record's own days (04:00 local time).
int DueDayFrom(std::int64_t now, std::int64_t due);

// "12 cards due today, 30 new."
std::string ProgressCountsLine(const TProgressCounts& counts);

// What the day's new cards come to: "New cards today: 5 of 20 left."
std::string NewCardsLine(const TNewCardsToday& today);

// What F2 says when an exam of what is due finds nothing: "No card is due now. The next one is
// due tomorrow." and, once the day's new cards are used up, "Today's 20 new cards are used up;
// 20 come tomorrow."
std::string NothingDueText(std::optional<std::int64_t> next, std::int64_t now,
                           const TNewCardsToday& today);

// The offer of more new cards than the day's limit: "More new cards today learns the next 10."
std::string MoreNewCardsText(int count);

// When the next card falls due, counted from now: "tomorrow", "in 3 days".
std::string DueText(std::int64_t due, std::int64_t now);
