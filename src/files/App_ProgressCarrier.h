#pragma once

#include "App_CardKeys.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

class QObject;
class TDeckProgress;
class TReviewIndexBuild;

// Carries the learner's progress over to the keys that edited cards have now, as the record's
// aliases say: at once after an edit, and after an opening once the deck's keys are made, so
// that opening waits for neither. A record made before the index of reviews by key first has
// that index made, on a thread and a connection of its own, which takes minutes on a record of
// years; until then an edited card counts as new, and nothing is lost.
class TProgressCarrier
{
public:
    explicit TProgressCarrier(TDeckProgress& progress);
    // Stops.
    ~TProgressCarrier();
    TProgressCarrier(const TProgressCarrier&) = delete;
    TProgressCarrier& operator=(const TProgressCarrier&) = delete;

    // What went wrong, for the learner; the aliases stay for the next opening.
    std::function<void(const std::string& message)> OnNotice;
    // Progress was carried over later than asked for, while no counts were under way: counts
    // shown before may be out of date.
    std::function<void()> OnCarried;

    // Carries over for the deck the progress now has: now, or once the deck's keys are made.
    void Carry(bool now);
    // Stops what runs in the background: the index, which keeps the record's write lock from a
    // write about to be made, and the wait for keys of a deck about to go. Returns whether
    // something was left to carry over.
    bool Stop();
    // Makes a write of the session's own with what runs in the background stopped, and carries
    // on after it what was left; returns what the write returns.
    template <typename TWrite> auto AroundWrite(TWrite write)
    {
        const bool left = Stop();
        auto written = write();
        if (left)
            Carry(false);
        return written;
    }

private:
    void CarryWhenKeysMade();
    void LookWhenKeysMade(TPendingKeys keys, std::string fileName, int generation);
    void Looked(int generation, bool left);
    void BuildIndexThenCarry();
    void ResolveAliases(bool deferred);
    void Say(const std::string& message) const;

    TDeckProgress& FProgress;
    std::unique_ptr<TReviewIndexBuild> FIndexBuild;
    std::future<void> FKeysMade;
    // What is carried over later reaches this thread through the receiver; the generation
    // tells whether the deck it was meant for is still the one open. While either runs,
    // something is left to carry over.
    std::unique_ptr<QObject> FReceiver;
    int FGeneration = 0;
};
