#pragma once

#include <array>
#include <cstdint>

// The grades a review can earn; the numbers are those the memory model computes with.
enum class TGrade
{
    Again = 1,
    Hard = 2,
    Good = 3,
    Easy = 4
};

// The 21 parameters w0..w20 of FSRS-6: w0..w3 the first stability of each grade, w4..w7
// difficulty, w8..w16 stability after a review, w17..w19 same-day reviews, w20 the decay.
using TFsrsWeights = std::array<double, 21>;

// What the learner's memory of one card is believed to be: stability in days (the time until
// recall falls to 90%) and difficulty from 1 (easy) to 10 (hard). Zero for a card never seen.
struct TMemoryState
{
    double Stability = 0;
    double Difficulty = 0;
};

// Eight bytes as one big-endian number: two of them compare as the bytes do, several times
// faster than byte by byte.
std::uint64_t BigEndian64(const unsigned char* bytes);

// The lowest and highest interval the fuzz may pick, in days.
struct TFuzzRange
{
    int Min = 0;
    int Max = 0;
};

// The FSRS-6 memory model with a set of parameters (by default FSRS-6's own), computed step for
// step as ts-fsrs 5.4.2 computes it (with short-term reviews on and one relearning step): the same
// formulas, the same clamps and the same rounding of recall, interval factor, stability and
// difficulty to 8 decimals, so that a history gives the same state here as there. Pure arithmetic:
// no clock, no state of its own beyond the target recall.
class TFsrs
{
public:
    static constexpr double MinStability = 0.001;
    static constexpr double MaxStability = 36500;
    static constexpr double MaxFirstStability = 100;
    static constexpr double MinDifficulty = 1;
    static constexpr double MaxDifficulty = 10;
    static constexpr int MaxInterval = 36500;
    static constexpr double MinTargetRecall = 0.70;
    static constexpr double MaxTargetRecall = 0.99;

    static constexpr TFsrsWeights DefaultWeights = {
        0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
        1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

    // The recall the intervals aim at, clamped to [0.70, 0.99]; a value that is not a number
    // gives the default 0.9. The weights are clipped to their ranges; a set holding a value
    // that is not finite gives the defaults.
    explicit TFsrs(double targetRecall = 0.9, const TFsrsWeights& weights = DefaultWeights);

    double GetTargetRecall() const { return FTargetRecall; }
    const TFsrsWeights& GetWeights() const { return FW; }

    // Each weight brought into the range the optimizer and the scheduler allow it (with
    // short-term reviews on and one relearning step).
    static TFsrsWeights Clip(const TFsrsWeights& weights);
    static bool AreFinite(const TFsrsWeights& weights);
    // F in the forgetting curve R = (1 + F t / S)^-w20, chosen so that R is 0.9 when t = S, and
    // the difficulty after a first review with the grade, before its clamp: exact, where the
    // scheduler rounds both to 8 decimals and the optimizer does not.
    static double CurveFactor(const TFsrsWeights& weights);
    static double FirstDifficulty(const TFsrsWeights& weights, int grade);

    // The state after the first review of a card. Here and in Next a grade outside the four
    // counts as the nearest of them.
    TMemoryState First(TGrade grade) const;
    // The state after a later review, elapsedDays whole days after the one before (0: the
    // same day). A state that is not valid counts as a card never reviewed, and a negative
    // number of days (a clock set back) as the same day, so that a bad record never stops
    // the learner.
    TMemoryState Next(const TMemoryState& state, int elapsedDays, TGrade grade) const;
    // The probability of recall elapsedDays after the last review (none or fewer count as the
    // same day); 0 for a state that is not valid.
    double Recall(const TMemoryState& state, double elapsedDays) const;
    // Days until the next review, without fuzz: rounded, within [1, 36500].
    int Interval(double stability) const;
    // The interval with the fuzz that spreads reviews of cards learnt together, for intervals
    // of 3 days and more: a day picked in FuzzRange by the seed, as ts-fsrs picks it for the
    // same seed (written in decimal). elapsedDays are those of the review being scheduled.
    int FuzzedInterval(double stability, int elapsedDays, std::uint64_t seed) const;
    // The days FuzzedInterval may pick from for an unfuzzed interval.
    static TFuzzRange FuzzRange(int interval, int elapsedDays);
    // Finite, stability in [0.001, 36500] and difficulty in [1, 10].
    static bool IsValid(const TMemoryState& state);
    // A seed for FuzzedInterval from a card's 16-byte key and its number of reviews, so that
    // the same history always gives the same due date. Keep it as it is: it is part of where
    // recorded cards fall due.
    static std::uint64_t FuzzSeed(const unsigned char* key16, int reps);

private:
    double FirstDifficulty(int grade) const;
    double NextDifficulty(double difficulty, int grade) const;
    double ShortTermStability(double stability, int grade) const;
    double LapseStability(const TMemoryState& state, double recall) const;
    double RecallStability(const TMemoryState& state, double recall, int grade) const;

    TFsrsWeights FW;
    double FDecay;
    double FFactor;
    double FTargetRecall;
    double FIntervalModifier;
};
