// Fits parameters to reviews for the comparison with the reference optimizer. Reads one review
// a line, in time order: the card, the learning day and the grade. Writes the 21 parameters on
// one line, comma-separated, and then what was fitted.
#include "App_FsrsOptimizer.h"

#include <cstdio>
#include <iostream>
#include <unordered_map>

int main()
{
    std::vector<TFsrsHistory> histories;
    std::unordered_map<long long, std::size_t> cards;
    long long card = 0;
    TFsrsReview review;
    while (std::cin >> card >> review.Day >> review.Grade)
    {
        const auto [at, added] = cards.try_emplace(card, histories.size());
        if (added)
            histories.emplace_back();
        histories[at->second].push_back(review);
        ++review.Time;
    }
    try
    {
        const TFsrsOptimizer optimizer(histories);
        const TFsrsFit fit = optimizer.Fit();
        for (std::size_t i = 0; i < fit.Weights.size(); ++i)
            std::printf("%s%.9g", i ? "," : "", fit.Weights[i]);
        const TFsrsEvaluation evaluation = optimizer.Evaluate(fit.Weights);
        std::printf("\n%s\n%.9g %.9g\n", fit.Note.c_str(), evaluation.LogLoss, evaluation.RmseBins);
    }
    catch (const EFsrsFitError& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
