#pragma once

#include <string>
#include <string_view>

// Writes the cards of a deck file as CSV or TSV in UTF-8: a header row naming the columns,
// then one row per card, each value quoted when it holds the separator or a quote.
class TCsvExporter
{
public:
    // Reads the deck; raises EError when it cannot be read.
    TCsvExporter(const std::string& deckFileName, char separator);

    const std::string& Text() const { return FText; }
    int CardCount() const { return FCardCount; }
    // Writes the text safely; raises EImportError when it cannot.
    void Save(const std::string& fileName) const;

    // Tab for a name ending in ".tsv" or ".tab", else ",".
    static char SeparatorFor(const std::string& fileName);

private:
    void AppendValue(std::string_view value);

    char FSeparator;
    std::string FText;
    int FCardCount = 0;
};
