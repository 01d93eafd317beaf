/*
 * Picks a reader for a source by its decoded text, trying them in a fixed order: KVTML markup or a
 * .kvtml name first, then the Anki and Mnemosyne export checks, and a delimited reader for
 * anything else. The table is given the source's absolute, normalised folder, so that file names
 * in cells can be resolved, and a title from the file name when the reader found none.
 */
#include "App_Importer.h"

#include "App_AnkiReader.h"
#include "App_CsvReader.h"
#include "App_ImportError.h"
#include "App_KvtmlReader.h"
#include "App_MnemosyneReader.h"
#include "App_SourceText.h"

#include <filesystem>

namespace
{
bool HasKvtmlName(const std::filesystem::path& path)
{
    // The extension is compared in lower case, so "Words.KVTML" counts too.
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".kvtml";
}

void ReadDelimited(const TSourceText& source, TImportTable& table)
{
    TCsvReader(source, table, TCsvReader::SniffSeparator(table.Text()), true).Read(0, 1);
    // The rows are counted after the header step, so only rows left by it count as cards.
    TCsvReader::TakeHeader(table);
    if (table.RowCount() == 0)
        throw EImportError(source.Fault(1, "it holds no cards"));
}
} // namespace

TImportTable TImporter::Read(const std::string& fileName)
{
    TSourceText source(fileName);
    return Read(source);
}

TImportTable TImporter::Read(TSourceText& source)
{
    TImportTable table(std::move(source.Text()));
    const std::filesystem::path path = std::filesystem::absolute(source.FileName());
    table.SourceFolder = path.parent_path().lexically_normal().string();
    // The name alone is enough, so a .kvtml file that is not markup still goes to the KVTML reader
    // and fails there with the stream reader's message.
    if (TKvtmlReader::IsMarkup(table.Text()) || HasKvtmlName(path))
        TKvtmlReader(source, table).Read();
    else if (TAnkiReader::IsAnkiExport(table.Text()))
        TAnkiReader(source, table).Read();
    else if (TMnemosyneReader::IsMnemosyneExport(table.Text()))
        TMnemosyneReader(source, table).Read();
    else
        ReadDelimited(source, table);
    if (table.Title.empty())
        table.Title = path.stem().string();
    return table;
}
