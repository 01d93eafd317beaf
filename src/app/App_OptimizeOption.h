#pragma once

#include <optional>
#include <ostream>

class TCommandLine;

// The command line's fit of the memory model: "--optimize [--record FILE]", run without a
// window or a display.
class TOptimizeOption
{
public:
    static constexpr int ExitCannotFit = 1;

    static void AddTo(TCommandLine& commandLine);
    // Nothing when no fit was asked for; else 0 after a fit (the 21 parameters on one line,
    // comma-separated, then the number of reviews and how well the parameters before and after
    // predict them), 1 with the reason when it cannot fit, 2 with the usage when the options
    // do not fit together.
    static std::optional<int> Execute(const TCommandLine& commandLine, std::ostream& out,
                                      std::ostream& err);
};
