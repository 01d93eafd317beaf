#pragma once

#include <ostream>
#include <string>

// Imports a source into a deck without a window (the command line's "--import").
// The deck goes beside the source unless named; the source is never replaced, another
// existing file only when forced.
class TImportCommand
{
public:
    // Exit codes of the command.
    static constexpr int Success = 0;
    static constexpr int Failure = 1;
    static constexpr int UsageError = 2;

    TImportCommand(std::string source, std::string output, bool force);

    // Imports and reports on out; a failure is reported on err.
    int Execute(std::ostream& out, std::ostream& err) const;

    // The source's name with its extension replaced by ".txt", or with "-deck.txt" in its
    // place when that would be the source itself.
    static std::string DefaultDeckName(const std::string& source);
    // Whether the two names stand for one file (also through links).
    static bool IsSameFile(const std::string& first, const std::string& second);

private:
    std::string FSource;
    std::string FOutput;
    bool FForce;
};
