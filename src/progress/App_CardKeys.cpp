/*
 * Makes the card keys the learner's record is indexed by and the aliases that carry progress
 * across an edit. DeckCardKeys walks a deck in order, reusing one byte buffer for every card;
 * ReadyKeys wraps finished keys as an already-ready shared future. MovedKeys pairs each moved
 * card's old and new key, and ReversedAliases swaps them back for an Undo.
 */
#include "App_CardKeys.h"

#include "App_Cards.h"
#include "App_DeckFileEditor.h"

#include <xxhash.h>

#include <filesystem>
#include <string_view>

namespace
{
// A byte between the fields keeps their boundaries apart: "ab" then "c" and "a" then "bc" hash
// differently.
constexpr char Separator = 0x1F;

// The key of the bytes gathered in the buffer, which is kept for the next card so that a
// million cards make no allocation each.
TCardKey Hash(const std::string& bytes)
{
    XXH128_canonical_t canonical;
    // The canonical form gives the same bytes on every machine, whatever its byte order.
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
    TCardKey key;
    // Both the canonical digest and the key are 16 bytes, so the copy fills the key exactly.
    static_assert(sizeof canonical.digest == sizeof key);
    std::copy(std::begin(canonical.digest), std::end(canonical.digest), key.begin());
    return key;
}

TCardKey CardKey(const std::string& deckTitle, const TNimbaCard& card, std::string& buffer)
{
    // A card with an Id keys by it alone; title and question then play no part.
    if (!card.Id.empty())
    {
        buffer.assign("id");
        buffer += Separator;
        buffer += std::string_view(card.Id);
    }
    else
    {
        buffer.assign(deckTitle);
        buffer += Separator;
        buffer += std::string_view(card.Question.Text);
        buffer += Separator;
        buffer += std::string_view(card.Question.File);
    }
    return Hash(buffer);
}
} // namespace

std::string DeckKeyTitle(const TNimbaDeck& deck)
{
    if (deck.About().HasTitle())
        return deck.About().Title;
    // The fallback is the file name without its folder.
    return std::filesystem::path(deck.GetFileName()).filename().string();
}

TCardKey CardKey(const std::string& deckTitle, const TNimbaCard& card)
{
    // A fresh buffer for a single key; DeckCardKeys reuses one across a deck.
    std::string buffer;
    return CardKey(deckTitle, card, buffer);
}

std::vector<TCardKey> DeckCardKeys(const TNimbaDeck& deck)
{
    const std::string title = DeckKeyTitle(deck);
    std::vector<TCardKey> keys;
    // Reserved once from the card count, so the loop does not reallocate.
    keys.reserve(static_cast<std::size_t>(deck.Cards().Count()));
    std::string buffer;
    for (int i = 0; i < deck.Cards().Count(); ++i)
        keys.push_back(CardKey(title, *deck.Cards().Items(i), buffer));
    return keys;
}

TPendingKeys ReadyKeys(std::vector<TCardKey> keys)
{
    std::promise<TSharedKeys> made;
    // The value is set before the future is taken, so waiting on it returns at once; no thread is
    // started.
    made.set_value(std::make_shared<const std::vector<TCardKey>>(std::move(keys)));
    return made.get_future().share();
}

std::vector<TCardAlias> MovedKeys(std::span<const TCardKey> before, std::span<const TCardKey> after,
                                  std::span<const TCardMove> moves)
{
    std::vector<TCardAlias> aliases;
    for (const TCardMove& move : moves)
    {
        // Each move's positions must lie within before and after respectively.
        const TCardAlias alias{before[std::size_t(move.OldPosition)],
                               after[std::size_t(move.NewPosition)]};
        // A move that leaves the key the same, as for a card keyed by Id, needs no alias.
        if (alias.Old != alias.New)
            aliases.push_back(alias);
    }
    return aliases;
}

std::vector<TCardAlias> ReversedAliases(std::span<const TCardAlias> aliases)
{
    std::vector<TCardAlias> reversed;
    // Old and new swap; the order of the aliases is kept.
    for (const TCardAlias& alias : aliases)
        reversed.push_back({alias.New, alias.Old});
    return reversed;
}
