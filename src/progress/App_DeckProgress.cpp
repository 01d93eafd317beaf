#include "App_DeckProgress.h"

#include "App_Cards.h"
#include "App_Exams.h"

#include <QObject>

#include <algorithm>

TDeckProgress::TDeckProgress(std::string recordFileName, TWallClock clock)
    : FRecordFileName(std::move(recordFileName)), FClock(std::move(clock)),
      FReceiver(std::make_unique<QObject>())
{
}

// The threads read the deck, which the owner frees after this.
TDeckProgress::~TDeckProgress()
{
    SetDeck(nullptr, std::string());
}

void TDeckProgress::SetDeck(const TNimbaDeck* deck, const std::string& fileName)
{
    DropCount();
    if (FKeys.valid())
        FKeys.wait();
    FDeckFileName = fileName;
    FCardCount = deck ? deck->Cards().Count() : 0;
    FKeys = deck ? std::async(std::launch::async,
                              [deck, fileName] {
                                  return std::make_shared<const std::vector<TCardKey>>(
                                      DeckCardKeys(*deck, fileName));
                              })
                       .share()
                 : std::shared_future<TKeys>();
    if (deck && FRecording)
        OpenRecord();
}

void TDeckProgress::SetRecording(bool recording)
{
    FRecording = recording;
    if (!FRecording)
    {
        DropCount();
        FRecord.reset();
    }
    else if (FKeys.valid())
        OpenRecord();
}

bool TDeckProgress::IsKept() const
{
    return FRecording && FRecord && FKeys.valid();
}

TProgressCounts TDeckProgress::Counts(bool reversed) const
{
    if (!IsKept())
        return {};
    try
    {
        return FRecord->Counts(*Keys(), reversed, FClock());
    }
    catch (const EError&)
    {
        // A record that fails to read counts nothing; reviews report their own failure.
        return {};
    }
}

void TDeckProgress::CountLater(bool reversed, std::function<void(const TProgressCounts&)> done)
{
    DropCount();
    if (!IsKept() || FCardCount < CountAtOnceBelow)
    {
        done(Counts(reversed));
        return;
    }
    FCounted = std::move(done);
    // A connection of its own: the record's own one stays free for the reviews meanwhile.
    FCounting = std::async(
        std::launch::async,
        [keys = FKeys, fileName = FRecord->GetFileName(), now = FClock(), reversed,
         receiver = FReceiver.get(), generation = FGeneration, this]
        {
            TProgressCounts counts;
            try
            {
                counts = TProgressRecord(fileName).Counts(*keys.get(), reversed, now);
            }
            catch (const EError&)
            {
                // As Counts: a record that fails to read counts nothing.
            }
            QMetaObject::invokeMethod(
                receiver, [this, generation] { Deliver(generation); }, Qt::QueuedConnection);
            return counts;
        });
}

void TDeckProgress::DropCount()
{
    ++FGeneration;
    if (FCounting.valid())
        FCounting.wait();
    FCounting = {};
    FCounted = nullptr;
}

void TDeckProgress::Settle()
{
    Deliver(FGeneration);
}

void TDeckProgress::Deliver(int generation)
{
    if (generation != FGeneration || !FCounting.valid())
        return;
    const TProgressCounts counts = FCounting.get();
    const auto done = std::move(FCounted);
    FCounted = nullptr;
    done(counts);
}

TDueCards TDeckProgress::DueCards(bool reversed, int newCards) const
{
    if (!IsKept())
        return {};
    return FRecord->DueCards(*Keys(), reversed, FClock(), newCards);
}

std::optional<std::int64_t> TDeckProgress::NextDue(bool reversed) const
{
    if (!IsKept())
        return std::nullopt;
    std::optional<std::int64_t> next;
    for (const auto& state : FRecord->CardStates(*Keys(), reversed))
    {
        if (state && (!next || state->Due < *next))
            next = state->Due;
    }
    return next;
}

std::unique_ptr<TProgressRecorder> TDeckProgress::Watch(TExam& exam, bool reversed,
                                                        int targetRecall)
{
    auto recorder =
        std::make_unique<TProgressRecorder>(IsKept() ? FRecord : nullptr, Keys(), FDeckFileName,
                                            reversed, TFsrs(targetRecall / 100.0), FClock);
    recorder->OnFailure = [this](const std::string& message)
    {
        FRecord.reset();
        FOpenFailed = true;
        Notice(message + " The progress is no longer being kept; exams run as usual.");
    };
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
        Notice(error.Message() + " The progress is not being kept; exams run as usual.");
        return;
    }
    if (!FRecord->GetNotice().empty())
        Notice(FRecord->GetNotice());
}

void TDeckProgress::Notice(const std::string& message)
{
    if (OnNotice)
        OnNotice(message);
}
