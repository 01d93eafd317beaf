#pragma once

#include "Tovi_compacttexts.h"
#include "Tovi_encodings.h"
#include "Tovi_events.h"
#include "Tovi_pagebuffers.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One section of a deck text: its lines in order, each a key line (key "=" value, without
// blanks around the "=") or a bare line. Keys are looked up without regard to ASCII case;
// a lookup sees only the first line with that key.
// A value as the deck keeps it: without the blanks (control characters, tab and space) at its
// ends.
std::string_view Trim(std::string_view text);
// Keys and section names are the same whatever the case of their ASCII letters.
bool SameText(std::string_view a, std::string_view b);
// A trimmed line that starts a section: its name in brackets.
bool IsHeader(std::string_view line);
// A trimmed line the deck keeps nothing of: an empty line or a comment.
bool IsIgnored(std::string_view line);

class TNimbaEntry : public TObject
{
public:
    TNimbaEntry() = default;
    TNimbaEntry(const TNimbaEntry&) = delete;
    TNimbaEntry& operator=(const TNimbaEntry&) = delete;

    // The value of the first line with that key; the default when there is none.
    virtual std::string ReadString(const std::string& key, const std::string& defaultValue) const;
    // A non-empty value replaces the first line with that key or is appended;
    // the empty value removes the first line with that key.
    virtual void WriteString(const std::string& key, const std::string& value);
    virtual bool ValueExists(const std::string& key) const;
    // Moves the value of each key, as ReadString with an empty default gives it, into the
    // value at the same position without copying; the lines holding them are left empty.
    // For an entry that is read once and thrown away; the keys must differ.
    void TakeValues(std::span<const std::string> keys, std::span<std::string> values);

    // The lines, each followed by CR LF.
    std::string GetText() const;
    // Replaces the lines by the text split at line breaks, untrimmed; a NUL ends the text.
    void SetText(std::string_view text);

    std::vector<std::string> Lines;

private:
    std::vector<std::string>::const_iterator FindKey(const std::string& key) const;
};

// A deck text parsed into its named sections, in the order of the text. Names may repeat;
// every header starts a section of its own. The list owns its entries.
class TNimbaEntries : public TObject
{
public:
    // Receives the values of a section's keys, in the order of the keys, as ReadString with an
    // empty default gives them; the receiver may move them away.
    using TTakeValues = std::function<void(std::span<TCompactText> values)>;

    TNimbaEntries();
    ~TNimbaEntries() override;
    TNimbaEntries(const TNimbaEntries&) = delete;
    TNimbaEntries& operator=(const TNimbaEntries&) = delete;

    // Removes the first section of that name and hands its entry to the caller, who owns it
    // from then on. Without such a section: a new empty entry, and the list is unchanged.
    [[nodiscard]] virtual TNimbaEntry* Extract(const std::string& name);
    // Appends the section; the list owns the entry from the call on, also when it fails.
    // A null entry stands for a section without lines.
    virtual void Add(const std::string& name, TNimbaEntry* entry);
    virtual bool SectionExists(const std::string& name) const;
    // Raises EError "The program could not load the data." and leaves the list unchanged
    // when the file cannot be read. A UTF-8 mark is skipped and UTF-16 text read as UTF-8.
    virtual void LoadFromFile(const std::string& fileName);
    // The bytes of the file as LoadFromFile reads them, raising the same EError.
    static std::shared_ptr<TPageBuffer> ReadFile(const std::string& fileName);
    // LoadFromFile's parse of bytes read from a file; the list keeps them.
    void LoadFromBytes(std::shared_ptr<TPageBuffer> bytes);
    // Writes GetText safely; raises EError "The program could not save the data.".
    virtual void SaveToFile(const std::string& fileName) const;

    // Removes every section of that name, in order, as Extract would one by one, and hands
    // the values of the keys in each to take instead of an entry. The values are packed into
    // the list's own text, in the bytes of the lines they come from, so nothing is copied
    // aside; text then shares that text, and the values stay valid for as long as it is kept.
    // The keys must differ, at most 64; a section taken out stays out when take fails, and
    // when a value cannot be kept, the sections not yet looked at are lost with the load.
    virtual void ExtractEach(const std::string& name, std::span<const std::string> keys,
                             std::shared_ptr<const TPageBuffer>& text, const TTakeValues& take);

    // Each section as its "[name]" line, its lines and an empty line, all ending in CR LF.
    std::string GetText() const;
    // Parses the text and replaces the whole list; any bytes parse.
    void SetText(std::string_view text);

    // The sections in order; an index outside 0 to Count - 1 raises EListError.
    int Count() const;
    const std::string& Names(int index) const;
    TNimbaEntry& Entries(int index) const;
    // The encoding the last LoadFromFile found; Bytes for a text set otherwise.
    TTextEncoding GetEncoding() const { return FEncoding; }

private:
    struct TSection
    {
        std::string Name;
        // The entry once it was added, asked for or extracted; until then the section is
        // the lines between Begin and End in the parsed text.
        std::unique_ptr<TNimbaEntry> Entry;
        std::size_t Begin = 0;
        std::size_t End = 0;
        bool Extracted = false;
    };
    struct TCursor
    {
        std::string Name;
        std::size_t Index; // no section of that name is left before this position
    };
    // The lines from Begin on, up to the next header, not yet split into a section: those of
    // the section named Name when Headed, else those before the first header.
    struct TRest
    {
        std::string_view Name;
        std::size_t Begin = 0;
        bool Headed = false;
    };
    struct TSplit
    {
        TRest Section;
        std::size_t End;
        TRest Next;
    };

    void Parse(std::shared_ptr<TPageBuffer> text);
    bool HasRest() const;
    template <typename TTakeLine> TSplit SplitRest(TTakeLine&& takeLine) const;
    void ListNextSection() const;
    void ListAllSections() const;
    std::string_view StoredText(const TSection& section) const;
    std::unique_ptr<TNimbaEntry> MakeEntry(const TSection& section) const;
    std::size_t FindListedSection(const std::string& name) const;
    std::size_t FindSection(const std::string& name) const;
    void MarkExtracted(TSection& section);
    void PackIfSparse() const;
    void ReadValues(const TSection& section, std::span<const std::string> keys,
                    std::span<TCompactText> values);
    void Pack() const;
    void CheckIndex(int index) const;

    // The text is split into sections only as far as a lookup needs, and ExtractEach walks
    // the rest once, never listing the sections it takes. An entry is made from its lines
    // when it is needed, and Extract leaves gaps that are packed away later. So loading a
    // deck stays linear in its size and never holds the whole deck twice.
    std::shared_ptr<TPageBuffer> FText;
    mutable TRest FRest;
    mutable std::vector<TSection> FSections;
    mutable std::vector<TCursor> FCursors;
    mutable std::size_t FExtracted = 0;
    TTextEncoding FEncoding = TTextEncoding::Bytes;
};
