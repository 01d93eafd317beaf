#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Position of the first of the given bytes in the text from that position on; the text's size
// when there is none. The parts searched are mostly short lines, where a library call per
// search would cost more than the search: sixteen (or eight) bytes are looked at a time.
template <char... TBytes> std::size_t FindAnyOf(std::string_view text, std::size_t from)
{
    const char* at = text.data() + from;
    const char* const end = text.data() + text.size();
#ifdef __SSE2__
    for (; end - at >= 16; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i found = (_mm_cmpeq_epi8(bytes, _mm_set1_epi8(TBytes)) | ...);
        if (const auto lanes = static_cast<unsigned>(_mm_movemask_epi8(found)))
            return static_cast<std::size_t>(at - text.data() + std::countr_zero(lanes));
    }
#endif
    if constexpr (std::endian::native == std::endian::little)
    {
        // The top bit of each byte that is one of the bytes; bits above the first such byte
        // may be wrong, so only the lowest counts.
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t tops = 0x8080808080808080u;
        const auto matches = [](std::uint64_t word, char byte)
        {
            const std::uint64_t diff = word ^ (ones * static_cast<unsigned char>(byte));
            return (diff - ones) & ~diff;
        };
        for (; end - at >= 8; at += 8)
        {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if (const std::uint64_t found = (matches(word, TBytes) | ...) & tops)
                return static_cast<std::size_t>(at - text.data() + std::countr_zero(found) / 8);
        }
    }
    while (at < end && ((*at != TBytes) && ...))
        ++at;
    return static_cast<std::size_t>(at - text.data());
}
