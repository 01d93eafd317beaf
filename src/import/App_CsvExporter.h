#pragma once

#include <string>
#include <string_view>

// Writes the cards of a deck file as CSV or TSV in UTF-8: header lines that the import reads
// back (the separator, plain text, the deck's title and description, the columns' names),
// then one row per card, each value quoted when it holds the separator or a quote. Files the
// cards name relative to the deck's folder are named relative to the export's.
class TCsvExporter
{
public:
    // Reads the deck; raises EError when it cannot be read.
    TCsvExporter(const std::string& deckFileName, const std::string& exportFileName,
                 char separator);

    const std::string& Text() const { return FText; }
    int CardCount() const { return FCardCount; }
    // Writes the text to the export's file safely; raises EImportError when it cannot.
    void Save() const;

    // Tab for a name ending in ".tsv" or ".tab", else ",".
    static char SeparatorFor(const std::string& fileName);

private:
    void AppendHeaders(const std::string& title, const std::string& description);
    void AppendValue(std::string_view value);

    std::string FDeckFolder;
    std::string FExportFolder;
    std::string FExportFileName;
    char FSeparator;
    std::string FText;
    int FCardCount = 0;
};
