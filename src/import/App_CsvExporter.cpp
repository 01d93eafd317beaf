#include "App_CsvExporter.h"

#include "App_Data.h"
#include "App_ImportError.h"
#include "App_SourceText.h"
#include "Tovi_autopointers.h"
#include "Tovi_wholefiles.h"

#include <array>
#include <filesystem>

namespace
{
constexpr std::array<std::string_view, 7> Headers = {"Question",      "Answer",      "Hint", "Note",
                                                     "Question.File", "Answer.File", "Id"};
const std::array<std::string, 7> Keys = {"Question.Text", "Answer.Text", "Hint", "Note",
                                         "Question.File", "Answer.File", "Id"};
} // namespace

TCsvExporter::TCsvExporter(const std::string& deckFileName, char separator) : FSeparator(separator)
{
    TNimbaEntries entries;
    entries.LoadFromFile(deckFileName);
    for (std::size_t index = 0; index < Headers.size(); ++index)
    {
        FText += index == 0 ? "" : std::string(1, FSeparator);
        FText += Headers[index];
    }
    FText += "\r\n";
    while (entries.SectionExists("Card"))
    {
        TAutoPointer<TNimbaEntry> card(entries.Extract("Card"));
        for (std::size_t index = 0; index < Keys.size(); ++index)
        {
            FText += index == 0 ? "" : std::string(1, FSeparator);
            AppendValue(TSourceText::ToUtf8(card->ReadString(Keys[index], "")));
        }
        FText += "\r\n";
        ++FCardCount;
    }
}

void TCsvExporter::AppendValue(std::string_view value)
{
    if (value.find_first_of(std::string{FSeparator, '"', '\r', '\n'}) == std::string_view::npos)
    {
        FText += value;
        return;
    }
    FText += '"';
    for (char c : value)
        FText += c == '"' ? "\"\"" : std::string(1, c);
    FText += '"';
}

void TCsvExporter::Save(const std::string& fileName) const
{
    if (!TryWriteWholeFile(fileName, FText))
        throw EImportError("The program could not write the file \"" + fileName + "\".");
}

char TCsvExporter::SeparatorFor(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tsv" || extension == ".tab" ? '\t' : ',';
}
