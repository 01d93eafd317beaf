/*
 * Builds, copies and reads the one-word records of TCompactText: the constructor allocates an
 * owned record and marks it, copy assignment copies then swaps, and View decodes the length prefix
 * to reach the bytes.
 */
#include "Tovi_compacttexts.h"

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

std::string_view TCompactText::View() const noexcept
{
    if (FRecord == 0)
        return {};
    const auto* byte =
        reinterpret_cast<const unsigned char*>(reinterpret_cast<const char*>(FRecord & ~OwnedMark));
    std::size_t length = 0;
    // Length 200 is stored as 0xC8, 0x01: 72 from the first byte plus 1 shifted by 7.
    for (unsigned shift = 0;; shift += 7)
    {
        const unsigned char part = *byte++;
        length |= static_cast<std::size_t>(part & 0x7f) << shift;
        if ((part & 0x80) == 0)
            break;
    }
    return std::string_view(reinterpret_cast<const char*>(byte), length);
}
