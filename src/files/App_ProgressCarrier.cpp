#include "App_ProgressCarrier.h"

#include "App_DeckProgress.h"
#include "App_ReviewIndexBuild.h"
#include "Tovi_exceptions.h"

#include <QObject>


TProgressCarrier::TProgressCarrier(TDeckProgress& progress)
    : FProgress(progress), FReceiver(std::make_unique<QObject>())
{
}

TProgressCarrier::~TProgressCarrier()
{
    Stop();
}

// A deck renamed into place by an edit that was cut short finds its progress here.
void TProgressCarrier::Carry(bool now)
{
    TProgressRecord* record = FProgress.GetRecord();
    if (!record || !FProgress.IsKept())
        return;
    try
    {
        if (record->Aliases().empty())
            return;
        if (!record->HasReviewIndex())
        {
            BuildIndexThenCarry();
            return;
        }
    }
    catch (const EError& error)
    {
        Say(error.Message());
        return;
    }
    if (now)
        ResolveAliases(false);
    else
        CarryWhenKeysMade();
}

void TProgressCarrier::CarryWhenKeysMade()
{
    FKeysMade =
        std::async(std::launch::async, &TProgressCarrier::LookWhenKeysMade, this,
                   FProgress.PendingKeys(), FProgress.GetRecord()->GetFileName(), FGeneration);
}

// On a thread of its own: after the first opening nothing is left to carry, and the window does
// not wait for that to be known.
void TProgressCarrier::LookWhenKeysMade(TPendingKeys keys, std::string fileName, int generation)
{
    bool left = true;
    try
    {
        left = TProgressRecord::HasAliasesToCarry(fileName, *keys.get());
    }
    catch (const EError&)
    {
        // Carried over on the window's thread, which says why not.
    }
    QMetaObject::invokeMethod(
        FReceiver.get(), [this, generation, left] { Looked(generation, left); },
        Qt::QueuedConnection);
}

void TProgressCarrier::Looked(int generation, bool left)
{
    if (generation != FGeneration)
        return;
    // The thread has handed over its last word: waiting for it is over at once.
    FKeysMade = {};
    if (left)
        ResolveAliases(true);
}

void TProgressCarrier::BuildIndexThenCarry()
{
    const auto built = [this, generation = FGeneration](const std::string& failure)
    {
        if (generation != FGeneration)
            return;
        FIndexBuild.reset();
        if (!failure.empty())
            Say(failure);
        else
            ResolveAliases(true);
    };
    try
    {
        FIndexBuild = std::make_unique<TReviewIndexBuild>(FProgress.GetRecord()->GetFileName(),
                                                          FReceiver.get(), built);
    }
    catch (const EError& error)
    {
        Say(error.Message());
    }
}

void TProgressCarrier::ResolveAliases(bool deferred)
{
    TProgressRecord* record = FProgress.GetRecord();
    if (!record || !FProgress.IsKept())
        return;
    int changed = 0;
    try
    {
        changed = record->ResolveAliases(*FProgress.Keys());
    }
    catch (const EError& error)
    {
        Say(error.Message());
        return;
    }
    // Counts still under way take the carried states in when they arrive.
    if (deferred && changed > 0 && !FProgress.IsCounting() && OnCarried)
        OnCarried();
}

bool TProgressCarrier::Stop()
{
    ++FGeneration;
    const bool left = FIndexBuild || FKeysMade.valid();
    FIndexBuild.reset();
    if (FKeysMade.valid())
        FKeysMade.wait();
    FKeysMade = {};
    return left;
}

void TProgressCarrier::Say(const std::string& message) const
{
    if (OnNotice)
        OnNotice(message);
}
