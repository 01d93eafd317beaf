#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

class TImportTable;
class TSourceText;

// Reads a notes export in plain text: header lines ("#separator:tab", "#html:true",
// "#columns:...", "#guid column:1", ...) and then delimited, quoted rows. The guid becomes
// the card's Id; note type, deck and tags columns are left out; the other columns are the
// note's fields, made plain when the export holds markup; of a card export's answer only what
// follows its rule is kept. The deck's name becomes the title and the description.
class TAnkiReader
{
public:
    TAnkiReader(const TSourceText& source, TImportTable& table);

    // Whether the text starts with one of the export's header lines.
    static bool IsAnkiExport(std::string_view text);

    void Read();

private:
    std::size_t ReadHeaders(std::size_t& line);
    char Separator() const;
    int ColumnOf(const std::string& key) const;
    bool IsSpecial(int column) const;
    void NameColumns();
    void MakeFieldsPlain();

    const TSourceText& FSource;
    TImportTable& FTable;
    std::map<std::string, std::string> FHeaders;
};
