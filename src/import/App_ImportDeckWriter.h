#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class TImportTable;
enum class TImportRole;

// Makes an ordinary deck of an imported table: an About section with the title and the
// languages the source names, then one Card section per row with the values of the columns'
// roles. A value cannot hold a line
// break or begin or end with a blank in a deck, so each line break becomes a blank and the
// value is trimmed; the values changed that way or by the reader are counted. Files named
// relative to the source's folder are named relative to the deck's. Cards whose question and
// question file are alike would share one record of progress: each gets an Id of its own,
// made from its values, so that the same source gives the same Ids.
class TImportDeckWriter
{
public:
    // The values of one card, in the order their keys are written.
    enum TField
    {
        QuestionText,
        QuestionFile,
        AnswerText,
        AnswerFile,
        Hint,
        Note,
        Id,
        FieldCount
    };
    using TCardValues = std::array<std::string, FieldCount>;
    static const std::array<std::string_view, FieldCount> Keys;

    // The writer reads the table as long as it lives.
    TImportDeckWriter(const TImportTable& table, const std::string& deckFileName);
    TImportDeckWriter(TImportTable&& table, const std::string& deckFileName) = delete;

    // The whole deck text.
    std::string Text();
    // Counts the cards and changed values without keeping the text.
    void Count();
    // As the last Count, Text or Save found them.
    int CardCount() const { return FCardCount; }
    int ChangedCount() const { return FChangedCount; }
    // The cards given an Id of their own.
    int MadeIdCount() const { return int(FMadeIds.size()); }

    // The values of the card that the row gives, as the deck holds them; all empty for a row
    // that gives no card.
    TCardValues CardOf(int row) const;

    // Writes the deck safely, a piece at a time; raises EImportError when it cannot.
    void Save();

    // The file, named relative to one folder, named relative to another (or absolute when
    // no relative name reaches it); absolute names and addresses stay as they are.
    static std::string Rebased(const std::string& file, const std::string& fromFolder,
                               const std::string& toFolder);

    // Appends the value as it can stand in a deck; returns whether that changed it.
    static bool AppendClean(std::string_view value, std::string& text);

private:
    using TRawValues = std::array<std::string_view, FieldCount>;
    struct TRawCard
    {
        TRawValues Values{};
        // Whether the reader changed the value from the source's.
        std::array<bool, FieldCount> Changed{};
    };

    // Makes the deck and hands it on in pieces; counts the cards and changed values.
    void Generate(const std::function<void(std::string_view piece)>& hand);
    TRawCard RawValues(int row) const;
    void MakeIds();
    void AppendKey(std::string_view key, std::string_view value, bool changed = false);
    std::string_view LanguageOf(TImportRole role) const;
    void AppendRow(int row);
    std::string Rebased(std::string_view file) const;

    const TImportTable& FTable;
    std::string FDeckFileName;
    std::string FDeckFolder;
    // The piece being made.
    std::string FText;
    int FCardCount = 0;
    int FChangedCount = 0;
    std::unordered_map<int, std::string> FMadeIds;
};
