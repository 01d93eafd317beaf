#pragma once

#include "Tovi_events.h"

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) into OnQuit on the
// event loop, so that the program ends through its normal closing path. The handler only
// writes to a socket pair that the loop watches. A second signal before the program has
// ended ends it at once, by the signal's default action. One instance per program.
class TQuitSignals : public TObject
{
public:
    TQuitSignals();
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

    TNotifyEvent OnQuit;

protected:
    virtual void DoQuit();

private:
    void ReadSignal();

    QSocketNotifier* FNotifier = nullptr;
};
