#pragma once

#include <array>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct TCardMove;
class TNimbaCard;
class TNimbaDeck;

// A card's identity in the learner's record: the 16-byte XXH3-128 hash, big-endian, of "id",
// 0x1F and the card's Id when it has one; otherwise of the deck's title, 0x1F, the question's
// text, 0x1F and the question's file. So moving or reordering the deck and mending an answer
// keep a card's progress, and cards alike in all three share one record.
using TCardKey = std::array<unsigned char, 16>;

// The title that names a deck in its cards' keys: the About section's title, or the deck
// file's name without its folder when the title is empty.
std::string DeckKeyTitle(const TNimbaDeck& deck);

TCardKey CardKey(const std::string& deckTitle, const TNimbaCard& card);

// The keys of every card of the deck, in deck order.
std::vector<TCardKey> DeckCardKeys(const TNimbaDeck& deck);

// A deck's keys, shared by those that use them.
using TSharedKeys = std::shared_ptr<const std::vector<TCardKey>>;
// Keys being made on a thread of their own: whoever needs them first waits for them.
using TPendingKeys = std::shared_future<TSharedKeys>;

// Keys already made, as pending ones.
TPendingKeys ReadyKeys(std::vector<TCardKey> keys);

// A card's progress moving from the key it had to the key an edit gave it.
struct TCardAlias
{
    TCardKey Old{};
    TCardKey New{};
    bool operator==(const TCardAlias&) const = default;
};

// The aliases of the cards an edit moved (TDeckEditResult::KeyChanges): for each, its key in
// the deck before and after, where the two differ.
std::vector<TCardAlias> MovedKeys(std::span<const TCardKey> before, std::span<const TCardKey> after,
                                  std::span<const TCardMove> moves);
// The same aliases the other way round, for an Undo.
std::vector<TCardAlias> ReversedAliases(std::span<const TCardAlias> aliases);
