#pragma once

#include <string>
#include <string_view>

class TImportTable;
class TSourceText;

// Reads a tab-separated export of question and answer, one card a line, without quoting,
// where "<br>" stands for a line break within a value.
class TMnemosyneReader
{
public:
    TMnemosyneReader(const TSourceText& source, TImportTable& table);

    // Two values a line, separated by one tab, and line breaks written as "<br>".
    static bool IsMnemosyneExport(std::string_view text);
    // The value with each "<br>", "<br/>" and "<br />" (any letter case) made a line break.
    static std::string WithLineBreaks(std::string_view value);

    void Read();

private:
    const TSourceText& FSource;
    TImportTable& FTable;
};
