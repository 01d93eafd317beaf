#pragma once

#include "App_ProgressRecord.h"
#include "TempFolder.h"

#include <string>
#include <string_view>
#include <vector>

// The keys the record's kept fuzz inputs were made with: a card key of bytes 0, 1 and 2.
inline std::vector<TCardKey> ProgressFuzzKeys()
{
    std::vector<TCardKey> keys(3);
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i].fill(static_cast<unsigned char>(i));
    return keys;
}

// What is wrong when the bytes, as the record's file, are read and reviewed; empty when nothing
// is. A file the record refuses or sets aside with a notice, or a fault it raises as a
// message, is no fault; an impossible state handed on, or a review that does not read back, is.
inline std::string ProgressReadBackFault(std::string_view bytes)
{
    const TTempFolder folder;
    const std::string fileName = folder.Write("Progress.db", std::string(bytes));
    const std::vector<TCardKey> keys = ProgressFuzzKeys();
    try
    {
        TProgressRecord record(fileName);
        for (const TCardDirection direction : CardDirections)
        {
            for (const auto& state : record.CardStates(keys, direction))
                if (state && !TProgressRecord::IsUsable(*state))
                    return "an impossible state is read as a card's";
            record.Counts(keys, direction, 1700000000000);
            TProgressRecord::DueTimes(fileName, direction);
            record.Reviews(keys, direction);
        }
        const TRecordedReview review = record.Review(keys[1], TCardDirection::Forward, TGrade::Good,
                                                     1700000000000, 1000, "deck", TFsrs());
        const auto after = record.State(keys[1], TCardDirection::Forward);
        if (!after || after->Due != review.After.Due || after->Reps != review.After.Reps)
            return "the review does not read back as the card's state";
        record.Undo(review);
        const auto undone = record.State(keys[1], TCardDirection::Forward);
        if (undone.has_value() != review.Before.has_value() ||
            (undone && undone->Reps != review.Before->Reps))
            return "the review taken back does not give the state before it";
    }
    catch (const EError&)
    {
    }
    return {};
}
