/*
 * Registers "--optimize" and "--record" and runs a fit of the memory model from the command line,
 * with no window. Execute returns nothing unless one of the two options was given. Misuse prints
 * the usage and returns ExitUsage. Otherwise it opens the record, either the named file or the
 * user's Progress.db, and fits it at the current time in milliseconds. It prints the weights and
 * the before and after measures, and turns any std::exception into its message and ExitCannotFit.
 */
#include "App_OptimizeOption.h"

#include "App_CommandLine.h"
#include "App_RecordParameters.h"
#include "Tovi_programfiles.h"

#include <QDateTime>

#include <cstdio>

namespace
{
// Always five decimals, so 0.5 prints as "0.50000" and the before and after figures read alike.
std::string Figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

void Print(const TOptimizeResult& result, std::ostream& out)
{
    // All weights go on one line, comma-separated with no leading comma; "%.6g" keeps up to six
    // significant digits, so 0.4 prints "0.4" and 1234567 prints "1.23457e+06".
    for (std::size_t i = 0; i < result.Fit.Weights.size(); ++i)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", result.Fit.Weights[i]);
        out << (i ? "," : "") << number;
    }
    out << "\nReviews: " << result.Reviews << "\nLog loss: " << Figure(result.Before.LogLoss)
        << " before, " << Figure(result.After.LogLoss)
        << " after\nRMSE(bins): " << Figure(result.Before.RmseBins) << " before, "
        << Figure(result.After.RmseBins) << " after\n"
        << result.Message << "\n";
}
} // namespace

void TOptimizeOption::AddTo(TCommandLine& commandLine)
{
    commandLine.AddOption("optimize", "",
                          "Fit the memory model to every review in the record, keep the fitted "
                          "parameters when they predict the reviews better, and exit.");
    commandLine.AddOption("record", "FILE",
                          "With --optimize: the record to fit; by default the user's Progress.db.");
}

std::optional<int> TOptimizeOption::Execute(const TCommandLine& commandLine, std::ostream& out,
                                            std::ostream& err)
{
    const bool optimize = commandLine.IsSet("optimize");
    if (!optimize && !commandLine.IsSet("record"))
        return std::nullopt;
    const std::string record = commandLine.GetValue("record");
    // "--record=" sets the option with an empty value; it is refused here rather than falling back
    // to the default record.
    if (!optimize || (commandLine.IsSet("record") && record.empty()) ||
        !commandLine.GetFiles().empty())
    {
        err << "orvanta: --record goes with --optimize, which takes no decks\n"
            << commandLine.UsageText();
        return TCommandLine::ExitUsage;
    }
    try
    {
        // A failure to open the record or to fit it reaches the catch below as a std::exception.
        TRecordParameters parameters(record.empty() ? UserDataFileName("Progress.db") : record);
        Print(parameters.Optimize(QDateTime::currentMSecsSinceEpoch()), out);
        return TCommandLine::ExitSuccess;
    }
    catch (const std::exception& error)
    {
        err << "orvanta: " << error.what() << "\n";
        return ExitCannotFit;
    }
}
