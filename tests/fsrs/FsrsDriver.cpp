// Runs review histories through the memory model for the cross-check against the reference.
// Reads one history a line: the target recall, the fuzz seed, the 21 weights, then the grade and
// the elapsed days of each review (those of the first review are not used). Writes one line a
// review: the recall before it, stability and difficulty after it, its interval and fuzzed
// interval.
#include "App_Fsrs.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

int main()
{
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::istringstream in(line);
        double targetRecall = 0;
        std::uint64_t seed = 0;
        TFsrsWeights weights{};
        if (!(in >> targetRecall >> seed))
            continue;
        for (double& weight : weights)
            in >> weight;
        const TFsrs fsrs(targetRecall, weights);
        // The state of a card never reviewed is not valid: Next gives the first review's.
        TMemoryState state;
        int grade = 0;
        int days = 0;
        while (in >> grade >> days)
        {
            const double recall = fsrs.Recall(state, days);
            state = fsrs.Next(state, days, static_cast<TGrade>(grade));
            std::printf("%.17g %.17g %.17g %d %d\n", recall, state.Stability, state.Difficulty,
                        fsrs.Interval(state.Stability),
                        fsrs.FuzzedInterval(state.Stability, days, seed));
        }
    }
    return 0;
}
