#pragma once

// The process's own memory, as the system reports it, for the benchmarks.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A field of /proc/self/status in kilobytes ("VmRSS:" resident now, "VmHWM:" its peak).
inline long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Runs measure in a child process of its own, so that no memory freed by earlier benchmarks
// is reused, and takes back the figures it writes; false when none came back.
template <std::size_t Count, typename TMeasure>
bool MeasureInChild(double (&figures)[Count], TMeasure&& measure)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::malloc_trim(0);
        double measured[Count] = {};
        measure(measured);
        ::_exit(::write(channel[1], measured, sizeof measured) > 0 ? 0 : 1);
    }
    ::close(channel[1]);
    const bool read = ::read(channel[0], figures, sizeof figures) == ssize_t(sizeof figures);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return read;
}
