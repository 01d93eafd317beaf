/*
 * Reads, fits and replaces the memory-model parameters kept in one progress record, through a
 * record the constructor opens once with a three-second wait for another copy's lock. Describe
 * builds the user's text from Read, falling back to the defaults when there is no file or no kept
 * set. Optimize loads every history, fits, evaluates both sets on the same reviews and passes the
 * better one to Adopt. Adopt and Reset both go through Replace, and Fail turns every SQLite
 * failure into an EProgressError that names the file.
 */
#include "App_RecordParameters.h"

#include "Tovi_sqlite.h"

#include <QDateTime>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace
{
// A fit waits this long for a copy of the program that is writing.
constexpr int BusyTimeout = 3000;

// Four decimals, seven to a line.
std::string WeightsText(const TFsrsWeights& weights)
{
    // Each weight is printed with four decimals. A line break follows every seventh weight, so 21
    // weights come out as three lines of seven: a comma and newline are added before indexes 7 and
    // 14, and a comma and space before the others.
    std::string text;
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        char number[32];
        // Rounds to four places, so 0.21234 is printed as "0.2123".
        std::snprintf(number, sizeof number, "%.4f", weights[i]);
        if (i > 0)
            text += i % 7 == 0 ? ",\n" : ", ";
        text += number;
    }
    return text;
}
} // namespace

TRecordParameters::TRecordParameters(const std::string& fileName)
    : FRecord(TProgressRecord::OpenExisting(fileName))
{
    // Every statement on this record waits up to BusyTimeout milliseconds for a lock before it
    // fails with SQLITE_BUSY.
    FRecord->SetLockWait(BusyTimeout);
}

TRecordParameters::~TRecordParameters() = default;

void TRecordParameters::Fail(const std::string& what) const
{
    throw EProgressError(TProgressRecord::FaultMessage("The program could not use the progress "
                                                       "record.",
                                                       FRecord->GetFileName(), what));
}

std::string TRecordParameters::Describe(const std::string& fileName)
{
    // The error_code overload does not throw. A path whose existence cannot be checked reports
    // false, so it is described like a missing record.
    std::error_code missing;
    if (!std::filesystem::exists(fileName, missing))
        return "FSRS-6's default parameters (there is no record yet):\n" +
               WeightsText(TFsrs::DefaultWeights);
    try
    {
        // The record is opened only for this read and closed again at the end of the statement.
        const auto kept = TRecordParameters(fileName).Read();
        if (!kept)
            return "FSRS-6's default parameters:\n" + WeightsText(TFsrs::DefaultWeights);
        const QString day =
            QDateTime::fromMSecsSinceEpoch(kept->Fitted).date().toString(Qt::ISODate);
        return "Fitted on " + day.toStdString() + " to " + std::to_string(kept->Reviews) +
               " reviews:\n" + WeightsText(kept->Weights);
    }
    catch (const EError& error)
    {
        // A failure to open or read the record becomes the returned text, so Describe reports it
        // instead of throwing it.
        return error.what();
    }
}

std::optional<TFittedParameters> TRecordParameters::Read() const
{
    try
    {
        return FRecord->Parameters();
    }
    catch (const ESqliteError& error)
    {
        // Fail is [[noreturn]], so no value is returned after it.
        Fail(error.Message());
    }
}

TOptimizeResult TRecordParameters::Optimize(std::int64_t now,
                                            const TFsrsOptimizer::TProgress& progress)
{
    std::vector<TFsrsHistory> histories;
    try
    {
        // All histories are read before anything is fitted, so a read failure leaves the record
        // and the parameters untouched.
        histories = FRecord->Histories();
    }
    catch (const ESqliteError& error)
    {
        Fail(error.Message());
    }
    const TFsrsOptimizer optimizer(histories);
    TOptimizeResult result;
    result.Reviews = optimizer.GetReviewCount();
    // When no parameters are kept, a default-constructed set stands in, and the Before evaluation
    // is made with its weights.
    const TFittedParameters current = Read().value_or(TFittedParameters{});
    result.Fit = optimizer.Fit(progress);
    // A Defaults fit means nothing could be fitted; the kept parameters stay as they were.
    if (result.Fit.Kind == TFsrsFit::TKind::Defaults)
        throw EFsrsFitError(result.Fit.Note);
    result.Before = optimizer.Evaluate(current.Weights);
    result.After = optimizer.Evaluate(result.Fit.Weights);
    // A Cancel pressed while the two sets were compared still keeps the parameters in use.
    if (progress && !progress(1.0))
        throw EFsrsFitCancelled();
    // Only a strictly lower RMSE(bins) adopts. If both sets score 0.052, the set in use is kept.
    result.Adopted = result.After.RmseBins < result.Before.RmseBins;
    if (result.Adopted)
    {
        // The time passed in as now becomes the fit time, and the review count becomes the number
        // of reviews it was fitted on.
        Adopt({result.Fit.Weights, now, result.Reviews});
        result.Message = result.Fit.Note + " They predict the reviews better and are now used.";
    }
    else
        result.Message = result.Fit.Note +
                         " They predict the reviews no better than those in use, which are kept.";
    return result;
}

void TRecordParameters::Adopt(const TFittedParameters& parameters)
{
    Replace(parameters);
}

void TRecordParameters::Reset()
{
    Replace(std::nullopt);
}

void TRecordParameters::Replace(const std::optional<TFittedParameters>& parameters)
{
    try
    {
        FRecord->SetParameters(parameters);
    }
    catch (const ESqliteError& error)
    {
        // SQLITE_BUSY means another copy held its lock longer than the three-second wait; every
        // other failure is reported with SQLite's own message.
        Fail(error.Code == SQLITE_BUSY
                 ? "another copy of the program is writing to it; try again when it has finished."
                 : error.Message());
    }
}
