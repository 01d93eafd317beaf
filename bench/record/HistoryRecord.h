#pragma once

#include <cstdint>
#include <string>

// Writes a learner's record of years of drilling the whole deck, review by review: the cards
// were taken up one after another over the first year, each review falls in the learner's
// waking hours, and each card's next one comes as its stability grows, back to a day after a
// lapse; every twenty days a few cards are edited. Written as the program writes, in the order
// the reviews were made, so that the card table's pages lie among the review table's as they do
// in a record grown over the years; the last day is the one before now. The aliases of the
// edits are left for the program to carry over. Returns the number of reviews written.
std::int64_t WriteHistoryRecord(const std::string& deckFileName, const std::string& recordFileName,
                                std::int64_t now, int days);
