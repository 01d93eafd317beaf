#include "App_Fsrs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{
// The default parameters w0..w20 of FSRS-6.
constexpr std::array<double, 21> W = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                      0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                      1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
constexpr double Decay = -W[20];
// The first stability of a grade is at least this.
constexpr double MinFirstStability = 0.1;

// The grade as the formulas count it; a value outside the three counts as the nearest.
int GradeNumber(TGrade grade)
{
    return std::clamp(static_cast<int>(grade), 1, 3);
}

// Math.round: the nearest integer, halves upwards.
double RoundHalfUp(double value)
{
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

// The reference rounds most results to 8 decimals this way; the same steps give the same
// bits.
double Round8(double value)
{
    constexpr double Scale = 1e8;
    return RoundHalfUp(value * Scale) / Scale;
}

double ClampStability(double stability)
{
    return std::clamp(stability, TFsrs::MinStability, TFsrs::MaxStability);
}

// F in R = (1 + F t / S)^Decay, chosen so that R is 0.9 when t = S.
double Factor()
{
    static const double factor = Round8(std::exp(std::log(0.9) / Decay) - 1);
    return factor;
}

// Difficulty after a first review with the grade (4 is Easy), before the clamp.
double FirstDifficulty(int grade)
{
    return Round8(W[4] - std::exp((grade - 1) * W[5]) + 1);
}

double NextDifficulty(double difficulty, int grade)
{
    constexpr int Easy = 4;
    const double delta = -W[6] * (grade - 3);
    const double damped = difficulty + Round8(delta * (10 - difficulty) / 9);
    const double reverted = Round8(W[7] * FirstDifficulty(Easy) + (1 - W[7]) * damped);
    return std::clamp(reverted, TFsrs::MinDifficulty, TFsrs::MaxDifficulty);
}

// A review on the day of the one before: recall has not yet fallen, so the change is small.
double ShortTermStability(double stability, int grade)
{
    const double growth = std::pow(stability, -W[19]) * std::exp(W[17] * (grade - 3 + W[18]));
    // Hard and Good never lower stability on the same day.
    const double masked = grade >= 2 ? std::max(growth, 1.0) : growth;
    return Round8(ClampStability(stability * masked));
}

double LapseStability(const TMemoryState& state, double recall)
{
    const double forgotten = Round8(ClampStability(W[11] * std::pow(state.Difficulty, -W[12]) *
                                                   (std::pow(state.Stability + 1, W[13]) - 1) *
                                                   std::exp((1 - recall) * W[14])));
    const double floor = Round8(state.Stability / std::exp(W[17] * W[18]));
    return std::min(std::max(floor, TFsrs::MinStability), forgotten);
}

double RecallStability(const TMemoryState& state, double recall, int grade)
{
    constexpr int Hard = 2;
    const double penalty = grade == Hard ? W[15] : 1;
    const double s = state.Stability;
    return Round8(
        ClampStability(s * (1 + std::exp(W[8]) * (11 - state.Difficulty) * std::pow(s, -W[9]) *
                                    (std::exp((1 - recall) * W[10]) - 1) * penalty)));
}

// The first number of the Alea generator the reference fuzzes with, seeded with a text.
// Mash hashes the text into doubles exactly as JavaScript does, through 32-bit truncations.
std::uint32_t ToUint32(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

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
    return ToUint32(n) * 0x1p-32;
}

double AleaFirst(const std::string& seed)
{
    double n = 4022871197.0;
    double s0 = Mash(n, " ");
    Mash(n, " ");
    Mash(n, " ");
    s0 -= Mash(n, seed);
    if (s0 < 0)
        s0 += 1;
    const double t = 2091639 * s0 + 0x1p-32;
    return t - std::trunc(t);
}

std::uint64_t Mix(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}
} // namespace

std::uint64_t BigEndian64(const unsigned char* bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

TFsrs::TFsrs(double targetRecall)
    : FTargetRecall(std::isnan(targetRecall)
                        ? 0.9
                        : std::clamp(targetRecall, MinTargetRecall, MaxTargetRecall)),
      FIntervalModifier(Round8((std::pow(FTargetRecall, 1 / Decay) - 1) / Factor()))
{
}

TMemoryState TFsrs::First(TGrade grade) const
{
    const int g = GradeNumber(grade);
    return {std::max(W[g - 1], MinFirstStability),
            std::clamp(FirstDifficulty(g), MinDifficulty, MaxDifficulty)};
}

TMemoryState TFsrs::Next(const TMemoryState& state, int elapsedDays, TGrade grade) const
{
    if (!IsValid(state))
        return First(grade);
    const int g = GradeNumber(grade);
    const double recall = Recall(state, std::max(elapsedDays, 0));
    double stability;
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
    return Round8(std::pow(1 + Factor() * days / state.Stability, Decay));
}

int TFsrs::Interval(double stability) const
{
    const double days = RoundHalfUp(stability * FIntervalModifier);
    if (!(days >= 1))
        return 1;
    return static_cast<int>(std::min(days, double(MaxInterval)));
}

int TFsrs::FuzzedInterval(double stability, int elapsedDays, std::uint64_t seed) const
{
    const int interval = Interval(stability);
    if (interval < 2.5)
        return interval;
    const TFuzzRange range = FuzzRange(interval, elapsedDays);
    const double pick = AleaFirst(std::to_string(seed));
    return static_cast<int>(std::floor(pick * (range.Max - range.Min + 1) + range.Min));
}

TFuzzRange TFsrs::FuzzRange(int interval, int elapsedDays)
{
    struct TBand
    {
        double Start, End, Factor;
    };
    constexpr TBand Bands[] = {{2.5, 7, 0.15}, {7, 20, 0.1}, {20, INFINITY, 0.05}};
    double delta = 1;
    for (const TBand& band : Bands)
        delta += band.Factor * std::max(std::min(double(interval), band.End) - band.Start, 0.0);
    const double days = std::min(interval, MaxInterval);
    int min = std::max(2, int(RoundHalfUp(days - delta)));
    const int max = std::min(int(RoundHalfUp(days + delta)), MaxInterval);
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
    const std::uint64_t reviews = static_cast<std::uint32_t>(reps);
    return Mix(BigEndian64(key16) ^ Mix(BigEndian64(key16 + 8) ^ Mix(reviews)));
}
