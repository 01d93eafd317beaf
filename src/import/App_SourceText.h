#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text of a source to import, decoded to UTF-8: UTF-8 with or without a mark, UTF-16
// with a mark, and Windows-1252 for bytes that are not valid UTF-8. Raises EImportError,
// naming the file, for a file that cannot be read, is too large, empty or binary.
class TSourceText
{
public:
    // Sources above this size are refused before they are read.
    static constexpr std::size_t MaximumSize = std::size_t(512) * 1024 * 1024;

    explicit TSourceText(const std::string& fileName);
    // The bytes as if read from that file.
    TSourceText(const std::string& fileName, std::string bytes);

    const std::string& FileName() const { return FFileName; }
    std::string& Text() { return FText; }
    const std::string& Text() const { return FText; }

    // The message for a fault on that line of the file.
    std::string Fault(std::size_t line, std::string_view what) const;
    // The line (from 1) that the byte at that offset of the text stands on.
    std::size_t LineAt(std::size_t offset) const;

private:
    void Decode(std::string bytes);
    void Take(std::string bytes);

    std::string FFileName;
    std::string FText;
};
