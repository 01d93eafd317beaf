#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TImportTable;
class TSourceText;

// Reads delimited records into a table: a separator between values, a line break after each
// record, and, when quoting is on, values in double quotes that may hold separators, line
// breaks and doubled quotes. Empty lines between records are skipped. Raises EImportError
// for an unclosed quote, text after a closing quote and a row of another length.
class TCsvReader
{
public:
    TCsvReader(const TSourceText& source, TImportTable& table, char separator, bool quoting);

    // Reads the table's text from that offset, which stands on that line, to its end.
    void Read(std::size_t offset, std::size_t line);

    // The separator among tab, ";" and "," that the first record holds most of, outside
    // quotes; "," when it holds none.
    static char SniffSeparator(std::string_view text);
    // Column names from the first row when one of them names a role (it is then dropped),
    // else "Column 1", ...; then the roles they stand for.
    static void TakeHeader(TImportTable& table);

private:
    bool AtLineEnd() const;
    std::size_t RowsAhead() const;
    void SkipLineEnd();
    void ReadRecord();
    void ReadQuoted();
    void ReadPlain();

    const TSourceText& FSource;
    TImportTable& FTable;
    std::string_view FText;
    char FSeparator;
    bool FQuoting;
    std::size_t FAt = 0;
    std::size_t FLine = 1;
};
