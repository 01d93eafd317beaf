/*
 * Turns an import table into deck text: an About section, then one Card section for each row that
 * holds any value. Construction finds questions shared by cards without an Id and makes an Id for
 * each such card. After that, Generate builds the text in pieces and feeds them to a handler;
 * Count, Text and Save all use it, and each run recounts cards and changed values. RawValues is
 * the one place that gathers a row's values from its columns, so Id making, card writing and
 * CardOf all see the same values.
 */
#include "App_ImportDeckWriter.h"

#include "App_Data.h"
#include "App_ImportError.h"
#include "App_ImportTable.h"
#include "Tovi_wholefiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

using enum TImportDeckWriter::TField;

// Maps a column's role to its field index; Ignore gives -1, so the column is passed over.
int FieldOf(TImportRole role)
{
    switch (role)
    {
    case TImportRole::Question:
        return QuestionText;
    case TImportRole::Answer:
        return AnswerText;
    case TImportRole::Hint:
        return Hint;
    case TImportRole::Note:
        return Note;
    case TImportRole::QuestionFile:
        return QuestionFile;
    case TImportRole::AnswerFile:
        return AnswerFile;
    case TImportRole::Id:
        return Id;
    case TImportRole::Ignore:
        break;
    }
    return -1;
}

} // namespace

// Keys is indexed by TField, so this order is the order of the keys within each Card section.
const std::array<std::string_view, TImportDeckWriter::FieldCount> TImportDeckWriter::Keys = {
    "Question.Text", "Question.File", "Answer.Text", "Answer.File", "Hint", "Note", "Id"};

TImportDeckWriter::TImportDeckWriter(const TImportTable& table, const std::string& deckFileName)
    : FTable(table), FDeckFileName(deckFileName),
      FDeckFolder(std::filesystem::absolute(deckFileName).parent_path().lexically_normal().string())
{
    MakeIds();
}

void TImportDeckWriter::MakeIds()
{
    std::unordered_map<std::string, int> questions;
    std::vector<std::pair<int, std::string>> keys;
    for (int row = 0; row < FTable.RowCount(); ++row)
    {
        const TRawValues values = RawValues(row).Values;
        // Rows that already have an Id, or hold nothing at all, are left out of the count; the
        // writing step skips blank rows as well.
        if (!Trim(values[Id]).empty() ||
            std::all_of(values.begin(), values.end(),
                        [](std::string_view value) { return Trim(value).empty(); }))
            continue;
        std::string key;
        AppendClean(values[QuestionText], key);
        // The unit separator keeps text and file apart in the key, so the text "ab" with the file
        // "c" differs from "a" with "bc".
        key += '\x1f';
        AppendClean(values[QuestionFile], key);
        ++questions[key];
        keys.emplace_back(row, std::move(key));
    }
    std::unordered_map<std::uint64_t, int> made;
    for (const auto& [row, key] : keys)
    {
        // Only a question held by two or more such rows gets made Ids.
        if (questions[key] < 2)
            continue;
        const TRawValues values = RawValues(row).Values;
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the card's values
        // Each value is followed by "\x1f" before hashing, so moving text from one field to the
        // next changes the hash.
        for (std::string_view value : values)
            for (const char c : std::string(value) + '\x1f')
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Cards alike in every value are told apart by their order.
        const int seen = made[hash]++;
        char id[32];
        // The Id is the hash written as 16 hex digits; the second card with the same hash gets
        // "-2" appended, the third "-3".
        std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(hash));
        FMadeIds[row] =
            seen == 0 ? std::string(id) : std::string(id) + "-" + std::to_string(seen + 1);
    }
}

void TImportDeckWriter::Count()
{
    Generate([](std::string_view) {});
}

std::string TImportDeckWriter::Text()
{
    std::string text;
    Generate([&](std::string_view piece) { text += piece; });
    return text;
}

void TImportDeckWriter::Generate(const std::function<void(std::string_view piece)>& hand)
{
    // Pieces of this size keep the whole deck out of memory and the writes large.
    constexpr std::size_t PieceSize = std::size_t(1) << 20;
    // Counts and text are reset so that each run of Generate stands alone, whichever of Count,
    // Text or Save calls it.
    FCardCount = 0;
    FChangedCount = 0;
    FText.clear();
    FText += "[About]\r\n";
    AppendKey("Title", FTable.Title);
    AppendKey("Description", FTable.Description);
    AppendKey("QuestionLanguage", LanguageOf(TImportRole::Question));
    AppendKey("AnswerLanguage", LanguageOf(TImportRole::Answer));
    FText += "\r\n";
    for (int row = 0; row < FTable.RowCount(); ++row)
    {
        AppendRow(row);
        if (FText.size() >= PieceSize)
        {
            hand(FText);
            FText.clear();
        }
    }
    // The last piece is handed over even when it is empty; assigning a fresh string afterwards
    // frees the buffer.
    hand(FText);
    FText = std::string();
}

bool TImportDeckWriter::AppendClean(std::string_view value, std::string& text)
{
    // Trimmed as the deck will read it back, so that the count of changed values is exact.
    const std::string_view kept = Trim(value);
    for (std::size_t at = 0; at < kept.size(); ++at)
    {
        const bool lineBreak = IsLineBreak(kept[at]);
        if (lineBreak && at > 0 && IsLineBreak(kept[at - 1]))
            continue;
        // A run of line breaks becomes one blank, so "a\r\nb" gives "a b", and so does "a\n\n\nb".
        text += lineBreak ? ' ' : kept[at];
    }
    // The value counts as changed when trimming removed something or when it held a line break.
    return kept.size() != value.size() || kept.find_first_of("\r\n") != std::string_view::npos;
}

// The language of the first column that becomes that side of the cards, wherever the user
// moved it.
std::string_view TImportDeckWriter::LanguageOf(TImportRole role) const
{
    for (std::size_t column = 0; column < FTable.Columns.size(); ++column)
        if (FTable.Columns[column].Role == role)
            return column < FTable.Languages.size() ? FTable.Languages[column] : std::string_view();
    return {};
}

void TImportDeckWriter::AppendKey(std::string_view key, std::string_view value, bool changed)
{
    // A blank value writes no key. It still counts as changed unless it was empty and its cell was
    // unchanged.
    if (Trim(value).empty())
    {
        FChangedCount += value.empty() && !changed ? 0 : 1;
        return;
    }
    FText += key;
    FText += '=';
    FChangedCount += AppendClean(value, FText) || changed ? 1 : 0;
    FText += "\r\n";
}

TImportDeckWriter::TRawCard TImportDeckWriter::RawValues(int row) const
{
    TRawCard card;
    TRawValues& values = card.Values;
    TRawValues files{};
    for (int column = 0; column < FTable.ColumnCount(); ++column)
    {
        const int field = FieldOf(FTable.Columns[std::size_t(column)].Role);
        if (field < 0)
            continue;
        // The first column with a given field supplies that field's value and changed flag; later
        // columns with the same role do not replace it.
        if (values[std::size_t(field)].empty())
        {
            values[std::size_t(field)] = FTable.Cell(row, column);
            card.Changed[std::size_t(field)] = FTable.IsCellChanged(row, column);
        }
        // A picture or sound in a page's value belongs to that page's file.
        if (files[std::size_t(field)].empty())
            files[std::size_t(field)] = FTable.CellFile(row, column);
    }
    // A page's file field left empty takes the file found in that page's text column.
    for (const auto& [text, file] :
         {std::pair{QuestionText, QuestionFile}, {AnswerText, AnswerFile}})
        if (values[std::size_t(file)].empty())
            values[std::size_t(file)] = files[std::size_t(text)];
    // A made Id fills only a blank Id, so an Id given in the table always wins.
    if (const auto made = FMadeIds.find(row); made != FMadeIds.end() && Trim(values[Id]).empty())
        values[Id] = made->second;
    return card;
}

TImportDeckWriter::TCardValues TImportDeckWriter::CardOf(int row) const
{
    const TRawValues raw = RawValues(row).Values;
    TCardValues card;
    for (std::size_t field = 0; field < FieldCount; ++field)
        AppendClean(raw[field], card[field]);
    card[QuestionFile] = Rebased(card[QuestionFile]);
    card[AnswerFile] = Rebased(card[AnswerFile]);
    return card;
}

void TImportDeckWriter::AppendRow(int row)
{
    TRawCard raw = RawValues(row);
    TRawValues& values = raw.Values;
    // This is the same blank test as in MakeIds, so a row that gives no card also gets no Id and
    // is not counted.
    if (std::all_of(values.begin(), values.end(),
                    [](std::string_view value) { return Trim(value).empty(); }))
        return;
    const std::string questionFile = Rebased(values[QuestionFile]);
    const std::string answerFile = Rebased(values[AnswerFile]);
    values[QuestionFile] = questionFile;
    values[AnswerFile] = answerFile;
    FText += "[Card]\r\n";
    for (std::size_t field = 0; field < FieldCount; ++field)
        AppendKey(Keys[field], values[field], raw.Changed[field]);
    FText += "\r\n";
    ++FCardCount;
}

std::string TImportDeckWriter::Rebased(std::string_view file) const
{
    std::string name;
    AppendClean(file, name);
    return Rebased(name, FTable.SourceFolder, FDeckFolder);
}

std::string TImportDeckWriter::Rebased(const std::string& file, const std::string& fromFolder,
                                       const std::string& toFolder)
{
    const std::filesystem::path path(file);
    // Empty names, URLs (anything holding "://") and absolute paths are returned as given.
    if (file.empty() || file.find("://") != std::string::npos || path.is_absolute())
        return file;
    const auto absolute = (std::filesystem::path(fromFolder) / path).lexically_normal();
    const auto relative = absolute.lexically_relative(toFolder);
    // lexically_relative gives an empty path when no relative one exists, for example across drive
    // roots, and the absolute path is kept instead. For example, from "/src" to "/deck",
    // "img/a.png" becomes "../src/img/a.png".
    return relative.empty() ? absolute.string() : relative.string();
}

void TImportDeckWriter::Save()
{
    // Generate hands each piece to the file writer as soon as it is made, so the whole deck is
    // never held in memory at once.
    const auto produce = [this](const TWritePiece& write)
    { Generate([&](std::string_view piece) { write(piece); }); };
    if (!TryWriteWholeFile(FDeckFileName, produce))
        throw EImportError("The program could not write the deck \"" + FDeckFileName + "\".");
}
