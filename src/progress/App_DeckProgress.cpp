#include "App_DeckProgress.h"

#include "App_Exams.h"

#include <algorithm>

TDeckProgress::TDeckProgress(std::string recordFileName, TWallClock clock)
    : FRecordFileName(std::move(recordFileName)), FClock(std::move(clock))
{
}

TDeckProgress::~TDeckProgress() = default;

void TDeckProgress::SetDeck(const TNimbaDeck* deck, const std::string& fileName)
{
    FDeckFileName = fileName;
    FKeys = deck ? std::make_shared<const std::vector<TCardKey>>(DeckCardKeys(*deck, fileName))
                 : nullptr;
    if (FKeys && FRecording)
        OpenRecord();
}

void TDeckProgress::SetRecording(bool recording)
{
    FRecording = recording;
    if (!FRecording)
        FRecord.reset();
    else if (FKeys)
        OpenRecord();
}

bool TDeckProgress::IsKept() const
{
    return FRecording && FRecord && FKeys;
}

TProgressCounts TDeckProgress::Counts(bool reversed) const
{
    if (!IsKept())
        return {};
    try
    {
        return FRecord->Counts(*FKeys, reversed, FClock());
    }
    catch (const EError&)
    {
        // A record that fails to read counts nothing; reviews report their own failure.
        return {};
    }
}

TDueCards TDeckProgress::DueCards(bool reversed, int newCards) const
{
    if (!IsKept())
        return {};
    return FRecord->DueCards(*FKeys, reversed, FClock(), newCards);
}

std::optional<std::int64_t> TDeckProgress::NextDue(bool reversed) const
{
    if (!IsKept())
        return std::nullopt;
    std::optional<std::int64_t> next;
    for (const auto& state : FRecord->CardStates(*FKeys, reversed))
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
        std::make_unique<TProgressRecorder>(IsKept() ? FRecord : nullptr, FKeys, FDeckFileName,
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
