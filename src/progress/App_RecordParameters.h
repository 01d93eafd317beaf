#pragma once

#include "App_FsrsOptimizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSqliteDatabase;
struct sqlite3;

// The memory model's parameters as the record keeps them: one set for the whole record, with
// when it was fitted (Unix ms) and to how many reviews.
struct TFittedParameters
{
    TFsrsWeights Weights = TFsrs::DefaultWeights;
    std::int64_t Fitted = 0;
    int Reviews = 0;
};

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
// connection of its own. The record must exist and be one this program wrote: a newer or a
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
    // The parameters kept in the database, or the defaults; a set that cannot be used counts
    // as none.
    static std::optional<TFittedParameters> Read(sqlite3* database);
    // Keeps the parameters in the database, or none for the defaults, and nothing else.
    static void Store(sqlite3* database, const std::optional<TFittedParameters>& parameters);
    // Every usable review, one history per card and direction.
    std::vector<TFsrsHistory> Histories() const;
    // Fits, evaluates both sets and adopts the fitted one when its RMSE(bins) is lower.
    // Raises EFsrsFitError when nothing can be fitted, EFsrsFitCancelled when stopped.
    TOptimizeResult Optimize(std::int64_t now, const TFsrsOptimizer::TProgress& progress = {});
    // Keeps the parameters and recomputes every card's memory state from its reviews with
    // them; due dates stay as they are. Reset goes back to the defaults the same way.
    void Adopt(const TFittedParameters& parameters);
    void Reset();

private:
    void Replace(const std::optional<TFittedParameters>& parameters);
    void Recompute(const TFsrsWeights& weights);
    [[noreturn]] void Fail(const std::string& what) const;

    std::string FFileName;
    std::unique_ptr<TSqliteDatabase> FDatabase;
};
