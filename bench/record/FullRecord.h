#pragma once

#include <cstdint>
#include <string>

// Writes a learner's record in which every card of the deck has been reviewed ten days before
// now: a tenth of them fell due yesterday, the rest fall due in ten days.
void WriteFullRecord(const std::string& deckFileName, const std::string& recordFileName,
                     std::int64_t now);
