/*
 * Parses delimited text into the import table one record at a time, using a cursor (FAt) and a
 * line counter (FLine) that every step advances together so that faults name the right line. Read
 * loops over records, and ReadRecord alternates values and separators. ReadQuoted and ReadPlain
 * each add one cell and leave the cursor on a separator, a line end or the text's end. The static
 * helpers work around reading: SniffSeparator picks the separator from the first record, and
 * TakeHeader turns the first row into column names.
 */
#include "App_CsvReader.h"

#include "App_ImportError.h"
#include "App_ImportTable.h"
#include "App_SourceText.h"

#include <algorithm>
#include <array>

TCsvReader::TCsvReader(const TSourceText& source, TImportTable& table, char separator, bool quoting)
    : FSource(source), FTable(table), FText(table.Text()), FSeparator(separator), FQuoting(quoting)
{
}

void TCsvReader::Read(std::size_t offset, std::size_t line)
{
    FAt = offset;
    FLine = line;
    while (FAt < FText.size())
    {
        // A line end here means an empty line; it is skipped and counted, and never becomes a row.
        if (AtLineEnd())
        {
            SkipLineEnd();
            continue;
        }
        const std::size_t recordLine = FLine;
        ReadRecord();
        // The row's cell count is read before the row is ended, so the fault can report this row's
        // length.
        const int count = FTable.PendingCells();
        if (!FTable.EndRow())
            throw EImportError(FSource.Fault(recordLine, "this row has " + std::to_string(count) +
                                                             " values where the first has " +
                                                             std::to_string(FTable.ColumnCount())));
        // Once the first row fixes the width, space is reserved for the remaining rows, counted
        // from the line-break characters still ahead.
        if (FTable.RowCount() == 1)
            FTable.ReserveRows(RowsAhead());
    }
}

// At most the number of line breaks left, and never much fewer.
std::size_t TCsvReader::RowsAhead() const
{
    // A CR and an LF are each counted, so CRLF text gives about twice the rows left; the result
    // only sizes a reservation.
    return std::size_t(std::count(FText.begin() + std::ptrdiff_t(FAt), FText.end(), '\n') +
                       std::count(FText.begin() + std::ptrdiff_t(FAt), FText.end(), '\r')) +
           1;
}

bool TCsvReader::AtLineEnd() const
{
    return FText[FAt] == '\n' || FText[FAt] == '\r';
}

void TCsvReader::SkipLineEnd()
{
    // A CRLF pair is taken as one line end; a lone CR or a lone LF also ends a line.
    if (FText[FAt] == '\r' && FAt + 1 < FText.size() && FText[FAt + 1] == '\n')
        ++FAt;
    ++FAt;
    ++FLine;
}

void TCsvReader::ReadRecord()
{
    for (;;)
    {
        if (FQuoting && FAt < FText.size() && FText[FAt] == '"')
            ReadQuoted();
        else
            ReadPlain();
        if (FAt >= FText.size())
            return;
        // After a value the cursor stands either on a separator, which starts the next value, or
        // on a line end, which ends the record.
        if (FText[FAt] != FSeparator)
        {
            SkipLineEnd();
            return;
        }
        ++FAt;
    }
}

void TCsvReader::ReadPlain()
{
    const std::size_t start = FAt;
    while (FAt < FText.size() && FText[FAt] != FSeparator && !AtLineEnd())
        ++FAt;
    FTable.AddCell(start, FAt - start);
}

void TCsvReader::ReadQuoted()
{
    const std::size_t openLine = FLine;
    const std::size_t start = ++FAt;
    bool doubled = false;
    for (;;)
    {
        const std::size_t quote = FText.find('"', FAt);
        if (quote == std::string_view::npos)
            throw EImportError(FSource.Fault(openLine, "a quoted value is not closed"));
        // Line breaks inside the quotes still advance FLine, with a CRLF pair counted once.
        for (; FAt < quote; ++FAt)
            if (FText[FAt] == '\n' || (FText[FAt] == '\r' && FText[FAt + 1] != '\n'))
                ++FLine;
        // Two quotes in a row are an escaped quote, so the search for the closing quote goes on
        // past them.
        if (quote + 1 < FText.size() && FText[quote + 1] == '"')
        {
            doubled = true;
            FAt = quote + 2;
            continue;
        }
        FAt = quote + 1;
        break;
    }
    if (doubled)
    {
        // The value is the text between the quotes with each doubled quote made one.
        std::string unquoted;
        // FAt stands just past the closing quote, so the value ends one character before FAt.
        const std::string_view raw = FText.substr(start, FAt - 1 - start);
        for (std::size_t at = 0; at < raw.size(); ++at)
        {
            unquoted += raw[at];
            // After a quote is copied, the next character, which is its double, is skipped.
            if (raw[at] == '"')
                ++at;
        }
        FTable.AddCell(unquoted);
    }
    else
        FTable.AddCell(start, FAt - 1 - start);
    if (FAt < FText.size() && FText[FAt] != FSeparator && !AtLineEnd())
        throw EImportError(FSource.Fault(FLine, "text follows a closing quote"));
}

char TCsvReader::SniffSeparator(std::string_view text)
{
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> candidates = {'\t', ';', ','};
    bool quoted = false;
    for (std::size_t at = 0; at < text.size() && (quoted || (text[at] != '\n' && text[at] != '\r'));
         ++at)
    {
        if (text[at] == '"')
            quoted = !quoted;
        for (std::size_t index = 0; index < candidates.size() && !quoted; ++index)
            counts[index] += text[at] == candidates[index] ? 1 : 0;
    }
    // Starting from the comma makes it the answer when it ties or when no candidate occurs at all.
    // A tab beats ";" on a tie because only a strictly greater count replaces the best. For
    // example, 2 tabs, 2 commas and 0 semicolons give ",".
    std::size_t best = 2;
    for (std::size_t index = 0; index < candidates.size(); ++index)
        if (counts[index] > counts[best])
            best = index;
    return candidates[best];
}

void TCsvReader::TakeHeader(TImportTable& table)
{
    bool header = false;
    // If any cell of the first row names a role, the whole row is treated as a header.
    for (int column = 0; column < table.ColumnCount() && table.RowCount() > 0; ++column)
        header = header || RoleOfName(table.Cell(0, column)) != TImportRole::Ignore;
    table.Columns.clear();
    for (int column = 0; column < table.ColumnCount(); ++column)
        table.Columns.push_back(
            {header ? std::string(table.Cell(0, column)) : "Column " + std::to_string(column + 1),
             TImportRole::Ignore});
    if (header)
        table.RemoveFirstRow();
    AssignDefaultRoles(table.Columns);
}
