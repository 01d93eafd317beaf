#include "Tovi_compacttexts.h"

#include <cstring>

namespace
{
// The length comes first, seven bits a byte, lowest first; a set top bit means more follow.
std::size_t LengthBytes(std::size_t length)
{
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

} // namespace

TCompactText::TCompactText(std::string_view text)
{
    if (text.empty())
        return;
    char* record = new char[RecordSize(text.size())];
    WriteRecord(record, text);
    FRecord = reinterpret_cast<std::uintptr_t>(record) | OwnedMark;
}

TCompactText& TCompactText::operator=(const TCompactText& other)
{
    TCompactText copy(other);
    swap(copy);
    return *this;
}

void TCompactText::FreeRecord() noexcept
{
    delete[] reinterpret_cast<const char*>(FRecord & ~OwnedMark);
}

std::size_t TCompactText::RecordSize(std::size_t length)
{
    return LengthBytes(length) + length;
}

char* TCompactText::WriteRecord(char* at, std::string_view text)
{
    auto* byte = reinterpret_cast<unsigned char*>(at);
    std::size_t length = text.size();
    for (; length >= 0x80; length >>= 7)
        *byte++ = static_cast<unsigned char>(length | 0x80);
    *byte++ = static_cast<unsigned char>(length);
    std::memcpy(byte, text.data(), text.size());
    return reinterpret_cast<char*>(byte) + text.size();
}

std::string_view TCompactText::View() const noexcept
{
    if (FRecord == 0)
        return {};
    const auto* byte = reinterpret_cast<const unsigned char*>(reinterpret_cast<const char*>(FRecord & ~OwnedMark));
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7)
    {
        const unsigned char part = *byte++;
        length |= static_cast<std::size_t>(part & 0x7f) << shift;
        if ((part & 0x80) == 0)
            break;
    }
    return std::string_view(reinterpret_cast<const char*>(byte), length);
}
