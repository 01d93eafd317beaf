/*
 * Runs a per-question countdown on a timer taken from a replaceable factory, a QTimer by default,
 * and marks the time up and fires OnTimeUp when it elapses. Start resets and arms the timer and
 * Stop disarms it. The first tick stops it again, so only one time-up follows each Start.
 */
#include "App_ExamTimekeeper.h"
#include "App_ExamError.h"

#include <QTimer>

#include <utility>

namespace
{
class TQtExamTimer final : public TExamTimer
{
public:
    TQtExamTimer()
    {
        // With the QTimer as context, the connection ends when that timer is destroyed along with
        // this object.
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { OnTimeout(); });
    }
    void Start(int milliseconds) override { FTimer.start(milliseconds); }
    void Stop() override { FTimer.stop(); }

private:
    QTimer FTimer;
};

TExamTimerFactory& ExamTimerFactory()
{
    static TExamTimerFactory factory = [] { return std::make_unique<TQtExamTimer>(); };
    return factory;
}
} // namespace

TExamTimerFactory SetExamTimerFactory(TExamTimerFactory factory)
{
    return std::exchange(ExamTimerFactory(), std::move(factory));
}

// The timer comes from the factory set at construction; a later SetExamTimerFactory does not
// affect this timekeeper.
TExamTimekeeper::TExamTimekeeper() : FTimer(ExamTimerFactory()())
{
    FTimer->OnTimeout = [this] { TimerTimer(); };
}

TExamTimekeeper::~TExamTimekeeper() = default;

void TExamTimekeeper::DoTimeUp()
{
    Fire(OnTimeUp, this);
}

void TExamTimekeeper::Start()
{
    RequireExam(!FEnabled, "The program cannot start the timekeeper.");
    Reset();
    // A zero limit fires the time-up here, inside Start, before the timekeeper counts as enabled.
    if (FTimeLimit == 0)
        TimerTimer();
    FEnabled = true;
    // A zero limit was used up above; the timer would otherwise tick on every idle pass.
    if (FTimeLimit > 0)
        FTimer->Start(FTimeLimit);
}

void TExamTimekeeper::Stop()
{
    FEnabled = false;
    FTimer->Stop();
}

void TExamTimekeeper::Reset()
{
    Stop();
    FTimeIsUp = false;
}

void TExamTimekeeper::SetTimeLimit(int milliseconds)
{
    FTimeLimit = std::max(milliseconds, 0);
}

void TExamTimekeeper::TimerTimer()
{
    // Stopping first keeps the repeating timer from firing a second time-up.
    Stop();
    FTimeIsUp = true;
    DoTimeUp();
}
