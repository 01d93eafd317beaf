#include "App_Data.h"

#include "Tovi_bytescans.h"
#include "Tovi_exceptions.h"
#include "Tovi_linebreaks.h"
#include "Tovi_typedlists.h"
#include "Tovi_wholefiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Letter case is ignored for ASCII letters only, the same in every locale.
unsigned char FoldCase(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<unsigned>(byte - 'A') < 26u ? static_cast<unsigned char>(byte + ('a' - 'A'))
                                                   : byte;
}

// Control characters, tab and space; bytes from 128 up are text.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string_view Trim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// A loop of its own: names are short, and a call to compare them would cost more.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

bool IsHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool IsIgnored(std::string_view line)
{
    return line.empty() || line.front() == ';';
}

namespace
{

// Hands every line of the text to take, with the position where the next line starts:
// CR LF, a lone LF and a lone CR each end a line, and the last line needs no terminator.
template <typename TTake> void ForEachLine(std::string_view text, TTake&& take)
{
    const TLineBreakFinder breaks(text);
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t stop = breaks.Next(start);
        const std::size_t next = breaks.After(stop);
        take(text.substr(start, stop - start), next);
        start = next;
    }
}

// A NUL ends the text.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// Hands a trimmed line to take as it is stored: without empty lines and comments, as key,
// "=" and value without blanks around the "=", or bare.
template <typename TTake> void StoreLine(std::string_view line, TTake&& take)
{
    if (IsIgnored(line))
        return;
    const std::size_t equals = FindAnyOf<'='>(line, 0);
    if (equals == line.size())
        take(line, std::string_view(), false);
    else
        take(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), true);
}

// Hands the lines of a section's text to take as they are stored.
template <typename TTake> void ForEachStoredLine(std::string_view text, TTake&& take)
{
    ForEachLine(text, [&take](std::string_view line, std::size_t) { StoreLine(Trim(line), take); });
}

// Reads the keys of a section line by line: each key takes the value of the first line with
// that key. The values are packed as records into the text they are read from, from a write
// position that never passes the end of the line being read: a record is never longer than
// the line it comes from. A value whose record would not fit there gets a record of its own.
class TValuePacker
{
public:
    TValuePacker(std::span<const std::string> keys, std::span<TCompactText> values, char* text,
                 std::size_t& write)
        : FKeys(keys), FValues(values), FText(text), FWrite(write)
    {
        for (TCompactText& value : FValues)
            value = TCompactText();
    }

    // A trimmed line of the text, and where the line after it starts.
    void operator()(std::string_view line, std::size_t lineEnd)
    {
        if (FFound == AllFound())
            return;
        StoreLine(line, [this, lineEnd](std::string_view key, std::string_view value, bool keyed)
                  { Take(key, value, keyed, lineEnd); });
    }

private:
    static std::uint64_t Bit(std::size_t i) { return std::uint64_t(1) << i; }
    std::uint64_t AllFound() const { return FKeys.size() == 64 ? ~0ull : Bit(FKeys.size()) - 1; }

    void Take(std::string_view key, std::string_view value, bool keyed, std::size_t lineEnd)
    {
        if (!keyed)
            return;
        for (std::size_t i = 0; i < FKeys.size(); ++i)
            if ((FFound & Bit(i)) == 0 && SameText(key, FKeys[i]))
            {
                FValues[i] = Pack(value, lineEnd);
                FFound |= Bit(i);
                return;
            }
    }

    TCompactText Pack(std::string_view value, std::size_t lineEnd)
    {
        if (value.empty())
            return TCompactText();
        constexpr std::size_t alignment = TCompactText::RecordAlignment;
        const std::size_t at = (FWrite + alignment - 1) / alignment * alignment;
        if (at + TCompactText::RecordSize(value.size()) > lineEnd)
            return TCompactText(value);
        FWrite = TCompactText::WriteRecord(FText + at, value) - FText;
        return TCompactText::Borrow(FText + at);
    }

    std::span<const std::string> FKeys;
    std::span<TCompactText> FValues;
    char* FText;
    std::size_t& FWrite;
    std::uint64_t FFound = 0;
};

std::string StoredLine(std::string_view key, std::string_view value, bool keyed)
{
    std::string line;
    line.reserve(key.size() + keyed + value.size());
    line.append(key);
    if (keyed)
        line.append(1, '=').append(value);
    return line;
}

constexpr std::size_t MaxCursors = 8;
} // namespace

std::vector<std::string>::const_iterator TNimbaEntry::FindKey(const std::string& key) const
{
    // A key holding "=" can never be the part before a line's first "=".
    if (key.find('=') != std::string::npos)
        return Lines.end();
    return std::find_if(Lines.begin(), Lines.end(),
                        [&key](const std::string& line)
                        {
                            return line.size() > key.size() && line[key.size()] == '=' &&
                                   SameText(std::string_view(line).substr(0, key.size()), key);
                        });
}

std::string TNimbaEntry::ReadString(const std::string& key, const std::string& defaultValue) const
{
    const auto line = FindKey(key);
    return line == Lines.end() ? defaultValue : line->substr(key.size() + 1);
}

void TNimbaEntry::WriteString(const std::string& key, const std::string& value)
{
    const auto line = Lines.begin() + (FindKey(key) - Lines.cbegin());
    if (value.empty())
    {
        if (line != Lines.end())
            Lines.erase(line);
        return;
    }
    std::string stored = key + "=" + value;
    if (line == Lines.end())
        Lines.push_back(std::move(stored));
    else
        line->swap(stored);
}

void TNimbaEntry::TakeValues(std::span<const std::string> keys, std::span<std::string> values)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const auto line = Lines.begin() + (FindKey(keys[i]) - Lines.cbegin());
        if (line == Lines.end())
            continue;
        // A short value fits in the string itself; a long one keeps the line's buffer, with
        // no copy. The emptied line matches no key.
        const std::string_view value = std::string_view(*line).substr(keys[i].size() + 1);
        if (value.size() <= std::string().capacity())
            values[i].assign(value);
        else
        {
            line->erase(0, keys[i].size() + 1);
            values[i].swap(*line);
        }
        line->clear();
    }
}

bool TNimbaEntry::ValueExists(const std::string& key) const
{
    return FindKey(key) != Lines.end();
}

std::string TNimbaEntry::GetText() const
{
    std::string text;
    for (const std::string& line : Lines)
        text.append(line).append("\r\n");
    return text;
}

void TNimbaEntry::SetText(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(UpToNul(text),
                [&lines](std::string_view line, std::size_t) { lines.emplace_back(line); });
    Lines.swap(lines);
}

TNimbaEntries::TNimbaEntries() : FText(std::make_shared<TPageBuffer>()) {}

TNimbaEntries::~TNimbaEntries() = default;

TNimbaEntry* TNimbaEntries::Extract(const std::string& name)
{
    const std::size_t index = FindSection(name);
    if (index == FSections.size())
        return new TNimbaEntry;
    TSection& section = FSections[index];
    std::unique_ptr<TNimbaEntry> entry =
        section.Entry ? std::move(section.Entry) : MakeEntry(section);
    MarkExtracted(section);
    PackIfSparse();
    return entry.release();
}

void TNimbaEntries::Add(const std::string& name, TNimbaEntry* entry)
{
    // Owned from here on; a null entry stands for a section without lines.
    std::unique_ptr<TNimbaEntry> owned(entry);
    ListAllSections();
    TSection section;
    section.Name = name;
    section.Entry = std::move(owned);
    FSections.push_back(std::move(section));
}

bool TNimbaEntries::SectionExists(const std::string& name) const
{
    return FindSection(name) != FSections.size();
}

void TNimbaEntries::LoadFromFile(const std::string& fileName)
{
    LoadFromBytes(ReadFile(fileName));
}

std::shared_ptr<TPageBuffer> TNimbaEntries::ReadFile(const std::string& fileName)
{
    auto bytes = std::make_shared<TPageBuffer>();
    if (!TryReadWholeFile(fileName, *bytes))
        throw EError(FileErrorMessage("The program could not load the data.", fileName));
    return bytes;
}

void TNimbaEntries::LoadFromBytes(std::shared_ptr<TPageBuffer> bytes)
{
    const TTextEncoding encoding = DecodeMarkedText(*bytes);
    bytes->SetSize(UpToNul(bytes->View()).size());
    Parse(std::move(bytes));
    FEncoding = encoding;
}

void TNimbaEntries::SaveToFile(const std::string& fileName) const
{
    if (!TryWriteWholeFile(fileName, GetText()))
        throw EError(FileErrorMessage("The program could not save the data.", fileName));
}

void TNimbaEntries::ExtractEach(const std::string& name, std::span<const std::string> keys,
                                std::shared_ptr<const TPageBuffer>& text, const TTakeValues& take)
{
    if (keys.size() > 64)
        throw std::length_error("ExtractEach reads at most 64 keys.");
    text = FText;
    std::vector<TCompactText> values(keys.size());
    // The sections listed so far come first in the text; each keeps its records in its own
    // bytes, since other listed sections may lie between them.
    for (std::size_t index = FindListedSection(name); index < FSections.size();
         index = FindListedSection(name))
    {
        TSection& section = FSections[index];
        // Out before its bytes change.
        MarkExtracted(section);
        ReadValues(section, keys, values);
        take(values);
        PackIfSparse();
    }
    // The rest is walked once; its records are packed from its start on, and a section listed
    // on the way is passed over, so the bytes behind the last record are nobody's.
    std::size_t write = FRest.Begin;
    while (HasRest())
    {
        if (!FRest.Headed || !SameText(FRest.Name, name))
        {
            ListNextSection();
            write = FRest.Begin;
            continue;
        }
        TValuePacker packer(keys, values, FText->Data(), write);
        try
        {
            FRest = SplitRest(packer).Next;
        }
        catch (...)
        {
            // The section's bytes are packed in part: the rest can no longer be read.
            FRest = TRest{std::string_view(), FText->Size(), false};
            throw;
        }
        take(values);
    }
    FText->Truncate(write);
    FRest = TRest{std::string_view(), FText->Size(), false};
}

std::string TNimbaEntries::GetText() const
{
    ListAllSections();
    std::string text;
    text.reserve(FText->Size() + FText->Size() / 8);
    const auto appendLine = [&text](std::string_view key, std::string_view value, bool keyed)
    {
        text.append(key);
        if (keyed)
            text.append(1, '=').append(value);
        text.append("\r\n");
    };
    for (const TSection& section : FSections)
    {
        if (section.Extracted)
            continue;
        text.append(1, '[').append(section.Name).append("]\r\n");
        if (section.Entry)
            for (const std::string& line : section.Entry->Lines)
                appendLine(line, std::string_view(), false);
        else
            ForEachStoredLine(StoredText(section), appendLine);
        text.append("\r\n");
    }
    return text;
}

void TNimbaEntries::SetText(std::string_view text)
{
    const std::string_view bytes = UpToNul(text);
    auto copy = std::make_shared<TPageBuffer>(bytes.size());
    if (!bytes.empty())
        std::memcpy(copy->Data(), bytes.data(), bytes.size());
    copy->SetSize(bytes.size());
    Parse(std::move(copy));
    FEncoding = TTextEncoding::Bytes;
}

int TNimbaEntries::Count() const
{
    ListAllSections();
    return static_cast<int>(FSections.size() - FExtracted);
}

const std::string& TNimbaEntries::Names(int index) const
{
    CheckIndex(index);
    return FSections[static_cast<std::size_t>(index)].Name;
}

TNimbaEntry& TNimbaEntries::Entries(int index) const
{
    CheckIndex(index);
    TSection& section = FSections[static_cast<std::size_t>(index)];
    if (!section.Entry)
        section.Entry = MakeEntry(section);
    return *section.Entry;
}

// Only keeps the text: sections are split off when they are looked for.
void TNimbaEntries::Parse(std::shared_ptr<TPageBuffer> text)
{
    std::vector<TSection> sections;
    FText.swap(text);
    FSections.swap(sections);
    FRest = TRest();
    FCursors.clear();
    FExtracted = 0;
}

bool TNimbaEntries::HasRest() const
{
    return FRest.Headed || FRest.Begin < FText->Size();
}

// Walks the lines of the rest up to the next header, handing each trimmed line to takeLine
// with the position of the line after it, and tells where the walk ended and what rest
// follows. Changes nothing else.
template <typename TTakeLine>
TNimbaEntries::TSplit TNimbaEntries::SplitRest(TTakeLine&& takeLine) const
{
    const std::string_view text = FText->View();
    const TLineBreakFinder breaks(text);
    for (std::size_t start = FRest.Begin; start < text.size();)
    {
        const std::size_t stop = breaks.Next(start);
        const std::size_t next = breaks.After(stop);
        const std::string_view line = Trim(text.substr(start, stop - start));
        if (IsHeader(line))
            return TSplit{FRest, start, TRest{Trim(line.substr(1, line.size() - 2)), next, true}};
        takeLine(line, next);
        start = next;
    }
    return TSplit{FRest, text.size(), TRest{std::string_view(), text.size(), false}};
}

void TNimbaEntries::ListNextSection() const
{
    const TSplit split = SplitRest([](std::string_view, std::size_t) {});
    if (split.Section.Headed)
    {
        // Grown ahead, so that the push cannot fail after the section was made.
        if (FSections.size() == FSections.capacity())
            FSections.reserve(FSections.size() * 2 + 8);
        TSection section;
        section.Name = split.Section.Name;
        section.Begin = split.Section.Begin;
        section.End = split.End;
        FSections.push_back(std::move(section));
    }
    FRest = split.Next;
}

void TNimbaEntries::ListAllSections() const
{
    while (HasRest())
        ListNextSection();
}

std::string_view TNimbaEntries::StoredText(const TSection& section) const
{
    return FText->View().substr(section.Begin, section.End - section.Begin);
}

std::unique_ptr<TNimbaEntry> TNimbaEntries::MakeEntry(const TSection& section) const
{
    auto entry = std::make_unique<TNimbaEntry>();
    ForEachStoredLine(StoredText(section),
                      [&entry](std::string_view key, std::string_view value, bool keyed)
                      { entry->Lines.push_back(StoredLine(key, value, keyed)); });
    return entry;
}

// The first listed section of that name; the number of listed sections when there is none.
std::size_t TNimbaEntries::FindListedSection(const std::string& name) const
{
    auto cursor = std::find_if(FCursors.begin(), FCursors.end(),
                               [&name](const TCursor& c) { return SameText(c.Name, name); });
    if (cursor == FCursors.end())
    {
        if (FCursors.size() == MaxCursors)
            FCursors.clear();
        cursor = FCursors.insert(FCursors.end(), TCursor{name, 0});
    }
    std::size_t index = cursor->Index;
    while (index < FSections.size() &&
           (FSections[index].Extracted || !SameText(FSections[index].Name, name)))
        ++index;
    cursor->Index = index;
    return index;
}

// The first section of that name, splitting off more of the text until one is found; the
// number of sections when there is none.
std::size_t TNimbaEntries::FindSection(const std::string& name) const
{
    std::size_t index = FindListedSection(name);
    while (index == FSections.size() && HasRest())
    {
        ListNextSection();
        index = FindListedSection(name);
    }
    return index;
}

void TNimbaEntries::MarkExtracted(TSection& section)
{
    section.Extracted = true;
    ++FExtracted;
}

void TNimbaEntries::PackIfSparse() const
{
    if (FExtracted * 2 > FSections.size())
        Pack();
}

// The values of a section split off the text are packed into its own bytes; those of an entry
// are read as ReadString reads them, each into a record of its own.
void TNimbaEntries::ReadValues(const TSection& section, std::span<const std::string> keys,
                               std::span<TCompactText> values)
{
    if (section.Entry)
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            values[i] = section.Entry->ReadString(keys[i], std::string());
        return;
    }
    std::size_t write = section.Begin;
    TValuePacker packer(keys, values, FText->Data(), write);
    ForEachLine(StoredText(section), [&packer, &section](std::string_view line, std::size_t next)
                { packer(Trim(line), section.Begin + next); });
}

void TNimbaEntries::Pack() const
{
    if (FExtracted == 0)
        return;
    std::erase_if(FSections, [](const TSection& section) { return section.Extracted; });
    FExtracted = 0;
    FCursors.clear();
}

void TNimbaEntries::CheckIndex(int index) const
{
    ListAllSections();
    Pack();
    if (index < 0 || index >= Count())
        ListIndexError(index);
}
