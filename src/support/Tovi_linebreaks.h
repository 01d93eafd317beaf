#pragma once

#include "Tovi_bytescans.h"

#include <cstddef>
#include <string_view>

// Finds the line breaks of a text: CR LF, a lone LF and a lone CR each end a line.
class TLineBreakFinder
{
public:
    explicit TLineBreakFinder(std::string_view text) : FText(text) {}

    // Position of the first CR or LF from that position on; the text's size when none.
    std::size_t Next(std::size_t from) const { return FindAnyOf<'\r', '\n'>(FText, from); }

    // Where the line that ends at that break is followed by the next: CR LF counts as one.
    std::size_t After(std::size_t lineBreak) const
    {
        if (lineBreak >= FText.size())
            return FText.size();
        return lineBreak + (FText.substr(lineBreak, 2) == "\r\n" ? 2 : 1);
    }

private:
    std::string_view FText;
};
