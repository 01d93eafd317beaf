#pragma once

#include "App_Fsrs.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class TSecondThread;

// The parameters cannot be fitted to these reviews: the message says why, for the user.
class EFsrsFitError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The fit was stopped by its caller.
class EFsrsFitCancelled : public EFsrsFitError
{
public:
    EFsrsFitCancelled() : EFsrsFitError("The fit was cancelled.") {}
};

// One review as the optimizer reads it: when (any number that orders reviews in time), the
// grade 1 to 4, and the learning day it fell on (days from 04:00 local time).
struct TFsrsReview
{
    std::int64_t Time = 0;
    int Grade = 0;
    int Day = 0;
};

// One card's reviews in one direction, oldest first.
using TFsrsHistory = std::vector<TFsrsReview>;

// How well a set of parameters predicts the reviews: the recency-weighted log loss, and the
// root mean square error between predicted and actual recall over bins of similar reviews.
struct TFsrsEvaluation
{
    double LogLoss = 0;
    double RmseBins = 0;
};

struct TFsrsFit
{
    enum class TKind
    {
        Defaults,             // too few reviews to fit anything
        FirstStabilitiesOnly, // enough for the four first stabilities only
        Fitted                // all 21 parameters
    };
    TFsrsWeights Weights{};
    TKind Kind = TKind::Defaults;
    // What was done, as a sentence for the user.
    std::string Note;
};

// Fits the 21 FSRS-6 parameters to a learner's reviews as the FSRS reference optimizer does
// (short-term reviews on, one relearning step): every review after the first day is a
// prediction to learn from, its history the card's reviews before it (same-day ones included);
// first stabilities are pre-fitted from first-review outcomes, rare first intervals are left out
// as outliers, and Adam with a cosine-annealed rate minimises the recency-weighted log loss
// plus a pull towards the defaults, clipping after every step and keeping the best epoch.
// Gradients are computed analytically, once per card for all of its predictions.
class TFsrsOptimizer
{
public:
    // The progress from 0 to 1; false stops the fit.
    using TProgress = std::function<bool(double)>;

    static constexpr int MinItemsToFit = 8;
    static constexpr int MinItemsForAll = 64;

    // Histories whose grades are not all 1 to 4 raise EFsrsFitError.
    explicit TFsrsOptimizer(const std::vector<TFsrsHistory>& histories);

    int GetReviewCount() const { return FReviewCount; }

    // Raises EFsrsFitError when nothing can be fitted, EFsrsFitCancelled when progress said
    // stop.
    TFsrsFit Fit(const TProgress& progress = {}) const;
    // Raises EFsrsFitError when there is nothing to evaluate.
    TFsrsEvaluation Evaluate(const TFsrsWeights& weights) const;

private:
    struct TItem
    {
        int History;
        int End; // the position of the predicted review in its history
        std::int64_t Time;
    };
    // A card's reviews up to its last prediction in the batch; with OnlyLast that one alone.
    struct TCardColumn
    {
        int History;
        int Length;
        bool OnlyLast;
    };
    struct TBatch
    {
        std::vector<TCardColumn> Cards;
        int Items = 0;
    };

    std::vector<TBatch> CardBatches(const std::vector<int>& items,
                                    std::vector<double>& itemWeights) const;
    std::vector<TBatch> ItemBatches(const std::vector<int>& items) const;
    double BatchLoss(const TBatch& batch, const std::vector<double>& itemWeights,
                     const TFsrsWeights& w, double* gradient, TSecondThread& second) const;
    double ColumnsLoss(std::span<const TCardColumn> cards, const std::vector<double>& itemWeights,
                       const TFsrsWeights& w, double* gradient) const;
    std::vector<int> FilterOutliers(std::vector<int>& initial) const;
    TFsrsWeights Train(const std::vector<int>& training, const TFsrsWeights& start,
                       const TProgress& progress) const;
    int FirstLongTermDays(int history) const;
    bool IsFirstLongTerm(const TItem& item) const;

    std::vector<int> FOffsets; // where each history starts in FGrades and FDays
    std::vector<int> FLengths;
    std::vector<unsigned char> FGrades;
    std::vector<double> FDays; // days since the review before; 0 for a card's first
    std::vector<TItem> FItems; // in time order of their predicted review
    int FReviewCount = 0;
};
