#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// Finds the line breaks of a text with memchr, remembering the next CR and the next LF so that
// every byte is searched at most once for each, whatever mix of line breaks the text uses. The
// positions asked for must not go backwards.
class TLineBreakFinder
{
public:
    TLineBreakFinder() = default;
    explicit TLineBreakFinder(std::string_view text)
        : FText(text), FNextCR(Find(0, '\r')), FNextLF(Find(0, '\n'))
    {
    }

    // Position of the first CR or LF from that position on; the text's size when none.
    std::size_t Next(std::size_t from)
    {
        if (FNextCR < from)
            FNextCR = Find(from, '\r');
        if (FNextLF < from)
            FNextLF = Find(from, '\n');
        return std::min(FNextCR, FNextLF);
    }

    // Where the line that ends at that break is followed by the next: CR LF counts as one.
    std::size_t After(std::size_t lineBreak) const
    {
        if (lineBreak >= FText.size())
            return FText.size();
        return lineBreak + (FText.substr(lineBreak, 2) == "\r\n" ? 2 : 1);
    }

private:
    std::size_t Find(std::size_t from, char c) const
    {
        if (from >= FText.size())
            return FText.size();
        const void* found = std::memchr(FText.data() + from, c, FText.size() - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - FText.data())
                     : FText.size();
    }

    std::string_view FText;
    std::size_t FNextCR = 0;
    std::size_t FNextLF = 0;
};
