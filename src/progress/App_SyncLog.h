#pragma once

#include "App_CardDirection.h"
#include "App_CardKeys.h"
#include "App_Fsrs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What one entry of a machine's sync log tells the others.
enum class TSyncKind : std::uint8_t
{
    Review = 1,    // Key, Reversed, Grade, Duration
    TakeBack = 2,  // Target: the review taken back
    Alias = 3,     // Key (old) to NewKey
    Forget = 4,    // Keys
    Parameters = 5 // Weights, Reviews; Time is when they were fitted
};

// A 16-byte id made of what an entry says, so that the same review read from two files, or
// recorded on two machines before they shared a folder, is one.
using TSyncId = std::array<unsigned char, 16>;

// One entry of a sync log. Offset is the UTC offset, in seconds, of the learning day of the
// machine that wrote it at Time (Unix ms).
struct TSyncEntry
{
    TSyncKind Kind = TSyncKind::Review;
    std::int64_t Time = 0;
    int Offset = 0;
    TCardKey Key{};
    TCardDirection Direction = TCardDirection::Forward;
    TGrade Grade = TGrade::Good;
    std::int64_t Duration = 0;
    TSyncId Target{};
    TCardKey NewKey{};
    std::vector<TCardKey> Keys;
    TFsrsWeights Weights{};
    int Reviews = 0;

    // Made of the kind, the time and what the kind names; never of the offset or duration.
    TSyncId Id() const;
};

// What was read of a log: its whole entries, and how many bytes they and the header take.
struct TSyncRead
{
    std::vector<TSyncEntry> Entries;
    std::size_t End = 0;
};

// A machine's sync log: a header (a mark and the format's version), then entries that are only
// ever appended, each its length, an XXH32 checksum and its bytes. A file caught half-copied is
// read up to its last whole entry.
class TSyncLog
{
public:
    static constexpr std::uint32_t Version = 1;
    static constexpr std::size_t HeaderSize = 12;

    static std::string Header();
    static std::string Encode(const TSyncEntry& entry);
    // Whether the bytes begin with a header this program can read; raises nothing. A file too
    // short to hold a header yet counts as readable and empty.
    static bool IsReadable(std::span<const unsigned char> bytes);
    // The whole entries from the byte at start (the header's end at least) on; an entry that
    // fails its check, and everything after it, is left for a later read.
    static TSyncRead Decode(std::span<const unsigned char> bytes, std::size_t start);
};
