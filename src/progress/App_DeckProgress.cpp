/*
 * Answers the progress queries for one deck: counts, due cards, new cards per day and the next due
 * time. SetDeck starts making the deck's card keys on a thread of their own and opens the record
 * if recording. The queries read a due table cached in FTable: it is read in full when the
 * record's Changes differ from those it was marked with, caught up with entries written since, and
 * overlaid with reviews the queue has not yet written. CountLater reads big decks on another
 * thread and delivers through a queued call to FReceiver, tagged with FGeneration; every other
 * query first calls DropCount, which bumps the generation and waits for any read in progress.
 */
#include "App_DeckProgress.h"

#include "App_Cards.h"
#include "App_Exams.h"
#include "Tovi_wholefiles.h"

#include <QObject>

#include <algorithm>
#include <set>

// The receiver is created on the owner's thread, so the queued Deliver runs there.
TDeckProgress::TDeckProgress(std::string recordFileName, TWallClock clock)
    : FRecordFileName(std::move(recordFileName)), FClock(std::move(clock)),
      FReceiver(std::make_unique<QObject>())
{
}

// The threads read the deck, which the owner frees after this.
TDeckProgress::~TDeckProgress()
{
    // SetDeck waits for both the count and the key thread, so no thread is left reading the deck.
    SetDeck(nullptr);
    ForgetRecord();
}

void TDeckProgress::SetDeck(const TNimbaDeck* deck)
{
    // Waits for any count in progress before its table is dropped.
    DropCount();
    FTable.reset();
    FIntroduced.reset();
    // The key thread reads the old deck: it must finish before the pointer changes.
    if (FKeys.valid())
        FKeys.wait();
    FDeckFileName = deck ? deck->GetFileName() : std::string();
    FCardCount = deck ? deck->Cards().Count() : 0;
    // A null deck leaves FKeys empty, which IsKept takes as not kept.
    FKeys =
        deck ? std::async(
                   std::launch::async, [deck]
                   { return std::make_shared<const std::vector<TCardKey>>(DeckCardKeys(*deck)); })
                   .share()
             : TPendingKeys();
    // OpenRecord returns at once if the record is already open or failed to open.
    if (deck && FRecording)
        OpenRecord();
}

void TDeckProgress::SetRecording(bool recording)
{
    FRecording = recording;
    // Turning recording off drops the record and queue; turning it on again reopens them only when
    // a deck is set.
    if (!FRecording)
    {
        DropCount();
        ForgetRecord();
    }
    else if (FKeys.valid())
        OpenRecord();
}

bool TDeckProgress::IsKept() const
{
    return FRecording && FRecord && FKeys.valid();
}

TProgressCounts TDeckProgress::Counts(TCardDirection direction) const
{
    if (!IsKept())
        return {};
    try
    {
        // Counted against the start of the next day on the clock.
        return Table(direction).Counts(TProgressRecord::NextDayStart(FClock()));
    }
    catch (const EError&)
    {
        // A record that fails to read counts nothing; reviews report their own failure.
        return {};
    }
}

void TDeckProgress::CountLater(TCardDirection direction,
                               std::function<void(const TProgressCounts&)> done)
{
    DropCount();
    std::optional<TTableRead> marked;
    try
    {
        // Small decks and fresh tables are counted at once; only a big deck with a stale table is
        // read in the background.
        if (IsKept() && FCardCount >= CountAtOnceBelow && !IsTableFresh(direction))
            marked = Marked(direction);
    }
    catch (const EError&)
    {
        // Counted at once, as a record that fails to read is: nothing.
    }
    if (!marked)
    {
        done(Counts(direction));
        return;
    }
    // Kept for Deliver, which calls the callback and counts this direction.
    FCounted = std::move(done);
    FCountingDirection = direction;
    // A connection of its own: the record's own one stays free for the reviews meanwhile. What
    // the record had written is taken first, so that whatever is written during the read is
    // read again.
    FCounting = std::async(
        std::launch::async,
        [keys = FKeys, fileName = FRecord->GetFileName(), direction, read = std::move(*marked),
         receiver = FReceiver.get(), generation = FGeneration,
         this]() mutable -> std::optional<TTableRead>
        {
            std::optional<TTableRead> made;
            try
            {
                // The record is read while the keys are still being made and sorted.
                auto order = std::async(std::launch::async,
                                        [&keys] { return TProgressRecord::KeyOrder(*keys.get()); });
                const auto times = TProgressRecord::DueTimes(fileName, direction);
                read.Table = TProgressRecord::DueTable(order.get(), direction, times);
                // The read keeps the mark taken before it.
                made = std::move(read);
            }
            catch (const EError&)
            {
                // As Counts: a record that fails to read counts nothing.
            }
            // Posted even when the read failed, so the callback always runs unless the count was
            // dropped; the generation lets Deliver ignore a post from a dropped count.
            QMetaObject::invokeMethod(
                receiver, [this, generation] { Deliver(generation); }, Qt::QueuedConnection);
            return made;
        });
}

void TDeckProgress::DropCount()
{
    // Any post already queued for the running count is now ignored.
    ++FGeneration;
    if (FCounting.valid())
        Adopt(FCounting.get());
    FCounting = {};
    FCounted = nullptr;
}

void TDeckProgress::Settle()
{
    // Delivers without waiting for the event loop, blocking on the thread if it is still reading.
    Deliver(FGeneration);
}

void TDeckProgress::Deliver(int generation)
{
    // A stale post, or one whose count was already settled.
    if (generation != FGeneration || !FCounting.valid())
        return;
    const bool read = Adopt(FCounting.get());
    FCounting = {};
    // Moved out before the call, so the callback may start another count.
    const auto done = std::move(FCounted);
    FCounted = nullptr;
    // Counts goes through WrittenTable, which reads again if the record changed during the read
    // and catches up what was written.
    done(read ? Counts(FCountingDirection) : TProgressCounts{});
}

bool TDeckProgress::Adopt(std::optional<TTableRead> read)
{
    // Discarded if recording stopped or the record went while reading.
    if (!read || !IsKept())
        return false;
    FTable = std::move(read);
    return true;
}

// A table being read is waited for, not read again; the exam that follows drops the counts.
TDueCards TDeckProgress::DueCards(TCardDirection direction, int newCardsPerDay)
{
    // Done first, since it drops any count; unlike Counts, a failed read here throws to the
    // caller.
    const TNewCardsToday today = NewCardsToday(direction, newCardsPerDay);
    if (!IsKept())
        return {};
    return Table(direction).DueCards(TProgressRecord::NextDayStart(FClock()), today.Left);
}

TDueCards TDeckProgress::MoreNewCards(TCardDirection direction, int count)
{
    DropCount();
    if (!IsKept())
        return {};
    // Nothing is due before the epoch: only the cards without a record are taken.
    return {{}, Table(direction).DueCards(-1, count).New};
}

TNewCardsToday TDeckProgress::NewCardsToday(TCardDirection direction, int perDay)
{
    DropCount();
    // A negative limit counts as 0; with no record nothing counts as introduced and the whole
    // limit is left.
    TNewCardsToday today{std::max(perDay, 0), 0, std::max(perDay, 0), std::max(perDay, 0)};
    if (!IsKept())
        return today;
    try
    {
        const std::int64_t now = FClock();
        const TDueTable& table = Table(direction);
        today.Introduced = IntroducedToday(direction, now);
        today.Left = std::max(0, today.PerDay - today.Introduced);
        const int unseen = table.Counts(TProgressRecord::NextDayStart(now)).New;
        // E.g. a limit of 20 with 5 introduced leaves 15; 40 unseen then give tomorrow min(20, 25)
        // = 20, while 18 unseen give 3.
        today.Tomorrow = std::min(today.PerDay, std::max(0, unseen - today.Left));
    }
    catch (const EError&)
    {
        // As Counts: a record that fails to read limits nothing beyond the limit itself.
    }
    return today;
}

int TDeckProgress::IntroducedToday(TCardDirection direction, std::int64_t now) const
{
    // The cache key: direction, day start, record Changes and written count, with the count filled
    // in below.
    TIntroduced read{direction, TProgressRecord::DayStart(now), FRecord->Changes(),
                     FRecord->Written(direction).size(), 0};
    // Recounted only when any part of the key differs.
    if (!FIntroduced || !FIntroduced->IsSameRead(read))
    {
        read.Count = WrittenTable(direction).CountHeld(
            *Keys(), FRecord->FirstReviewedSince(direction, read.Since));
        FIntroduced = read;
    }
    // Reviews still waiting in the queue are added, since the record does not hold them yet.
    return FIntroduced->Count + IntroducedWhileWaiting(direction, read.Since);
}

std::optional<std::int64_t> TDeckProgress::NextDue(TCardDirection direction)
{
    DropCount();
    if (!IsKept())
        return std::nullopt;
    // The soonest due time in the table, with waiting reviews included.
    return Table(direction).NextDue();
}

TDeckProgress::TTableRead TDeckProgress::Marked(TCardDirection direction) const
{
    // An empty table of the direction, carrying the record's Changes and written count at this
    // moment.
    return {TDueTable(direction, {}, {}), FRecord->Changes(), FRecord->Written(direction).size()};
}

bool TDeckProgress::IsTableFresh(TCardDirection direction) const
{
    // Same direction and no Changes since the mark; entries written since may still trail, and
    // WrittenTable catches them up.
    return FTable && FTable->Table.GetDirection() == direction &&
           FTable->Changes == FRecord->Changes();
}

const TDueTable& TDeckProgress::Table(TCardDirection direction) const
{
    const TDueTable& written = WrittenTable(direction);
    const std::vector<TPendingReview> waiting =
        FQueue ? FQueue->WaitingReviews(direction) : std::vector<TPendingReview>();
    if (waiting.empty())
        return written;
    // A copy, so the cached table stays as the record has it; each call with waiting reviews
    // copies it again.
    FWithWaiting = written;
    for (const TPendingReview& review : waiting)
        FWithWaiting->Set(*Keys(), review.Key, review.Time + TProgressRecord::DayLength);
    return *FWithWaiting;
}

int TDeckProgress::IntroducedWhileWaiting(TCardDirection direction, std::int64_t since) const
{
    if (!FQueue)
        return 0;
    const TDueTable& written = WrittenTable(direction);
    // A set, so several waiting reviews of one card count once.
    std::set<TCardKey> introduced;
    for (const TPendingReview& review : FQueue->WaitingReviews(direction))
    {
        // Only reviews since the day start, of cards with no written record, are introductions.
        if (review.Time >= since && written.Due(*Keys(), review.Key) == TDueTable::NoRecord)
            introduced.insert(review.Key);
    }
    return static_cast<int>(introduced.size());
}

const TDueTable& TDeckProgress::WrittenTable(TCardDirection direction) const
{
    if (!IsTableFresh(direction))
    {
        // Taken before Marked replaces FTable, because KeyOrder reuses the old table's key order.
        const std::vector<TOrderedKey> order = KeyOrder();
        FTable = Marked(direction);
        FTable->Table = TProgressRecord::DueTable(order, direction, FRecord->DueTimes(direction));
    }
    const std::vector<TCardKey>& written = FRecord->Written(direction);
    // Entries written since the mark are applied in turn; a key with no state gets NoRecord.
    for (; FTable->Written < written.size(); ++FTable->Written)
    {
        const TCardKey& key = written[FTable->Written];
        const auto state = FRecord->State(key, direction);
        FTable->Table.Set(*Keys(), key, state ? state->Due : TDueTable::NoRecord);
    }
    return FTable->Table;
}

std::vector<TOrderedKey> TDeckProgress::KeyOrder() const
{
    // With no table to borrow from, the keys are sorted afresh.
    if (!FTable)
        return TProgressRecord::KeyOrder(*Keys());
    const std::vector<TCardKey>& keys = *Keys();
    std::vector<TOrderedKey> order;
    order.reserve(keys.size());
    // The table's by-key positions give the order without sorting again.
    for (const int position : FTable->Table.ByKey())
        order.push_back(TOrderedKey::Of(keys[static_cast<std::size_t>(position)].data(), position));
    return order;
}

std::unique_ptr<TProgressRecorder> TDeckProgress::Watch(TExam& exam, TCardDirection direction,
                                                        int targetRecall)
{
    // The percent becomes a fraction, e.g. 90 gives 0.9; without a record the default weights are
    // used.
    const TFsrs fsrs(targetRecall / 100.0, IsKept() ? FRecord->Weights() : TFsrs::DefaultWeights);
    // Without a record the recorder gets no queue, so the exam's reviews are not written.
    auto recorder = std::make_unique<TProgressRecorder>(IsKept() ? FQueue : nullptr, FKeys,
                                                        FDeckFileName, direction, fsrs, FClock);
    recorder->Watch(exam);
    return recorder;
}

// Tried once: a record that cannot be had is not asked for again at every deck.
void TDeckProgress::OpenRecord()
{
    if (FRecord || FOpenFailed)
        return;
    try
    {
        FRecord = std::make_shared<TProgressRecord>(FRecordFileName);
    }
    catch (const EError& error)
    {
        FOpenFailed = true;
        // The failure is reported once, with what it means for the exams.
        Notice(WithConsequence(error.Message(),
                               "The progress is not being kept; exams run as usual."));
        return;
    }
    if (!FRecord->GetNotice().empty())
        Notice(FRecord->GetNotice());
    // The queue shares the record with this object.
    FQueue = std::make_shared<TReviewQueue>(FRecord);
    FQueue->OnNotice = [this](const std::string& message)
    {
        // A message without a line break passes as it is; one with a line break gets the
        // consequence added.
        Notice(message.find('\n') == std::string::npos
                   ? message
                   : WithConsequence(message, "The reviews wait in memory and are written once "
                                              "the record can take them; the exam goes on."));
    };
    FQueue->OnRestart = [this]
    {
        // A restart empties the cached tables, so the next query reads the record again.
        FTable.reset();
        FIntroduced.reset();
    };
}

// The table was read through the record's connection, and marked with its writes.
void TDeckProgress::ForgetRecord()
{
    // A running exam's recorder may keep the queue a while: it says nothing here any more.
    if (FQueue)
    {
        // The callbacks capture this, and the queue may outlive it in a recorder.
        FQueue->OnNotice = nullptr;
        FQueue->OnRestart = nullptr;
    }
    FQueue.reset();
    FRecord.reset();
    // The cached tables are marked with this record's Changes.
    FTable.reset();
    FIntroduced.reset();
}

void TDeckProgress::Notice(const std::string& message)
{
    // With no handler set, notices are dropped.
    if (OnNotice)
        OnNotice(message);
}
