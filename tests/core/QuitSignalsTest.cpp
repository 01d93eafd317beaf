#include "CoreApplication.h"
#include "Tovi_quitsignals.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace
{
// Each signal that ends a session reaches the event loop as OnQuit, not as the end of the
// process; once the watcher is gone the default action is back.
TEST(QuitSignals, EachSignalArrivesAsOneQuitOnTheEventLoop)
{
    EnsureCoreApplication();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    {
        SCOPED_TRACE(signal);
        int quits = 0;
        TQuitSignals watcher;
        watcher.OnQuit = [&quits](TObject*) { ++quits; };
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_EQ(quits, 0) << "never from inside the handler";
        const QDeadlineTimer deadline(5000);
        while (quits == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(quits, 1);
    }
    struct sigaction action
    {
    };
    ::sigaction(SIGTERM, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}
} // namespace
