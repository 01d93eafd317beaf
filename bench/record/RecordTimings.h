#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

// Opening as the file handler does: the deck, then the record (none when empty) and the counts
// asked for. The information shows at once; the counts follow when Settle returns, which
// untilCounted waits for. The edited cards' progress is carried over once the keys are made,
// apart (TimeLookingForAliasesToCarry). The clock reads now; before runs, untimed, ahead of each
// opening.
void TimeOpening(benchmark::State& state, const std::string& deck, const std::string& record,
                 std::int64_t now, bool untilCounted, const std::function<void()>& before = {});
// F2 with Due Cards Only as the file handler does it: the exam of what is due, built, shuffled
// and started. The deck is open and counted, as it is by the time the learner has read its
// counts. With othersWrote, another copy of the program has written to the record since it was
// read.
void TimeDueOnly(benchmark::State& state, const std::string& deck, const std::string& record,
                 std::int64_t now, bool othersWrote);
// Looking for what is left to carry over of the edited cards' progress, as every opening does in
// the background once the deck's keys are made; the window waits only when something is left,
// as on the first opening after an edit.
void TimeLookingForAliasesToCarry(benchmark::State& state, const std::string& deck,
                                  const std::string& record);
