/*
 * Keeps an INI document as ordered vectors of sections and of keys, each with a hash index from
 * the case-folded name to the position in its vector. Lookups go through FindSection and
 * TSection::Find; writes go through ProvideSection and Provide, which append new entries and index
 * them, so order is that of first writing. Erasing shifts positions, so the affected index is
 * rebuilt. SetText parses text into this structure, GetText serialises it, and Merged combines
 * three documents so that one copy applies only its own changes.
 */
#include "Tovi_inifiles.h"

#include "Tovi_exceptions.h"
#include "Tovi_wholefiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>

namespace
{
// The key of the hash index: names compare without regard to case, byte by byte.
std::string Fold(const std::string& name)
{
    // Folds byte by byte with std::tolower, so the result follows the current C locale; the cast
    // to unsigned char keeps bytes above 0x7F from being passed as negative values.
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// Erases the item that the index names, if any. Positions shift after it, so the index is
// rebuilt from the ordered list.
template <typename T, typename Name>
void EraseIndexed(std::vector<T>& items, std::unordered_map<std::string, std::size_t>& index,
                  const std::string& itemName, Name name)
{
    const auto found = index.find(Fold(itemName));
    if (found == index.end())
        return;
    // Erasing the second of three keys leaves the third at position 1 while its index entry still
    // says 2, hence the rebuild.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(found->second));
    index.clear();
    for (std::size_t i = 0; i < items.size(); ++i)
        index.emplace(Fold(name(items[i])), i);
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            // CR, LF and CR LF each end a line, and an empty line between two ends is kept as an
            // empty string.
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            line += c;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
} // namespace

TMemIniFile::TMemIniFile(std::string fileName) : FFileName(std::move(fileName))
{
    std::error_code error;
    // An empty name or a missing file gives an empty document; an error from exists counts as
    // missing.
    if (FFileName.empty() || !std::filesystem::exists(FFileName, error))
        return;
    std::string text;
    if (!TryReadWholeFile(FFileName, text))
        throw EError(FileErrorMessage("The program could not read the file.", FFileName));
    SetText(text);
}

TMemIniFile TMemIniFile::Emptied(std::string fileName)
{
    TMemIniFile document{std::string()};
    document.FFileName = std::move(fileName);
    return document;
}

bool TMemIniFile::TryParseInteger(const std::string& text, int& value)
{
    const std::string trimmed = Trim(text);
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // The prefix needs a digit after it: "0x" alone falls to the decimal path and fails there.
    if (trimmed.size() > 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X'))
    {
        // Hexadecimal is a bit pattern: 0xFFFFFFFF reads as -1.
        std::uint32_t bits = 0;
        const auto result = std::from_chars(first + 2, last, bits, 16);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        value = static_cast<int>(bits);
        return true;
    }
    // from_chars takes a minus sign but not a plus, so one plus is skipped here; "+" alone then
    // leaves nothing and fails.
    if (first != last && *first == '+')
        ++first;
    int parsed = 0;
    const auto result = std::from_chars(first, last, parsed, 10);
    // The whole trimmed text must be the number: "12abc" fails because parsing stops before the
    // end.
    if (first == last || result.ec != std::errc() || result.ptr != last)
        return false;
    value = parsed;
    return true;
}

const TMemIniFile::TKeyValue* TMemIniFile::TSection::Find(const std::string& key) const
{
    const auto found = Keys.find(Fold(key));
    return found == Keys.end() ? nullptr : &Values[found->second];
}

TMemIniFile::TKeyValue& TMemIniFile::TSection::Provide(const std::string& key)
{
    // emplace inserts only for a new folded key, with the position the pair is about to take; an
    // existing key keeps the spelling it was first written with.
    const auto [found, added] = Keys.emplace(Fold(key), Values.size());
    if (added)
        Values.push_back({key, {}});
    return Values[found->second];
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& name) const
{
    const auto found = FSectionIndex.find(Fold(name));
    return found == FSectionIndex.end() ? nullptr : &FSections[found->second];
}

TMemIniFile::TSection& TMemIniFile::ProvideSection(const std::string& name)
{
    const auto [found, added] = FSectionIndex.emplace(Fold(name), FSections.size());
    if (added)
        FSections.push_back({name, {}, {}});
    return FSections[found->second];
}

const std::string* TMemIniFile::FindValue(const std::string& section, const std::string& key) const
{
    const TSection* found = FindSection(section);
    if (found == nullptr)
        return nullptr;
    const TKeyValue* pair = found->Find(key);
    return pair ? &pair->Value : nullptr;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const
{
    const std::string* value = FindValue(section, key);
    return value ? *value : defaultValue;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value)
{
    ProvideSection(section).Provide(key).Value = value;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key,
                             int defaultValue) const
{
    const std::string* text = FindValue(section, key);
    int value = 0;
    return text && TryParseInteger(*text, value) ? value : defaultValue;
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key,
                           bool defaultValue) const
{
    // The default becomes 1 or 0, so a missing or unparsable value gives it back; "2" reads as
    // true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(const std::string& section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return FindValue(section, key) != nullptr;
}

std::vector<std::string> TMemIniFile::ReadSections() const
{
    std::vector<std::string> names;
    for (const TSection& section : FSections)
        names.push_back(section.Name);
    return names;
}

void TMemIniFile::EraseSection(const std::string& section)
{
    EraseIndexed(FSections, FSectionIndex, section, [](const TSection& s) { return s.Name; });
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key)
{
    if (const TSection* found = FindSection(section))
    {
        TSection& target = const_cast<TSection&>(*found);
        EraseIndexed(target.Values, target.Keys, key,
                     [](const TKeyValue& pair) { return pair.Key; });
    }
}

void TMemIniFile::Clear()
{
    FSections.clear();
    FSectionIndex.clear();
}

std::string TMemIniFile::GetText() const
{
    std::string text;
    for (const TSection& section : FSections)
    {
        // Each section is followed by an empty line; a document with no sections gives the empty
        // text.
        text += "[" + section.Name + "]\r\n";
        for (const TKeyValue& pair : section.Values)
            text += pair.Key + "=" + pair.Value + "\r\n";
        text += "\r\n";
    }
    return text;
}

void TMemIniFile::SetText(const std::string& text)
{
    Clear();
    TSection* current = nullptr;
    for (const std::string& rawLine : SplitLines(text))
    {
        const std::string line = Trim(rawLine);
        // Comment lines starting with ';' are dropped, so they do not survive SetText followed by
        // GetText.
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']')
        {
            // ProvideSection may reallocate FSections, but current is set from its result each
            // time, so it never points into an old buffer.
            current = &ProvideSection(line.substr(1, line.size() - 2));
            continue;
        }
        if (current == nullptr)
            continue;
        const auto equals = line.find('=');
        const std::string key = Trim(line.substr(0, equals));
        // A line without '=' becomes a key with an empty value; one starting with '=' gives the
        // empty key.
        const std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        // The first of repeated keys wins.
        if (current->Find(key) == nullptr)
            current->Provide(key).Value = value;
    }
}

TMemIniFile TMemIniFile::Merged(const TMemIniFile& mine, const TMemIniFile& baseline,
                                const TMemIniFile& current)
{
    // The baseline read Width=5 and this copy still holds 5 while another copy wrote 7: the key
    // was not changed here, so 7 is kept; had this copy set 6, its 6 would win.
    TMemIniFile merged = mine;
    for (TSection& section : merged.FSections)
        for (TKeyValue& pair : section.Values)
        {
            const std::string* read = baseline.FindValue(section.Name, pair.Key);
            const std::string* now = current.FindValue(section.Name, pair.Key);
            // A key absent from the baseline was added here, and one absent now was removed
            // elsewhere; either way this copy's value stays.
            if (read != nullptr && *read == pair.Value && now != nullptr)
                pair.Value = *now;
        }
    return merged;
}

void TMemIniFile::UpdateFile() const
{
    if (!TryWriteWholeFile(FFileName, GetText()))
        throw EError(FileErrorMessage("The program could not write the file.", FFileName));
}
