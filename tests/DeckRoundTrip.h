#pragma once

#include "App_Data.h"
#include "Tovi_autopointers.h"
#include "Tovi_compacttexts.h"
#include "Tovi_pagebuffers.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Parses the bytes, writes the sections, parses that text again and compares both parses
// section by section and line by line. Returns what differs; empty when they agree.
inline std::string DeckRoundTripFault(std::string_view bytes)
{
    TNimbaEntries first;
    first.SetText(bytes);
    const std::string text = first.GetText();
    TNimbaEntries second;
    second.SetText(text);
    if (second.Count() != first.Count())
        return "section count " + std::to_string(first.Count()) + " became " +
               std::to_string(second.Count());
    for (int i = 0; i < first.Count(); ++i)
    {
        if (second.Names(i) != first.Names(i))
            return "name of section " + std::to_string(i) + " changed";
        if (second.Entries(i).Lines != first.Entries(i).Lines)
            return "lines of section " + std::to_string(i) + " changed";
    }
    if (second.GetText() != text)
        return "written text changed";
    return {};
}

// The keys a card and the About section are read with, in the order they are written.
inline const std::array<std::string, 6>& CardKeys()
{
    static const std::array<std::string, 6> keys = {"Question.Text", "Question.File", "Answer.Text",
                                                    "Answer.File",   "Hint",          "Note"};
    return keys;
}

inline const std::array<std::string, 2>& AboutKeys()
{
    static const std::array<std::string, 2> keys = {"Title", "Description"};
    return keys;
}

// Lookups made on a list before its cards are taken out, each one bit, done in this order.
// They leave the list in the states a deck load meets: some sections split off the text,
// some already entries, some taken out, a card added at the end.
enum TCardLookup : unsigned
{
    LookForCard = 1,       // splits the text up to the first card
    TakeFirstCard = 2,     // the first card is gone before the rest are read
    LookForAbout = 4,      // splits the text up to the first About, past cards before it
    TakeAbout = 8,         // as the About of a deck is read before its cards
    WalkAbouts = 16,       // every About taken out in one walk, which lists all the cards
    MakeEntries = 32,      // every third section becomes an entry; the first is written to
    LookForManyNames = 64, // more names than the list remembers where it stopped looking
    AddCard = 128,         // a card added after the parsed ones, with a repeated key
    AllCardLookups = 255
};

// The values of one section's keys, in the order of the keys.
using TSectionValues = std::vector<std::string>;

// Every section of that name, taken out one by one: Extract while one is left, values by
// ReadString.
inline std::vector<TSectionValues> TakeOneByOne(TNimbaEntries& entries, const std::string& name,
                                                std::span<const std::string> keys)
{
    std::vector<TSectionValues> sections;
    while (entries.SectionExists(name))
    {
        TAutoPointer<TNimbaEntry> entry(entries.Extract(name));
        TSectionValues& values = sections.emplace_back();
        for (const std::string& key : keys)
            values.push_back(entry->ReadString(key, ""));
    }
    return sections;
}

// Every section of that name, taken out in one walk by ExtractEach. The values are moved
// away and kept with the text they borrow from, as the cards keep them.
struct TTakenInOneWalk
{
    std::shared_ptr<const TPageBuffer> Text;
    std::vector<std::vector<TCompactText>> Sections;
};

inline void TakeInOneWalk(TNimbaEntries& entries, const std::string& name,
                          std::span<const std::string> keys, TTakenInOneWalk& taken)
{
    entries.ExtractEach(name, keys, taken.Text,
                        [&taken, &keys](std::span<TCompactText> values)
                        {
                            if (values.size() != keys.size())
                                throw std::length_error(
                                    "ExtractEach handed " + std::to_string(values.size()) +
                                    " values for " + std::to_string(keys.size()) + " keys");
                            std::vector<TCompactText>& section = taken.Sections.emplace_back();
                            for (TCompactText& value : values)
                                section.emplace_back().swap(value);
                        });
}

inline void MakeCardLookups(TNimbaEntries& entries, unsigned lookups)
{
    if (lookups & LookForCard)
        entries.SectionExists("card");
    if (lookups & TakeFirstCard)
    {
        TAutoPointer<TNimbaEntry> card(entries.Extract("CARD"));
    }
    if (lookups & LookForAbout)
        entries.SectionExists("About");
    if (lookups & TakeAbout)
    {
        TAutoPointer<TNimbaEntry> about(entries.Extract("about"));
    }
    if (lookups & WalkAbouts)
    {
        TTakenInOneWalk abouts;
        TakeInOneWalk(entries, "ABOUT", AboutKeys(), abouts);
    }
    if (lookups & MakeEntries)
        for (int i = 0; i < entries.Count(); i += 3)
        {
            TNimbaEntry& entry = entries.Entries(i);
            if (i == 0)
                entry.WriteString("hint", "written");
        }
    if (lookups & LookForManyNames)
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "Card", "J"})
            entries.SectionExists(name);
    if (lookups & AddCard)
    {
        TAutoPointer<TNimbaEntry> card(new TNimbaEntry);
        card->Lines = {"note=added", "Question.Text", "Note=second", "Answer.File="};
        entries.Add("Card", card.Release());
    }
}

// A value for a message: printable ASCII as it is, other bytes as \xNN, long ones cut.
inline std::string QuotedValue(std::string_view value)
{
    std::string quoted = "\"";
    for (std::size_t i = 0; i < value.size() && i < 60; ++i)
    {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= ' ' && byte < 127 && byte != '\\')
            quoted += static_cast<char>(byte);
        else
        {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        }
    }
    quoted += value.size() > 60 ? "\"... (" + std::to_string(value.size()) + " bytes)" : "\"";
    return quoted;
}

// The first value that differs between both ways of taking the sections out; empty when
// none does.
inline std::string FirstDifference(const std::string& name, std::span<const std::string> keys,
                                   const std::vector<TSectionValues>& expected,
                                   const TTakenInOneWalk& taken, const char* when)
{
    for (std::size_t section = 0; section < expected.size() && section < taken.Sections.size();
         ++section)
        for (std::size_t key = 0; key < keys.size(); ++key)
            if (taken.Sections[section][key].View() != expected[section][key])
                return name + " " + std::to_string(section) + ", " + keys[key] + ", " + when +
                       ": " + QuotedValue(expected[section][key]) + " one by one, " +
                       QuotedValue(taken.Sections[section][key].View()) + " in one walk";
    if (taken.Sections.size() != expected.size())
        return std::to_string(expected.size()) + " " + name + " sections one by one, " +
               std::to_string(taken.Sections.size()) + " in one walk";
    return {};
}

// Parses the bytes into two lists and makes the same lookups on both. Then takes the cards,
// and after them the About sections, out of one by Extract and ReadString and out of the
// other by ExtractEach: both must give the same values and leave the same sections, and the
// values taken in one walk must keep their bytes after the list has been used further and
// destroyed. Returns the first difference; empty when they agree.
inline std::string CardExtractionFault(std::string_view bytes, unsigned lookups)
{
    std::vector<TSectionValues> cards;
    std::vector<TSectionValues> abouts;
    TTakenInOneWalk walkedCards;
    TTakenInOneWalk walkedAbouts;
    {
        TNimbaEntries oneByOne;
        oneByOne.SetText(bytes);
        MakeCardLookups(oneByOne, lookups);
        TNimbaEntries inOneWalk;
        inOneWalk.SetText(bytes);
        MakeCardLookups(inOneWalk, lookups);

        cards = TakeOneByOne(oneByOne, "Card", CardKeys());
        TakeInOneWalk(inOneWalk, "Card", CardKeys(), walkedCards);
        std::string fault = FirstDifference("Card", CardKeys(), cards, walkedCards, "at once");
        if (!fault.empty())
            return fault;
        if (inOneWalk.GetText() != oneByOne.GetText())
            return "the sections left after the cards differ";

        abouts = TakeOneByOne(oneByOne, "About", AboutKeys());
        TakeInOneWalk(inOneWalk, "About", AboutKeys(), walkedAbouts);
        fault = FirstDifference("About", AboutKeys(), abouts, walkedAbouts, "at once");
        if (fault.empty())
            fault = FirstDifference("Card", CardKeys(), cards, walkedCards,
                                    "after the About sections were taken");
        if (!fault.empty())
            return fault;
        if (inOneWalk.GetText() != oneByOne.GetText())
            return "the sections left after the About sections differ";
    }
    std::string fault =
        FirstDifference("Card", CardKeys(), cards, walkedCards, "after the list was destroyed");
    if (fault.empty())
        fault = FirstDifference("About", AboutKeys(), abouts, walkedAbouts,
                                "after the list was destroyed");
    return fault;
}

// For the fuzzer and its kept inputs: the first byte chooses the lookups. It mostly sits
// before the first header, where it changes nothing else.
inline std::string CardExtractionFault(std::string_view bytes)
{
    return CardExtractionFault(
        bytes, bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]) & AllCardLookups);
}
