#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"
#include "App_DueTable.h"
#include "App_ProgressRecord.h"
#include "App_ProgressRecorder.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;
class TExam;
class TNimbaDeck;

// How the learner's record is kept; the file handler keeps them beside the exam rules.
struct TProgressOptions
{
    bool Record = true;    // keep the record at all
    bool DueOnly = false;  // exams of what is due
    int NewCards = 20;     // cards without a record a learning day takes on, in each direction
    int TargetRecall = 90; // percent, 70 to 99
    bool GradeEach = true; // the learner grades each card once its answer shows
    std::string SyncFolder = ""; // keeps the record in step with other machines; empty for none

    bool operator==(const TProgressOptions&) const = default;
};

// The learner's record of the open deck as the file handler uses it. The record opens with
// the first deck while it is kept; what went wrong with it is said once, through OnNotice,
// and the exams go on without it. A deck's keys are made, and a large deck's due table read,
// on a thread of their own, so that opening it waits for neither. The table is kept, and
// mended with each review, so that the counts and an exam of what is due need no pass over
// the record until another copy of the program writes to it.
class TDeckProgress
{
public:
    TDeckProgress(std::string recordFileName, TWallClock clock);
    ~TDeckProgress();
    TDeckProgress(const TDeckProgress&) = delete;
    TDeckProgress& operator=(const TDeckProgress&) = delete;

    std::function<void(const std::string& message)> OnNotice;

    // The open deck, or none; the deck must outlive the exams watched over it.
    void SetDeck(const TNimbaDeck* deck);
    // With the record switched off, nothing is read or written from the next exam on.
    void SetRecording(bool recording);
    // A deck is open and its record can be read and written.
    bool IsKept() const;
    // The record is switched on and has not failed.
    bool CanKeep() const { return FRecording && !FOpenFailed; }

    TProgressCounts Counts(TCardDirection direction) const;
    // Hands the counts to done on this thread: at once for a small deck or one whose table is
    // at hand, else when counted in the background. Dropped when the deck changes or other
    // counts are asked for first.
    void CountLater(TCardDirection direction, std::function<void(const TProgressCounts&)> done);
    // Forgets counts under way, keeping the table they are made from; done is not called.
    void DropCount();
    // Waits for counts under way and hands them over now.
    void Settle();
    // Counts are being made in the background.
    bool IsCounting() const { return FCounting.valid(); }
    // Decks with fewer cards are counted at once.
    int CountAtOnceBelow = 20000;
    // Those due by the end of today, then the new cards the day has left of perDay.
    TDueCards DueCards(TCardDirection direction, int newCardsPerDay);
    TNewCardsToday NewCardsToday(TCardDirection direction, int perDay);
    // The next cards without a record beyond the day's limit, when the learner asks for more.
    static constexpr int MoreNewCardsCount = 10;
    TDueCards MoreNewCards(TCardDirection direction, int count = MoreNewCardsCount);
    // When the first of the deck's recorded cards falls due; none without any.
    std::optional<std::int64_t> NextDue(TCardDirection direction);
    // Records the exam's reviews while the record is kept, and counts its result either way.
    std::unique_ptr<TProgressRecorder> Watch(TExam& exam, TCardDirection direction,
                                             int targetRecall);
    // Hands the deck's keys as they now are to a recorder watching since before an edit.
    void FollowKeys(TProgressRecorder& recorder) const { recorder.SetKeys(FKeys); }
    std::int64_t Now() const { return FClock(); }
    TProgressRecord* GetRecord() const { return FRecord.get(); }
    const std::string& GetRecordFileName() const { return FRecordFileName; }
    // The open deck's card keys, made once in the background when the deck was set; waits
    // for them when they are not ready yet.
    const TSharedKeys& Keys() const { return FKeys.get(); }
    // The same, to wait for on another thread; not valid while no deck is open.
    const TPendingKeys& PendingKeys() const { return FKeys; }

private:
    // A due table with what the record had written when it was read: the writes of others
    // and forgetting by their mark, this program's reviews by how many keys it had written then.
    struct TTableRead
    {
        TDueTable Table;
        std::int64_t Changes;
        std::size_t Written;
    };

    void OpenRecord();
    void ForgetRecord();
    void Notice(const std::string& message);
    void Deliver(int generation);
    // An empty table of that direction, marked with what the record has written so far: the
    // table read after it misses nothing.
    TTableRead Marked(TCardDirection direction) const;
    // The table of that direction has been read, and nothing has changed since that the
    // reviews written do not tell. Raises EError.
    bool IsTableFresh(TCardDirection direction) const;
    // The table of that direction, read again when it is no longer fresh, with this program's
    // own reviews since folded in. Raises EError.
    const TDueTable& WrittenTable(TCardDirection direction) const;
    // The written table with the reviews still waiting to be written folded in as well: a card
    // graded is no longer new and comes back no sooner than a day later. Raises EError.
    const TDueTable& Table(TCardDirection direction) const;
    // The deck's cards first graded since then by reviews still waiting to be written.
    int IntroducedWhileWaiting(TCardDirection direction, std::int64_t since) const;
    bool Adopt(std::optional<TTableRead> read);
    // How many of the deck's cards were first reviewed in the day holding now, read again only
    // when the record has changed since. Raises EError.
    int IntroducedToday(TCardDirection direction, std::int64_t now) const;
    // The deck's keys in key order, taken from the table read before when there is one rather
    // than sorted again.
    std::vector<TOrderedKey> KeyOrder() const;

    std::string FRecordFileName;
    TWallClock FClock;
    bool FRecording = true;
    bool FOpenFailed = false;
    // Shared with the recorder of a running exam, which keeps it to the end of that exam.
    std::shared_ptr<TProgressRecord> FRecord;
    // The way the reviews go into the record, shared in the same way.
    std::shared_ptr<TReviewQueue> FQueue;
    TPendingKeys FKeys; // valid while a deck is open
    std::string FDeckFileName;
    int FCardCount = 0;
    // Counts made in the background reach this thread through the receiver, which drops them
    // when it goes; the generation tells those still wanted from those dropped.
    std::unique_ptr<QObject> FReceiver;
    mutable std::optional<TTableRead> FTable;      // read when first asked for
    mutable std::optional<TDueTable> FWithWaiting; // made again at every ask while reviews wait
    // The cards a day introduced, marked as a table read is: F2 and the lines after an exam ask
    // for them more than once.
    struct TIntroduced
    {
        TCardDirection Direction;
        std::int64_t Since;
        std::int64_t Changes;
        std::size_t Written;
        int Count;
        bool IsSameRead(const TIntroduced& other) const
        {
            return Direction == other.Direction && Since == other.Since &&
                   Changes == other.Changes && Written == other.Written;
        }
    };
    mutable std::optional<TIntroduced> FIntroduced;
    std::future<std::optional<TTableRead>> FCounting;
    TCardDirection FCountingDirection = TCardDirection::Forward;
    std::function<void(const TProgressCounts&)> FCounted;
    int FGeneration = 0;
};
