/*
 * Reads and writes the sync log's binary format: a header of an eight-byte mark and a version,
 * then frames, each a 32-bit body length, an XXH32 checksum of the body, and the body. A body
 * holds the kind, time, offset and duration, then the part that depends on the kind. Values are
 * copied byte for byte from memory, so they are in the writing machine's byte order. Decode reads
 * frames until the first one that is cut short or fails its checks, and reports where that
 * happened so that a later read can resume there.
 */
#include "App_SyncLog.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace
{
// These are the first eight bytes of every log; the version follows them in Header.
const char Mark[8] = {'O', 'R', 'V', 'S', 'Y', 'N', 'C', '\n'};
// An entry longer than this is not one the program wrote: a Forget of a very large deck fits.
constexpr std::uint32_t LongestEntry = 64u << 20;

class TWriter
{
public:
    template <typename T> void Put(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        FBytes.append(reinterpret_cast<const char*>(bytes), sizeof(T));
    }
    void PutBytes(std::span<const unsigned char> bytes)
    {
        FBytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string FBytes;
};

class TReader
{
public:
    explicit TReader(std::span<const unsigned char> bytes) : FBytes(bytes) {}
    // A short read gives a zero value and sets the flag, without consuming anything, so callers
    // can read a whole entry and check IsWhole once at the end.
    template <typename T> T Get()
    {
        T value{};
        if (FBytes.size() < sizeof(T))
            FFailed = true;
        else
        {
            std::memcpy(&value, FBytes.data(), sizeof(T));
            FBytes = FBytes.subspan(sizeof(T));
        }
        return value;
    }
    template <std::size_t N> void Get(std::array<unsigned char, N>& bytes)
    {
        if (FBytes.size() < N)
        {
            FFailed = true;
            return;
        }
        std::copy_n(FBytes.begin(), N, bytes.begin());
        FBytes = FBytes.subspan(N);
    }
    // Bytes left over after the last field also make the entry invalid, so a body has to match its
    // kind exactly.
    bool IsWhole() const { return !FFailed && FBytes.empty(); }
    std::size_t Left() const { return FBytes.size(); }

private:
    std::span<const unsigned char> FBytes;
    bool FFailed = false;
};

// What the kind names, after the kind and the time: the part of an entry its id is made of.
void PutBody(TWriter& out, const TSyncEntry& entry)
{
    switch (entry.Kind)
    {
    case TSyncKind::Review:
        out.PutBytes(std::span(entry.Key));
        out.Put<std::uint8_t>(static_cast<std::uint8_t>(DirectionIndex(entry.Direction)));
        out.Put<std::uint8_t>(static_cast<std::uint8_t>(entry.Grade));
        break;
    case TSyncKind::TakeBack:
        out.PutBytes(std::span(entry.Target));
        break;
    case TSyncKind::Alias:
        out.PutBytes(std::span(entry.Key));
        out.PutBytes(std::span(entry.NewKey));
        break;
    case TSyncKind::Forget:
        // The count comes first so that the reader can bound it against the bytes that remain.
        out.Put<std::uint32_t>(static_cast<std::uint32_t>(entry.Keys.size()));
        for (const TCardKey& key : entry.Keys)
            out.PutBytes(std::span(key));
        break;
    case TSyncKind::Parameters:
        out.Put<std::int32_t>(entry.Reviews);
        for (const double weight : entry.Weights)
            out.Put(weight);
        break;
    }
}

bool GetBody(TReader& in, TSyncEntry& entry)
{
    switch (entry.Kind)
    {
    case TSyncKind::Review:
    {
        in.Get(entry.Key);
        entry.Direction = DirectionOf(in.Get<std::uint8_t>() != 0);
        const int grade = in.Get<std::uint8_t>();
        entry.Grade = static_cast<TGrade>(grade);
        // The grade is stored before it is checked; the caller drops the whole entry when this is
        // false.
        return grade >= 1 && grade <= 4;
    }
    case TSyncKind::TakeBack:
        in.Get(entry.Target);
        return true;
    case TSyncKind::Alias:
        in.Get(entry.Key);
        in.Get(entry.NewKey);
        return true;
    case TSyncKind::Forget:
    {
        const std::uint32_t count = in.Get<std::uint32_t>();
        // This rejects a count the remaining bytes cannot hold before resizing. For example, a
        // count of 3 with only two keys' worth of bytes left returns false, so a corrupt count
        // cannot cause a huge allocation.
        if (count > in.Left() / sizeof(TCardKey))
            return false;
        entry.Keys.resize(count);
        for (TCardKey& key : entry.Keys)
            in.Get(key);
        return true;
    }
    case TSyncKind::Parameters:
        entry.Reviews = in.Get<std::int32_t>();
        for (double& weight : entry.Weights)
            weight = in.Get<double>();
        return TFsrs::AreFinite(entry.Weights);
    }
    return false;
}

std::optional<TSyncEntry> DecodeEntry(std::span<const unsigned char> bytes)
{
    TReader in(bytes);
    TSyncEntry entry;
    // The kind is cast without a check; GetBody returns false for a value it has no case for.
    entry.Kind = static_cast<TSyncKind>(in.Get<std::uint8_t>());
    entry.Time = in.Get<std::int64_t>();
    entry.Offset = in.Get<std::int32_t>();
    entry.Duration = in.Get<std::int64_t>();
    if (!GetBody(in, entry) || !in.IsWhole())
        return std::nullopt;
    return entry;
}
} // namespace

// The id hashes the kind, time and body but not Offset or Duration. The same entry read again, for
// instance from a conflict copy, therefore gets the same id.
TSyncId TSyncEntry::Id() const
{
    TWriter out;
    out.Put<std::uint8_t>(static_cast<std::uint8_t>(Kind));
    out.Put(Time);
    PutBody(out, *this);
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(out.FBytes.data(), out.FBytes.size()));
    TSyncId id;
    // The canonical form gives the hash in a fixed byte order, so the id's bytes do not depend on
    // the machine that computes it.
    std::copy_n(canonical.digest, id.size(), id.begin());
    return id;
}

std::string TSyncLog::Header()
{
    TWriter out;
    out.PutBytes(std::span(reinterpret_cast<const unsigned char*>(Mark), sizeof Mark));
    out.Put(Version);
    return out.FBytes;
}

std::string TSyncLog::Encode(const TSyncEntry& entry)
{
    TWriter body;
    body.Put<std::uint8_t>(static_cast<std::uint8_t>(entry.Kind));
    body.Put(entry.Time);
    body.Put<std::int32_t>(entry.Offset);
    body.Put(entry.Duration);
    PutBody(body, entry);
    TWriter out;
    out.Put<std::uint32_t>(static_cast<std::uint32_t>(body.FBytes.size()));
    // The checksum covers only the body. The length is checked in Decode against LongestEntry and
    // the bytes that remain.
    out.Put<std::uint32_t>(XXH32(body.FBytes.data(), body.FBytes.size(), 0));
    return out.FBytes + body.FBytes;
}

bool TSyncLog::IsReadable(std::span<const unsigned char> bytes)
{
    const std::string header = Header();
    // Only the bytes present are compared, so an empty file, or one whose header is cut short,
    // still counts as readable.
    const std::size_t compared = std::min(bytes.size(), header.size());
    // A newer format keeps the mark and differs in its version: it is not read at all.
    return std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(compared),
                      header.begin());
}

TSyncRead TSyncLog::Decode(std::span<const unsigned char> bytes, std::size_t start)
{
    TSyncRead read;
    // A start inside the header is moved past it, and End never points beyond the data.
    std::size_t at = std::max(start, HeaderSize);
    read.End = std::min(at, bytes.size());
    while (bytes.size() - std::min(at, bytes.size()) >= 8)
    {
        TReader frame(bytes.subspan(at, 8));
        const std::uint32_t length = frame.Get<std::uint32_t>();
        const std::uint32_t checksum = frame.Get<std::uint32_t>();
        // The loop condition guarantees at least eight bytes at at, so this subtraction cannot
        // wrap. A frame that is cut short or fails its checksum ends the read, and End stays
        // before it, so reading again from End retries that frame.
        if (length > LongestEntry || bytes.size() - at - 8 < length)
            break;
        const auto body = bytes.subspan(at + 8, length);
        if (XXH32(body.data(), body.size(), 0) != checksum)
            break;
        // A whole entry of a kind this version does not know is passed over.
        if (auto entry = DecodeEntry(body))
            read.Entries.push_back(std::move(*entry));
        // The read moves past a checked frame even when its body did not decode, so that frame is
        // never read again.
        at += 8 + length;
        read.End = at;
    }
    return read;
}
