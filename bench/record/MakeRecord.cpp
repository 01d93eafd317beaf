// Writes a learner's record of every card of a deck, for timing the whole program on it.
// Usage: orvanta_bench_record DECK DATABASE [REVIEWS]
#include "FullRecord.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "Usage: orvanta_bench_record DECK DATABASE [REVIEWS]\n");
        return 2;
    }
    try
    {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        WriteFullRecord(argv[1], argv[2], now, argc == 4 ? std::stoll(argv[3]) : 0);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
