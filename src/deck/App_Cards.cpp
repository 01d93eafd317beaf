/*
 * Reads and writes a deck, meaning an About section plus one Card section per card, through a
 * TNimbaEntries list of named key=value sections. It can also make a loaded deck take on a later
 * reading of the same data. TNimbaDeck owns one TNimbaAbout and one TNimbaCards. A load reads both
 * into new objects and exchanges them in only once both succeed. Fields map to keys by position,
 * through the parallel key arrays and the CardFields and AboutFields templates. TNimbaCards keeps
 * its cards in a block store and, after Follow, a list giving each deck position's slot in that
 * store.
 */
#include "App_Cards.h"

#include "App_Data.h"
#include "Tovi_autopointers.h"
#include "Tovi_typedlists.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

namespace
{
const std::string AboutSection = "About";
const std::string CardSection = "Card";

// Keys in the order they are written.
const std::array<std::string, 4> AboutKeys = {"Title", "Description", "QuestionLanguage",
                                              "AnswerLanguage"};
// CardFields must list the fields in this same order, or values land in the wrong fields;
// ExtractEach throws for more than 64 keys.
const std::array<std::string, 7> CardKeys = {
    "Question.Text", "Question.File", "Answer.Text", "Answer.File", "Hint", "Note", "Id"};

// The fields in the order of the keys.
template <typename TAbout> auto AboutFields(TAbout& about)
{
    return std::array{&about.Title, &about.Description, &about.QuestionLanguage,
                      &about.AnswerLanguage};
}

template <typename TCard> auto CardFields(TCard& card)
{
    return std::array{
        &card.Question.Text, &card.Question.File, &card.Answer.Text, &card.Answer.File,
        &card.Hint,          &card.Note,          &card.Id};
}

// Compares the text of all seven fields, Id included, so a change to any one of them makes the
// card count as edited in Follow.
bool SameCard(const TNimbaCard& a, const TNimbaCard& b)
{
    const auto fieldsA = CardFields(a);
    const auto fieldsB = CardFields(b);
    for (std::size_t i = 0; i < fieldsA.size(); ++i)
        if (fieldsA[i]->View() != fieldsB[i]->View())
            return false;
    return true;
}

// Takes the first section of that name out of the list and reads the keys into the fields;
// the fields change only once every value has been read.
template <typename TField, std::size_t N>
void ReadSection(TNimbaEntries& entries, const std::string& name,
                 const std::array<std::string, N>& keys, const std::array<TField*, N>& fields)
{
    // Extract hands back a new empty entry when no section of that name exists, so every field
    // then reads as empty.
    TAutoPointer<TNimbaEntry> entry(entries.Extract(name));
    std::array<std::string, N> values;
    entry->TakeValues(keys, values);
    // The fields are swapped only after every value has been converted, so a throw here leaves the
    // object untouched.
    std::array<TField, N> read;
    for (std::size_t i = 0; i < N; ++i)
        read[i] = std::move(values[i]);
    using std::swap;
    for (std::size_t i = 0; i < N; ++i)
        swap(*fields[i], read[i]);
}

// Appends one section of that name holding the non-empty fields.
template <typename TField, std::size_t N>
void WriteSection(TNimbaEntries& entries, const std::string& name,
                  const std::array<std::string, N>& keys,
                  const std::array<const TField*, N>& fields)
{
    TAutoPointer<TNimbaEntry> entry(new TNimbaEntry);
    for (std::size_t i = 0; i < N; ++i)
        entry->WriteString(keys[i], std::string(std::string_view(*fields[i])));
    entries.Add(name, entry.Release());
}
} // namespace

void TNimbaPage::Assign(const TNimbaPage& source)
{
    if (&source == this)
        return;
    Text = source.Text;
    File = source.File;
}

bool TNimbaPage::HasFile() const
{
    return !File.empty();
}

void TNimbaCard::Assign(const TNimbaCard& source)
{
    if (&source == this)
        return;
    Question.Assign(source.Question);
    Answer.Assign(source.Answer);
    Hint = source.Hint;
    Note = source.Note;
    Id = source.Id;
}

void TNimbaCard::LoadFromEntries(TNimbaEntries& entries)
{
    ReadSection(entries, CardSection, CardKeys, CardFields(*this));
}

void TNimbaCard::SaveToEntries(TNimbaEntries& entries) const
{
    WriteSection(entries, CardSection, CardKeys, CardFields(*this));
}

bool TNimbaCard::HasHint() const
{
    return !Hint.empty();
}

bool TNimbaCard::HasNote() const
{
    return !Note.empty();
}

int TNimbaCards::Count() const
{
    // In store order the deck is the first FLoadedCount slots, even if the store holds more; after
    // Follow it is whatever FOrder lists.
    return FInStoreOrder ? FLoadedCount : static_cast<int>(FOrder.size());
}

TNimbaCard* TNimbaCards::Items(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return FStore.At(StoreIndex(index));
}

std::size_t TNimbaCards::StoreIndex(int index) const
{
    const auto position = static_cast<std::size_t>(index);
    // For example, with FOrder {0, 3, 2}, deck position 1 is store slot 3.
    return FInStoreOrder ? position : static_cast<std::size_t>(FOrder[position]);
}

int TNimbaCards::IndexOf(const TNimbaCard* card) const
{
    // A result equal to the store's count means the card is not in the store at all.
    const std::size_t made = FStore.IndexOf(card);
    if (made == FStore.Count())
        return -1;
    if (FInStoreOrder)
        return made < static_cast<std::size_t>(FLoadedCount) ? static_cast<int>(made) : -1;
    const auto found = std::find(FOrder.begin(), FOrder.end(), static_cast<int>(made));
    return found == FOrder.end() ? -1 : static_cast<int>(found - FOrder.begin());
}

void TNimbaCards::LoadFromEntries(TNimbaEntries& entries)
{
    // texts is declared before store, so on return the old cards are destroyed before the old
    // buffer their borrowed records point into.
    std::shared_ptr<const TPageBuffer> texts;
    TObjectBlocks<TNimbaCard> store;
    // Each card is read as its own LoadFromEntries reads it, without an entry in between.
    entries.ExtractEach(CardSection, CardKeys, texts,
                        [&store](std::span<TCompactText> values)
                        {
                            // Swapping moves each value, possibly a record borrowed from the
                            // shared text, into a new card without copying it.
                            const auto fields = CardFields(*store.New());
                            for (std::size_t i = 0; i < fields.size(); ++i)
                                fields[i]->swap(values[i]);
                        });
    // The previous cards and the text they borrow from go to the locals, which destroy them.
    FStore.Swap(store);
    FTexts.swap(texts);
    FInStoreOrder = true;
    FLoadedCount = static_cast<int>(FStore.Count());
    FOrder = {};
}

// A card before that differs from the next of the source's went when more are left here than
// there, and the source's card was added when fewer are; with as many left, it was edited.
std::vector<int> TNimbaCards::Follow(const TNimbaCards& source)
{
    const int count = Count();
    std::vector<int> moved(static_cast<std::size_t>(count), -1);
    std::vector<int> followed;
    followed.reserve(static_cast<std::size_t>(source.Count()));
    int i = 0;
    for (int j = 0; j < source.Count(); ++j)
    {
        const TNimbaCard& card = *source.Items(j);
        bool same = false;
        // Trace with A B C becoming A C. At j=1, B does not match C, and 2 left here is more than
        // 1 left there, so i moves on. C then matches, moved becomes {0, -1, 1}, and B is dropped.
        for (; i < count; ++i)
        {
            same = SameCard(*Items(i), card);
            if (same || count - i <= source.Count() - j)
                break;
        }
        // Starts as the index that New is about to fill, for the case where the source's card is
        // new.
        std::size_t kept = FStore.Count();
        // With A C becoming A B C: at j=1, C does not match B, and 1 left here is fewer than 2
        // left there, so a new card is made for B.
        if (same || (i < count && count - i == source.Count() - j))
        {
            kept = StoreIndex(i);
            moved[static_cast<std::size_t>(i++)] = j;
        }
        else
            FStore.New();
        // A matched card already holds the source's text; only edited or new cards take it over.
        if (!same)
            FStore.At(kept)->Assign(card);
        followed.push_back(static_cast<int>(kept));
    }
    // Until this point the deck keeps its old order, even if the loop threw after making or
    // editing cards.
    FOrder.swap(followed);
    FInStoreOrder = false;
    return moved;
}

void TNimbaCards::SaveToEntries(TNimbaEntries& entries) const
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SaveToEntries(entries);
}

void TNimbaAbout::Assign(const TNimbaAbout& source)
{
    if (&source == this)
        return;
    Title = source.Title;
    Description = source.Description;
    QuestionLanguage = source.QuestionLanguage;
    AnswerLanguage = source.AnswerLanguage;
}

void TNimbaAbout::LoadFromEntries(TNimbaEntries& entries)
{
    ReadSection(entries, AboutSection, AboutKeys, AboutFields(*this));
}

void TNimbaAbout::SaveToEntries(TNimbaEntries& entries) const
{
    WriteSection(entries, AboutSection, AboutKeys, AboutFields(*this));
}

bool TNimbaAbout::HasTitle() const
{
    return !Title.empty();
}

bool TNimbaAbout::HasDescription() const
{
    return !Description.empty();
}

TNimbaDeck::TNimbaDeck()
{
    // Both parts are held by owning pointers until both exist, so a throw from the second new
    // frees the first.
    TAutoPointer<TNimbaAbout> about(new TNimbaAbout);
    TAutoPointer<TNimbaCards> cards(new TNimbaCards);
    FAbout = about.Release();
    FCards = cards.Release();
}

TNimbaDeck::~TNimbaDeck()
{
    delete FCards;
    delete FAbout;
}

void TNimbaDeck::LoadFromEntries(TNimbaEntries& entries)
{
    // If either read throws, the owning pointers free the new parts and FAbout and FCards stay as
    // they were.
    TAutoPointer<TNimbaAbout> about(new TNimbaAbout);
    // About is taken out of the list first, then every Card section.
    about->LoadFromEntries(entries);
    TAutoPointer<TNimbaCards> cards(new TNimbaCards);
    cards->LoadFromEntries(entries);
    // The previous parts go to the owning pointers, which destroy them.
    FAbout = about.Exchange(FAbout);
    FCards = cards.Exchange(FCards);
}

std::vector<int> TNimbaDeck::Follow(const TNimbaDeck& source)
{
    FAbout->Assign(source.About());
    // The file name is not taken from the source.
    FEncoding = source.FEncoding;
    return FCards->Follow(source.Cards());
}

void TNimbaDeck::SaveToEntries(TNimbaEntries& entries) const
{
    FAbout->SaveToEntries(entries);
    FCards->SaveToEntries(entries);
}

void TNimbaDeck::LoadFromFile(const std::string& fileName)
{
    // ReadFile throws EError when the file cannot be read.
    LoadFromBytes(fileName, TNimbaEntries::ReadFile(fileName));
}

void TNimbaDeck::LoadFromBytes(const std::string& fileName, std::shared_ptr<TPageBuffer> bytes)
{
    TNimbaEntries entries;
    entries.LoadFromBytes(std::move(bytes));
    LoadFromEntries(entries);
    // The encoding and file name change only after LoadFromEntries succeeds, so a failed load
    // leaves them as they were.
    FEncoding = entries.GetEncoding();
    FFileName = fileName;
}

void TNimbaDeck::SaveToFile(const std::string& fileName) const
{
    TNimbaEntries entries;
    SaveToEntries(entries);
    // Throws EError when the file cannot be written.
    entries.SaveToFile(fileName);
}
