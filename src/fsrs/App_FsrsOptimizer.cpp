/*
 * Fits the 21 FSRS-6 weights to review histories held flat in per-review arrays, with each card's
 * offset and length. Fit drops rare or long first intervals, searches the first stabilities per
 * grade, smooths them, and with enough items calls Train. Train runs five epochs of Adam over
 * shuffled batches: each batch replays cards through StepForward, scores recall with LogLoss, and
 * walks back through StepBackward, split across two threads. After each epoch the loss over all
 * cards keeps the best weights. Evaluate replays every card and reports weighted log loss and
 * binned RMSE.
 */
#include "App_FsrsOptimizer.h"

#include "App_BatchShuffler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <numbers>
#include <numeric>
#include <optional>
#include <thread>

// Runs one piece of work on a second core while the caller runs another; both on the caller's
// thread when there is one core.
class TSecondThread
{
public:
    TSecondThread();
    ~TSecondThread();
    TSecondThread(const TSecondThread&) = delete;
    TSecondThread& operator=(const TSecondThread&) = delete;

    // Returns when both are done.
    void Run(const std::function<void()>& there, const std::function<void()>& here);

private:
    // The worker's body waits for a job or FStop, runs the job with the mutex released, then
    // clears FJob and wakes Run.
    void Loop();

    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FChanged;
    // Non-null from the moment Run hands over a job until the worker has finished it.
    const std::function<void()>* FJob = nullptr;
    bool FStop = false;
};

namespace
{
constexpr double MinS = TFsrs::MinStability;
constexpr double MaxS = TFsrs::MaxStability;
constexpr double MinD = TFsrs::MinDifficulty;
constexpr double MaxD = TFsrs::MaxDifficulty;
constexpr double MaxFirstS = TFsrs::MaxFirstStability;
// Recall is clamped to [1e-7, 1 - 1e-7] before its logarithm, so a confident miss costs about 16
// instead of infinity.
constexpr double MinProbability = 1e-7;
// Items at position 256 or later in their card (End + 1 > 256) are left out of training.
constexpr int MaxHistory = 256;
constexpr int Epochs = 5;
// Predictions per training step; it also sets how many steps the learning rate falls over.
constexpr int BatchSize = 512;
constexpr double LearningRate = 0.04;
// A fixed seed for the batch order, so the same reviews give the same weights on every run.
constexpr std::uint64_t Seed = 2023;
// How far each parameter may stray from its default before the pull towards it grows.
constexpr std::array<double, 21> Spread = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                           0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                           0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

using TGradient = std::array<double, 21>;

// The derivative of a clamp: passes on the boundary, stops outside.
double Passes(double x, double min, double max)
{
    // A value lying exactly on a bound passes its gradient; a value the clamp moved does not.
    return x >= min && x <= max ? 1.0 : 0.0;
}

// What a set of parameters gives at every step, worked out once per set.
struct TModel
{
    // W is held by reference, so a model must not outlive its weights; ColumnsLoss and Evaluate
    // build one from the weights they hold. DFactorDDecay is the derivative of Factor = e^(ln 0.9
    // / Decay) - 1 by Decay. EasyD and Exp3W5 serve the pull of difficulty towards Easy's first
    // difficulty and its derivative by w5.
    explicit TModel(const TFsrsWeights& weights)
        : W(weights), Decay(-W[20]), Factor(TFsrs::CurveFactor(W)),
          DFactorDDecay(std::exp(std::log(0.9) / Decay) * -std::log(0.9) / (Decay * Decay)),
          ExpW8(std::exp(W[8])), FloorDivisor(std::exp(W[17] * W[18])),
          EasyD(TFsrs::FirstDifficulty(W, 4)), Exp3W5(std::exp(3 * W[5]))
    {
    }

    const TFsrsWeights& W;
    double Decay;
    double Factor;
    double DFactorDDecay;
    double ExpW8;
    double FloorDivisor;
    double EasyD;
    double Exp3W5;
};

// Zero before a card's first review; the first branch of StepForward builds the state from the
// weights alone.
struct TState
{
    double S = 0;
    double D = 0;
};

// One review's step, with what its derivative needs: the branch taken and the powers and
// logarithms, so that going back costs no transcendental function.
struct TStep
{
    enum TBranch : unsigned char
    {
        First,
        Short,
        Lapse,
        Recall
    };
    TBranch Branch = First;
    // False when Hard, Good or Easy had the same-day factor raised to 1; that factor then has no
    // derivative by w17..w19 or S.
    bool ShortActive = false;
    // True when the lapse took Floor because it was the smaller of the two.
    bool UsedFloor = false;
    int Grade = 0;
    double In_S = 0, In_D = 0; // the state as it came, before its clamp
    double S = 0, D = 0;       // clamped
    double Days = 0;
    double Base = 1, LogBase = 0; // of the forgetting curve
    double R = 0;
    double LogS = 0;
    double Power = 0; // S^-w9 after a pass, S^-w19 on the same day, D^-w12 after a lapse
    double Raw = 0;   // the same-day factor, or the lapse stability
    double ExpR = 0;  // e^((1 - R) w10) after a pass, e^((1 - R) w14) after a lapse
    double Floor = 0; // after a lapse
    double Grown = 0; // (S + 1)^w13 after a lapse
    double LogGrown = 0;
    // StepBackward passes the stability gradient only when this lies within [MinS, MaxS].
    double PreClampS = 0;
    double NextD = 0; // the difficulty moved by the grade, before its pull towards Easy's
    // For a first review this is the raw first difficulty.
    double MeanD = 0;
};

// Hard's penalty and Easy's bonus to the stability after a pass.
std::pair<double, double> HardAndEasy(const TFsrsWeights& w, int grade)
{
    return {grade == 2 ? w[15] : 1, grade == 4 ? w[16] : 1};
}

void CurveForward(const TModel& m, double days, TStep& c)
{
    // R = Base^Decay is taken as e^(Decay ln Base), and LogBase is kept for CurveBackward.
    // Negative days count as 0. Example: days equal to S give Base = 1 + Factor and R = 0.9.
    c.Base = std::max(days, 0.0) / c.S * m.Factor + 1;
    c.LogBase = std::log(c.Base);
    c.R = std::exp(m.Decay * c.LogBase);
}

double ShortForward(const TModel& m, int grade, TStep& c)
{
    const TFsrsWeights& w = m.W;
    c.Branch = TStep::Short;
    // Uses LogS, which StepForward sets before calling any branch.
    c.Power = std::exp(-w[19] * c.LogS);
    c.Raw = std::exp(w[17] * (grade - 3 + w[18])) * c.Power;
    // When the max chose 1, nothing flows back to Raw.
    c.ShortActive = !(grade >= 2 && c.Raw < 1);
    return c.S * (grade >= 2 ? std::max(c.Raw, 1.0) : c.Raw);
}

double LapseForward(const TModel& m, TStep& c)
{
    const TFsrsWeights& w = m.W;
    c.Branch = TStep::Lapse;
    c.Power = std::exp(-w[12] * std::log(c.D));
    c.LogGrown = std::log(c.S + 1);
    c.Grown = std::exp(w[13] * c.LogGrown);
    c.ExpR = std::exp((1 - c.R) * w[14]);
    c.Raw = w[11] * c.Power * (c.Grown - 1) * c.ExpR;
    // Floor = S / e^(w17 w18). The smaller of Floor and Raw becomes the new stability, and
    // UsedFloor tells LapseBackward which one was used.
    c.Floor = c.S / m.FloorDivisor;
    c.UsedFloor = c.Floor < c.Raw;
    return c.UsedFloor ? c.Floor : c.Raw;
}

double RecallForward(const TModel& m, int grade, TStep& c)
{
    const TFsrsWeights& w = m.W;
    c.Branch = TStep::Recall;
    const auto [hard, easy] = HardAndEasy(w, grade);
    c.Power = std::exp(-w[9] * c.LogS);
    c.ExpR = std::exp((1 - c.R) * w[10]);
    // With R = 1 the increment is 0; the lower R has fallen, the larger ExpR and so the growth.
    return c.S * (m.ExpW8 * (11 - c.D) * c.Power * (c.ExpR - 1) * hard * easy + 1);
}

// Records in c everything StepBackward reads. The input state is clamped, and In_S and In_D keep
// it unclamped so the backward pass can tell whether the clamp cut it.
TState StepForward(const TModel& m, const TState& in, double days, int grade, bool first, TStep& c)
{
    const TFsrsWeights& w = m.W;
    c.Grade = grade;
    c.In_S = in.S;
    c.In_D = in.D;
    c.S = std::clamp(in.S, MinS, MaxS);
    c.D = std::clamp(in.D, MinD, MaxD);
    c.Days = days;
    if (first)
    {
        c.Branch = TStep::First;
        c.R = 0;
        c.PreClampS = w[grade - 1];
        c.MeanD = TFsrs::FirstDifficulty(m.W, grade);
        return {std::clamp(c.PreClampS, MinS, MaxS), std::clamp(c.MeanD, MinD, MaxD)};
    }
    // CurveForward needs the clamped S, and the branches need LogS, so both come after the clamp.
    CurveForward(m, days, c);
    c.LogS = std::log(c.S);
    double s;
    // The constructor turns a clock set back into 0, so days are never negative and 0 means a
    // same-day review.
    if (days == 0)
        s = ShortForward(m, grade, c);
    else if (grade == 1)
        s = LapseForward(m, c);
    else
        s = RecallForward(m, grade, c);
    // Example with the defaults, D = 5 and Again: NextD = 5 + 6.0388 · 5 / 9 ≈ 8.355, and MeanD =
    // NextD + 0.001 (EasyD - NextD) ≈ 8.342.
    const double deltaD = -w[6] * (grade - 3);
    c.NextD = c.D + (10 - c.D) * deltaD / 9;
    c.MeanD = w[7] * (m.EasyD - c.NextD) + c.NextD;
    // PreClampS and MeanD keep the raw outputs so StepBackward can gate their gradients on the
    // clamps.
    c.PreClampS = s;
    return {std::clamp(s, MinS, MaxS), std::clamp(c.MeanD, MinD, MaxD)};
}

// Adds the curve's derivative by w20 to g and returns the one by stability.
double CurveBackward(const TModel& m, const TStep& c, double gR, TGradient& g)
{
    // With R = Base^Decay: dR/dDecay = R (ln Base + Decay / Base · dBase/dDecay), where
    // dBase/dDecay = t / S · DFactorDDecay. Since Decay = -w20, this is subtracted from g[20]. The
    // return is gR · Decay · R / Base · dBase/dS.
    if (gR == 0)
        return 0;
    const double t = std::max(c.Days, 0.0);
    const double dBaseDs = -t * m.Factor / (c.S * c.S);
    const double dRdDecay = c.R * (c.LogBase + m.Decay / c.Base * (t / c.S * m.DFactorDDecay));
    g[20] -= gR * dRdDecay;
    return gR * c.R * m.Decay / c.Base * dBaseDs;
}

struct TBack
{
    double S = 0, D = 0, R = 0;
};

// The output is S (inc + 1). Returns its derivatives by the input S (the direct factor plus S
// times inc · -w9 / S, since inc holds S^-w9), by D through 11 - D, and by R through ExpR;
// StepBackward hands the R derivative on to CurveBackward.
TBack RecallBackward(const TModel& m, const TStep& c, double g, TGradient& gw)
{
    const TFsrsWeights& w = m.W;
    const auto [hard, easy] = HardAndEasy(w, c.Grade);
    const double b = 11 - c.D;
    const double e = c.ExpR - 1;
    const double common = m.ExpW8 * c.Power * hard * easy; // the increment without b and e
    const double inc = common * b * e;
    const double gInc = g * c.S;
    // inc holds e^w8, which is its own derivative, and S^-w9, whose log-derivative by w9 is -ln S.
    gw[8] += gInc * inc;
    gw[9] += gInc * inc * -c.LogS;
    gw[10] += gInc * common * b * ((1 - c.R) * c.ExpR);
    // Hard's penalty and Easy's bonus get a derivative only on their own grade, when the other
    // factor is 1.
    if (c.Grade == 2)
        gw[15] += gInc * m.ExpW8 * b * c.Power * e * easy;
    if (c.Grade == 4)
        gw[16] += gInc * m.ExpW8 * b * c.Power * e * hard;
    return {g * (inc + 1) + gInc * inc * (-w[9] / c.S), -(gInc * common * e),
            gInc * common * b * (-w[10] * c.ExpR)};
}

TBack LapseBackward(const TModel& m, const TStep& c, double g, TGradient& gw)
{
    const TFsrsWeights& w = m.W;
    // Floor = S e^(-w17 w18), so its derivatives by w17 and w18 are -w18 Floor and -w17 Floor; D
    // and R get nothing on this branch.
    if (c.UsedFloor)
    {
        gw[17] += g * c.Floor * -w[18];
        gw[18] += g * c.Floor * -w[17];
        return {g * c.Floor / c.S, 0, 0};
    }
    // Raw is a product, so each weight's derivative is Raw times that factor's log-derivative: 1 /
    // w11, -ln D, and (1 - R) for w14. w13 acts through (S + 1)^w13 - 1 and is written out in
    // full.
    gw[11] += g * c.Raw / w[11];
    gw[12] += g * c.Raw * -std::log(c.D);
    gw[13] += g * w[11] * c.Power * c.ExpR * c.Grown * c.LogGrown;
    gw[14] += g * c.Raw * (1 - c.R);
    return {g * w[11] * c.Power * c.ExpR * w[13] * c.Grown / (c.S + 1), g * c.Raw * (-w[12] / c.D),
            g * c.Raw * -w[14]};
}

double ShortBackward(const TModel& m, const TStep& c, double g, TGradient& gw)
{
    const TFsrsWeights& w = m.W;
    // The factor that multiplied S, masked as in ShortForward, passes straight to S.
    double gS = g * (c.Grade >= 2 ? std::max(c.Raw, 1.0) : c.Raw);
    if (c.ShortActive)
    {
        const double gRaw = g * c.S;
        gw[17] += gRaw * c.Raw * (c.Grade - 3 + w[18]);
        gw[18] += gRaw * c.Raw * w[17];
        gw[19] += gRaw * c.Raw * -c.LogS;
        gS += gRaw * c.Raw * (-w[19] / c.S);
    }
    return gS;
}

double DifficultyBackward(const TModel& m, const TStep& c, double g, TGradient& gw)
{
    const TFsrsWeights& w = m.W;
    // MeanD = w7 EasyD + (1 - w7) NextD, with EasyD = w4 - e^(3 w5) + 1; nothing passes when the
    // clamp cut MeanD.
    const double gMean = g * Passes(c.MeanD, MinD, MaxD);
    if (gMean == 0)
        return 0;
    const double gradeOff = c.Grade - 3;
    const double deltaD = -w[6] * gradeOff;
    gw[7] += gMean * (m.EasyD - c.NextD);
    gw[4] += gMean * w[7];
    gw[5] += gMean * w[7] * -3 * m.Exp3W5;
    const double gNext = gMean * (1 - w[7]);
    gw[6] += gNext * (10 - c.D) * -gradeOff / 9;
    // NextD = D + (10 - D) deltaD / 9 gives 1 - deltaD / 9 by the clamped input D, times the share
    // 1 - w7.
    return gNext * (1 - deltaD / 9);
}

void FirstBackward(const TModel& m, const TStep& c, double gS, double gD, TGradient& gw)
{
    // The first stability is w[grade - 1] itself, so its gated derivative goes there unchanged.
    gw[c.Grade - 1] += gS;
    const double gRawD = gD * Passes(c.MeanD, MinD, MaxD);
    if (gRawD != 0)
    {
        // The first difficulty w4 - e^((grade - 1) w5) + 1 gives 1 for w4 and -(grade - 1)
        // e^((grade - 1) w5) for w5.
        const double offset = c.Grade - 1;
        gw[4] += gRawD;
        gw[5] += gRawD * -offset * std::exp(offset * m.W[5]);
    }
}

// Takes the derivatives by the step's output back to its input; gR is the loss's derivative by
// the recall the step predicted.
TState StepBackward(const TModel& m, const TStep& c, double gOutS, double gOutD, double gR,
                    TGradient& gw)
{
    // Nothing flows back through a stability the clamp moved.
    const double gS = gOutS * Passes(c.PreClampS, MinS, MaxS);
    if (c.Branch == TStep::First)
    {
        FirstBackward(m, c, gS, gOutD, gw);
        // A first review has no input state, so the chain ends here.
        return {};
    }
    TBack back;
    if (c.Branch == TStep::Short)
        back.S = gS == 0 ? 0 : ShortBackward(m, c, gS, gw);
    else if (gS != 0)
        back =
            c.Branch == TStep::Lapse ? LapseBackward(m, c, gS, gw) : RecallBackward(m, c, gS, gw);
    back.D += gOutD == 0 ? 0 : DifficultyBackward(m, c, gOutD, gw);
    // The R derivative from the stability branch joins the loss's own gR, since both act through
    // R; the curve then adds its part to the derivative by S.
    back.S += CurveBackward(m, c, gR + back.R, gw);
    // The input clamp gates both results on the values as they came.
    return {back.S * Passes(c.In_S, MinS, MaxS), back.D * Passes(c.In_D, MinD, MaxD)};
}

// The weighted log loss of one prediction and its derivative by the recall.
std::pair<double, double> LogLoss(double rRaw, bool recalled, double weight)
{
    // Example: recalled, rRaw = 0.9, weight 1 gives loss -ln 0.9 ≈ 0.105 and derivative -1 / 0.9 ≈
    // -1.11.
    const double r = std::clamp(rRaw, MinProbability, 1 - MinProbability);
    const double y = recalled ? 1 : 0;
    const double loss = -(y * std::log(r) + (1 - y) * std::log(1 - r)) * weight;
    // A prediction at or beyond a clamp bound keeps its clamped loss but gets a zero derivative.
    const bool inside = rRaw > MinProbability && rRaw < 1 - MinProbability;
    return {loss, inside ? -weight * (y / r - (1 - y) / (1 - r)) : 0};
}

// The pull towards the start, and its gradient, for a batch of that many predictions.
double Penalty(const TFsrsWeights& w, const TFsrsWeights& start, double share, TGradient* g)
{
    // Each parameter adds (delta / Spread)^2 times share. Train passes each batch's share of all
    // predictions, so over an epoch the shares add up to 1; the epoch's loss passes 1. Example: w4
    // off its start by 0.57 adds 1 · share. With g null only the value is computed.
    double sum = 0;
    for (std::size_t i = 0; i < w.size(); ++i)
    {
        const double delta = w[i] - start[i];
        sum += delta * delta / (Spread[i] * Spread[i]);
        if (g)
            (*g)[i] += 2 * delta / (Spread[i] * Spread[i]) * share;
    }
    return sum * share;
}

class TAdam
{
public:
    void Step(TFsrsWeights& w, const TGradient& g, double rate)
    {
        constexpr double Beta1 = 0.9;
        constexpr double Beta2 = 0.999;
        constexpr double Epsilon = 1e-8;
        // FT counts steps across all epochs. On the first step m / bias1 = g and v / bias2 = g²,
        // so each weight moves by about rate against its gradient's sign.
        ++FT;
        const double bias1 = 1 - std::pow(Beta1, FT);
        const double bias2 = 1 - std::pow(Beta2, FT);
        for (std::size_t i = 0; i < w.size(); ++i)
        {
            FM[i] = Beta1 * FM[i] + (1 - Beta1) * g[i];
            FV[i] = Beta2 * FV[i] + (1 - Beta2) * g[i] * g[i];
            w[i] -= rate * (FM[i] / bias1) / (std::sqrt(FV[i] / bias2) + Epsilon);
        }
    }

private:
    TGradient FM{};
    TGradient FV{};
    int FT = 0;
};

// The learning rate falls along half a cosine over all steps, computed step by step.
class TCosineRate
{
public:
    TCosineRate(double steps, double rate) : FSteps(steps), FInitial(rate), FRate(rate) {}

    // The k-th call, counting from 0, gives FInitial (1 + cos(π k / FSteps)) / 2, computed as the
    // previous rate times the ratio of two such terms; call 0 gives FInitial.
    double Next()
    {
        constexpr double Pi = std::numbers::pi;
        FCount += 1;
        if (FCount == 0)
            FRate = FInitial;
        else if (std::fmod(FCount - 1 - FSteps, 2 * FSteps) == 0)
            FRate = FInitial * (1 - std::cos(Pi / FSteps)) / 2;
        else
            FRate = (1 + std::cos(Pi * FCount / FSteps)) /
                    (1 + std::cos(Pi * (FCount - 1) / FSteps)) * FRate;
        return FRate;
    }

private:
    double FSteps;
    double FInitial;
    double FRate;
    double FCount = -1;
};

// The bin of a value on a log scale of that base, as the reference counts bins.
long Bin(double value, double base, double scale)
{
    // Example: 10 days with base 3.62 and scale 248 give ln 10 / ln 3.62 ≈ 1.79, floored to 1, and
    // 248 · 3.62 ≈ 897.8, so bin 898. The value must be above 0.
    return std::lround(scale * std::pow(base, std::floor(std::log(value) / std::log(base))));
}

// Shortest first, equals in the order they came.
template <typename TColumn> void SortByLength(std::vector<TColumn>& columns)
{
    // Stable, so equal lengths keep their order and the batches come out the same on every run.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TColumn& a, const TColumn& b) { return a.Length < b.Length; });
}

double RecencyWeight(std::size_t index, std::size_t count)
{
    // Rises from 0.25 for the first item to 1 for the last, with the cube of the position. A
    // single item gets 0.25, the max avoiding a division by zero. Example: index 2 of 5 gives 0.25
    // + 0.75 · 0.5³ ≈ 0.344.
    const double last = std::max(static_cast<double>(count) - 1, 1.0);
    return 0.25 + 0.75 * std::pow(static_cast<double>(index) / last, 3);
}

// First stabilities ----------------------------------------------------------------------

struct TOutcomes
{
    double Recalled = 0;
    double Count = 0;
};

// By first grade: the outcomes of the first review on a later day, by its interval.
using TFirstOutcomes = std::map<int, std::map<int, TOutcomes>>;

double InitLoss(const TModel& defaults, const std::map<int, TOutcomes>& groups,
                double averageRecall, double s, double defaultS)
{
    double loss = 0;
    for (const auto& [days, group] : groups)
    {
        // averageRecall counts as one more review: 3 of 4 recalled with an average of 0.8 gives
        // 3.8 / 5 = 0.76.
        const double recall = (group.Recalled + averageRecall) / (group.Count + 1);
        const double predicted = std::pow(days / s * defaults.Factor + 1, defaults.Decay);
        loss -=
            (recall * std::log(predicted) + (1 - recall) * std::log(1 - predicted)) * group.Count;
    }
    // The cross entropy against the default curve at stability s is weighted by each group's
    // count; |s - defaultS| / 16 keeps s near the default where the data say little.
    return loss + std::abs(s - defaultS) / 16;
}

double SearchFirstStability(const std::map<int, TOutcomes>& groups, double averageRecall,
                            double defaultS)
{
    const TModel defaults(TFsrs::DefaultWeights);
    const auto loss = [&](double s)
    { return InitLoss(defaults, groups, averageRecall, s, defaultS); };
    double low = MinS;
    double high = MaxFirstS;
    double best = defaultS;
    // A ternary search over [0.001, 100]: each round drops the third beyond the worse probe. It
    // stops after 1000 rounds or once the range is no wider than the double epsilon, and finds the
    // minimum when the loss has only one.
    for (int i = 0; i < 1000 && high - low > 2.220446049250313e-16; ++i)
    {
        const double mid1 = low + (high - low) / 3;
        const double mid2 = high - (high - low) / 3;
        if (loss(mid1) < loss(mid2))
            high = mid2;
        else
            low = mid1;
        best = (high + low) / 2;
    }
    return best;
}

using TByGrade = std::array<std::optional<double>, 5>; // by grade 1 to 4

// Fills the first stabilities of grades never seen first from those seen, as the reference
// interpolates them on a log scale.
void FillTwo(TByGrade& s)
{
    // Every fill keeps two log-scale relations, ln r2 = w1 ln r1 + (1 - w1) ln r3 and ln r3 = (1 -
    // w2) ln r2 + w2 ln r4, each branch solving them for its two missing grades. Example: r2 = 1
    // and r4 = 10 give r3 = 10^0.54 ≈ 3.47. Only the six cases with exactly two known grades
    // change anything.
    constexpr double w1 = 0.41, w2 = 0.54;
    const double k = w1 + w2 - w1 * w2;
    auto& [_, r1, r2, r3, r4] = s;
    if (r3 && r4 && !r1 && !r2)
    {
        r2 = std::pow(*r3, 1 / (1 - w2)) * std::pow(*r4, 1 - 1 / (1 - w2));
        r1 = std::pow(*r2, 1 / w1) * std::pow(*r3, 1 - 1 / w1);
    }
    else if (r2 && r4 && !r1 && !r3)
    {
        r3 = std::pow(*r2, 1 - w2) * std::pow(*r4, w2);
        r1 = std::pow(*r2, 1 / w1) * std::pow(*r3, 1 - 1 / w1);
    }
    else if (r2 && r3 && !r1 && !r4)
    {
        r4 = std::pow(*r2, 1 - 1 / w2) * std::pow(*r3, 1 / w2);
        r1 = std::pow(*r2, 1 / w1) * std::pow(*r3, 1 - 1 / w1);
    }
    else if (r1 && r4 && !r2 && !r3)
    {
        r2 = std::pow(*r1, w1 / k) * std::pow(*r4, 1 - w1 / k);
        r3 = std::pow(*r1, 1 - w2 / k) * std::pow(*r4, w2 / k);
    }
    else if (r1 && r3 && !r2 && !r4)
    {
        r2 = std::pow(*r1, w1) * std::pow(*r3, 1 - w1);
        r4 = std::pow(*r2, 1 - 1 / w2) * std::pow(*r3, 1 / w2);
    }
    else if (r1 && r2 && !r3 && !r4)
    {
        r3 = std::pow(*r1, 1 - 1 / (1 - w1)) * std::pow(*r2, 1 / (1 - w1));
        r4 = std::pow(*r2, 1 - 1 / w2) * std::pow(*r3, 1 / w2);
    }
}

void FillThree(TByGrade& s)
{
    constexpr double w1 = 0.41, w2 = 0.54;
    auto& [_, r1, r2, r3, r4] = s;
    // Fills the single missing grade from the same two relations; each of the four gaps has a
    // branch, and three known grades always include the pair it needs.
    if (!r1 && r2 && r3)
        r1 = std::pow(*r2, 1 / w1) * std::pow(*r3, 1 - 1 / w1);
    else if (r1 && !r2 && r3)
        r2 = std::pow(*r1, w1) * std::pow(*r3, 1 - w1);
    else if (r2 && !r3 && r4)
        r3 = std::pow(*r2, 1 - w2) * std::pow(*r4, w2);
    else if (r2 && r3 && !r4)
        r4 = std::pow(*r2, 1 - 1 / w2) * std::pow(*r3, 1 / w2);
}

// Keeps the first stabilities in the order of their grades (the grade seen more often wins),
// fills those of grades not seen, and clamps them.
std::array<double, 4> SmoothAndFill(TByGrade s, const std::array<int, 5>& counts)
{
    // A grade with no first-interval items counts as unseen, whatever value it holds.
    for (int grade = 1; grade <= 4; ++grade)
        if (counts[grade] == 0)
            s[grade].reset();
    constexpr std::pair<int, int> Pairs[] = {{1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}};
    // Out-of-order pairs are resolved in this sequence, neighbours first; on equal counts the
    // lower grade takes the higher one's value.
    for (const auto& [small, big] : Pairs)
        if (s[small] && s[big] && *s[small] > *s[big])
        {
            if (counts[small] > counts[big])
                s[big] = s[small];
            else
                s[small] = s[big];
        }
    const int known = static_cast<int>(std::count_if(
        s.begin() + 1, s.end(), [](const std::optional<double>& v) { return v.has_value(); }));
    if (known == 0)
        throw EFsrsFitError("No card has a review on a later day than its first, so there is "
                            "nothing to fit.");
    if (known == 1)
    {
        const int grade = static_cast<int>(std::find_if(s.begin() + 1, s.end(),
                                                        [](const std::optional<double>& v)
                                                        { return v.has_value(); }) -
                                           s.begin());
        // Example: Good found at 4.6 against its default of 2.3065 scales all four defaults by
        // about 1.99.
        const double factor = *s[grade] / TFsrs::DefaultWeights[grade - 1];
        for (int g = 1; g <= 4; ++g)
            s[g] = TFsrs::DefaultWeights[g - 1] * factor;
    }
    else if (known == 2)
        FillTwo(s);
    else if (known == 3)
        FillThree(s);
    std::array<double, 4> result{};
    for (int g = 1; g <= 4; ++g)
        result[g - 1] = std::clamp(s[g].value_or(TFsrs::DefaultWeights[g - 1]), MinS, MaxFirstS);
    return result;
}
} // namespace

TSecondThread::TSecondThread()
{
    // hardware_concurrency may report 0 when the count is unknown, which also leaves no worker.
    if (std::thread::hardware_concurrency() > 1)
        FThread = std::thread([this] { Loop(); });
}

TSecondThread::~TSecondThread()
{
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard lock(FMutex);
        // Set under the mutex so Loop cannot miss it between its test and its wait.
        FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TSecondThread::Run(const std::function<void()>& there, const std::function<void()>& here)
{
    if (!FThread.joinable())
    {
        there();
        here();
        return;
    }
    {
        const std::lock_guard lock(FMutex);
        // FJob points at Run's argument, which stays alive because Run waits for the worker to
        // clear it before returning.
        FJob = &there;
    }
    FChanged.notify_all();
    // The caller's half runs meanwhile; the wait ends when Loop sets FJob back to null.
    here();
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FJob == nullptr; });
}

void TSecondThread::Loop()
{
    std::unique_lock lock(FMutex);
    for (;;)
    {
        FChanged.wait(lock, [this] { return FStop || FJob != nullptr; });
        if (FStop)
            return;
        // The mutex is released while the job runs, so the caller can take it; FJob is cleared
        // only under the lock afterwards.
        lock.unlock();
        (*FJob)();
        lock.lock();
        FJob = nullptr;
        FChanged.notify_all();
    }
}

// Flattens the histories: FGrades and FDays hold every review one after another, and FOffsets and
// FLengths locate each card's run. Empty histories are skipped, so card indices count only
// non-empty ones.
TFsrsOptimizer::TFsrsOptimizer(const std::vector<TFsrsHistory>& histories)
{
    for (const TFsrsHistory& history : histories)
    {
        if (history.empty())
            continue;
        const int index = static_cast<int>(FOffsets.size());
        FOffsets.push_back(static_cast<int>(FGrades.size()));
        FLengths.push_back(static_cast<int>(history.size()));
        for (std::size_t i = 0; i < history.size(); ++i)
        {
            const TFsrsReview& review = history[i];
            if (review.Grade < 1 || review.Grade > 4)
                throw EFsrsFitError("A review has the grade " + std::to_string(review.Grade) +
                                    ", where only 1 to 4 can be fitted.");
            FGrades.push_back(static_cast<unsigned char>(review.Grade));
            // A clock set back counts as the same day.
            const int days = i == 0 ? 0 : std::max(review.Day - history[i - 1].Day, 0);
            FDays.push_back(days);
            // Only a review after at least one day becomes an item with its card, position (End)
            // and time; same-day reviews only shape the state.
            if (days > 0)
                FItems.push_back({index, static_cast<int>(i), review.Time});
        }
    }
    FReviewCount = static_cast<int>(FGrades.size());
    // Stable, so items with equal times keep the order of their histories and reviews.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TItem& a, const TItem& b) { return a.Time < b.Time; });
}

// Returns the gap before the card's first review on a later day, or 0 when there is none.
int TFsrsOptimizer::FirstLongTermDays(int history) const
{
    const int offset = FOffsets[history];
    for (int i = 1; i < FLengths[history]; ++i)
        if (FDays[offset + i] > 0)
            return static_cast<int>(FDays[offset + i]);
    return 0;
}

// True when no review between the card's first and this item was on a later day, making the item
// the card's first interval after its first grade.
bool TFsrsOptimizer::IsFirstLongTerm(const TItem& item) const
{
    const int offset = FOffsets[item.History];
    for (int i = 1; i < item.End; ++i)
        if (FDays[offset + i] > 0)
            return false;
    return true;
}

// Leaves out the cards whose first interval after a first grade is rare (fewer than 6 of them
// or among the rarest 5%) or long; returns the training items and sets initial to the items
// the first stabilities are fitted from.
std::vector<int> TFsrsOptimizer::FilterOutliers(std::vector<int>& initial) const
{
    // By first grade, by first interval: the first-long-term items.
    std::map<int, std::map<int, std::vector<int>>> groups;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (IsFirstLongTerm(FItems[i]))
        {
            const TItem& item = FItems[i];
            // Grouped by the grade of the card's first review, then by that first interval.
            groups[FGrades[FOffsets[item.History]]]
                  [static_cast<int>(FDays[FOffsets[item.History] + item.End])]
                      .push_back(static_cast<int>(i));
        }
    std::array<std::vector<int>, 5> removed;
    for (auto& [grade, byDays] : groups)
    {
        std::vector<std::pair<int, const std::vector<int>*>> sorted;
        std::size_t total = 0;
        for (const auto& [days, items] : byDays)
        {
            sorted.emplace_back(days, &items);
            total += items.size();
        }
        // Rarest first, and of the same count the shortest interval first.
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b)
                  {
                      return a.second->size() != b.second->size()
                                 ? a.second->size() < b.second->size()
                                 : a.first < b.first;
                  });
        // dropped counts the items in groups left out as rare.
        std::size_t dropped = 0;
        const int maxDays = grade != 4 ? 100 : 365;
        for (const auto& [days, items] : sorted)
        {
            // Example: 100 items in groups of 2, 3, 5 and 90 give a limit of 20; the first three
            // (10 items) are dropped, and the group of 90 passes the limit.
            if (dropped + items->size() >= std::max<std::size_t>(20, total / 20))
            {
                // Groups past the limit still go when they have fewer than 6 items or an interval
                // above 100 days (365 for Easy).
                if (items->size() >= 6 && days <= maxDays)
                    initial.insert(initial.end(), items->begin(), items->end());
                else
                    removed[grade].push_back(days);
            }
            else
            {
                dropped += items->size();
                removed[grade].push_back(days);
            }
        }
    }
    std::vector<int> training;
    for (std::size_t i = 0; i < FItems.size(); ++i)
    {
        const int history = FItems[i].History;
        const auto& out = removed[FGrades[FOffsets[history]]];
        // A card leaves training entirely when its first interval was removed for its first grade;
        // kept items stay in time order.
        if (std::find(out.begin(), out.end(), FirstLongTermDays(history)) == out.end())
            training.push_back(static_cast<int>(i));
    }
    return training;
}

TFsrsFit TFsrsOptimizer::Fit(const TProgress& progress) const
{
    std::vector<int> initial;
    const std::vector<int> training = FilterOutliers(initial);
    TFsrsFit fit;
    fit.Weights = TFsrs::DefaultWeights;
    if (static_cast<int>(training.size()) < MinItemsToFit)
    {
        fit.Note = "With " + std::to_string(training.size()) + " reviews to learn from (at least " +
                   std::to_string(MinItemsToFit) + " are needed), the default parameters are kept.";
        return fit;
    }
    double recalled = 0;
    // averageRecall is the share of training items graded above 1; it smooths each interval's
    // recall in the first-stability search.
    for (const int i : training)
        recalled += FGrades[FOffsets[FItems[i].History] + FItems[i].End] > 1;
    const double averageRecall = recalled / static_cast<double>(training.size());

    TFirstOutcomes outcomes;
    std::array<int, 5> counts{};
    // Outcomes and counts come only from the items FilterOutliers kept for the first stabilities.
    for (const int i : initial)
    {
        const TItem& item = FItems[i];
        const int offset = FOffsets[item.History];
        TOutcomes& group = outcomes[FGrades[offset]][static_cast<int>(FDays[offset + item.End])];
        group.Recalled += FGrades[offset + item.End] > 1;
        group.Count += 1;
        ++counts[FGrades[offset]];
    }
    TByGrade firstS;
    // Grades with no such items stay empty until SmoothAndFill fills them.
    for (const auto& [grade, groups] : outcomes)
        firstS[grade] =
            SearchFirstStability(groups, averageRecall, TFsrs::DefaultWeights[grade - 1]);
    const std::array<double, 4> start = SmoothAndFill(firstS, counts);
    std::copy(start.begin(), start.end(), fit.Weights.begin());
    // When training has no more items than initial, or too few for all parameters, the fit stops
    // at the four first stabilities.
    if (training.size() == initial.size() || static_cast<int>(training.size()) < MinItemsForAll)
    {
        fit.Kind = TFsrsFit::TKind::FirstStabilitiesOnly;
        fit.Note = "With " + std::to_string(training.size()) + " reviews to learn from (at least " +
                   std::to_string(MinItemsForAll) +
                   " are needed for all), only the four first stabilities were fitted.";
        return fit;
    }
    // Training starts from the defaults with the searched first stabilities in w0..w3.
    TFsrsWeights trained = Train(training, fit.Weights, progress);
    if (!TFsrs::AreFinite(trained))
        throw EFsrsFitError("The fit gave a number that is not finite, so it cannot be used.");
    TByGrade fitted;
    for (int g = 1; g <= 4; ++g)
        fitted[g] = trained[g - 1];
    // Training can leave the first stabilities out of grade order, so they are smoothed again with
    // the same counts.
    const std::array<double, 4> smoothed = SmoothAndFill(fitted, counts);
    std::copy(smoothed.begin(), smoothed.end(), trained.begin());
    fit.Weights = trained;
    fit.Kind = TFsrsFit::TKind::Fitted;
    fit.Note = "All 21 parameters were fitted to " + std::to_string(training.size()) + " reviews.";
    return fit;
}

std::vector<TFsrsOptimizer::TBatch>
TFsrsOptimizer::CardBatches(const std::vector<int>& items, std::vector<double>& itemWeights) const
{
    // Each item's weight sits at its review; a card runs to its last item. The weights count
    // every item, the histories too long to learn from included, which are then left out.
    itemWeights.assign(FGrades.size(), 0.0);
    std::vector<int> cardLength(FOffsets.size(), 0);
    std::vector<int> cardItems(FOffsets.size(), 0);
    for (std::size_t n = 0; n < items.size(); ++n)
    {
        const TItem& item = FItems[items[n]];
        if (item.End + 1 > MaxHistory)
            continue;
        itemWeights[FOffsets[item.History] + item.End] = RecencyWeight(n, items.size());
        // A card is replayed only up to its last item that has a weight.
        cardLength[item.History] = std::max(cardLength[item.History], item.End + 1);
        ++cardItems[item.History];
    }
    std::vector<TCardColumn> cards;
    for (std::size_t h = 0; h < cardLength.size(); ++h)
        if (cardLength[h] > 0)
            cards.push_back({static_cast<int>(h), cardLength[h], false});
    SortByLength(cards);
    std::vector<TBatch> batches;
    TBatch batch;
    for (const TCardColumn& card : cards)
    {
        const int predictions = cardItems[card.History];
        // Cards are packed in length order until the next one would push the batch past 512
        // predictions; a card with more than that stands alone.
        if (!batch.Cards.empty() && batch.Items + predictions > BatchSize)
            batches.push_back(std::move(batch)), batch = {};
        batch.Cards.push_back(card);
        batch.Items += predictions;
    }
    if (!batch.Cards.empty())
        batches.push_back(std::move(batch));
    return batches;
}

// Batches of 512 predictions of about the same history length, each replayed on its own.
std::vector<TFsrsOptimizer::TBatch> TFsrsOptimizer::ItemBatches(const std::vector<int>& items) const
{
    std::vector<TCardColumn> columns;
    for (const int i : items)
        if (FItems[i].End + 1 <= MaxHistory)
            columns.push_back({FItems[i].History, FItems[i].End + 1, true});
    SortByLength(columns);
    std::vector<TBatch> batches;
    // Chunks of 512 columns; the last chunk may be shorter.
    for (std::size_t start = 0; start < columns.size(); start += BatchSize)
    {
        TBatch& batch = batches.emplace_back();
        const std::size_t end = std::min(columns.size(), start + BatchSize);
        batch.Cards.assign(columns.begin() + static_cast<std::ptrdiff_t>(start),
                           columns.begin() + static_cast<std::ptrdiff_t>(end));
        batch.Items = static_cast<int>(end - start);
    }
    return batches;
}

double TFsrsOptimizer::BatchLoss(const TBatch& batch, const std::vector<double>& itemWeights,
                                 const TFsrsWeights& w, double* gradient,
                                 TSecondThread& second) const
{
    // Half the reviews to replay on each core.
    std::size_t reviews = 0;
    for (const TCardColumn& card : batch.Cards)
        reviews += static_cast<std::size_t>(card.Length);
    std::size_t half = 0;
    // Cards go to the caller's side until their reviews reach half the batch. Example: lengths 1,
    // 2, 3 and 4 (10 reviews) put the first three (6 reviews) here and the last on the worker.
    for (std::size_t sum = 0; half < batch.Cards.size() && sum * 2 < reviews; ++half)
        sum += static_cast<std::size_t>(batch.Cards[half].Length);
    const std::span<const TCardColumn> cards(batch.Cards);
    // Each side writes its own gradient and loss, so no lock is needed; they are added once Run
    // returns.
    TGradient gradients[2]{};
    double losses[2]{};
    second.Run(
        [&]
        {
            losses[1] = ColumnsLoss(cards.subspan(half), itemWeights, w,
                                    gradient ? gradients[1].data() : nullptr);
        },
        [&]
        {
            losses[0] = ColumnsLoss(cards.first(half), itemWeights, w,
                                    gradient ? gradients[0].data() : nullptr);
        });
    // The gradient is added to what the caller passed, not written over it.
    if (gradient)
        for (std::size_t i = 0; i < gradients[0].size(); ++i)
            gradient[i] += gradients[0][i] + gradients[1][i];
    return losses[0] + losses[1];
}

double TFsrsOptimizer::ColumnsLoss(std::span<const TCardColumn> cards,
                                   const std::vector<double>& itemWeights, const TFsrsWeights& w,
                                   double* gradient) const
{
    const TModel model(w);
    TGradient g{};
    std::vector<TStep> steps;
    std::vector<double> gR;
    double loss = 0;
    for (const TCardColumn& card : cards)
    {
        const int offset = FOffsets[card.History];
        // steps is reused across cards, while gR restarts at 0 for each card.
        steps.resize(static_cast<std::size_t>(card.Length));
        gR.assign(static_cast<std::size_t>(card.Length), 0.0);
        TState state;
        for (int t = 0; t < card.Length; ++t)
        {
            const int grade = FGrades[offset + t];
            state = StepForward(model, state, FDays[offset + t], grade, t == 0, steps[t]);
            // In an item column only the last review is scored; a card's first review never is,
            // since no state comes before it.
            const double weight =
                card.OnlyLast && t + 1 < card.Length ? 0 : itemWeights[offset + t];
            if (t > 0 && weight != 0)
            {
                const auto [itemLoss, dR] = LogLoss(steps[t].R, grade > 1, weight);
                loss += itemLoss;
                gR[t] = dR;
            }
        }
        if (!gradient)
            continue;
        TState back;
        // Walks from the last step to the first, each step's derivatives by its input state
        // feeding the step before it.
        for (int t = card.Length - 1; t >= 0; --t)
            back = StepBackward(model, steps[t], back.S, back.D, gR[t], g);
    }
    if (gradient)
        for (std::size_t i = 0; i < g.size(); ++i)
            gradient[i] += g[i];
    return loss;
}

TFsrsWeights TFsrsOptimizer::Train(const std::vector<int>& training, const TFsrsWeights& start,
                                   const TProgress& progress) const
{
    // Steps take batches of single predictions, as the reference does; the loss of an epoch,
    // the same sum, is counted card by card, each card replayed once.
    std::vector<double> itemWeights;
    // CardBatches fills itemWeights, which the item batches also read, so it must run first.
    const std::vector<TBatch> cards = CardBatches(training, itemWeights);
    const std::vector<TBatch> batches = ItemBatches(training);
    const double total = static_cast<double>(std::accumulate(batches.begin(), batches.end(), 0,
                                                             [](int sum, const TBatch& batch)
                                                             { return sum + batch.Items; }));
    // The rate falls over (total / 512 + 1) steps per epoch, times 5 epochs.
    TCosineRate rate(static_cast<double>((static_cast<long>(total) / BatchSize + 1) * Epochs),
                     LearningRate);
    TAdam adam;
    TBatchShuffler shuffler(Seed);
    TSecondThread second;
    TFsrsWeights w = start;
    TFsrsWeights best = start;
    double bestLoss = INFINITY;
    std::vector<std::size_t> order(batches.size());
    for (int epoch = 0; epoch < Epochs; ++epoch)
    {
        // The order restarts as 0, 1, 2 and so on each epoch, so each shuffle depends only on how
        // far the shuffler's stream has run.
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        shuffler.Shuffle(order);
        for (std::size_t n = 0; n < order.size(); ++n)
        {
            const TBatch& batch = batches[order[n]];
            TGradient g{};
            // The gradient of the batch's summed loss plus its share of the pull; after the Adam
            // step the weights are clipped back into their ranges.
            BatchLoss(batch, itemWeights, w, g.data(), second);
            Penalty(w, start, batch.Items / total, &g);
            adam.Step(w, g, rate.Next());
            w = TFsrs::Clip(w);
            // Progress runs up to 1 over all steps; a false answer cancels the fit.
            if (progress && !progress((epoch + (n + 1.0) / order.size()) / Epochs))
                throw EFsrsFitCancelled();
        }
        // The epoch's loss per prediction, over all cards with the full pull. The strict
        // comparison keeps the earliest of equal losses.
        double loss = Penalty(w, start, 1, nullptr);
        for (const TBatch& batch : cards)
            loss += BatchLoss(batch, itemWeights, w, nullptr, second);
        loss /= total;
        if (loss < bestLoss)
            bestLoss = loss, best = w;
    }
    return best;
}

TFsrsEvaluation TFsrsOptimizer::Evaluate(const TFsrsWeights& weights) const
{
    if (FItems.empty())
        throw EFsrsFitError("No card has a review on a later day than its first, so there is "
                            "nothing to evaluate.");
    const TFsrsWeights w = TFsrs::Clip(weights);
    const TModel model(w);
    // The recall predicted for each review, and the reviews on a later day and the lapses
    // before it, card by card.
    std::vector<double> predicted(FGrades.size(), 0.0);
    std::vector<int> longTerm(FGrades.size(), 0);
    std::vector<int> lapses(FGrades.size(), 0);
    // One step record is reused; only its R is read.
    TStep step;
    for (std::size_t h = 0; h < FOffsets.size(); ++h)
    {
        TState state;
        int seen = 0, lapsed = 0;
        for (int t = 0; t < FLengths[h]; ++t)
        {
            const int i = FOffsets[h] + t;
            state = StepForward(model, state, FDays[i], FGrades[i], t == 0, step);
            // A first review records R = 0; only items, which all lie on later days, are scored.
            predicted[i] = step.R;
            // longTerm counts later-day reviews up to and including this one; lapses counts
            // later-day Agains before it, since lapsed grows only after it is stored.
            seen += FDays[i] > 0;
            longTerm[i] = seen;
            lapses[i] = lapsed;
            lapsed += FDays[i] > 0 && FGrades[i] == 1;
        }
    }
    struct TBin
    {
        double Predicted = 0, Actual = 0, Count = 0, Weight = 0;
    };
    std::map<std::array<long, 3>, TBin> bins;
    double loss = 0, weightSum = 0;
    for (std::size_t n = 0; n < FItems.size(); ++n)
    {
        const TItem& item = FItems[n];
        const int offset = FOffsets[item.History];
        const double p = predicted[offset + item.End];
        const double y = FGrades[offset + item.End] > 1 ? 1 : 0;
        const double weight = RecencyWeight(n, FItems.size());
        // p is used unclamped, so a miss predicted at exactly 0 or 1 makes the loss infinite and
        // the check below throws.
        loss -= (y * std::log(p) + (1 - y) * std::log(1 - p)) * weight;
        weightSum += weight;
        // Binned by interval, by later-day count plus one, and by lapses; zero lapses get bin 0
        // directly, since Bin needs a positive value.
        TBin& b =
            bins[{Bin(FDays[offset + item.End], 3.62, 248),
                  Bin(longTerm[offset + item.End] + 1.0, 1.89, 1.99),
                  lapses[offset + item.End] == 0 ? 0 : Bin(lapses[offset + item.End], 1.73, 1.65)}];
        b.Predicted += p;
        b.Actual += y;
        b.Count += 1;
        b.Weight += weight;
    }
    double squares = 0, binWeights = 0;
    for (const auto& [key, b] : bins)
    {
        // Each bin's mean predicted minus mean actual recall is squared and weighted by the bin's
        // summed recency weight; RmseBins is the root of their weighted mean.
        const double difference = b.Predicted / b.Count - b.Actual / b.Count;
        squares += difference * difference * b.Weight;
        binWeights += b.Weight;
    }
    TFsrsEvaluation evaluation{loss / weightSum, std::sqrt(squares / binWeights)};
    if (!std::isfinite(evaluation.LogLoss) || !std::isfinite(evaluation.RmseBins))
        throw EFsrsFitError("The parameters predict a recall that is not a number.");
    return evaluation;
}
