/*
 * Computes the FSRS-6 memory model. The constructor replaces a weight set holding a non-finite
 * value by the defaults, clips each weight to its range, and derives the decay, curve factor and
 * interval modifier once; every later call only reads them. Next checks the state, takes recall
 * over the elapsed days, and picks the same-day, lapse or pass formula for stability before moving
 * difficulty. Interval turns stability into days, and FuzzedInterval picks a day within FuzzRange
 * from a number hashed from the seed written in decimal. Most results pass through Round8, so the
 * same inputs give the same bits.
 */
#include "App_Fsrs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{
// The first stability of a grade is at least this.
constexpr double MinFirstStability = 0.1;
// Also the highest grade number: GradeNumber clamps to it, and NextDifficulty pulls towards its
// first difficulty.
constexpr int Easy = 4;

// The grade as the formulas count it; a value outside the four counts as the nearest.
int GradeNumber(TGrade grade)
{
    // Example: 7 counts as 4 and 0 counts as 1.
    return std::clamp(static_cast<int>(grade), 1, Easy);
}

// Math.round: the nearest integer, halves upwards.
double RoundHalfUp(double value)
{
    // Halves go upwards also below zero: 2.5 gives 3 and -2.5 gives -2, because floor(-2.5) is -3
    // and the remainder is 0.5.
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

// The reference rounds most results to 8 decimals this way; the same steps give the same
// bits.
double Round8(double value)
{
    // Example: 0.123456785 scales to about 12345678.5, which rounds to 12345679, giving
    // 0.12345679.
    constexpr double Scale = 1e8;
    return RoundHalfUp(value * Scale) / Scale;
}

double ClampStability(double stability)
{
    return std::clamp(stability, TFsrs::MinStability, TFsrs::MaxStability);
}

// The first number of the Alea generator the reference fuzzes with, seeded with a text.
// Mash hashes the text into doubles exactly as JavaScript does, through 32-bit truncations.
std::uint32_t ToUint32(double value)
{
    // Takes the integer part and keeps its low 32 bits; the values passed here are not negative.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

// n carries the hash state from call to call, so each call continues where the one before left
// off.
double Mash(double& n, const std::string& data)
{
    constexpr double Two32 = 4294967296.0;
    for (const char c : data)
    {
        n += static_cast<unsigned char>(c);
        double h = 0.02519603282416938 * n;
        n = ToUint32(h);
        h -= n;
        h *= n;
        n = ToUint32(h);
        h -= n;
        n += h * Two32;
    }
    // Scales the low 32 bits into [0, 1).
    return ToUint32(n) * 0x1p-32;
}

double AleaFirst(const std::string& seed)
{
    // The three blank hashes and the hash of the seed share n, so they must run in this order.
    double n = 4022871197.0;
    double s0 = Mash(n, " ");
    Mash(n, " ");
    Mash(n, " ");
    // A difference of two numbers in [0, 1) is wrapped back into [0, 1).
    s0 -= Mash(n, seed);
    if (s0 < 0)
        s0 += 1;
    // Keeps only the fractional part of t, so the pick lies in [0, 1).
    const double t = 2091639 * s0 + 0x1p-32;
    return t - std::trunc(t);
}

// Each xor-shift and multiply spreads every input bit over the output, so keys differing in one
// bit give very different seeds.
std::uint64_t Mix(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}
} // namespace

// Example: the bytes 01 02 03 04 05 06 07 08 give 0x0102030405060708.
std::uint64_t BigEndian64(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Members initialise in declaration order, and each one uses those before it. FIntervalModifier
// solves (1 + F t / S)^decay = target recall for t / S. At target 0.9 it equals F / F, so it is 1
// up to rounding and an interval then equals the stability.
TFsrs::TFsrs(double targetRecall, const TFsrsWeights& weights)
    : FW(Clip(AreFinite(weights) ? weights : DefaultWeights)), FDecay(-FW[20]),
      FFactor(Round8(CurveFactor(FW))),
      FTargetRecall(std::isnan(targetRecall)
                        ? 0.9
                        : std::clamp(targetRecall, MinTargetRecall, MaxTargetRecall)),
      FIntervalModifier(Round8((std::pow(FTargetRecall, 1 / FDecay) - 1) / FFactor))
{
}

TFsrsWeights TFsrs::Clip(const TFsrsWeights& weights)
{
    struct TRange
    {
        double Min, Max;
    };
    // w17 and w18 may reach 2 with a single relearning step; w19 is above 0 with same-day
    // reviews on.
    constexpr TRange Ranges[] = {{MinStability, MaxFirstStability},
                                 {MinStability, MaxFirstStability},
                                 {MinStability, MaxFirstStability},
                                 {MinStability, MaxFirstStability},
                                 {MinDifficulty, MaxDifficulty},
                                 {0.001, 4},
                                 {0.001, 4},
                                 {0.001, 0.75},
                                 {0, 4.5},
                                 {0, 0.8},
                                 {0.001, 3.5},
                                 {0.001, 5},
                                 {0.001, 0.25},
                                 {0.001, 0.9},
                                 {0, 4},
                                 {0, 1},
                                 {1, 6},
                                 {0, 2},
                                 {0, 2},
                                 {0.01, 0.8},
                                 {0.1, 0.8}};
    // Each weight is clamped to the range at its own index; the defaults already lie inside every
    // range.
    TFsrsWeights clipped;
    for (std::size_t i = 0; i < clipped.size(); ++i)
        clipped[i] = std::clamp(weights[i], Ranges[i].Min, Ranges[i].Max);
    return clipped;
}

bool TFsrs::AreFinite(const TFsrsWeights& weights)
{
    return std::all_of(weights.begin(), weights.end(),
                       [](double weight) { return std::isfinite(weight); });
}

double TFsrs::CurveFactor(const TFsrsWeights& weights)
{
    // With the default w20 = 0.1542, F = e^(0.10536 / 0.1542) - 1 ≈ 0.980.
    return std::exp(std::log(0.9) / -weights[20]) - 1;
}

double TFsrs::FirstDifficulty(const TFsrsWeights& weights, int grade)
{
    // With the defaults, grade 1 gives w4 = 6.4133, Good gives 6.4133 - e^1.6668 + 1 ≈ 2.118, and
    // Easy gives about -4.77, which First clamps to 1.
    return weights[4] - std::exp((grade - 1) * weights[5]) + 1;
}

double TFsrs::FirstDifficulty(int grade) const
{
    return Round8(FirstDifficulty(FW, grade));
}

double TFsrs::NextDifficulty(double difficulty, int grade) const
{
    // The grade moves difficulty by -w6 (grade - 3), damped by (10 - D) / 9, so it nears 10 ever
    // more slowly.
    const double delta = -FW[6] * (grade - 3);
    const double damped = difficulty + Round8(delta * (10 - difficulty) / 9);
    // w7 pulls the result towards Easy's first difficulty before the clamp. Example with the
    // defaults, D = 5 and Again: damped ≈ 8.355, reverted ≈ 8.342.
    const double reverted = Round8(FW[7] * FirstDifficulty(Easy) + (1 - FW[7]) * damped);
    return std::clamp(reverted, MinDifficulty, MaxDifficulty);
}

// A review on the day of the one before: recall has not yet fallen, so the change is small.
double TFsrs::ShortTermStability(double stability, int grade) const
{
    // Example with the defaults and S = 1: Good multiplies by e^(0.5425 · 0.0912) ≈ 1.051, while
    // Again multiplies by e^(0.5425 · -1.9088) ≈ 0.355.
    const double growth = std::pow(stability, -FW[19]) * std::exp(FW[17] * (grade - 3 + FW[18]));
    // Hard, Good and Easy never lower stability on the same day.
    const double masked = grade >= 2 ? std::max(growth, 1.0) : growth;
    return Round8(ClampStability(stability * masked));
}

double TFsrs::LapseStability(const TMemoryState& state, double recall) const
{
    // Grows with the old stability and with how unlikely recall was, and shrinks with difficulty.
    const double forgotten = Round8(ClampStability(FW[11] * std::pow(state.Difficulty, -FW[12]) *
                                                   (std::pow(state.Stability + 1, FW[13]) - 1) *
                                                   std::exp((1 - recall) * FW[14])));
    // The result is the smaller of the two. With the defaults, floor is S / 1.051, so S = 10 gives
    // at most about 9.52.
    const double floor = Round8(state.Stability / std::exp(FW[17] * FW[18]));
    return std::min(std::max(floor, MinStability), forgotten);
}

double TFsrs::RecallStability(const TMemoryState& state, double recall, int grade) const
{
    constexpr int Hard = 2;
    const double penalty = grade == Hard ? FW[15] : 1;
    const double bonus = grade == Easy ? FW[16] : 1;
    const double s = state.Stability;
    // The increment is 0 when R is 1 and grows as recall falls, through e^((1 - R) w10) - 1.
    return Round8(
        ClampStability(s * (1 + std::exp(FW[8]) * (11 - state.Difficulty) * std::pow(s, -FW[9]) *
                                    (std::exp((1 - recall) * FW[10]) - 1) * penalty * bonus)));
}

TMemoryState TFsrs::First(TGrade grade) const
{
    const int g = GradeNumber(grade);
    // The first stability is at least 0.1 and is not otherwise clamped here.
    return {std::max(FW[g - 1], MinFirstStability),
            std::clamp(FirstDifficulty(g), MinDifficulty, MaxDifficulty)};
}

TMemoryState TFsrs::Next(const TMemoryState& state, int elapsedDays, TGrade grade) const
{
    if (!IsValid(state))
        return First(grade);
    const int g = GradeNumber(grade);
    // Recall is taken at no fewer than 0 days, and the branch below tests the days as given.
    const double recall = Recall(state, std::max(elapsedDays, 0));
    double stability;
    // Same day first, then Again after a gap, then a pass.
    if (elapsedDays <= 0)
        stability = ShortTermStability(state.Stability, g);
    else if (g == 1)
        stability = LapseStability(state, recall);
    else
        stability = RecallStability(state, recall, g);
    return {stability, NextDifficulty(state.Difficulty, g)};
}

double TFsrs::Recall(const TMemoryState& state, double elapsedDays) const
{
    if (!IsValid(state))
        return 0;
    // Also takes NaN for the same day.
    const double days = elapsedDays > 0 ? elapsedDays : 0;
    // Example: S = 10 and 10 days give 1.980^-0.1542 ≈ 0.9.
    return Round8(std::pow(1 + FFactor * days / state.Stability, FDecay));
}

int TFsrs::Interval(double stability) const
{
    const double days = RoundHalfUp(stability * FIntervalModifier);
    // Also catches NaN, since the comparison is then false.
    if (!(days >= 1))
        return 1;
    return static_cast<int>(std::min(days, double(MaxInterval)));
}

int TFsrs::FuzzedInterval(double stability, int elapsedDays, std::uint64_t seed) const
{
    const int interval = Interval(stability);
    // Intervals of 1 and 2 days are returned unfuzzed.
    if (interval < 2.5)
        return interval;
    const TFuzzRange range = FuzzRange(interval, elapsedDays);
    const double pick = AleaFirst(std::to_string(seed));
    // pick in [0, 1) spreads evenly over the Max - Min + 1 whole days from Min to Max.
    return static_cast<int>(std::floor(pick * (range.Max - range.Min + 1) + range.Min));
}

TFuzzRange TFsrs::FuzzRange(int interval, int elapsedDays)
{
    struct TBand
    {
        double Start, End, Factor;
    };
    constexpr TBand Bands[] = {{2.5, 7, 0.15}, {7, 20, 0.1}, {20, INFINITY, 0.05}};
    // Each band adds its factor for the part of the interval inside it. Example: an interval of 10
    // gives 1 + 0.15 · 4.5 + 0.1 · 3 = 1.975.
    double delta = 1;
    for (const TBand& band : Bands)
        delta += band.Factor * std::max(std::min(double(interval), band.End) - band.Start, 0.0);
    const double days = std::min(interval, MaxInterval);
    // Continuing the example: the range is from round(8.025) = 8 to round(11.975) = 12.
    int min = std::max(2, int(RoundHalfUp(days - delta)));
    const int max = std::min(int(RoundHalfUp(days + delta)), MaxInterval);
    // With 9 elapsed days the lowest pick rises to 10, one more day than has already passed.
    if (days > elapsedDays)
        min = std::max(min, elapsedDays + 1);
    return {std::min(min, max), max};
}

bool TFsrs::IsValid(const TMemoryState& state)
{
    // The comparisons are false for NaN.
    return state.Stability >= MinStability && state.Stability <= MaxStability &&
           state.Difficulty >= MinDifficulty && state.Difficulty <= MaxDifficulty;
}

std::uint64_t TFsrs::FuzzSeed(const unsigned char* key16, int reps)
{
    // A negative count wraps to a large 32-bit value before widening.
    const std::uint64_t reviews = static_cast<std::uint32_t>(reps);
    // The second half of the key is mixed with the count first, then the first half with that
    // result.
    return Mix(BigEndian64(key16) ^ Mix(BigEndian64(key16 + 8) ^ Mix(reviews)));
}
