#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What a column of an imported source becomes on the cards.
enum class TImportRole
{
    Ignore,
    Question,
    Answer,
    Hint,
    Note,
    QuestionFile,
    AnswerFile,
    Id
};

struct TImportColumn
{
    std::string Name;
    TImportRole Role = TImportRole::Ignore;
};

// The rows of an imported source as cells in columns. A cell is a span of the source's
// decoded text, or of a store of the table's own when the reader had to change it (quotes,
// markup), so a large source is not copied cell by cell. A cell may also name a file (a
// picture or sound), relative to the source's folder.
class TImportTable
{
public:
    explicit TImportTable(std::string text = {});

    const std::string& Text() const { return FText; }
    // A span of the text, or a value of the table's own.
    void AddCell(std::size_t offset, std::size_t length);
    void AddCell(std::string_view value);
    // Closes the row; the first row fixes the number of columns. Returns false, dropping the
    // row, when it has another number of cells.
    bool EndRow();
    // Makes room for that many rows of the columns the first row fixed, so that a large
    // source's cells are not moved as they grow.
    void ReserveRows(std::size_t rows);
    // Drops the first row (a header), after its cells were read.
    void RemoveFirstRow();

    int RowCount() const;
    int ColumnCount() const { return FColumnCount; }
    // The number of cells the row being added has so far.
    int PendingCells() const;
    std::string_view Cell(int row, int column) const;
    std::string_view CellFile(int row, int column) const;
    // A value that differs from the cell's marks the cell as changed by the reader.
    void SetCell(int row, int column, std::string_view value, std::string file = {});
    void SetCellFile(int row, int column, std::string file);
    // Whether a reader changed the cell's value from the source's (markup made plain, ...).
    bool IsCellChanged(int row, int column) const;

    // Something of the source that no card can carry, such as a second picture in one value.
    struct TLoss
    {
        std::string Kind; // what is left out: "a second picture is left out"
        int Row;
    };
    // Noted by the readers, so that the user learns of them before anything is written.
    void AddLoss(std::string kind, int row);
    const std::vector<TLoss>& Losses() const { return FLosses; }

    // One per column once the reader is done; the user may change the roles.
    std::vector<TImportColumn> Columns;
    // The columns' languages, by column, as BCP 47 tags ("de", "pt-BR") where the source
    // names them; shorter than Columns (or empty) when it does not.
    std::vector<std::string> Languages;
    std::string Title;
    std::string Description;
    // Absolute; where the files that cells name are found.
    std::string SourceFolder;

private:
    struct TSpan
    {
        std::uint32_t Offset;
        // The top bit says the span is in the table's own store.
        std::uint32_t Length;
    };
    static constexpr std::uint32_t OwnBit = 0x80000000u;

    std::size_t CellIndex(int row, int column) const;

    std::string FText;
    std::string FOwn;
    std::vector<TSpan> FCells;
    std::unordered_map<std::size_t, std::string> FFiles;
    std::unordered_set<std::size_t> FChanged;
    std::vector<TLoss> FLosses;
    std::size_t FRowStart = 0;
    int FColumnCount = 0;
};

// The role a column name stands for ("Question", "Answer.File", ... in any letter case);
// Ignore for any other name.
TImportRole RoleOfName(std::string_view name);
// The name that stands for the role; empty for Ignore.
std::string_view NameOfRole(TImportRole role);
// Columns named after a role take it; the others take, in order, the question, answer, hint
// and note roles that no name took, and then none.
void AssignDefaultRoles(std::vector<TImportColumn>& columns);

// One sentence for each kind of loss, the rows counted from 1, the first twenty named:
// "2 cards: a second picture is left out (rows 1, 5)."
std::vector<std::string> LossLines(const std::vector<TImportTable::TLoss>& losses);
