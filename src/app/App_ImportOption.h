#pragma once

#include <optional>
#include <ostream>

class TCommandLine;

// The command line's import: "--import SOURCE [--output DECK] [--force]", run without a
// window or a display.
class TImportOption
{
public:
    static void AddTo(TCommandLine& commandLine);
    // Nothing when no import was asked for; else the import's exit status (0, 1 when the
    // source cannot be imported, 2 with the usage when the options do not fit together).
    static std::optional<int> Execute(const TCommandLine& commandLine, std::ostream& out,
                                      std::ostream& err);
};
