/*
 * Edits a deck file's bytes so that only the text a change touches differs. The constructor strips
 * the mark, turns UTF-16 into UTF-8, ends the readable text at the first NUL, and lets Scan record
 * where each Card section and the first About section lie, as offsets into that text. Edit, Add
 * and Delete turn a change into splices (offset, length, new text); Spliced applies them, and
 * EncodeMarkedText puts the mark back. Run decides whether Edit and Add work on this text or on a
 * copy turned into UTF-8, and lists the cards whose keys change. Read and Write compare
 * size-and-hash stamps and refuse a file whose content differs from the stamp taken when the deck
 * was opened.
 */
#include "App_DeckFileEditor.h"

#include "App_Data.h"
#include "Tovi_linebreaks.h"
#include "Tovi_pagebuffers.h"
#include "Tovi_wholefiles.h"

#include <sys/stat.h>
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace
{
// The keys an edit writes, in the order a new card's lines take.
const std::array<std::string_view, 6> FieldKeys = {"Question.Text", "Question.File", "Answer.Text",
                                                   "Answer.File",   "Hint",          "Note"};
constexpr std::string_view IdKey = "Id";
// Joins the parts of a card key in KeyOf, so that a title "ab" with question "c" and a title "a"
// with question "bc" give different keys.
constexpr char Separator = 0x1F;

// The member pointers stand in the same order as FieldKeys, so index k pairs a key with its dialog
// field; reordering one list without the other would put values under the wrong keys.
std::array<std::string TCardFields::*, 6> DialogFields()
{
    return {&TCardFields::QuestionText, &TCardFields::QuestionFile, &TCardFields::AnswerText,
            &TCardFields::AnswerFile,   &TCardFields::Hint,         &TCardFields::Note};
}

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// ASCII reads the same in Windows-1252 and UTF-8; only bytes from 0x80 up can read differently.
bool HasHighBytes(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The text without its mark, UTF-16 turned into UTF-8.
std::pair<std::string, TTextEncoding> Unmarked(const std::string& bytes)
{
    // DecodeMarkedText changes the page buffer itself, so the bytes are copied into one sized to
    // them. The buffer then holds the unmarked text, and the returned encoding names the mark that
    // was found.
    TPageBuffer buffer(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.Data());
    buffer.SetSize(bytes.size());
    const TTextEncoding mark = DecodeMarkedText(buffer);
    return {std::string(buffer.View()), mark};
}

// Calls take with each line's start, content end and the start of the next line.
template <typename TTake> void ForEachLine(std::string_view text, std::size_t from, TTake&& take)
{
    // from must be the start of a line. stop is where the line's break begins and next is just
    // past it; take returns false to end the walk early.
    const TLineBreakFinder breaks(text);
    for (std::size_t start = from; start < text.size();)
    {
        const std::size_t stop = breaks.Next(start);
        const std::size_t next = breaks.After(stop);
        if (!take(start, stop, next))
            return;
        start = next;
    }
}

// Where a trimmed part of the text starts, as an offset into the text.
std::size_t OffsetOf(std::string_view text, std::string_view part)
{
    // part must be a view into text itself, as Trim and substr of that text give; for any other
    // view the pointer difference means nothing.
    return static_cast<std::size_t>(part.data() - text.data());
}

// An Id, when present, decides alone. Example: Id "7" gives "id", separator, "7"; with no Id,
// title "Verbs", question "go" and no file give "Verbs", separator, "go", separator.
std::string KeyOf(const std::string& title, const std::string& id, const std::string& questionText,
                  const std::string& questionFile)
{
    if (!id.empty())
        return std::string("id") + Separator + id;
    return title + Separator + questionText + Separator + questionFile;
}

std::string ReadDeckBytes(const std::string& fileName)
{
    std::string bytes;
    if (!TryReadWholeFile(fileName, bytes))
        throw EDeckEditError(FileErrorMessage("The program could not read the deck.", fileName));
    return bytes;
}

// The file's time of change in nanoseconds; 0 when it cannot be had.
std::int64_t ModifiedTime(const std::string& fileName)
{
    struct stat status = {};
    if (::stat(fileName.c_str(), &status) != 0)
        return 0;
    // st_mtim holds whole seconds and nanoseconds; they are combined into one count of
    // nanoseconds.
    return std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

std::string ChangedMessage(const std::string& fileName)
{
    return "The deck \"" + fileName +
           "\" was changed by another program since it was opened. Reopen it to edit its cards.";
}
} // namespace

// The size and hash come from the bytes in memory, but the time comes from the file as it stands
// now; after Create these match the file just written.
TDeckFileStamp TDeckFileStamp::Of(const std::string& fileName, std::string_view bytes)
{
    TDeckFileStamp stamp;
    stamp.Size = bytes.size();
    stamp.Hash = XXH3_64bits(bytes.data(), bytes.size());
    stamp.Modified = ModifiedTime(fileName);
    return stamp;
}

// Hashed piece by piece: opening a large deck then never holds its bytes a second time.
TDeckFileStamp TDeckFileStamp::Read(const std::string& fileName)
{
    // XXH3's streaming state gives the same hash as XXH3_64bits over all the bytes at once, so a
    // stamp from Read compares equal to one from Of for the same content.
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(),
                                                                         &XXH3_freeState);
    if (!state)
        throw std::bad_alloc();
    XXH3_64bits_reset(state.get());
    TDeckFileStamp stamp;
    const auto take = [&](std::string_view piece)
    {
        XXH3_64bits_update(state.get(), piece.data(), piece.size());
        stamp.Size += piece.size();
    };
    // Pieces are 1 MiB (1 << 20 bytes).
    if (!TryReadFileInPieces(fileName, std::size_t(1) << 20, take))
        throw EDeckEditError(FileErrorMessage("The program could not read the deck.", fileName));
    stamp.Hash = XXH3_64bits_digest(state.get());
    stamp.Modified = ModifiedTime(fileName);
    return stamp;
}

// Modified is left out on purpose, so a file that was only touched still counts as unchanged.
bool TDeckFileStamp::IsSameContent(const TDeckFileStamp& other) const
{
    return Size == other.Size && Hash == other.Hash;
}

// The order matters: FLimit and the encoding check need FText, and Scan needs both. find returns
// npos when there is no NUL, and min then gives the full size; for "ab", NUL, "cd", FLimit is 2.
TDeckFileEditor::TDeckFileEditor(std::string fileBytes) : FBytes(std::move(fileBytes))
{
    std::tie(FText, FMark) = Unmarked(FBytes);
    FLimit = std::min(FText.find('\0'), FText.size());
    // Text that is not valid UTF-8 before the NUL is taken as Windows-1252, whatever mark was
    // found.
    FWindows1252 = !IsValidUtf8(std::string_view(FText).substr(0, FLimit));
    Scan();
}

TDeckFileEditor TDeckFileEditor::Read(const std::string& fileName, const TDeckFileStamp& expected)
{
    TDeckFileEditor editor(ReadDeckBytes(fileName));
    if (!TDeckFileStamp::Of(fileName, editor.FBytes).IsSameContent(expected))
        throw EDeckEditError(ChangedMessage(fileName));
    return editor;
}

TDeckFileStamp TDeckFileEditor::Write(const std::string& fileName, const TDeckFileStamp& expected,
                                      const std::string& bytes)
{
    // The returned editor is thrown away; only its check matters: it raises when the file no
    // longer matches the stamp, and then nothing is written.
    Read(fileName, expected);
    return Create(fileName, bytes);
}

TDeckFileStamp TDeckFileEditor::Create(const std::string& fileName, const std::string& bytes)
{
    if (!TryWriteWholeFile(fileName, bytes))
        throw EDeckEditError(FileErrorMessage("The program could not save the deck.", fileName));
    // The new stamp describes exactly the bytes written, so the next Write compares against them.
    return TDeckFileStamp::Of(fileName, bytes);
}

// An empty title or description leaves out its line; the replaced flag is not reported. Title "
// Verbs " gives "[About]", CR LF, "Title=Verbs", CR LF, then a blank line.
std::string TDeckFileEditor::NewDeck(std::string_view title, std::string_view description)
{
    bool replaced = false;
    std::string text = "[About]\r\n";
    if (const std::string value = CleanValue(title, replaced); !value.empty())
        text += "Title=" + value + "\r\n";
    if (const std::string value = CleanValue(description, replaced); !value.empty())
        text += "Description=" + value + "\r\n";
    return text + "\r\n";
}

// Trim runs first, so line breaks at the ends vanish without setting the flag. A CR LF pair counts
// as one break: "a", CR LF, "b" gives "a b", while "a", LF, LF, "b" gives "a", two spaces, "b".
std::string TDeckFileEditor::CleanValue(std::string_view value, bool& lineBreakReplaced)
{
    const std::string_view trimmed = Trim(value);
    std::string clean;
    clean.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i)
    {
        const char c = trimmed[i];
        if (IsBreak(c))
        {
            lineBreakReplaced = true;
            if (c == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n')
                ++i;
        }
        clean += IsBreak(c) || c == '\0' ? ' ' : c;
    }
    return clean;
}

// Walks the lines up to FLimit. Each header closes the section before it at the header's start.
// Lines before the first header belong to no section and are dropped.
void TDeckFileEditor::Scan()
{
    const std::string_view text(FText.data(), FLimit);
    enum class TKind
    {
        Other,
        Card,
        About
    } kind = TKind::Other;
    // A new section starts with BodyEnd just past its header, so a card without lines has an empty
    // body. Blank and comment lines never move BodyEnd, which is why trailing ones lie outside the
    // body.
    TCardSpan section;
    auto close = [&](std::size_t end)
    {
        section.End = end;
        if (kind == TKind::Card)
            FCards.push_back(section);
        else if (kind == TKind::About)
            FAbout = section;
    };
    ForEachLine(text, 0,
                [&](std::size_t start, std::size_t stop, std::size_t next)
                {
                    const std::string_view line = Trim(text.substr(start, stop - start));
                    if (IsIgnored(line))
                        return true;
                    if (!IsHeader(line))
                    {
                        section.BodyEnd = next;
                        return true;
                    }
                    // close runs before the name is classified, so a second About header finds
                    // FAbout already set and counts as an ordinary section.
                    close(start);
                    const std::string_view name = Trim(line.substr(1, line.size() - 2));
                    kind = SameText(name, "Card")               ? TKind::Card
                           : !FAbout && SameText(name, "About") ? TKind::About
                                                                : TKind::Other;
                    section = {start, next, next};
                    return true;
                });
    close(FLimit);
}

void TDeckFileEditor::CheckPosition(int position) const
{
    // The message counts from 1: position 0 is reported as "position 1".
    if (position < 0 || position >= CardCount())
        throw EDeckEditError("The deck has no card at position " + std::to_string(position + 1) +
                             ".");
}

TDeckFileEditor::TKeyLine TDeckFileEditor::FindKey(const TCardSpan& section,
                                                   std::string_view key) const
{
    // The search covers the lines after the header up to BodyEnd. The view starts at FText's first
    // byte, so every offset found is an FText offset. Keys are trimmed and compared without ASCII
    // case, lines without "=" are skipped, and the first match wins, as in
    // TNimbaEntry::ReadString.
    const std::string_view text(FText.data(), section.BodyEnd);
    TKeyLine found;
    const TLineBreakFinder breaks(text);
    ForEachLine(text, breaks.After(breaks.Next(section.Header)),
                [&](std::size_t start, std::size_t stop, std::size_t next)
                {
                    const std::string_view line = Trim(text.substr(start, stop - start));
                    const std::size_t equals = line.find('=');
                    if (IsIgnored(line) || equals == std::string_view::npos ||
                        !SameText(Trim(line.substr(0, equals)), key))
                        return true;
                    const std::string_view value = Trim(line.substr(equals + 1));
                    found = {true, start, next, OffsetOf(text, value),
                             OffsetOf(text, value) + value.size()};
                    return false;
                });
    return found;
}

std::string TDeckFileEditor::Value(const TCardSpan& section, std::string_view key) const
{
    const TKeyLine line = FindKey(section, key);
    // These are the stored bytes, Windows-1252 or UTF-8 as the file holds them, without
    // conversion.
    return line.Found ? FText.substr(line.ValueBegin, line.ValueEnd - line.ValueBegin)
                      : std::string();
}

std::string TDeckFileEditor::Title() const
{
    return FAbout ? Value(*FAbout, "Title") : std::string();
}

// The key as the file's bytes spell it. The position is not checked; callers pass a valid one.
std::string TDeckFileEditor::KeyBytes(int position, const std::string& title) const
{
    const TCardSpan& card = FCards[std::size_t(position)];
    return KeyOf(title, Value(card, IdKey), Value(card, FieldKeys[0]), Value(card, FieldKeys[1]));
}

TCardFields TDeckFileEditor::Card(int position) const
{
    CheckPosition(position);
    const TCardSpan& card = FCards[std::size_t(position)];
    TCardFields fields;
    const auto members = DialogFields();
    for (std::size_t k = 0; k < FieldKeys.size(); ++k)
        fields.*members[k] = ShownAsUtf8(Value(card, FieldKeys[k]));
    fields.Id = ShownAsUtf8(Value(card, IdKey));
    return fields;
}

// The line break the file uses: that of its first line, CR LF when it has none.
std::string TDeckFileEditor::LineEnd() const
{
    const TLineBreakFinder breaks(FText);
    const std::size_t at = breaks.Next(0);
    // The break is returned exactly as found: LF, CR or CR LF. A file whose first line is
    // "[About]" followed by LF gives LF.
    return at < FText.size() ? FText.substr(at, breaks.After(at) - at) : "\r\n";
}

bool TDeckFileEditor::EndsLine(std::size_t at) const
{
    // Offset 0 counts as the start of a line.
    return at == 0 || IsBreak(FText[at - 1]);
}

// Steps back over one break (CR LF as one) and checks that this break itself starts the text or
// follows another break. For "a", CR LF, CR LF at 5 the answer is true; for "a", CR LF at 3 it is
// false. A line of spaces does not count as blank.
bool TDeckFileEditor::EndsBlankLine(std::size_t at) const
{
    if (at == 0)
        return true;
    if (!EndsLine(at))
        return false;
    const std::size_t lineEnd = at >= 2 && FText.compare(at - 2, 2, "\r\n") == 0 ? at - 2 : at - 1;
    return EndsLine(lineEnd);
}

// fits is only ever cleared, never set, so the caller starts it at true and it gathers the result
// over several values. A value that cannot become Windows-1252 stays UTF-8, and Run then edits a
// copy of the deck turned into UTF-8.
std::string TDeckFileEditor::FromDialog(std::string_view value, bool& fits) const
{
    if (!FWindows1252)
        return std::string(value);
    std::optional<std::string> bytes = Utf8ToWindows1252(value);
    // Bytes that read as UTF-8 would show other characters than those typed.
    if (!bytes || (HasHighBytes(*bytes) && IsValidUtf8(*bytes)))
    {
        fits = false;
        return std::string(value);
    }
    return *bytes;
}

// Returns the six values in FieldKeys order and records the same bytes in result.Stored, along
// with whether a line break was replaced.
std::vector<std::string> TDeckFileEditor::StoredValues(const TCardFields& fields,
                                                       TDeckEditResult& result, bool& fits) const
{
    std::vector<std::string> values;
    const auto members = DialogFields();
    for (std::size_t k = 0; k < FieldKeys.size(); ++k)
    {
        values.push_back(
            FromDialog(CleanValue(fields.*members[k], result.LineBreakReplaced), fits));
        result.Stored.*members[k] = values.back();
    }
    return values;
}

// Empty values give no line, and each line ends with the file's own break. Question text "go" and
// answer "gehen" give "Question.Text=go" and "Answer.Text=gehen", each ending that way.
std::string TDeckFileEditor::KeyLines(const std::vector<std::string>& values) const
{
    std::string lines;
    for (std::size_t k = 0; k < FieldKeys.size(); ++k)
        if (!values[k].empty())
            lines += std::string(FieldKeys[k]) + "=" + values[k] + LineEnd();
    return lines;
}

std::string TDeckFileEditor::Spliced(std::vector<TSplice> splices) const
{
    // Sorted by offset and, at equal offsets, shortest first, so an insertion goes before a
    // replacement that starts at the same place. Splices must not overlap. "abcdef" with {2,1,"X"}
    // and {4,0,"Y"} gives "abXdYef". Bytes after FLimit are copied unchanged.
    std::sort(splices.begin(), splices.end(),
              [](const TSplice& a, const TSplice& b)
              { return a.At != b.At ? a.At < b.At : a.Length < b.Length; });
    std::string text;
    text.reserve(FText.size() + 256);
    std::size_t copied = 0;
    for (const TSplice& splice : splices)
    {
        text.append(FText, copied, splice.At - copied);
        text += splice.Text;
        copied = splice.At + splice.Length;
    }
    text.append(FText, copied);
    return text;
}

TDeckFileEditor TDeckFileEditor::AsUtf8() const
{
    std::string text;
    text.reserve(FText.size() + FText.size() / 8);
    // Only each line's content is converted; its break is copied as it is. The result is encoded
    // with the same mark and parsed again, so the new editor's offsets fit its own text. The extra
    // eighth reserved leaves room for characters that grow to several bytes.
    ForEachLine(FText, 0,
                [&](std::size_t start, std::size_t stop, std::size_t next)
                {
                    text += ShownAsUtf8(std::string_view(FText).substr(start, stop - start));
                    text.append(FText, stop, next - stop);
                    return true;
                });
    return TDeckFileEditor(EncodeMarkedText(text, FMark));
}

// Four cases for each key. A missing line is added later. An emptied value removes its whole line,
// break included. An unchanged value (the same shown text) keeps its old bytes, which Stored then
// reports. Any other value replaces only the value's bytes, so the spacing around "=" stays. The
// position is checked by Edit.
TDeckEditResult TDeckFileEditor::EditHere(int position, const TCardFields& fields) const
{
    TDeckEditResult result;
    bool fits = true;
    const std::vector<std::string> values = StoredValues(fields, result, fits);
    const TCardSpan& card = FCards[std::size_t(position)];
    std::vector<TSplice> splices;
    std::vector<std::string> missing(values.size());
    const auto members = DialogFields();
    for (std::size_t k = 0; k < FieldKeys.size(); ++k)
    {
        const TKeyLine line = FindKey(card, FieldKeys[k]);
        const std::size_t length = line.ValueEnd - line.ValueBegin;
        if (!line.Found)
            missing[k] = values[k];
        else if (values[k].empty())
            splices.push_back({line.Begin, line.Next - line.Begin, ""});
        else if (const std::string_view before(FText.data() + line.ValueBegin, length);
                 ShownAsUtf8(before) == ShownAsUtf8(values[k]))
            result.Stored.*members[k] = before; // the same text, kept in the same bytes
        else
            splices.push_back({line.ValueBegin, length, values[k]});
    }
    // Missing keys join the end of the body in FieldKeys order; a break goes first when the last
    // body line has none, as at the end of a file that lacks a final break.
    if (const std::string lines = KeyLines(missing); !lines.empty())
        splices.push_back({card.BodyEnd, 0, (EndsLine(card.BodyEnd) ? "" : LineEnd()) + lines});
    result.Bytes = EncodeMarkedText(Spliced(std::move(splices)), FMark);
    result.Position = position;
    // The Id comes from the file, so fields.Id is never written.
    result.Stored.Id = Value(card, IdKey);
    return result;
}

TDeckEditResult TDeckFileEditor::AddHere(int position, const TCardFields& fields) const
{
    TDeckEditResult result;
    bool fits = true;
    const std::string block = "[Card]" + LineEnd() + KeyLines(StoredValues(fields, result, fits));
    TSplice splice{FLimit, 0, block};
    // Without cards, the block goes at FLimit after one blank line; if the last line has no break,
    // only a break is added. At position 0 it goes before the first card, followed by a blank
    // line. Otherwise it follows the previous card's body after a blank line, ahead of that card's
    // trailing blank or comment lines.
    if (FCards.empty())
        splice.Text = (EndsLine(FLimit) ? "" : LineEnd()) +
                      (EndsBlankLine(FLimit) || !EndsLine(FLimit) ? "" : LineEnd()) + block;
    else if (position == 0)
        splice = {FCards.front().Header, 0, block + LineEnd()};
    else
    {
        const std::size_t at = FCards[std::size_t(position - 1)].BodyEnd;
        splice = {at, 0, (EndsLine(at) ? "" : LineEnd()) + LineEnd() + block};
    }
    result.Bytes = EncodeMarkedText(Spliced({splice}), FMark);
    result.Position = position;
    return result;
}

template <typename TOperation>
TDeckEditResult TDeckFileEditor::Run(const TCardFields& fields, int edited, int inserted,
                                     bool allowUtf8, TOperation&& operation) const
{
    // The probe is run only to learn whether the values fit the original text. The operation runs
    // even when the result will not be Done, so Stored and ConvertsToUtf8 are still filled in.
    TDeckEditResult probe;
    bool fits = true;
    StoredValues(fields, probe, fits);
    const TDeckFileEditor converted = fits ? TDeckFileEditor(std::string()) : AsUtf8();
    const TDeckFileEditor& target = fits ? *this : converted;
    TDeckEditResult result = operation(target);
    result.Done = fits || allowUtf8;
    result.ConvertsToUtf8 = !fits;
    const std::string title = target.Title();
    auto newPosition = [inserted](int old)
    { return inserted >= 0 && old >= inserted ? old + 1 : old; };
    // When the values fit, only the edited card's bytes can change, so other cards are skipped.
    // After conversion any card's key bytes, including the title, may differ, so every card is
    // compared. For an add, old positions at or after the inserted one shift by one: with inserted
    // 2, old 3 becomes 4.
    for (int old = 0; old < CardCount(); ++old)
    {
        if (old != edited && fits)
            continue;
        const std::string after = old == edited
                                      ? KeyOf(title, result.Stored.Id, result.Stored.QuestionText,
                                              result.Stored.QuestionFile)
                                      : target.KeyBytes(old, title);
        if (KeyBytes(old, Title()) != after)
            result.KeyChanges.push_back({old, newPosition(old)});
    }
    if (!result.Done)
        result.Bytes.clear();
    return result;
}

TDeckEditResult TDeckFileEditor::Edit(int position, const TCardFields& fields, bool allowUtf8) const
{
    // EditHere does not check the position itself, so it is checked here first.
    CheckPosition(position);
    return Run(fields, position, -1, allowUtf8,
               [&](const TDeckFileEditor& editor) { return editor.EditHere(position, fields); });
}

TDeckEditResult TDeckFileEditor::Add(int position, const TCardFields& fields, bool allowUtf8) const
{
    // Position CardCount() is accepted as an append, one past the range CheckPosition allows.
    if (position != CardCount())
        CheckPosition(position);
    return Run(fields, -1, position, allowUtf8,
               [&](const TDeckFileEditor& editor) { return editor.AddHere(position, fields); });
}

TDeckEditResult TDeckFileEditor::Delete(std::span<const int> positions) const
{
    // Sorting and removing duplicates keeps the splices from overlapping; an out-of-range position
    // raises before anything is built.
    std::vector<int> sorted(positions.begin(), positions.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty())
        throw EDeckEditError("Select the cards to delete.");
    std::vector<TSplice> splices;
    for (int position : sorted)
    {
        CheckPosition(position);
        const TCardSpan& card = FCards[std::size_t(position)];
        std::size_t end = card.BodyEnd;
        // The walk takes in the lines after the body that are empty once trimmed, and stops at the
        // first other line, such as a comment, which stays in the file.
        ForEachLine(std::string_view(FText.data(), card.End), end,
                    [&](std::size_t start, std::size_t stop, std::size_t next)
                    {
                        if (!Trim(std::string_view(FText).substr(start, stop - start)).empty())
                            return false;
                        end = next;
                        return true;
                    });
        splices.push_back({card.Header, end - card.Header, ""});
    }
    TDeckEditResult result;
    result.Done = true;
    result.Bytes = EncodeMarkedText(Spliced(std::move(splices)), FMark);
    result.Position = sorted.front();
    return result;
}
