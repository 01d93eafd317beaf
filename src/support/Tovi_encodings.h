#pragma once

#include "Tovi_pagebuffers.h"

#include <optional>
#include <string>
#include <string_view>

// What a text file's first bytes said about its encoding.
enum class TTextEncoding
{
    Bytes,   // no byte-order mark: the bytes are the text
    Utf8,    // a UTF-8 mark, skipped
    Utf16LE, // UTF-16 little-endian, turned into UTF-8
    Utf16BE, // UTF-16 big-endian, turned into UTF-8
};

// Reads a byte-order mark at the start of the bytes: a UTF-8 mark is dropped, and text marked
// as UTF-16 is replaced by its UTF-8 form (an unpaired surrogate becomes U+FFFD, an odd last
// byte is dropped). Other bytes are left exactly as they are.
TTextEncoding DecodeMarkedText(TPageBuffer& bytes);

// The character a Windows-1252 byte stands for. The five bytes that name none keep their own
// code, as the system's conversion does.
char16_t Windows1252Char(unsigned char byte);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);
// Each byte read as Windows-1252, in UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// The bytes as the program shows them: UTF-8 when they are, else Windows-1252.
std::string ShownAsUtf8(std::string_view bytes);
// UTF-8 text in Windows-1252; none when a character has no byte there or the text is not
// UTF-8.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);
// UTF-8 text as a file in that encoding holds it, mark first: what DecodeMarkedText reads
// back. An invalid UTF-8 byte becomes U+FFFD in UTF-16.
std::string EncodeMarkedText(std::string_view text, TTextEncoding encoding);

// "UTF-8", "UTF-16 LE", "UTF-16 BE"; the empty text for Bytes.
const char* EncodingName(TTextEncoding encoding);
