#pragma once

#include <cstdint>
#include <string>

// Writes a learner's record in which every card of the deck has been reviewed ten days before
// now: a tenth of them fell due yesterday, the rest fall due in ten days. With reviews, that
// many reviews of the deck's cards are spread over the last year, and every seventh card has
// lapsed, so that each chart and table of the Progress window has rows to show.
void WriteFullRecord(const std::string& deckFileName, const std::string& recordFileName,
                     std::int64_t now, std::int64_t reviews = 0);
