#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

// A read-mostly text in the size of one pointer, for objects made by the million: the empty
// text holds nothing, any other is a record of its length and bytes. The record is either the
// text's own (made when a text is assigned or copied) or borrowed from a store that outlives
// the text, such as a deck's text into which its values were packed.
class TCompactText
{
public:
    TCompactText() noexcept = default;
    TCompactText(std::string_view text);
    TCompactText(const std::string& text) : TCompactText(std::string_view(text)) {}
    TCompactText(const char* text) : TCompactText(std::string_view(text)) {}
    // A copy owns its record, so it may outlive the store of the original.
    TCompactText(const TCompactText& other) : TCompactText(other.View()) {}
    TCompactText(TCompactText&& other) noexcept : FRecord(other.FRecord) { other.FRecord = 0; }
    TCompactText& operator=(const TCompactText& other);
    TCompactText& operator=(TCompactText&& other) noexcept
    {
        TCompactText taken(static_cast<TCompactText&&>(other));
        swap(taken);
        return *this;
    }
    ~TCompactText()
    {
        if (FRecord & OwnedMark)
            FreeRecord();
    }

    // Room a record of a text of that length needs, and its alignment. The length comes
    // first, seven bits a byte, lowest first; a set top bit means more follow.
    static std::size_t RecordSize(std::size_t length)
    {
        std::size_t size = 1 + length;
        for (; length >= 0x80; length >>= 7)
            ++size;
        return size;
    }
    static constexpr std::size_t RecordAlignment = 2;
    // Writes the record of the text at that address, aligned as above; returns its end. The
    // text may lie in the bytes the record takes: it is moved before the length is written.
    static char* WriteRecord(char* at, std::string_view text)
    {
        const std::size_t lengthBytes = RecordSize(text.size()) - text.size();
        std::memmove(at + lengthBytes, text.data(), text.size());
        auto* byte = reinterpret_cast<unsigned char*>(at);
        std::size_t length = text.size();
        for (; length >= 0x80; length >>= 7)
            *byte++ = static_cast<unsigned char>(length | 0x80);
        *byte = static_cast<unsigned char>(length);
        return at + lengthBytes + text.size();
    }
    // A text that borrows the record at that address without owning it.
    static TCompactText Borrow(const char* record) noexcept
    {
        TCompactText text;
        text.FRecord = reinterpret_cast<std::uintptr_t>(record);
        return text;
    }

    std::string_view View() const noexcept;
    operator std::string_view() const noexcept { return View(); }
    std::string ToString() const { return std::string(View()); }
    bool empty() const noexcept { return FRecord == 0; }
    std::size_t size() const noexcept { return View().size(); }

    void swap(TCompactText& other) noexcept
    {
        const std::uintptr_t record = FRecord;
        FRecord = other.FRecord;
        other.FRecord = record;
    }
    friend void swap(TCompactText& a, TCompactText& b) noexcept { a.swap(b); }

    friend bool operator==(const TCompactText& text, std::string_view other) noexcept
    {
        return text.View() == other;
    }
    friend std::ostream& operator<<(std::ostream& stream, const TCompactText& text)
    {
        return stream << text.View();
    }

private:
    static constexpr std::uintptr_t OwnedMark = 1;

    void FreeRecord() noexcept;

    // A record's address; an owned record is marked by the lowest bit, which a record's
    // alignment keeps clear. 0 is the empty text.
    std::uintptr_t FRecord = 0;
};
