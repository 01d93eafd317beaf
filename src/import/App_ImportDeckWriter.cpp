#include "App_ImportDeckWriter.h"

#include "App_Data.h"
#include "App_ImportError.h"
#include "App_ImportTable.h"
#include "Tovi_wholefiles.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace
{
bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

using enum TImportDeckWriter::TField;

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

const std::array<std::string_view, TImportDeckWriter::FieldCount> TImportDeckWriter::Keys = {
    "Question.Text", "Question.File", "Answer.Text", "Answer.File", "Hint", "Note", "Id"};

TImportDeckWriter::TImportDeckWriter(const TImportTable& table, const std::string& deckFileName)
    : FTable(table), FDeckFileName(deckFileName),
      FDeckFolder(std::filesystem::absolute(deckFileName).parent_path().lexically_normal().string())
{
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
    FCardCount = 0;
    FChangedCount = 0;
    FText.clear();
    FText += "[About]\r\n";
    AppendKey("Title", FTable.Title);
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
        text += lineBreak ? ' ' : kept[at];
    }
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

void TImportDeckWriter::AppendKey(std::string_view key, std::string_view value)
{
    if (Trim(value).empty())
    {
        FChangedCount += value.empty() ? 0 : 1;
        return;
    }
    FText += key;
    FText += '=';
    FChangedCount += AppendClean(value, FText) ? 1 : 0;
    FText += "\r\n";
}

TImportDeckWriter::TRawValues TImportDeckWriter::RawValues(int row) const
{
    TRawValues values{};
    TRawValues files{};
    for (int column = 0; column < FTable.ColumnCount(); ++column)
    {
        const int field = FieldOf(FTable.Columns[std::size_t(column)].Role);
        if (field < 0)
            continue;
        if (values[std::size_t(field)].empty())
            values[std::size_t(field)] = FTable.Cell(row, column);
        // A picture or sound in a page's value belongs to that page's file.
        if (files[std::size_t(field)].empty())
            files[std::size_t(field)] = FTable.CellFile(row, column);
    }
    for (const auto& [text, file] :
         {std::pair{QuestionText, QuestionFile}, {AnswerText, AnswerFile}})
        if (values[std::size_t(file)].empty())
            values[std::size_t(file)] = files[std::size_t(text)];
    return values;
}

TImportDeckWriter::TCardValues TImportDeckWriter::CardOf(int row) const
{
    const TRawValues raw = RawValues(row);
    TCardValues card;
    for (std::size_t field = 0; field < FieldCount; ++field)
        AppendClean(raw[field], card[field]);
    card[QuestionFile] = Rebased(card[QuestionFile]);
    card[AnswerFile] = Rebased(card[AnswerFile]);
    return card;
}

void TImportDeckWriter::AppendRow(int row)
{
    TRawValues values = RawValues(row);
    if (std::all_of(values.begin(), values.end(),
                    [](std::string_view value) { return Trim(value).empty(); }))
        return;
    const std::string questionFile = Rebased(values[QuestionFile]);
    const std::string answerFile = Rebased(values[AnswerFile]);
    values[QuestionFile] = questionFile;
    values[AnswerFile] = answerFile;
    FText += "[Card]\r\n";
    for (std::size_t field = 0; field < FieldCount; ++field)
        AppendKey(Keys[field], values[field]);
    FText += "\r\n";
    ++FCardCount;
}

std::string TImportDeckWriter::Rebased(std::string_view file) const
{
    std::string name;
    AppendClean(file, name);
    const std::filesystem::path path(name);
    if (name.empty() || name.find("://") != std::string::npos || path.is_absolute())
        return name;
    const auto absolute = (std::filesystem::path(FTable.SourceFolder) / path).lexically_normal();
    const auto relative = absolute.lexically_relative(FDeckFolder);
    return relative.empty() ? absolute.string() : relative.string();
}

void TImportDeckWriter::Save()
{
    const auto produce = [this](const TWritePiece& write)
    { Generate([&](std::string_view piece) { write(piece); }); };
    if (!TryWriteWholeFile(FDeckFileName, produce))
        throw EImportError("The program could not write the deck \"" + FDeckFileName + "\".");
}
