#pragma once

#include "App_FsrsOptimizer.h"
#include "App_ProgressRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What a fit of the record's reviews gave: the fit, how the parameters in use and the fitted
// ones predict the same reviews, and whether the fitted ones were adopted.
struct TOptimizeResult
{
    TFsrsFit Fit;
    int Reviews = 0;
    TFsrsEvaluation Before;
    TFsrsEvaluation After;
    bool Adopted = false;
    // What was done, for the user.
    std::string Message;
};

// Fits the memory model to every review in a record and keeps the parameters there, through a
// record opened for it. The record must exist and be one this program wrote: a newer or a
// foreign one is left as it is. Raises EProgressError with what went wrong.
class TRecordParameters
{
public:
    explicit TRecordParameters(const std::string& fileName);
    ~TRecordParameters();
    TRecordParameters(const TRecordParameters&) = delete;
    TRecordParameters& operator=(const TRecordParameters&) = delete;

    // The parameters the record's exams use, with when and on how many reviews they were
    // fitted, as a text for the user; what went wrong when the record cannot be read.
    static std::string Describe(const std::string& fileName);

    // The parameters kept; none when the record uses the defaults.
    std::optional<TFittedParameters> Read() const;
    // Fits, evaluates both sets and adopts the fitted one when its RMSE(bins) is lower.
    // Raises EFsrsFitError when nothing can be fitted, EFsrsFitCancelled when stopped.
    TOptimizeResult Optimize(std::int64_t now, const TFsrsOptimizer::TProgress& progress = {});
    // Keeps the parameters and recomputes every card's memory state from its reviews with
    // them; due dates stay as they are. Reset goes back to the defaults the same way. A write
    // that fails leaves the parameters in use as they were.
    void Adopt(const TFittedParameters& parameters);
    void Reset();

private:
    void Replace(const std::optional<TFittedParameters>& parameters);
    [[noreturn]] void Fail(const std::string& what) const;

    std::unique_ptr<TProgressRecord> FRecord;
};
