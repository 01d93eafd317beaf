#pragma once

#include "Tovi_events.h"

#include <functional>
#include <memory>

// The timekeeper's source of ticks: a QTimer in the program; tests put a clock of their own in
// its place so that they never wait.
class TExamTimer
{
public:
    virtual ~TExamTimer() = default;
    // Ticks every interval of milliseconds until stopped; a new Start restarts the count.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;

    std::function<void()> OnTimeout;
};

using TExamTimerFactory = std::function<std::unique_ptr<TExamTimer>()>;

// Sets what every new timekeeper takes its timer from and returns what was set before.
TExamTimerFactory SetExamTimerFactory(TExamTimerFactory factory);

// Measures the time from a question to its answer and fires OnTimeUp at most once per
// Start. With a limit of 0 the time is up at once, within Start.
class TExamTimekeeper : public TObject
{
public:
    TExamTimekeeper();
    ~TExamTimekeeper() override;
    TExamTimekeeper(const TExamTimekeeper&) = delete;
    TExamTimekeeper& operator=(const TExamTimekeeper&) = delete;

    TNotifyEvent OnTimeUp;

protected:
    virtual void DoTimeUp();

public:
    virtual void Start();
    // Keeps IsTimeUp as it is.
    virtual void Stop();
    virtual void Reset();

    // In milliseconds; a negative limit counts as 0.
    void SetTimeLimit(int milliseconds);
    bool IsTimeUp() const { return FTimeIsUp; }

private:
    void TimerTimer();

    std::unique_ptr<TExamTimer> FTimer;
    int FTimeLimit = 3000;
    // Running; the timer itself only ticks for a limit above 0.
    bool FEnabled = false;
    bool FTimeIsUp = false;
};
