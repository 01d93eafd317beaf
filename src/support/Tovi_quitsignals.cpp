/*
 * Links signal handlers to the Qt event loop through a socket pair kept in globals. The handler
 * writes one byte to one end, and a QSocketNotifier on the other end calls ReadSignal, which
 * drains the bytes and raises OnQuit. gReceived lets only the first signal through.
 */
#include "Tovi_quitsignals.h"

#include "Tovi_exceptions.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int QuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read by the event loop.
int gSockets[2] = {-1, -1};
std::atomic<bool> gReceived{false};

// Only async-signal-safe calls here.
void HandleSignal(int signal)
{
    // exchange returns the earlier value, so only the first signal writes. Any later one, even
    // after OnQuit has run, restores the default action and raises the signal again.
    if (gReceived.exchange(true))
    {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    // write may change errno underneath the interrupted code.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSockets[0], &byte, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : QuitSignals)
        ::sigaction(signal, &action, nullptr);
}
} // namespace

TQuitSignals::TQuitSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSockets) != 0)
        throw EError("The program could not watch for the signals that end it.");
    FNotifier = new QSocketNotifier(gSockets[1], QSocketNotifier::Read);
    QObject::connect(FNotifier, &QSocketNotifier::activated, [this] { ReadSignal(); });
    gReceived = false;
    SetHandler(HandleSignal);
}

TQuitSignals::~TQuitSignals()
{
    // The default actions come back before the sockets close, so no late signal writes to a closed
    // descriptor.
    SetHandler(SIG_DFL);
    delete FNotifier;
    ::close(gSockets[0]);
    ::close(gSockets[1]);
    gSockets[0] = gSockets[1] = -1;
}

void TQuitSignals::DoQuit()
{
    if (OnQuit)
        OnQuit(this);
}

void TQuitSignals::ReadSignal()
{
    char byte = 0;
    // The sockets are non-blocking, so this stops once the queued bytes are read; several signals
    // give one DoQuit.
    while (::read(gSockets[1], &byte, 1) > 0)
    {
    }
    DoQuit();
}
