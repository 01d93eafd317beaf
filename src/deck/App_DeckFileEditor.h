#pragma once

#include "Tovi_encodings.h"
#include "Tovi_exceptions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The fields of one card as the Edit Card dialog shows and returns them. Values given to the
// editor are UTF-8 (they come from the dialog); values the editor hands back in Card() are
// UTF-8 too, and those in TDeckEditResult::Stored are the bytes the deck model keeps.
struct TCardFields
{
    std::string QuestionText;
    std::string QuestionFile;
    std::string AnswerText;
    std::string AnswerFile;
    std::string Hint;
    std::string Note;
    std::string Id; // shown, never written: an edit keeps the card's Id

    bool operator==(const TCardFields&) const = default;
};

// A deck file cannot be edited or written; the message says why, naming the file.
class EDeckEditError : public EError
{
public:
    using EError::EError;
};

// What a deck file was when it was read, to tell a later change by another program.
struct TDeckFileStamp
{
    std::uint64_t Size = 0;
    std::int64_t Modified = 0; // nanoseconds, for the record: a mere touch is no change
    std::uint64_t Hash = 0;    // of the whole content

    // Reads the file now (call it when the deck is opened). Raises EDeckEditError when it
    // cannot be read.
    static TDeckFileStamp Read(const std::string& fileName);
    // The stamp of these bytes, the file's time taken now.
    static TDeckFileStamp Of(const std::string& fileName, std::string_view bytes);
    // Size and content alike.
    bool IsSameContent(const TDeckFileStamp& other) const;
};

// A card whose key may change with an edit: where it stood before and where it stands after.
struct TCardMove
{
    int OldPosition = 0;
    int NewPosition = 0;
    bool operator==(const TCardMove&) const = default;
};

// The outcome of one edit, add or delete.
struct TDeckEditResult
{
    // False when the text cannot be kept in the deck's Windows-1252 and the caller did not
    // allow the deck to become UTF-8: Bytes is then empty. Ask the user, then call again.
    bool Done = false;
    // The whole new file, mark and all, ready for Write.
    std::string Bytes;
    // The deck is (or, when not Done, would be) turned from Windows-1252 into UTF-8.
    bool ConvertsToUtf8 = false;
    // A line break in a value became a space.
    bool LineBreakReplaced = false;
    // The edited or added card's position in the new deck; for a delete, the first deleted.
    int Position = -1;
    // The edited or added card as the deck model will hold it.
    TCardFields Stored;
    // Cards whose key bytes (Id, or title, question text and question file) change, the
    // edited card included: their progress must be carried from old key to new key.
    std::vector<TCardMove> KeyChanges;
};

// Edits a deck file's bytes so that only the lines of the card concerned change: line ends,
// comments, unknown keys and sections, the order and the About section stay byte for byte.
// A value that changes is replaced in its own line (spacing around the "=" kept); an emptied
// value removes its line; a new key joins the end of the card's lines; a new card is its own
// "[Card]" section. A UTF-8 or UTF-16 mark is written back as it was read. A deck without a
// mark whose bytes are not UTF-8 is Windows-1252: new text is written in it where it can be,
// else the whole deck becomes UTF-8 (each line that is not UTF-8 read as Windows-1252, as the
// window shows it), but only when the caller allows it.
//
// Typical use by a command:
//     TDeckFileEditor editor = TDeckFileEditor::Read(fileName, stampWhenOpened);
//     TDeckEditResult result = editor.Edit(position, fieldsFromDialog, false);
//     if (!result.Done) { ask the user; result = editor.Edit(position, fields, true); }
//     record the aliases of result.KeyChanges, then
//     stamp = TDeckFileEditor::Write(fileName, stampWhenOpened, result.Bytes);
// Undo writes the bytes from before (editor.Bytes()) the same way, with the reverse aliases.
class TDeckFileEditor
{
public:
    // The bytes exactly as the file holds them.
    explicit TDeckFileEditor(std::string fileBytes);

    // Reads the file and checks that it is still what was read when the deck was opened;
    // raises EDeckEditError when it cannot be read or changed since.
    static TDeckFileEditor Read(const std::string& fileName, const TDeckFileStamp& expected);
    // Writes the bytes safely (temporary file and rename) unless the file changed since the
    // stamp was taken; returns the new stamp. Raises EDeckEditError, the file unchanged.
    static TDeckFileStamp Write(const std::string& fileName, const TDeckFileStamp& expected,
                                const std::string& bytes);
    // Writes a new deck file safely, replacing any file of that name (File > New Deck asks
    // before); returns its stamp. Raises EDeckEditError.
    static TDeckFileStamp Create(const std::string& fileName, const std::string& bytes);
    // The bytes of a new deck holding only its About section, UTF-8 without a mark.
    static std::string NewDeck(std::string_view title, std::string_view description);

    // A value as the deck can keep it: trimmed, each line break (CR LF, CR or LF) and NUL a
    // space; lineBreakReplaced tells whether any was inside.
    static std::string CleanValue(std::string_view value, bool& lineBreakReplaced);

    const std::string& Bytes() const { return FBytes; }
    TTextEncoding GetMark() const { return FMark; }
    bool IsWindows1252() const { return FWindows1252; }
    int CardCount() const { return static_cast<int>(FCards.size()); }
    // The card's fields as UTF-8; raises EDeckEditError for a position out of range.
    TCardFields Card(int position) const;

    // Replaces the card's fields (not its Id).
    TDeckEditResult Edit(int position, const TCardFields& fields, bool allowUtf8) const;
    // Inserts a new card so that it stands at the position (0 to CardCount()): after the card
    // before it, or at the end when there is no card.
    TDeckEditResult Add(int position, const TCardFields& fields, bool allowUtf8) const;
    // Removes the cards at these positions, with the blank lines that follow them.
    TDeckEditResult Delete(std::span<const int> positions) const;

private:
    struct TCardSpan
    {
        std::size_t Header = 0;  // where the "[Card]" line starts
        std::size_t BodyEnd = 0; // after the card's last key or bare line (or its header)
        std::size_t End = 0;     // where the next section's header starts, or the text ends
    };
    struct TKeyLine
    {
        bool Found = false;
        std::size_t Begin = 0;      // the line
        std::size_t Next = 0;       // after its line break
        std::size_t ValueBegin = 0; // the trimmed value
        std::size_t ValueEnd = 0;
    };
    struct TSplice
    {
        std::size_t At;
        std::size_t Length;
        std::string Text;
    };

    void Scan();
    void CheckPosition(int position) const;
    TKeyLine FindKey(const TCardSpan& card, std::string_view key) const;
    std::string Value(const TCardSpan& card, std::string_view key) const;
    std::string KeyBytes(int position, const std::string& title) const;
    std::string Title() const;
    std::string LineEnd() const;
    bool EndsLine(std::size_t at) const;
    bool EndsBlankLine(std::size_t at) const;
    std::string FromDialog(std::string_view value, bool& fits) const;
    std::vector<std::string> StoredValues(const TCardFields& fields, TDeckEditResult& result,
                                          bool& fits) const;
    std::string KeyLines(const std::vector<std::string>& values) const;
    std::string Spliced(std::vector<TSplice> splices) const;
    TDeckFileEditor AsUtf8() const;
    TDeckEditResult EditHere(int position, const TCardFields& fields) const;
    TDeckEditResult AddHere(int position, const TCardFields& fields) const;
    // Runs the edit or add, on the deck turned into UTF-8 when the fields need it, and lists
    // the cards whose keys change.
    template <typename TOperation>
    TDeckEditResult Run(const TCardFields& fields, int edited, int inserted, bool allowUtf8,
                        TOperation&& operation) const;

    std::string FBytes;  // as given
    std::string FText;   // without the mark, UTF-16 as UTF-8
    std::size_t FLimit;  // a NUL ends the text the deck reads
    TTextEncoding FMark; // written back
    bool FWindows1252 = false;
    std::vector<TCardSpan> FCards;
    std::optional<TCardSpan> FAbout; // the first About section, which holds the title
};
