#pragma once

#include "Tovi_pagebuffers.h"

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

// "UTF-8", "UTF-16 LE", "UTF-16 BE"; the empty text for Bytes.
const char* EncodingName(TTextEncoding encoding);
