/*
 * Turns a deck file into delimited text in memory and writes it out on request. The constructor
 * does all the reading: it loads the deck's entries, takes the About section for the header lines,
 * then takes Card sections one at a time and writes each as a row whose values follow Keys in
 * order. Text and CardCount read the finished state, and Save only writes FText, so it must come
 * after construction.
 */
#include "App_CsvExporter.h"

#include "App_Data.h"
#include "App_ImportDeckWriter.h"
#include "App_ImportError.h"
#include "Tovi_autopointers.h"
#include "Tovi_encodings.h"
#include "Tovi_wholefiles.h"

#include <array>
#include <filesystem>

namespace
{
// Headers and Keys pair by index: the column named Headers[i] holds each card's value under
// Keys[i], so both arrays must keep one order and one length.
constexpr std::array<std::string_view, 7> Headers = {"Question",      "Answer",      "Hint", "Note",
                                                     "Question.File", "Answer.File", "Id"};
const std::array<std::string, 7> Keys = {"Question.Text", "Answer.Text", "Hint", "Note",
                                         "Question.File", "Answer.File", "Id"};
// These are the indices in Keys of the two file columns. They are the only values whose relative
// names are rebased from the deck's folder to the export's.
constexpr std::size_t FirstFile = 4;
constexpr std::size_t LastFile = 5;

std::string FolderOf(const std::string& fileName)
{
    return std::filesystem::absolute(fileName).parent_path().lexically_normal().string();
}
} // namespace

TCsvExporter::TCsvExporter(const std::string& deckFileName, const std::string& exportFileName,
                           char separator)
    : FDeckFolder(FolderOf(deckFileName)), FExportFolder(FolderOf(exportFileName)),
      FExportFileName(exportFileName), FSeparator(separator)
{
    TNimbaEntries entries;
    entries.LoadFromFile(deckFileName);
    {
        TAutoPointer<TNimbaEntry> about(entries.Extract("About"));
        const std::string title = about->ReadString("Title", "");
        // A deck without a title is known by its file's name, and so are its cards' records.
        AppendHeaders(title.empty() ? std::filesystem::path(deckFileName).filename().string()
                                    : title,
                      about->ReadString("Description", ""));
    }
    while (entries.SectionExists("Card"))
    {
        TAutoPointer<TNimbaEntry> card(entries.Extract("Card"));
        for (std::size_t index = 0; index < Keys.size(); ++index)
        {
            // The separator goes before every value but the first, so a row of seven values holds
            // six separators.
            FText += index == 0 ? "" : std::string(1, FSeparator);
            std::string value = card->ReadString(Keys[index], "");
            if (index >= FirstFile && index <= LastFile)
                value = TImportDeckWriter::Rebased(value, FDeckFolder, FExportFolder);
            AppendValue(ShownAsUtf8(value));
        }
        FText += "\r\n";
        ++FCardCount;
    }
}

void TCsvExporter::AppendHeaders(const std::string& title, const std::string& description)
{
    // Only a tab is named as such; any other separator is declared as comma.
    FText += FSeparator == '\t' ? "#separator:tab\r\n" : "#separator:comma\r\n";
    FText += "#html:false\r\n";
    // A header line ends at the line's end: a value's own line breaks cannot stand there.
    for (const auto& [key, value] :
         {std::pair{"#deck:", title}, std::pair{"#description:", description}})
    {
        FText += key;
        const std::string text = ShownAsUtf8(value);
        for (char c : text)
            FText += c == '\r' || c == '\n' ? ' ' : c;
        FText += "\r\n";
    }
    FText += "#columns:";
    for (std::size_t index = 0; index < Headers.size(); ++index)
    {
        FText += index == 0 ? "" : std::string(1, FSeparator);
        FText += Headers[index];
    }
    FText += "\r\n";
}

void TCsvExporter::AppendValue(std::string_view value)
{
    // A value is quoted only when it holds the separator, a quote or a line break. For example,
    // the value say "hi" is written as "say ""hi""", with each inner quote doubled and the whole
    // value wrapped in quotes.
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

void TCsvExporter::Save() const
{
    if (!TryWriteWholeFile(FExportFileName, FText))
        throw EImportError("The program could not write the file \"" + FExportFileName + "\".");
}

char TCsvExporter::SeparatorFor(const std::string& fileName)
{
    // The extension is lowered first, so "cards.TSV" also gets a tab.
    std::string extension = std::filesystem::path(fileName).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tsv" || extension == ".tab" ? '\t' : ',';
}
